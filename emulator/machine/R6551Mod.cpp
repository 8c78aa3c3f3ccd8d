#include "R6551Mod.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "AddrDecoder.h"
#include "MessageBox.h"

using namespace ACIARegisters;

namespace {

// Baud-clock ticks per bit for CON bits 3-0; 0 is the external clock.
constexpr std::array<std::int32_t, 16> TicksPerBit = {
    0, 36864, 24576, 16769, 13704, 12288, 6144, 3072, 1536, 1024, 768, 512, 384, 256, 192, 96};
// The rate a PC port gets for the same setting; it has no 3600 and no 7200 baud, and 0 leaves
// its rate as it is.
constexpr std::array<unsigned, 16> PCBaudRate = {0,    50,   75,   110, 134,  150, 300,  600,
                                                 1200, 1800, 2400, 0,   4800, 0,   9600, 19200};

// The baud clock runs at 1.8432 ticks per E cycle of 1 microsecond.
constexpr std::int32_t TickStep = 1152;
constexpr std::int32_t TickDivisor = 625;

// The receiver samples the start bit this many receive-clock ticks after its edge.
constexpr std::int32_t StartBitSampleRxC = 9;

// The warning for a rate that a PC port does not get as it is.
const char* UnsupportedRateText(unsigned con) {
  switch (RateSelect(std::uint8_t(con))) {
    case 0: return "externe Taktung nicht unterstützt bei Ausgabe über ser. Schnittstelle";
    case 1: return "50 Baud nicht unterstützt bei Ausgabe über ser. Schnittstelle";
    case 2: return "75 Baud nicht unterstützt bei Ausgabe über ser. Schnittstelle";
    case 4: return "134,58 Baud nicht unterstützt bei Ausgabe über ser. Schnittstelle";
    case 5: return "150 Baud nicht unterstützt bei Ausgabe über ser. Schnittstelle";
    case 9: return "1800 Baud nicht unterstützt bei Ausgabe über ser. Schnittstelle";
    case 11: return "3600 Baud nicht unterstützt bei Ausgabe über ser. Schnittstelle";
    case 13: return "7200 Baud nicht unterstützt bei Ausgabe über ser. Schnittstelle";
    default: return nullptr;
  }
}

}  // namespace

TR6551Module::TR6551Module(TComponent* owner) : TClockedModule(owner) {
  TakePlace(DefaultBaseAddress, ByteCount);
  // A flipped DSR or DCD switch is taken into the status register at once.
  FDSRSwitch.OnChanged = [this] { SetRegSR(FRegSR | SRDSR); };
  FDCDSwitch.OnChanged = [this] { SetRegSR(FRegSR | SRDCD); };
  // CTS gates the TxD level that a recording takes.
  FCTSSwitch.OnChanged = [this] { Touch(); };
}

TR6551Module::~TR6551Module() {
  // A running recording is saved, with the cycles up to now.
  CatchUp();
  FSignals.Stop();
}

void TR6551Module::Notification(TComponent* component, TOperation operation) {
  TMemoryModule::Notification(component, operation);
  if (operation == TOperation::opRemove) FIRQ.Removed(component);
}

void TR6551Module::Loaded() {
  TMemoryModule::Loaded();
  if (FWindowFactory) FSerialWnd.Attach(FWindowFactory->CreateSerialWindow(this, FBaseAddress));
  Reset();
}

std::uint8_t TR6551Module::GetValue(std::uint16_t address, bool peek) {
  const std::uint16_t offset = std::uint16_t(address - FBaseAddress);
  // A status read catches up as far as it needs.
  if (offset != 1 || peek) CatchUp();
  switch (offset) {
    // A peek clears no error bits, releases no interrupt and takes no waiting DSR/DCD change.
    case 0: return peek ? FRegRDR : GetRegRDR();
    case 1: return peek ? FRegSR : ReadSR();
    case 2: return FRegCOM;
    case 3: return FRegCON;
    default: return 0;
  }
}

void TR6551Module::SetValue(std::uint16_t address, std::uint8_t value) {
  CatchUp();
  switch (std::uint16_t(address - FBaseAddress)) {
    case 0: SetRegTDR(value); break;
    case 1:
      // Programmed reset: COM changes behind the window's back and a break goes on.
      FRegSR &= std::uint8_t(~SROverrun);
      FRegCOM &= COMKeptOnReset;
      FRegTSR = 1;
      Report(1, FRegSR);
      Report(2, FRegCOM);
      Wake();
      break;
    case 2: SetRegCOM(value); break;
    case 3: SetRegCON(value); break;
    default:
      if (TAddressDecoder* decoder = GetAddressDecoder()) decoder->ValueHasChanged(address, 0);
      break;
  }
}

