#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "ACIARegisters.h"
#include "ClockedModule.h"
#include "IRQLine.h"
#include "LampState.h"
#include "MachineViews.h"
#include "SerialHostLine.h"
#include "SignalFile.h"
#include "SignalTrace.h"
#include "SwitchState.h"
#include "WindowSlot.h"

class TR6551Module;

// The serial window as the ACIA sees it. Every update reaches it, shown or hidden; it reads
// the registers itself through the Peek accessors, and shows and drives the switches, lamps
// and traces that the ACIA owns.
class ISerialWindow : public IDeviceWindow {
 public:
  // The ACIA has already switched DSR, DCD and CTS on and cleared the traces.
  virtual void Reset() = 0;
  virtual void UpdateTDR() = 0;
  virtual void UpdateRDR() = 0;
  virtual void UpdateSR() = 0;
  virtual void UpdateCOM() = 0;
  virtual void UpdateCON() = 0;
  // A signal file stopped: record and replay may start again.
  virtual void SignalFileStopped() {}
};

// The GUI installs one before the ACIA is loaded; without it the ACIA has no window.
class ISerialWindowFactory {
 public:
  virtual ~ISerialWindowFactory() = default;
  // base is the ACIA's first address. Not shown.
  virtual std::unique_ptr<ISerialWindow> CreateSerialWindow(TR6551Module* module,
                                                            std::uint16_t base) = 0;
};

// The R6551 ACIA: bit-timed transmitter and receiver on a 1.8432 MHz baud clock derived
// from the E cycles, status/command/control registers and an interrupt output. Between
// events nothing moves but the count and the traces; a lazy clock runs it only at events.
class TR6551Module : public TClockedModule, private ISerialHostLineEvents {
 public:
  // Data, status, command and control.
  static constexpr std::uint16_t DefaultBaseAddress = 0xF008, ByteCount = 4;
  explicit TR6551Module(TComponent* owner);
  ~TR6551Module() override;

  TMemoryModule* GetIRQDest() const { return FIRQ.GetDest(); }
  void SetIRQDest(TMemoryModule* destination) { FIRQ.SetDest(destination); }
  std::uint16_t GetIRQDestNum() const { return FIRQ.GetDestNum(); }
  void SetIRQDestNum(std::uint16_t input) { FIRQ.SetDestNum(input); }

  std::uint8_t GetValue(std::uint16_t address, bool peek) override;
  void Reset() override;
  std::uint8_t Run(std::uint8_t cycles) override {
    RunCycles(cycles);
    return cycles;
  }
  void SetIRQInput(TMemoryModule*, std::uint16_t, std::uint16_t, bool) override {}
  void SetValue(std::uint16_t address, std::uint8_t value) override;
  void Loaded() override;

  void SetRegTDR(std::uint8_t value);
  // A received character.
  void SetRegRDR(std::uint8_t value);
  std::uint8_t GetRegRDR();
  // A set bit 6 or 5 takes DSR or DCD from its switch.
  void SetRegSR(std::uint8_t value);
  std::uint8_t GetRegSR();
  void SetRegCOM(std::uint8_t value);
  void SetRegCON(std::uint8_t value);
  void SetRegTSR(std::uint16_t value);
  void SetRegRSR(std::uint16_t value) {
    CatchUp();
    FRegRSR = value;
  }

  // The registers as they are, for windows: no side effects.
  std::uint8_t PeekTDR() const { return FRegTDR; }
  std::uint8_t PeekRDR() const { return FRegRDR; }
  std::uint8_t PeekSR() const { return FRegSR; }
  std::uint8_t PeekCOM() const { return FRegCOM; }
  std::uint8_t PeekCON() const { return FRegCON; }
  std::uint16_t PeekTSR() const { return FRegTSR; }
  std::uint16_t PeekRSR() const { return FRegRSR; }

  // The receive line, driven by signal-file replay: the old level becomes the previous one.
  void SetRxDLevel(std::uint8_t level);
  std::uint8_t GetRxDLevel() const { return FRxDLevel; }
  void SetRxCInput(std::uint8_t level) {
    CatchUp();
    FRxCInput = level;
  }

