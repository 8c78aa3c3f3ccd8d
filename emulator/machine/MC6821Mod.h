#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "ClockedModule.h"
#include "IRQLine.h"
#include "MachineViews.h"
#include "PIAControl.h"
#include "ParallelPortState.h"
#include "SignalFile.h"
#include "WindowSlot.h"

class TMC6821Module;

// A port window as the PIA sees it. The PIA calls the updates whether the window is shown or
// not; the window reads the registers and its port state itself.
class IParallelPortWindow : public IDeviceWindow {
 public:
  virtual void Reset() = 0;
  virtual void UpdateDDRX() = 0;
  virtual void UpdateDRX() = 0;
  virtual void UpdateCRX() = 0;
  // A signal file stopped: record and replay may start again.
  virtual void SignalFileStopped() {}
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
//
// Apart from ending strobes and applying replayed signal-file lines it only counts, so a lazy
// clock runs it only for those, or when it is reached from outside.
class TMC6821Module : public TClockedModule {
 public:
  // DRA or DDRA, CRA, DRB or DDRB, CRB.
  static constexpr std::uint16_t DefaultBaseAddress = 0xF000, ByteCount = 4;
  explicit TMC6821Module(TComponent* owner);
  ~TMC6821Module() override;

  TMemoryModule* GetIRQADest() const { return FPortA.IRQ.GetDest(); }
  void SetIRQADest(TMemoryModule* dest) { SetIRQDest(FPortA, dest); }
  std::uint16_t GetIRQADestNum() const { return FPortA.IRQ.GetDestNum(); }
  void SetIRQADestNum(std::uint16_t input) { FPortA.IRQ.SetDestNum(input); }
  TMemoryModule* GetIRQBDest() const { return FPortB.IRQ.GetDest(); }
  void SetIRQBDest(TMemoryModule* dest) { SetIRQDest(FPortB, dest); }
  std::uint16_t GetIRQBDestNum() const { return FPortB.IRQ.GetDestNum(); }
  void SetIRQBDestNum(std::uint16_t input) { FPortB.IRQ.SetDestNum(input); }
  // Set before the load step; without one the PIA runs without windows.
  void SetPortWindowFactory(IParallelPortWindowFactory* factory) { FWindowFactory = factory; }

  std::uint8_t GetValue(std::uint16_t address, bool peek) override;
  void SetValue(std::uint16_t address, std::uint8_t value) override;
  void Reset() override;
  std::uint8_t Run(std::uint8_t cycles) override {
    Advance(cycles);
    return cycles;
  }
  void SetIRQInput(TMemoryModule*, std::uint16_t, std::uint16_t, bool) override {}
  // Registers, creates both port windows hidden, resets.
  void Loaded() override;
  // While a read changes nothing and no replayed line or strobe can be due, the decoder reads
  // what a processor read shows without a call.
  std::uint8_t* GetDirectByte(std::uint16_t offset) override;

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
  bool GetFlagCA1() const { return FPortA.CR & PIAControl::IRQ1Flag; }
  void SetFlagCA1(bool on) { SetCRBit(FPortA, PIAControl::IRQ1Flag, on); }
  bool GetFlagCA2() const { return FPortA.CR & PIAControl::IRQ2Flag; }
  void SetFlagCA2(bool on) { SetCRBit(FPortA, PIAControl::IRQ2Flag, on); }
  bool GetFlagCA2IsOutput() const { return FPortA.CR & PIAControl::C2Output; }
  void SetFlagCA2IsOutput(bool on) { SetCRBit(FPortA, PIAControl::C2Output, on); }
  bool GetFlagIRQOnCA2PosFlank() const { return FPortA.CR & PIAControl::C2Bit4; }
  void SetFlagIRQOnCA2PosFlank(bool on) { SetCRBit(FPortA, PIAControl::C2Bit4, on); }
  bool GetFlagCA2DoesNoHandshake() const { return FPortA.CR & PIAControl::C2Bit4; }
  void SetFlagCA2DoesNoHandshake(bool on) { SetCRBit(FPortA, PIAControl::C2Bit4, on); }
  bool GetFlagDRAorDDRA() const { return FPortA.CR & PIAControl::DataRegSelect; }
  void SetFlagDRAorDDRA(bool on) { SetCRBit(FPortA, PIAControl::DataRegSelect, on); }
  bool GetFlagIRQOnCA1PosFlank() const { return FPortA.CR & PIAControl::C1RisingEdgeBit; }
  void SetFlagIRQOnCA1PosFlank(bool on) { SetCRBit(FPortA, PIAControl::C1RisingEdgeBit, on); }
  bool GetFlagCB1() const { return FPortB.CR & PIAControl::IRQ1Flag; }
  void SetFlagCB1(bool on) { SetCRBit(FPortB, PIAControl::IRQ1Flag, on); }
  bool GetFlagCB2() const { return FPortB.CR & PIAControl::IRQ2Flag; }
  void SetFlagCB2(bool on) { SetCRBit(FPortB, PIAControl::IRQ2Flag, on); }
  bool GetFlagCB2IsOutput() const { return FPortB.CR & PIAControl::C2Output; }
  void SetFlagCB2IsOutput(bool on) { SetCRBit(FPortB, PIAControl::C2Output, on); }
  bool GetFlagIRQOnCB2PosFlank() const { return FPortB.CR & PIAControl::C2Bit4; }
  void SetFlagIRQOnCB2PosFlank(bool on) { SetCRBit(FPortB, PIAControl::C2Bit4, on); }
  bool GetFlagCB2DoesNoHandshake() const { return FPortB.CR & PIAControl::C2Bit4; }
  void SetFlagCB2DoesNoHandshake(bool on) { SetCRBit(FPortB, PIAControl::C2Bit4, on); }
  bool GetFlagDRBorDDRB() const { return FPortB.CR & PIAControl::DataRegSelect; }
  void SetFlagDRBorDDRB(bool on) { SetCRBit(FPortB, PIAControl::DataRegSelect, on); }
  bool GetFlagIRQOnCB1PosFlank() const { return FPortB.CR & PIAControl::C1RisingEdgeBit; }
  void SetFlagIRQOnCB1PosFlank(bool on) { SetCRBit(FPortB, PIAControl::C1RisingEdgeBit, on); }