void TR6551Module::Report(unsigned offset, std::uint8_t value) {
  if (TAddressDecoder* decoder = GetAddressDecoder())
    decoder->ValueHasChanged(std::uint16_t(FBaseAddress + offset), value);
}

void TR6551Module::SetIRQOutput(bool level) {
  FIRQAsserted = !level;
  FIRQ.Send(level);
}

void TR6551Module::RaiseIRQ() {
  FRegSR |= SRIrq;
  if (FIRQ.GetDest()) SetIRQOutput(false);
}

void TR6551Module::TransmitLevelDropped() {
  if (!FIRQByTransmitOnly || TransmitIRQLevel()) return;
  FIRQByTransmitOnly = false;
  FRegSR &= std::uint8_t(~SRIrq);
  if (FIRQAsserted) SetIRQOutput(true);
  FIRQByTransmitOnly = false;
  Report(1, FRegSR);
  if (FSerialWnd) FSerialWnd->UpdateSR();
}

void TR6551Module::SetRegTDR(std::uint8_t value) {
  CatchUp();
  SetRegSR(FRegSR & std::uint8_t(~SRTDRE));
  TransmitLevelDropped();
  FRegTDR = value;
  // A read at base+0 gives RDR, so that is what memory windows must show.
  Report(0, FRegRDR);
  if (FSerialWnd) FSerialWnd->UpdateTDR();
  Wake();
}

void TR6551Module::SetRegTSR(std::uint16_t value) {
  CatchUp();
  // Without CTS the transmit register stays full and the character goes out again.
  if (FCTSSwitch.GetChecked()) SetRegSR(FRegSR | SRTDRE);
  FRegTSR = value;
}

void TR6551Module::SetRegRDR(std::uint8_t value) {
  CatchUp();
  if (FRegSR & SRRDRF) {
    FOverrunError = 1;
  } else {
    FOverrunError = 0;
    FRegRDR = value;
  }
  FRegSR |= std::uint8_t((FOverrunError ? SROverrun : 0) | SRRDRF |
                         (FFramingError ? SRFraming : 0) | (FParityError ? SRParity : 0));
  if (!ReceiverIRQDisabled(FRegCOM)) {
    FIRQByTransmitOnly = false;
    FRegSR |= SRIrq;
    if (FIRQ.GetDest()) SetIRQOutput(false);
  }
  Report(0, FRegRDR);
  Report(1, FRegSR);
  if (FSerialWnd) {
    FSerialWnd->UpdateRDR();
    FSerialWnd->UpdateSR();
  }
  Wake();
}

std::uint8_t TR6551Module::GetRegRDR() {
  CatchUp();
  const std::uint8_t before = FRegSR;
  FRegSR &= std::uint8_t(~(SRRDRF | SRErrors));
  if (FRegSR != before) {
    Report(1, FRegSR);
    if (FSerialWnd) FSerialWnd->UpdateSR();
    Wake();
  }
  return FRegRDR;
}

void TR6551Module::SetRegSR(std::uint8_t value) {
  CatchUp();
  std::uint8_t v = value;
  bool raise = false;
  const bool irqDisabled = ReceiverIRQDisabled(FRegCOM);
  // DSR and DCD: a change is taken at once, raises the interrupt while COM bit 1 is set,
  // and waits for the next status read while an interrupt is still pending. A level that
  // stays as it is interrupts no more.
  auto takeInput = [&](std::uint8_t bit, const TSwitchState& input, bool& pending) {
    if (!(v & bit)) return;
    const std::uint8_t level = input.GetChecked() ? 0 : bit;
    if (!irqDisabled) {
      pending = false;
      v = std::uint8_t((v & ~bit) | level);
      return;
    }
    v = std::uint8_t((v & ~bit) | (FRegSR & bit));
    if (level == (FRegSR & bit)) return;
    if (!(FRegSR & SRIrq)) {
      v = std::uint8_t((v & ~bit) | level | SRIrq);
      raise = true;
    } else {
      pending = true;
    }
  };
  takeInput(SRDSR, FDSRSwitch, FDSRChangePending);
  takeInput(SRDCD, FDCDSwitch, FDCDChangePending);
  if (!irqDisabled && !(FRegSR & SRRDRF) && (v & SRRDRF)) {
    v |= SRIrq;
    raise = true;
  }
  if (raise) FIRQByTransmitOnly = false;
  if (TransmitIRQEnabled(FRegCOM) && !(FRegSR & SRTDRE) && (v & SRTDRE)) {
    if (!raise && !FIRQAsserted) FIRQByTransmitOnly = true;
    v |= SRIrq;
    raise = true;
  }
  if (raise && FIRQ.GetDest()) SetIRQOutput(false);
  FRegSR = v;
  Report(1, v);
  if (FSerialWnd) FSerialWnd->UpdateSR();
  Wake();
}

