#pragma once
#include <cstdint>
#include <memory>

#include "MachineViews.h"
#include "MemoryModule.h"
#include "ParallelPortState.h"

class TMC6821Module;

// A port window as the PIA sees it. The PIA calls the updates whether the window is shown or
// not; the window reads the registers and its port state itself.
class IParallelPortWindow {
 public:
  virtual ~IParallelPortWindow() = default;
  virtual void Reset() = 0;
  virtual void UpdateDDRX() = 0;
  virtual void UpdateDRX() = 0;
  virtual void UpdateCRX() = 0;
  virtual void ShowWindow() = 0;
  virtual void HideWindow() = 0;
};

// Makes the two port windows when the PIA loads; the GUI installs one.
class IParallelPortWindowFactory {
 public:
  virtual ~IParallelPortWindowFactory() = default;
  // port 1 = A, 2 = B; base is the port's data register address. Not shown.
  virtual std::unique_ptr<IParallelPortWindow> CreatePortWindow(TMC6821Module* module,
                                                                std::uint8_t port,
                                                                std::uint16_t base) = 0;
};

// The MC6821 PIA: ports A and B with data direction, output and control registers, the
// control lines CA1, CA2, CB1, CB2 and the interrupt outputs IRQA (source line 1) and IRQB (2).
// Its port inputs and CA2/CB2 output level are the two port states.
class TMC6821Module : public TMemoryModule {
 public:
  explicit TMC6821Module(TComponent* owner);
  ~TMC6821Module() override;

  TMemoryModule* GetIRQADest() const { return FPortA.IRQDest; }
  void SetIRQADest(TMemoryModule* dest) { SetIRQDest(FPortA, dest); }
  std::uint16_t GetIRQADestNum() const { return FPortA.IRQDestNum; }
  void SetIRQADestNum(std::uint16_t input) { FPortA.IRQDestNum = input; }
  TMemoryModule* GetIRQBDest() const { return FPortB.IRQDest; }
  void SetIRQBDest(TMemoryModule* dest) { SetIRQDest(FPortB, dest); }
  std::uint16_t GetIRQBDestNum() const { return FPortB.IRQDestNum; }
  void SetIRQBDestNum(std::uint16_t input) { FPortB.IRQDestNum = input; }
  // Set before the load step; without one the PIA runs without windows.
  void SetPortWindowFactory(IParallelPortWindowFactory* factory) { FWindowFactory = factory; }

  std::uint8_t GetValue(std::uint16_t address, bool peek) override;
  void SetValue(std::uint16_t address, std::uint8_t value) override;
  void Reset() override;
  std::uint8_t Run(std::uint8_t cycles) override;
  void SetIRQInput(TMemoryModule*, std::uint16_t, std::uint16_t, bool) override {}
  // Registers, creates both port windows hidden, resets.
  void Loaded() override;

  std::uint8_t GetRegDDRA() const { return FPortA.DDR; }
  std::uint8_t GetRegDRA() const { return FPortA.DR; }
  std::uint8_t GetRegCRA() const { return FPortA.CR; }
  std::uint8_t GetRegDDRB() const { return FPortB.DDR; }
  std::uint8_t GetRegDRB() const { return FPortB.DR; }
  std::uint8_t GetRegCRB() const { return FPortB.CR; }
  // Store unconditionally, then report; a control register write re-sends its IRQ level.
  void SetRegDDRA(std::uint8_t value) { SetRegDDR(FPortA, value); }
  void SetRegDRA(std::uint8_t value) { SetRegDR(FPortA, value); }
  void SetRegCRA(std::uint8_t value) { SetRegCR(FPortA, value); }
  void SetRegDDRB(std::uint8_t value) { SetRegDDR(FPortB, value); }
  void SetRegDRB(std::uint8_t value) { SetRegDR(FPortB, value); }
  void SetRegCRB(std::uint8_t value) { SetRegCR(FPortB, value); }

  // What the processor reads from a data register; no side effects.
  std::uint8_t GetDRAReadValue() const { return ReadValue(FPortA); }
  std::uint8_t GetDRBReadValue() const { return ReadValue(FPortB); }