  // E cycles since the last reset.
  std::uint64_t GetCycleCount() {
    CatchUp();
    return FCycleCount;
  }
  // Baud-clock ticks since the last reset.
  std::int64_t GetTicks();
  bool GetTransmitting() const { return FTransmitting; }
  bool GetReceiving() const { return FReceiving; }
  bool GetBreakActive() const { return FBreak.Active; }
  // The receive clock runs 16 times per bit; it is brought up to date when asked for.
  std::uint32_t GetRxCCount() {
    CatchUp();
    SyncRxC();
    return FRxCCount;
  }
  // Signal files: TxD, RxC, /DTR and /RTS recorded, or RxD, RxC, DSR and CTS replayed.
  bool StartRecording(const std::string& fileName);
  bool StartReading(const std::string& fileName);
  // False when nothing ran or the recording could not be saved.
  bool StopReadingAndRecording();
  bool GetRecording() const { return FSignals.IsRecording(); }
  bool GetReading() const { return FSignals.IsReading(); }
  // The replay's lines; a recording goes to its file as it is made.
  const TSignalLines& GetSignalLines() const { return FSignals.GetLines(); }
  std::uint64_t GetRecordedSignalLines() const { return FSignals.GetRecordedCount(); }

  // The inputs and outputs that the serial window shows.
  TSwitchState& GetDSRSwitch() { return FDSRSwitch; }
  TSwitchState& GetDCDSwitch() { return FDCDSwitch; }
  TSwitchState& GetCTSSwitch() { return FCTSSwitch; }
  TLampState& GetTxDLed() { return FTxDLed; }
  TLampState& GetRxCLed() {
    CatchUp();
    SyncRxC();
    return FRxCLed;
  }
  TLampState& GetDTRLed() { return FDTRLed; }
  TLampState& GetRTSLed() { return FRTSLed; }
  TSignalTrace& GetFloatingTxDGraph() { return FTxDGraph; }
  TSignalTrace& GetRTSFloatingScaledGraph() { return FRTSGraph; }
  TSignalTrace& GetDTRFloatingScaledGraph() { return FDTRGraph; }

  // 0 = none, 1-4 = COM1-COM4.
  std::uint8_t GetConnectedPort() const { return FConnectedPort; }
  void SetConnectedPort(std::uint8_t port);
  // The port a chosen number opens; a connected port is closed first.
  void SetHostLine(std::unique_ptr<ISerialHostLine> line);
  ISerialHostLine* GetHostLine() const { return FHostLine.get(); }
  // The line format and modem levels of the current COM and CON.
  TSerialSettings updateDCB() const;

  void SetSerialWindowFactory(ISerialWindowFactory* factory) { FWindowFactory = factory; }
  // A given menu item is remembered and checked; hiding unchecks and forgets it.
  void ShowSerialWnd(IMenuItem* menuItem) { FSerialWnd.Show(menuItem); }
  void HideSerialWnd() { FSerialWnd.Hide(); }
  ISerialWindow* GetSerialWnd() const { return FSerialWnd.Get(); }
  IWindowSlot& GetSerialWndSlot() { return FSerialWnd; }

  // Ones in bit positions low..high.
  static int weight(std::uint64_t value, int high, int low);

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  void RunSpan(std::uint64_t cycles) override { RunCycles(cycles); }
  std::uint64_t GetQuietCycles() const override;
  void SkipSpan(std::uint64_t cycles) override {
    SkipQuietCycles(cycles);
    DrawPendingSamples();
  }

 private:
  // The emulated ACIA receives only from a replay: bytes from the port are dropped.
  void LineReceived(const std::uint8_t*, std::size_t) override {}
  // The port is closed; the line tells the user.
  void LineHungUp() override;

  void RunCycles(std::uint64_t cycles);
  // GetRegSR, with the read that changes something kept out of line.
  [[gnu::always_inline]] inline std::uint8_t ReadSR();
  [[gnu::noinline]] std::uint8_t ReadSRChanging();
  [[gnu::always_inline]] inline void StepCycle();
  [[gnu::always_inline]] inline void ReceiveStep();
  void ReceiveSample();
  [[gnu::always_inline]] inline void TransmitStep();
  void StartCharacter();
  void BitBoundaryStep();
  void StartBreak();
  // One bit time of a break has passed; a requested end comes here.
  void BreakBitStep();
  [[gnu::always_inline]] inline void TraceStep();
  void SkipQuietCycles(std::uint64_t count);
  // The baud clock is a function of the cycle count since reset.
  static std::int64_t TicksAt(std::uint64_t cycle);
  void SyncTicks();
  // The receive-clock events of the cycles before this one that were not stepped.
  void SyncRxC();
  // First cycle, counted like FCycleCount, at whose start Ticks reaches `time`.
  static std::uint64_t CycleOfTick(std::int64_t time);
  // The first cycle, counted like FCycleCount, that must be stepped.
  std::uint64_t NextEventCycle() const;
  // With a frame time of 0 the idle event comes every cycle; once it would change nothing it
  // is no event until something else happens.
  bool IdleEventChangesNothing() const;
  void IdleEvent();
  // TxD, RxC, DTR, RTS as a recording takes them; the receive clock as last brought up to date.
  std::array<std::uint8_t, 4> RecordedLevels() const;
  // Recording: a line when a level changed since the last one.
  void SaveStatus();
  // Replay: applies the levels due now; false when no line was left.
  bool ReadStatus();
  void ReplayStep();