std::uint8_t TR6551Module::GetRegSR() { return ReadSR(); }

inline std::uint8_t TR6551Module::ReadSR() {
  // Between events the ACIA only counts: a read that changes nothing needs it only up to the
  // last one.
  CatchUpToEvent();
  if (!(FRegSR & SRIrq) && !FDSRChangePending && !FDCDChangePending && !FSignals.IsRecording()) {
    if (FSerialWnd) FSerialWnd->UpdateSR();
    return FRegSR;
  }
  return ReadSRChanging();
}

std::uint8_t TR6551Module::ReadSRChanging() {
  CatchUp();
  const std::uint8_t result = FRegSR;
  const bool released = FRegSR & SRIrq;
  if (released) {
    SetIRQOutput(true);
    FRegSR &= std::uint8_t(~SRIrq);
    FIRQByTransmitOnly = false;
  }
  const bool pending = FDSRChangePending || FDCDChangePending;
  // A change that waited for this read is taken now and interrupts in its turn.
  bool raise = false;
  auto takePending = [&](std::uint8_t bit, const TSwitchState& input, bool& waiting) {
    if (!waiting) return;
    waiting = false;
    const std::uint8_t level = input.GetChecked() ? 0 : bit;
    if (level == (FRegSR & bit)) return;
    FRegSR = std::uint8_t((FRegSR & ~bit) | level);
    raise |= ReceiverIRQDisabled(FRegCOM);
  };
  takePending(SRDSR, FDSRSwitch, FDSRChangePending);
  takePending(SRDCD, FDCDSwitch, FDCDChangePending);
  if (raise) {
    RaiseIRQ();
  } else if (released && TransmitIRQLevel()) {
    RaiseIRQ();
    FIRQByTransmitOnly = true;
  }
  if (FRegSR != result) Report(1, FRegSR);
  if (FSerialWnd) FSerialWnd->UpdateSR();
  // The idle event may have something to do again.
  if (FRegSR != result || pending) Wake();
  return result;
}

void TR6551Module::SetRegCOM(std::uint8_t value) {
  CatchUp();
  const bool breakBefore = BreakSelected(FRegCOM);
  const bool breakAfter = BreakSelected(value);
  if (breakAfter && !breakBefore) FBreak.Requested = true;
  if (breakBefore && !breakAfter) FBreak.Stopping = true;
  const bool transmitIRQBefore = TransmitIRQEnabled(FRegCOM);
  FRegCOM = value;
  calcPulseWidth();
  Report(2, value);
  if (!transmitIRQBefore && TransmitIRQLevel()) {
    FIRQByTransmitOnly = !FIRQAsserted;
    RaiseIRQ();
    Report(1, FRegSR);
    if (FSerialWnd) FSerialWnd->UpdateSR();
  } else if (transmitIRQBefore) {
    TransmitLevelDropped();
  }
  // The lamps show the levels of the active-low lines.
  FDTRLed.ChangeValue(!DTRActive(value));
  FRTSLed.ChangeValue(!RTSActive(value));
  if (FSerialWnd) {
    FSerialWnd->UpdateCOM();
    FSerialWnd->UpdateCON();
  }
  Wake();
}

void TR6551Module::SetRegCON(std::uint8_t value) {
  CatchUp();
  FRegCON = value;
  calcPulseWidth();
  Report(3, value);
  SaveStatus();
  if (FSerialWnd) FSerialWnd->UpdateCON();
  Wake();
}