  // Control line levels; only a change of level counts, the active edge sets the flag.
  void SetCA1Input(bool level) { SetC1Input(FPortA, level); }
  void SetCA2Input(bool level) { SetC2Input(FPortA, level); }
  void SetCB1Input(bool level) { SetC1Input(FPortB, level); }
  void SetCB2Input(bool level) { SetC2Input(FPortB, level); }
  // Told by a port state after its input switches changed: port 1 = A, any other value = B.
  void InputSwitchesChanged(std::uint8_t port);

  // Signal files of one port (1 = A, any other value = B); a port records or replays, not both.
  bool StartRecording(const std::string& fileName, std::uint8_t port);
  bool StartReading(const std::string& fileName, std::uint8_t port);
  // A recording is saved first; false when nothing ran or the save failed.
  bool StopReadingAndRecording(std::uint8_t port);
  bool GetRecording(std::uint8_t port) { return PortOf(port).Signals.IsRecording(); }
  bool GetReading(std::uint8_t port) { return PortOf(port).Signals.IsReading(); }
  // The replay's lines; a recording goes to its file as it is made.
  const TSignalLines& GetSignalLines(std::uint8_t port) { return PortOf(port).Signals.GetLines(); }
  // Port lines 7 to 0 as a signal file shows them: the output bits, "-" for inputs.
  std::string GetDRASaveValue() const { return SaveValue(FPortA); }
  std::string GetDRBSaveValue() const { return SaveValue(FPortB); }

  // Port 1 = A, any other value = B.
  TParallelPortState& GetPortState(std::uint8_t port) { return PortOf(port).State; }

  // A given menu item is remembered and checked; hiding unchecks and forgets it.
  void ShowPortAWnd(IMenuItem* menuItem) { FPortA.Wnd.Show(menuItem); }
  void HidePortAWnd() { FPortA.Wnd.Hide(); }
  IParallelPortWindow* GetPortAWnd() const { return FPortA.Wnd.Get(); }
  IWindowSlot& GetPortAWndSlot() { return FPortA.Wnd; }
  void ShowPortBWnd(IMenuItem* menuItem) { FPortB.Wnd.Show(menuItem); }
  void HidePortBWnd() { FPortB.Wnd.Hide(); }
  IParallelPortWindow* GetPortBWnd() const { return FPortB.Wnd.Get(); }
  IWindowSlot& GetPortBWndSlot() { return FPortB.Wnd; }

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  void RunSpan(std::uint64_t cycles) override { Advance(cycles); }
  // Short of the next event no strobe ends and no replayed line is due: only the signal
  // files count.
  void SkipSpan(std::uint64_t cycles) override;
  std::uint64_t GetQuietCycles() const override;