  void calcPulseWidth();
  void calcTransmitEvents();
  void calcTransmitEvents(std::int32_t length);
  void calcReceiveEvents(std::int32_t length);
  std::uint16_t FrameWord() const;
  bool ReceivedParityError() const;
  void SetIRQOutput(bool level);
  // Sets the interrupt bit and asserts the output.
  void RaiseIRQ();
  // An interrupt that only the transmit level holds ends when that level goes: TDRE taken by
  // a write, or the transmit interrupt turned off.
  void TransmitLevelDropped();
  // The transmit interrupt is a level: it holds while it is on and TDRE is set.
  bool TransmitIRQLevel() const {
    return ACIARegisters::TransmitIRQEnabled(FRegCOM) && (FRegSR & ACIARegisters::SRTDRE);
  }
  void Report(unsigned offset, std::uint8_t value);
  void SetGraphSamples(std::uint32_t count);
  // Samples of values that stay until the cycle stepped next are drawn together, before it and
  // before the run or skip ends.
  void DrawPendingSamples();
  void SetTxDGraph(std::uint16_t word) { FTxDGraph.SetValue(word); }

  TIRQLine FIRQ{*this, 1};
  std::uint64_t FCycleCount = 0;
  // What NextEventCycle said when the last RunCycles ended.
  std::uint64_t FNextEvent = 0;
  // The receive clock's events of the cycles before this one are counted.
  std::uint64_t FRxCSyncedTo = 0;
  // Baud-clock times of the frame being sent.
  struct TTxFrame {
    std::int64_t End = 0, NextBit = 0, Parity = 0, Stop = 0;
  };
  // Baud-clock times of the frame being received, and the bit its next sample takes.
  struct TRxFrame {
    std::int64_t NextSample = 0, DataEnd = 0, ParityEnd = 0, End = 0;
    // -1 is the start bit.
    std::int32_t BitIndex = -2;
    std::uint8_t ParityBit = 0;
  };
  // A break that COM asked for, that is on the line, that COM asked to end.
  struct TBreak {
    bool Requested = false, Active = false, Stopping = false;
  };

  TTxFrame FTx;
  TRxFrame FRx;
  std::int64_t FRxCTime = 0, FIdleTime = 0;
  bool FTransmitting = false, FReceiving = false, FGraphActive = false;
  std::int32_t FDataTicks = 0, FParityTicks = 0, FStopTicks = 0, FRxCTicks = 0, FBitTicks = 0;
  std::int64_t FTicks = 0;
  std::int32_t FTickAccumulator = 0;
  std::uint32_t FRxCCount = 0;
  std::int32_t FGraphCountdown = 0;
  std::uint32_t FPendingSamples = 0;
  bool FDSRChangePending = false, FDCDChangePending = false;
  std::uint8_t FRxCInput = 1, FRxDLevel = 1, FPrevRxDLevel = 1;
  std::uint8_t FFramingError = 0, FParityError = 0, FOverrunError = 0;
  std::uint8_t FRegTDR = 0;
  std::uint16_t FRegTSR = 1;
  std::uint8_t FRegRDR = 0;
  std::uint16_t FRegRSR = 0;
  std::uint8_t FRegSR = 0x10, FRegCOM = 0, FRegCON = 0;

  bool FIRQAsserted = false;
  TBreak FBreak;
  std::uint8_t FConnectedPort = 0;

  TSwitchState FDSRSwitch{true}, FDCDSwitch{true}, FCTSSwitch{true};
  TLampState FTxDLed, FRxCLed, FDTRLed, FRTSLed;
  TSignalTrace FTxDGraph, FRTSGraph, FDTRGraph;

  TSignalFile FSignals{SerialSignalFormat};
  // The levels of the line replayed last, applied when the next one is due.
  std::array<char, 4> FSignalPrevLine{'1', '1', '1', '1'};
  // TxD, RxC, DTR, RTS as last recorded; 2 = nothing recorded yet.
  std::array<std::uint8_t, 4> FSignalLastLevels{2, 2, 2, 2};

  // The asserted interrupt has no cause but the transmit level.
  bool FIRQByTransmitOnly = false;
  std::unique_ptr<ISerialHostLine> FHostLine;
  ISerialWindowFactory* FWindowFactory = nullptr;
  TWindowSlot<ISerialWindow> FSerialWnd;
};