void TR6551Module::SetRxDLevel(std::uint8_t level) {
  CatchUp();
  FPrevRxDLevel = FRxDLevel;
  FRxDLevel = level ? 1 : 0;
  Wake();
}

void TR6551Module::Reset() {
  CatchUp();
  SyncRxC();
  FRegSR = std::uint8_t(SRTDRE | (FDSRSwitch.GetChecked() ? 0 : SRDSR) |
                        (FDCDSwitch.GetChecked() ? 0 : SRDCD));
  FRegCOM = 0;
  FRegCON = 0;
  FRegTSR = 1;
  FTickAccumulator = 0;
  FTicks = 0;
  FCycleCount = 0;
  FRxCSyncedTo = 0;
  FBreak.Stopping = FBreak.Active = FBreak.Requested = false;
  FRxDLevel = FPrevRxDLevel = 1;
  FTransmitting = false;
  FReceiving = false;
  FIdleTime = 0;
  StopReadingAndRecording();
  // The frame timing stays as it was until the next COM or CON write: CON 0 would mean the
  // external clock, which this board does not have, and a zero bit time sends in one cycle.
  // The cleared interrupt bit must not leave the output asserted.
  if (FIRQAsserted) SetIRQOutput(true);
  FIRQByTransmitOnly = false;
  Report(1, FRegSR);
  Report(2, FRegCOM);
  Report(3, FRegCON);
  // What the window's reset did to the inputs and traces it holds for us.
  FDSRSwitch.SetChecked(true);
  FDCDSwitch.SetChecked(true);
  FCTSSwitch.SetChecked(true);
  FTxDGraph.Clear();
  FRTSGraph.Clear();
  FDTRGraph.Clear();
  if (FSerialWnd) FSerialWnd->Reset();
  Wake();
}

void TR6551Module::calcPulseWidth() {
  SyncRxC();
  const std::int32_t t = TicksPerBit[RateSelect(FRegCON)];
  const TLineFormat format = LineFormat(FRegCOM, FRegCON);
  // The start bit and the data bits.
  FDataTicks = (1 + format.DataBits) * t;
  FParityTicks = format.Parity ? t : 0;
  FBitTicks = t;
  FRxCTicks = t >> 4;
  FStopTicks = format.StopHalfBits * (t >> 1);
}

void TR6551Module::calcTransmitEvents() {
  const std::int32_t frame = FDataTicks + FParityTicks + FStopTicks;
  FTx.End = FTicks + frame;
  FTx.NextBit = FTicks + FBitTicks;
  FRxCTime = FTicks + FRxCTicks;
  FIdleTime = FTicks + frame;
  FTx.Parity = FTicks + FDataTicks;
  FTx.Stop = FTicks + FDataTicks + FParityTicks;
}

void TR6551Module::calcTransmitEvents(std::int32_t length) {
  FTx.End = FIdleTime = FTx.Parity = FTx.Stop = FTicks + length;
  FTx.NextBit = FTicks + FBitTicks;
  FRxCTime = FTicks + FRxCTicks;
}

void TR6551Module::calcReceiveEvents(std::int32_t length) {
  FRx.NextSample = FTicks + StartBitSampleRxC * FRxCTicks;
  FRx.DataEnd = FRx.NextSample + FDataTicks;
  FRx.ParityEnd = FRx.DataEnd + FParityTicks;
  FRx.End = FTicks + length;
}

int TR6551Module::weight(std::uint64_t value, int high, int low) {
  if (high < low) return 0;
  const int width = high - low + 1;
  const std::uint64_t mask = width >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << width) - 1;
  return std::popcount((value >> low) & mask);
}

std::uint16_t TR6551Module::FrameWord() const {
  const int d = DataBits(FRegCON);
  const unsigned data = FRegTDR & ((1u << d) - 1);
  // Start bit 0, the data bits, then ones for the parity position and the stop bits.
  std::uint16_t word = std::uint16_t((data << 1) | (7u << (d + 1)));
  if (ParityEnabled(FRegCOM)) {
    const bool odd = weight(data, d - 1, 0) & 1;
    bool clear = false;
    switch (ParityMode(FRegCOM)) {
      case TParityMode::Odd: clear = odd; break;
      case TParityMode::Even: clear = !odd; break;
      case TParityMode::Mark: clear = false; break;
      case TParityMode::Space: clear = true; break;
    }
    if (clear) word &= std::uint16_t(~(1u << (d + 1)));
  }
  return word;
}