 private:
  struct TPort {
    TPort(TMC6821Module& module, std::uint8_t port) : IRQ(module, port), State(port) {}
    std::uint8_t DDR = 0;
    std::uint8_t DR = 0;
    std::uint8_t CR = 0;
    bool LastC1Input = false;
    bool LastC2Input = false;
    TIRQLine IRQ;
    TParallelPortState State;
    TWindowSlot<IParallelPortWindow> Wnd;
    TSignalFile Signals{ParallelSignalFormat};
  };

  TPort& PortOf(std::uint8_t port) { return port == 1 ? FPortA : FPortB; }
  bool IsPortA(const TPort& port) const { return &port == &FPortA; }
  std::uint16_t DataAddress(const TPort& port) const {
    return std::uint16_t(FBaseAddress + (IsPortA(port) ? 0 : 2));
  }
  std::uint8_t ReadValue(const TPort& port) const;
  // Only port A has a read strobe.
  bool ReadStrobes(const TPort& port) const {
    return IsPortA(port) && PIAControl::C2StrobeMode(port.CR);
  }
  // A processor read of the port's data register that changes something.
  bool ReadChanges(const TPort& port) const {
    return PIAControl::DataRegSelected(port.CR) &&
           (PIAControl::DataReadClearsFlags(port.CR) || ReadStrobes(port));
  }
  std::uint8_t ReadData(TPort& port, bool peek);
  // A processor read that clears a flag or starts a strobe.
  [[gnu::noinline]] std::uint8_t ReadDataChanging(TPort& port, std::uint8_t value);
  [[gnu::always_inline]] inline void WriteData(TPort& port, std::uint8_t value);
  void SetRegDDR(TPort& port, std::uint8_t value);
  void SetRegDR(TPort& port, std::uint8_t value);
  // The same once up to date.
  [[gnu::always_inline]] inline void StoreDR(TPort& port, std::uint8_t value);
  void SetRegCR(TPort& port, std::uint8_t value);
  void SetCRBit(TPort& port, std::uint8_t bit, bool on) {
    SetRegCR(port, on ? port.CR | bit : port.CR & ~bit);
  }
  // CA2/CB2 goes low for a read or write strobe.
  void StartStrobe(TPort& port);
  void SetC1Input(TPort& port, bool level);
  void SetC2Input(TPort& port, bool level);
  // Only the events change what the PIA shows: short of the next one it stays behind, and a
  // recorded line catches up first.
  void Sync() { CatchUpToEvent(); }
  void Advance(std::uint64_t cycles);
  void EndStrobe(TPort& port);
  // A strobe that the next cycle ends: pulse strobes always; handshake strobes once the C1
  // flag is set, tested as a level, so a flag left from before ends it at once.
  static bool StrobeEnding(const TPort& port);
  static std::string SaveValue(const TPort& port);
  // Recording: one line for the state before a change.
  void SavePortStatus(TPort& port) {
    if (port.Signals.IsRecording()) RecordPortStatus(port);
  }
  void RecordPortStatus(TPort& port);
  // Replay over cycles E cycles.
  void ReplayCycles(TPort& port, std::uint64_t cycles);
  // Applies the lines due now; false when none was left.
  bool ReadPortStatus(TPort& port);
  bool StopSignals(TPort& port);
  void SetIRQDest(TPort& port, TMemoryModule* dest);
  void WirePortState(TPort& port);
  // One bit per offset whose read may go direct now.
  std::uint8_t DirectOffsets() const;
  // After a change of a control register or of a replay: what every read shows and whether
  // it changes something.
  void UpdateBusBytes();
  // After a change of the port's data, direction or pins.
  void UpdateBusByte(const TPort& port) {
    FBusBytes[IsPortA(port) ? 0 : 2] =
        PIAControl::DataRegSelected(port.CR) ? ReadValue(port) : port.DDR;
  }

  TPort FPortA{*this, 1};
  TPort FPortB{*this, 2};
  IParallelPortWindowFactory* FWindowFactory = nullptr;
  // What a processor read shows at each offset, and the offsets the decoder reads direct.
  std::array<std::uint8_t, 4> FBusBytes{};
  std::uint8_t FDirectOffsets = 0;
};