  // One control register bit each; the setters go through SetRegCRA / SetRegCRB.
  bool GetFlagCA1() const { return FPortA.CR & 0x80; }
  void SetFlagCA1(bool on) { SetCRBit(FPortA, 0x80, on); }
  bool GetFlagCA2() const { return FPortA.CR & 0x40; }
  void SetFlagCA2(bool on) { SetCRBit(FPortA, 0x40, on); }
  bool GetFlagCA2IsOutput() const { return FPortA.CR & 0x20; }
  void SetFlagCA2IsOutput(bool on) { SetCRBit(FPortA, 0x20, on); }
  bool GetFlagIRQOnCA2PosFlank() const { return FPortA.CR & 0x10; }
  void SetFlagIRQOnCA2PosFlank(bool on) { SetCRBit(FPortA, 0x10, on); }
  bool GetFlagCA2DoesNoHandshake() const { return FPortA.CR & 0x10; }
  void SetFlagCA2DoesNoHandshake(bool on) { SetCRBit(FPortA, 0x10, on); }
  bool GetFlagDRAorDDRA() const { return FPortA.CR & 0x04; }
  void SetFlagDRAorDDRA(bool on) { SetCRBit(FPortA, 0x04, on); }
  bool GetFlagIRQOnCA1PosFlank() const { return FPortA.CR & 0x02; }
  void SetFlagIRQOnCA1PosFlank(bool on) { SetCRBit(FPortA, 0x02, on); }
  bool GetFlagCB1() const { return FPortB.CR & 0x80; }
  void SetFlagCB1(bool on) { SetCRBit(FPortB, 0x80, on); }
  bool GetFlagCB2() const { return FPortB.CR & 0x40; }
  void SetFlagCB2(bool on) { SetCRBit(FPortB, 0x40, on); }
  bool GetFlagCB2IsOutput() const { return FPortB.CR & 0x20; }
  void SetFlagCB2IsOutput(bool on) { SetCRBit(FPortB, 0x20, on); }
  bool GetFlagIRQOnCB2PosFlank() const { return FPortB.CR & 0x10; }
  void SetFlagIRQOnCB2PosFlank(bool on) { SetCRBit(FPortB, 0x10, on); }
  bool GetFlagCB2DoesNoHandshake() const { return FPortB.CR & 0x10; }
  void SetFlagCB2DoesNoHandshake(bool on) { SetCRBit(FPortB, 0x10, on); }
  bool GetFlagDRBorDDRB() const { return FPortB.CR & 0x04; }
  void SetFlagDRBorDDRB(bool on) { SetCRBit(FPortB, 0x04, on); }
  bool GetFlagIRQOnCB1PosFlank() const { return FPortB.CR & 0x02; }
  void SetFlagIRQOnCB1PosFlank(bool on) { SetCRBit(FPortB, 0x02, on); }

  // Control line levels; only a change of level counts, the active edge sets the flag.
  void SetCA1Input(bool level) { SetC1Input(FPortA, level); }
  void SetCA2Input(bool level) { SetC2Input(FPortA, level); }
  void SetCB1Input(bool level) { SetC1Input(FPortB, level); }
  void SetCB2Input(bool level) { SetC2Input(FPortB, level); }
  // Told by a port state after its input switches changed: port 1 = A, any other value = B.
  void InputSwitchesChanged(std::uint8_t port);

  // Port 1 = A, any other value = B.
  TParallelPortState& GetPortState(std::uint8_t port) { return PortOf(port).State; }

  // A given menu item is remembered and checked; hiding unchecks and forgets it.
  void ShowPortAWnd(IMenuItem* menuItem) { ShowPortWnd(FPortA, menuItem); }
  void HidePortAWnd() { HidePortWnd(FPortA); }
  IParallelPortWindow* GetPortAWnd() const { return FPortA.Wnd.get(); }
  void ShowPortBWnd(IMenuItem* menuItem) { ShowPortWnd(FPortB, menuItem); }
  void HidePortBWnd() { HidePortWnd(FPortB); }
  IParallelPortWindow* GetPortBWnd() const { return FPortB.Wnd.get(); }

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  struct TPort {
    TPort(TMC6821Module& module, std::uint8_t port) : State(module, port) {}
    std::uint8_t DDR = 0;
    std::uint8_t DR = 0;
    std::uint8_t CR = 0;
    TMemoryModule* IRQDest = nullptr;
    std::uint16_t IRQDestNum = 0;
    bool LastC1Input = false;
    bool LastC2Input = false;
    TParallelPortState State;
    std::unique_ptr<IParallelPortWindow> Wnd;
    IMenuItem* MenuItem = nullptr;
  };

  TPort& PortOf(std::uint8_t port) { return port == 1 ? FPortA : FPortB; }
  bool IsPortA(const TPort& port) const { return &port == &FPortA; }
  std::uint16_t DataAddress(const TPort& port) const {
    return std::uint16_t(FBaseAddress + (IsPortA(port) ? 0 : 2));
  }
  std::uint8_t ReadValue(const TPort& port) const;
  std::uint8_t ReadData(TPort& port, bool peek);
  void WriteData(TPort& port, std::uint8_t value);
  void SetRegDDR(TPort& port, std::uint8_t value);
  void SetRegDR(TPort& port, std::uint8_t value);
  void SetRegCR(TPort& port, std::uint8_t value);
  void SetCRBit(TPort& port, std::uint8_t bit, bool on) {
    SetRegCR(port, on ? port.CR | bit : port.CR & ~bit);
  }
  void SetC1Input(TPort& port, bool level);
  void SetC2Input(TPort& port, bool level);
  void EndStrobe(TPort& port);
  void SetIRQDest(TPort& port, TMemoryModule* dest);
  void ShowPortWnd(TPort& port, IMenuItem* menuItem);
  void HidePortWnd(TPort& port);

  TPort FPortA{*this, 1};
  TPort FPortB{*this, 2};
  IParallelPortWindowFactory* FWindowFactory = nullptr;
};