bool TR6551Module::ReceivedParityError() const {
  if (!ParityEnabled(FRegCOM)) return false;
  const int ones = weight((std::uint64_t(FRegRSR) << 1) | FRx.ParityBit, 8, 0);
  switch (ParityMode(FRegCOM)) {
    case TParityMode::Odd: return (ones & 1) == 0;
    case TParityMode::Even: return (ones & 1) == 1;
    case TParityMode::Mark: return FRx.ParityBit == 0;
    default: return FRx.ParityBit == 1;
  }
}

std::int64_t TR6551Module::TicksAt(std::uint64_t cycle) {
  // The same as adding 1152 per cycle and taking 625 out while more than 625 is left.
  return cycle == 0 ? 0 : (std::int64_t(cycle) * TickStep - 1) / TickDivisor;
}

void TR6551Module::SyncTicks() {
  FTicks = TicksAt(FCycleCount);
  FTickAccumulator = std::int32_t(std::int64_t(FCycleCount) * TickStep - FTicks * TickDivisor);
}

std::int64_t TR6551Module::GetTicks() {
  CatchUp();
  SyncTicks();
  return FTicks;
}

std::uint64_t TR6551Module::CycleOfTick(std::int64_t time) {
  if (time <= 0) return 0;
  return std::uint64_t((time * TickDivisor + TickStep) / TickStep);
}

void TR6551Module::SyncRxC() {
  const std::uint64_t from = FRxCSyncedTo;
  FRxCSyncedTo = FCycleCount;
  // Without a rate every cycle is stepped.
  if (!FTransmitting || FRxCTicks == 0 || from >= FCycleCount) return;
  std::uint32_t events = 0;
  // A new rate can leave the receive clock behind the baud clock: then each cycle has its
  // event until it is ahead again.
  std::uint64_t cycle = from;
  for (; cycle < FCycleCount && FRxCTime <= TicksAt(cycle); ++cycle) {
    FRxCTime += FRxCTicks;
    ++events;
  }
  // Ahead, it has its events in the cycles that reach their times, one per cycle at most: it
  // is slower than the baud clock steps.
  if (const std::int64_t last = TicksAt(FCycleCount - 1); cycle < FCycleCount && last >= FRxCTime) {
    const std::int64_t more = (last - FRxCTime) / FRxCTicks + 1;
    FRxCTime += more * FRxCTicks;
    events += std::uint32_t(more);
  }
  if (events == 0) return;
  FRxCCount += events;
  FRxCLed.ChangeValue((FRxCCount - 1) & 1);
}

std::uint64_t TR6551Module::NextEventCycle() const {
  const std::uint64_t now = FCycleCount;
  // A level that changed since the last recorded line is recorded at the end of this cycle.
  if (FSignals.IsRecording() && RecordedLevels() != FSignalLastLevels) return now;
  if (!FReceiving && FPrevRxDLevel == 1 && FRxDLevel == 0) return now;
  if (!FTransmitting && (FBreak.Requested || !(FRegSR & SRTDRE))) return now;
  if (FGraphActive && !FTransmitting) return now;
  std::uint64_t next = std::numeric_limits<std::uint64_t>::max();
  // The next replayed line is applied when its count has run down.
  if (FSignals.IsReading()) next = std::min(next, now + FSignals.CycleCount);
  if (FReceiving) next = std::min(next, CycleOfTick(FRx.NextSample));
  if (FTransmitting) {
    // The cycle of the earliest time: CycleOfTick never falls as the time grows.
    std::int64_t time = std::min(FTx.End, FTx.NextBit);
    // Without a rate the receive clock ticks every cycle, and a recording takes each of its
    // edges; else SyncRxC catches up.
    if (FRxCTicks == 0 || FSignals.IsRecording()) time = std::min(time, FRxCTime);
    next = std::min(next, CycleOfTick(time));
  } else if (!IdleEventChangesNothing()) {
    next = std::min(next, CycleOfTick(FIdleTime));
  }
  return std::max(next, now);
}

std::uint64_t TR6551Module::GetQuietCycles() const {
  // Asked right after RunSpan, which has just found the next event.
  const std::uint64_t next = FNextEvent;
  if (next == std::numeric_limits<std::uint64_t>::max()) return TMachineClock::Never;
  // The step that reaches the event runs it.
  return next - FCycleCount + 1;
}

void TR6551Module::RunCycles(std::uint64_t cycles) {
  std::uint64_t remaining = cycles;
  std::uint64_t next = NextEventCycle();
  while (remaining > 0) {
    if (next > FCycleCount) {
      const std::uint64_t quiet = std::min(remaining, next - FCycleCount);
      SkipQuietCycles(quiet);
      remaining -= quiet;
      // Skipping changes nothing the event time depends on: the event is due now.
      if (remaining == 0) break;
    }
    StepCycle();
    --remaining;
    next = NextEventCycle();
  }
  FNextEvent = next;
  DrawPendingSamples();
}

void TR6551Module::SetGraphSamples(std::uint32_t count) {
  FRTSGraph.SetValue(FRTSLed.GetValue());
  FDTRGraph.SetValue(FDTRLed.GetValue());
  FTxDGraph.Sample(count);
  FRTSGraph.Sample(count);
  FDTRGraph.Sample(count);
}

void TR6551Module::DrawPendingSamples() {
  if (FPendingSamples == 0) return;
  SetGraphSamples(FPendingSamples);
  FPendingSamples = 0;
}

void TR6551Module::SkipQuietCycles(std::uint64_t count) {
  // Nothing fires in these cycles; only the traces may still take their samples.
  if (FGraphCountdown > 0) {
    const std::uint64_t draws = std::min<std::uint64_t>(count, std::uint64_t(FGraphCountdown));
    FPendingSamples += std::uint32_t(draws);
    FGraphCountdown -= std::int32_t(draws);
  }
  if (FSignals.IsReading()) FSignals.CycleCount -= std::uint32_t(count);
  if (FSignals.IsRecording()) FSignals.AddCycles(count);
  FCycleCount += count;
}

bool TR6551Module::IdleEventChangesNothing() const {
  // What SetRegSR(FRegSR | SRIrq) would do: with the interrupt bit already set it raises
  // nothing, and each of DSR and DCD that is set is taken again or waits again.
  if (FDataTicks + FParityTicks + FStopTicks != 0 || !(FRegSR & SRIrq)) return false;
  const bool irqDisabled = ReceiverIRQDisabled(FRegCOM);
  auto unchanged = [&](std::uint8_t bit, const TSwitchState& input, bool pending) {
    if (!(FRegSR & bit)) return true;
    const bool same = !input.GetChecked();
    return irqDisabled ? same || pending : same && !pending;
  };
  return unchanged(SRDSR, FDSRSwitch, FDSRChangePending) &&
         unchanged(SRDCD, FDCDSwitch, FDCDChangePending);
}

void TR6551Module::IdleEvent() {
  FIdleTime = FTicks + FDataTicks + FParityTicks + FStopTicks;
  SetRegSR(FRegSR | SRIrq);
}

// One E cycle, every step in its order.
inline void TR6551Module::StepCycle() {
  // The cycle may change what the traces take.
  DrawPendingSamples();
  SyncRxC();
  SyncTicks();
  if (FSignals.IsReading()) ReplayStep();
  ReceiveStep();
  TransmitStep();
  if (!FTransmitting && FTicks >= FIdleTime) IdleEvent();
  ++FCycleCount;
  FRxCSyncedTo = FCycleCount;
  if (FGraphActive) TraceStep();
  if (FSignals.IsRecording()) {
    FSignals.AddCycles(1);
    SaveStatus();
  }
}

bool TR6551Module::StartRecording(const std::string& fileName) {
  CatchUp();
  if (!FSignals.StartRecording(fileName)) return false;
  FSignalLastLevels = {2, 2, 2, 2};
  Wake();
  return true;
}

bool TR6551Module::StartReading(const std::string& fileName) {
  CatchUp();
  if (!FSignals.StartReading(fileName)) return false;
  FSignalPrevLine = {'1', '1', '1', '1'};
  Wake();
  return true;
}

bool TR6551Module::StopReadingAndRecording() {
  CatchUp();
  const bool result = FSignals.Stop();
  if (FSerialWnd) FSerialWnd->SignalFileStopped();
  return result;
}

std::array<std::uint8_t, 4> TR6551Module::RecordedLevels() const {
  return {std::uint8_t(FCTSSwitch.GetChecked() ? FRegTSR & 1 : 1), std::uint8_t(FRxCCount & 1),
          std::uint8_t(DTRActive(FRegCOM) ? 0 : 1), std::uint8_t(RTSActive(FRegCOM) ? 0 : 1)};
}

void TR6551Module::SaveStatus() {
  if (!FSignals.IsRecording()) return;
  CatchUp();
  SyncRxC();
  const std::array<std::uint8_t, 4> levels = RecordedLevels();
  if (levels == FSignalLastLevels) return;
  FSignalLastLevels = levels;
  TSignalLine line;
  for (int i = 0; i < 4; ++i) line.Levels[i] = char('0' + levels[i]);
  line.Stamp = std::uint32_t(FCycleCount);
  FSignals.Record(line);
}

void TR6551Module::ReplayStep() {
  if (FSignals.CycleCount != 0) {
    --FSignals.CycleCount;
  } else if (!ReadStatus()) {
    StopReadingAndRecording();
  }
}

bool TR6551Module::ReadStatus() {
  // Each line's levels hold for the time written in the next one, exactly as recorded; a
  // time of 0 passes them on within the same cycle.
  for (;;) {
    const TSignalLine* line = FSignals.NextLine();
    if (!line) return false;
    FPrevRxDLevel = FRxDLevel;
    const std::array<char, 4> levels = FSignalPrevLine;
    if (levels[0] != '-') FRxDLevel = levels[0] == '1';
    if (levels[1] != '-') FRxCInput = levels[1] == '1';
    // A low /DTR or /RTS of the partner is an active DSR or CTS here.
    if (levels[2] != '-') FDSRSwitch.SetChecked(levels[2] == '0');
    if (levels[3] != '-') FCTSSwitch.SetChecked(levels[3] == '0');
    std::copy_n(line->Levels.begin(), 4, FSignalPrevLine.begin());
    if (line->Time != 0) {
      FSignals.CycleCount = line->Time - 1;
      return true;
    }
  }
}

inline void TR6551Module::ReceiveStep() {
  // Start edge on the receive line.
  if (!FReceiving && FPrevRxDLevel == 1 && FRxDLevel == 0) {
    FReceiving = true;
    calcReceiveEvents(FDataTicks + FParityTicks + FStopTicks);
    FRx.BitIndex = -2;
    SetRegRSR(0);
    FFramingError = 0;
  }
  // Receive sample, in the middle of each bit.
  if (FReceiving && FTicks >= FRx.NextSample) ReceiveSample();
}

void TR6551Module::ReceiveSample() {
  const std::int32_t t = FBitTicks;
  ++FRx.BitIndex;
  FRx.NextSample += t;
  if (FRx.BitIndex == -1) {
    if (FRxDLevel == 1) FReceiving = false;  // a false start
  } else if (FTicks < FRx.DataEnd) {
    // A faster rate set in the middle of a character samples more bits than fit.
    if (FRx.BitIndex < 16) FRegRSR = std::uint16_t(FRegRSR | (unsigned(FRxDLevel) << FRx.BitIndex));
  } else if (ParityEnabled(FRegCOM) && FTicks < FRx.ParityEnd) {
    FRx.ParityBit = FRxDLevel;
  } else {
    if (FRxDLevel == 0) FFramingError = 1;
    if (FRx.NextSample >= FRx.End) {
      if (FRx.NextSample - t / 4 < FRx.End) {
        // Half a stop bit left: one more sample, taken early.
        FRx.NextSample -= 5 * (t / 16);
      } else {
        FReceiving = false;
        FParityError = ReceivedParityError() ? 1 : 0;
        SetRegRDR(std::uint8_t(FRegRSR));
      }
    }
  }
}

inline void TR6551Module::TransmitStep() {
  // End of the frame, or of one bit time of a break.
  if (FTransmitting && FTicks >= FTx.End) {
    if (FBreak.Active) {
      BreakBitStep();
    } else {
      FTransmitting = false;
      FTxDLed.ChangeValue(true);
      FRegTSR = 1;
    }
  }
  if (!FTransmitting) {
    if (FBreak.Requested)
      StartBreak();
    else if (!(FRegSR & SRTDRE))
      StartCharacter();
  }
  if (!FTransmitting) return;
  if (FTicks >= FTx.NextBit) BitBoundaryStep();
  // Receive clock, 16 per bit.
  if (FTicks >= FRxCTime) {
    FRxCTime += FRxCTicks;
    FRxCLed.ChangeValue(FRxCCount & 1);
    ++FRxCCount;
  }
}

void TR6551Module::StartCharacter() {
  FTransmitting = FGraphActive = true;
  FGraphCountdown = TraceSamplesPerBit;
  SetTxDGraph(StartBitTrace(FRegTDR));
  calcTransmitEvents();
  SetRegTSR(FrameWord());
  FRxCCount = 0;
  FTxDLed.ChangeValue(false);
  FRxCLed.ChangeValue(false);
}

void TR6551Module::BitBoundaryStep() {
  FRegTSR >>= 1;
  FRxCCount = 0;
  FGraphCountdown = TraceSamplesPerBit;
  FTx.NextBit += FBitTicks;
  FRxCTime = FTicks + FRxCTicks;
  std::uint16_t word = 0;
  if (FTicks >= FTx.Stop)
    word = TraceStop;
  else if (FTicks >= FTx.Parity)
    word = TraceParity;
  SetTxDGraph(std::uint16_t(word | (FRegTSR & TraceLevel)));
  FTxDLed.ChangeValue(FRegTSR & 1);
  FRxCLed.ChangeValue(FRxCCount & 1);
}

void TR6551Module::StartBreak() {
  FBreak.Active = FTransmitting = FGraphActive = true;
  FGraphCountdown = TraceSamplesPerBit;
  // The first bit time is drawn as the start bit of a character 00.
  SetTxDGraph(StartBitTrace(0));
  calcTransmitEvents(FDataTicks + FParityTicks);
  FRegTSR = 0;
  FRxCCount = 0;
}

void TR6551Module::BreakBitStep() {
  FTx.End = FTicks + FBitTicks;
  SetTxDGraph(TraceBreak);
  FRxCCount = 0;
  if (FBreak.Stopping) {
    FBreak.Active = FBreak.Stopping = FBreak.Requested = false;
    FRegTSR = 1;
    SetTxDGraph(TraceLevel);
    FTxDLed.ChangeValue(true);
  }
}

inline void TR6551Module::TraceStep() {
  if (!FTransmitting) FGraphActive = false;
  if (--FGraphCountdown >= 0) ++FPendingSamples;
  // Counting on is of no use once the samples are taken; only a new start sets it again.
  if (FGraphCountdown < 0 || !FGraphActive) FGraphCountdown = 0;
}

TSerialSettings TR6551Module::updateDCB() const {
  if (const char* text = UnsupportedRateText(FRegCON)) ShowMessageBox("Fehler!", text);
  TSerialSettings dcb;
  dcb.Baud = PCBaudRate[RateSelect(FRegCON)];
  const TLineFormat format = LineFormat(FRegCOM, FRegCON);
  dcb.DataBits = format.DataBits;
  if (format.Parity) {
    constexpr TSerialParity modes[] = {TSerialParity::Odd, TSerialParity::Even, TSerialParity::Mark,
                                       TSerialParity::Space};
    dcb.Parity = modes[int(format.ParityMode)];
  }
  if (format.StopHalfBits == 3)
    dcb.StopBits = TSerialStopBits::OneAndHalf;
  else if (format.StopHalfBits == 4)
    dcb.StopBits = TSerialStopBits::Two;
  dcb.DTR = DTRActive(FRegCOM);
  dcb.RTS = RTSActive(FRegCOM);
  return dcb;
}

void TR6551Module::SetHostLine(std::unique_ptr<ISerialHostLine> line) {
  SetConnectedPort(0);
  FHostLine = std::move(line);
}

void TR6551Module::SetConnectedPort(std::uint8_t port) {
  if (port == FConnectedPort) return;
  if (FHostLine) FHostLine->Close();
  FConnectedPort = 0;
  if (port == 0 || !FHostLine) return;
  if (!FHostLine->Connect(port, *this)) return;
  // The rate's message box runs the event loop, and the partner may hang up meanwhile.
  const TSerialSettings settings = updateDCB();
  if (!FHostLine->IsOpen() || !FHostLine->Configure(settings)) {
    FHostLine->Close();
    return;
  }
  FConnectedPort = port;
}

void TR6551Module::LineHungUp() {
  // Nothing the machine emulates changes: the lazy clock need not hear of it. The port may
  // still be on its way to being connected.
  FHostLine->Close();
  FConnectedPort = 0;
}
