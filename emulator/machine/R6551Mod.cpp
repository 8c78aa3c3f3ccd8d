#include "R6551Mod.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>

#include "AddrDecoder.h"
#include "MessageBox.h"
#include "SerialPortMap.h"

namespace {

// Baud-clock ticks per bit for CON bits 3-0; 0 is the external clock.
constexpr std::array<std::int32_t, 16> TicksPerBit = {
    0, 36864, 24576, 16769, 13704, 12288, 6144, 3072, 1536, 1024, 768, 512, 384, 256, 192, 96};
// The rate a PC port gets for the same setting.
constexpr std::array<unsigned, 16> PCBaudRate = {
    0, 50, 75, 110, 134, 150, 300, 600, 1200, 1800, 2400, 3600, 4800, 7200, 9600, 19200};

// The baud clock runs at 1.8432 ticks per E cycle of 1 microsecond.
constexpr std::int32_t TickStep = 1152;
constexpr std::int32_t TickDivisor = 625;

constexpr std::uint8_t SRIrq = 0x80, SRDSR = 0x40, SRDCD = 0x20, SRTDRE = 0x10, SRRDRF = 0x08,
                       SROverrun = 0x04;

constexpr bool ParityEnabled(std::uint8_t com) { return com & 0x20; }
constexpr unsigned ParityMode(std::uint8_t com) { return com >> 6; }
constexpr unsigned TransmitterControl(std::uint8_t com) { return (com >> 2) & 3; }
constexpr bool ReceiverIRQDisabled(std::uint8_t com) { return com & 0x02; }
constexpr int DataBits(std::uint8_t con) { return 8 - ((con >> 5) & 3); }

// The warning for a rate that a PC port does not get as it is.
const char* UnsupportedRateText(unsigned con) {
  switch (con & 15) {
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

std::string PortErrorText(int error) {
  switch (error) {
    case ENOTTY: return "kein serielles Gerät";
    case EBUSY: return "wird bereits benutzt";
    case ENOENT: return "nicht vorhanden";
    case EACCES:
    case EPERM: return "keine Zugriffsberechtigung";
    default: return std::strerror(error);
  }
}

}  // namespace

TR6551Module::TR6551Module(TComponent* owner) : TMemoryModule(owner) {
  FBaseAddress = 0xF008;
  FNumOfBytes = 4;
  // A flipped DSR or DCD switch is taken into the status register at once.
  FDSRSwitch.OnChanged = [this] { SetRegSR(FRegSR | SRDSR); };
  FDCDSwitch.OnChanged = [this] { SetRegSR(FRegSR | SRDCD); };
}

TR6551Module::~TR6551Module() = default;

void TR6551Module::SetIRQDest(TMemoryModule* destination) {
  if (destination == FIRQDest) return;
  if (FIRQDest) FIRQDest->RemoveFreeNotification(this);
  FIRQDest = destination;
  if (destination) destination->FreeNotification(this);
}

void TR6551Module::Notification(TComponent* component, TOperation operation) {
  TMemoryModule::Notification(component, operation);
  if (operation == TOperation::opRemove && component == FIRQDest) FIRQDest = nullptr;
}

void TR6551Module::Loaded() {
  TMemoryModule::Loaded();
  if (FWindowFactory) FSerialWnd.reset(FWindowFactory->CreateSerialWindow(this, FBaseAddress));
  Reset();
}

std::uint8_t TR6551Module::GetValue(std::uint16_t address, bool peek) {
  switch (std::uint16_t(address - FBaseAddress)) {
    case 0: return peek ? FRegRDR : GetRegRDR();
    case 1: return peek ? FRegSR : GetRegSR();
    case 2: return FRegCOM;
    case 3: return FRegCON;
    default: return 0;
  }
}

void TR6551Module::SetValue(std::uint16_t address, std::uint8_t value) {
  switch (std::uint16_t(address - FBaseAddress)) {
    case 0: SetRegTDR(value); break;
    case 1:
      // Programmed reset: COM changes behind the window's back and a break goes on.
      FRegSR &= std::uint8_t(~SROverrun);
      FRegCOM &= 0xE0;
      FRegTSR = 1;
      Report(1, FRegSR);
      Report(2, FRegCOM);
      Reschedule();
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
  if (FIRQDest) FIRQDest->SetIRQInput(this, 1, FIRQDestNum, level);
}

void TR6551Module::SetRegTDR(std::uint8_t value) {
  SetRegSR(FRegSR & std::uint8_t(~SRTDRE));
  FRegTDR = value;
  // A read at base+0 gives RDR, so that is what memory windows must show.
  Report(0, FRegRDR);
  if (FSerialWnd) FSerialWnd->UpdateTDR();
  Reschedule();
}

void TR6551Module::SetRegTSR(std::uint16_t value) {
  // Without CTS the transmit register stays full and the character goes out again.
  if (FCTSSwitch.GetChecked()) SetRegSR(FRegSR | SRTDRE);
  FRegTSR = value;
}

void TR6551Module::SetRegRDR(std::uint8_t value) {
  if (FRegSR & SRRDRF) {
    FOverrunError = 1;
  } else {
    FOverrunError = 0;
    FRegRDR = value;
  }
  FRegSR |= std::uint8_t(FOverrunError * 4 | SRRDRF | FFramingError * 2 | FParityError);
  if (!ReceiverIRQDisabled(FRegCOM)) {
    FRegSR |= SRIrq;
    if (FIRQDest) SetIRQOutput(false);
  }
  Report(0, FRegRDR);
  Report(1, FRegSR);
  if (FSerialWnd) {
    FSerialWnd->UpdateRDR();
    FSerialWnd->UpdateSR();
  }
  Reschedule();
}

std::uint8_t TR6551Module::GetRegRDR() {
  const std::uint8_t before = FRegSR;
  FRegSR &= 0xF0;
  if (FRegSR != before) {
    Report(1, FRegSR);
    if (FSerialWnd) FSerialWnd->UpdateSR();
    StatusRead();
  }
  return FRegRDR;
}

void TR6551Module::StatusRead() {
  // A read changes no event time; it only wakes an idle event that had nothing left to do.
  if (FIdleSettled) Reschedule();
}

void TR6551Module::SetRegSR(std::uint8_t value) {
  std::uint8_t v = value;
  bool raise = false;
  const bool irqDisabled = ReceiverIRQDisabled(FRegCOM);
  // DSR and DCD: a change is taken at once, raises the interrupt while COM bit 1 is set,
  // and waits for the next status read while an interrupt is still pending.
  auto takeInput = [&](std::uint8_t bit, const TSwitchState& input, bool& pending) {
    if (!(v & bit)) return;
    const std::uint8_t level = input.GetChecked() ? 0 : bit;
    if (!irqDisabled) {
      pending = false;
      v = std::uint8_t((v & ~bit) | level);
    } else if (!(FRegSR & SRIrq)) {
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
  if (TransmitterControl(FRegCOM) == 1 && !(FRegSR & SRTDRE) && (v & SRTDRE)) {
    v |= SRIrq;
    raise = true;
  }
  if (raise && FIRQDest) SetIRQOutput(false);
  FRegSR = v;
  Report(1, v);
  if (FSerialWnd) FSerialWnd->UpdateSR();
  Reschedule();
}

std::uint8_t TR6551Module::GetRegSR() {
  const std::uint8_t result = FRegSR;
  if (FRegSR & SRIrq) {
    SetIRQOutput(true);
    FRegSR &= std::uint8_t(~SRIrq);
  }
  const bool pending = FDSRChangePending || FDCDChangePending;
  // A change that waited for this read is taken now; it raises no interrupt of its own.
  if (FDSRChangePending) {
    FRegSR = std::uint8_t((FRegSR & ~SRDSR) | (FDSRSwitch.GetChecked() ? 0 : SRDSR));
    FDSRChangePending = false;
  }
  if (FDCDChangePending) {
    FRegSR = std::uint8_t((FRegSR & ~SRDCD) | (FDCDSwitch.GetChecked() ? 0 : SRDCD));
    FDCDChangePending = false;
  }
  if (FRegSR != result) Report(1, FRegSR);
  if (FSerialWnd) FSerialWnd->UpdateSR();
  if (FRegSR != result || pending) StatusRead();
  return result;
}

void TR6551Module::SetRegCOM(std::uint8_t value) {
  const bool breakBefore = TransmitterControl(FRegCOM) == 3;
  const bool breakAfter = TransmitterControl(value) == 3;
  if (breakAfter && !breakBefore) FBreakRequest = true;
  if (breakBefore && !breakAfter) FBreakStop = true;
  FRegCOM = value;
  calcPulseWidth();
  Report(2, value);
  // The lamps show the levels of the active-low lines.
  FDTRLed.ChangeValue(!(value & 0x01));
  FRTSLed.ChangeValue(TransmitterControl(value) == 0);
  if (FSerialWnd) {
    FSerialWnd->UpdateCOM();
    FSerialWnd->UpdateCON();
  }
  Reschedule();
}

void TR6551Module::SetRegCON(std::uint8_t value) {
  FRegCON = value;
  calcPulseWidth();
  Report(3, value);
  if (FSerialWnd) FSerialWnd->UpdateCON();
  Reschedule();
}

void TR6551Module::SetRxDLevel(std::uint8_t level) {
  FPrevRxDLevel = FRxDLevel;
  FRxDLevel = level ? 1 : 0;
  Reschedule();
}

void TR6551Module::Reset() {
  SyncRxC();
  FRegSR = std::uint8_t(SRTDRE | (FDSRSwitch.GetChecked() ? 0 : SRDSR) |
                        (FDCDSwitch.GetChecked() ? 0 : SRDCD));
  FRegCOM = 0;
  FRegCON = 0;
  FRegTSR = 1;
  FTickAccumulator = 0;
  FTicks = 0;
  FCycleCount = 0;
  FBreakStop = FBreakActive = FBreakRequest = false;
  FRxDLevel = FPrevRxDLevel = 1;
  FTransmitting = false;
  FReceiving = false;
  FIdleTime = 0;
  // The timing follows the registers just cleared, not the settings before the reset.
  calcPulseWidth();
  // The cleared interrupt bit must not leave the output asserted.
  if (FIRQAsserted) SetIRQOutput(true);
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
  Reschedule();
}

void TR6551Module::calcPulseWidth() {
  SyncRxC();
  const std::int32_t t = TicksPerBit[FRegCON & 15];
  // A new rate in the middle of a bit can leave the receive clock behind, catching up one
  // step per cycle: step it cycle by cycle until the next bit boundary.
  if (FTransmitting && (t >> 4) != FRxCTicks) FRxCStepped = true;
  const int w = 1 + DataBits(FRegCON);
  FDataTicks = w * t;
  FParityTicks = ParityEnabled(FRegCOM) ? t : 0;
  FBitTicks = t;
  FRxCTicks = t >> 4;
  int halfBits = 2;
  if (FRegCON & 0x80) {
    if (w == 6 && !ParityEnabled(FRegCOM))
      halfBits = 3;
    else if (w == 9 && ParityEnabled(FRegCOM))
      halfBits = 2;
    else
      halfBits = 4;
  }
  FStopTicks = halfBits * (t >> 1);
}

void TR6551Module::calcTransmitEvents() {
  const std::int32_t frame = FDataTicks + FParityTicks + FStopTicks;
  FTxEndTime = FTicks + frame;
  FTxBitTime = FTicks + FBitTicks;
  FRxCTime = FTicks + FRxCTicks;
  FIdleTime = FTicks + frame;
  FTxParityTime = FTicks + FDataTicks;
  FTxStopTime = FTicks + FDataTicks + FParityTicks;
}

void TR6551Module::calcTransmitEvents(std::int32_t length) {
  FTxEndTime = FIdleTime = FTxParityTime = FTxStopTime = FTicks + length;
  FTxBitTime = FTicks + FBitTicks;
  FRxCTime = FTicks + FRxCTicks;
}

void TR6551Module::calcReceiveEvents(std::int32_t length) {
  FRxSampleTime = FTicks + 9 * FRxCTicks;
  FRxDataEndTime = FRxSampleTime + FDataTicks;
  FRxParityEndTime = FRxDataEndTime + FParityTicks;
  FRxFrameEndTime = FTicks + length;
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
      case 0: clear = odd; break;
      case 1: clear = !odd; break;
      case 2: clear = false; break;
      case 3: clear = true; break;
    }
    if (clear) word &= std::uint16_t(~(1u << (d + 1)));
  }
  return word;
}

bool TR6551Module::ReceivedParityError() const {
  if (!ParityEnabled(FRegCOM)) return false;
  const int ones = weight((std::uint64_t(FRegRSR) << 1) | FRxParityBit, 8, 0);
  switch (ParityMode(FRegCOM)) {
    case 0: return (ones & 1) == 0;
    case 1: return (ones & 1) == 1;
    case 2: return FRxParityBit == 0;
    default: return FRxParityBit == 1;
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
  SyncTicks();
  return FTicks;
}

std::uint64_t TR6551Module::CycleOfTick(std::int64_t time) {
  if (time <= 0) return 0;
  return std::uint64_t((time * TickDivisor + TickStep) / TickStep);
}

void TR6551Module::SyncRxC() {
  if (!FTransmitting || FCycleExact || FRxCStepped || FRxCTicks == 0 || FCycleCount == 0) return;
  const std::int64_t last = TicksAt(FCycleCount - 1);
  if (last < FRxCTime) return;
  // One event per cycle at most: the receive clock is slower than the baud clock steps.
  const std::int64_t events = (last - FRxCTime) / FRxCTicks + 1;
  FRxCTime += events * FRxCTicks;
  FRxCCount += std::uint32_t(events);
  FRxCLed.ChangeValue((FRxCCount - 1) & 1);
}

void TR6551Module::SetCycleExact(bool exact) {
  SyncRxC();
  FCycleExact = exact;
  Reschedule();
}

std::uint64_t TR6551Module::NextEventCycle() const {
  const std::uint64_t now = FCycleCount;
  if (!FReceiving && FPrevRxDLevel == 1 && FRxDLevel == 0) return now;
  if (!FTransmitting && (FBreakRequest || !(FRegSR & SRTDRE))) return now;
  if (FGraphActive && !FTransmitting) return now;
  std::uint64_t next = std::numeric_limits<std::uint64_t>::max();
  if (FReceiving) next = std::min(next, CycleOfTick(FRxSampleTime));
  if (FTransmitting) {
    next = std::min({next, CycleOfTick(FTxEndTime), CycleOfTick(FTxBitTime)});
    // Without a rate the receive clock ticks every cycle; else SyncRxC catches up.
    if (FCycleExact || FRxCStepped || FRxCTicks == 0)
      next = std::min(next, CycleOfTick(FRxCTime));
  } else if (!FIdleSettled) {
    next = std::min(next, CycleOfTick(FIdleTime));
  }
  return std::max(next, now);
}

void TR6551Module::Schedule() {
  FQuietUntil = FCycleExact ? 0 : NextEventCycle();
}

void TR6551Module::RunCycles(unsigned cycles) {
  std::uint64_t remaining = cycles;
  while (remaining > 0) {
    if (!FCycleExact) {
      const std::uint64_t next = NextEventCycle();
      if (next > FCycleCount) {
        const std::uint64_t quiet = std::min(remaining, next - FCycleCount);
        SkipQuietCycles(quiet);
        remaining -= quiet;
        continue;
      }
    }
    StepCycle();
    --remaining;
  }
  Schedule();
}

void TR6551Module::SetGraphSamples(std::uint32_t count) {
  FRTSGraph.SetValue(FRTSLed.GetValue());
  FDTRGraph.SetValue(FDTRLed.GetValue());
  FTxDGraph.Sample(count);
  FRTSGraph.Sample(count);
  FDTRGraph.Sample(count);
}

void TR6551Module::SkipQuietCycles(std::uint64_t count) {
  // Nothing fires in these cycles; only the traces may still take their samples.
  if (FGraphCountdown > 0) {
    const std::uint64_t draws = std::min<std::uint64_t>(count, std::uint64_t(FGraphCountdown));
    SetGraphSamples(std::uint32_t(draws));
    FGraphCountdown -= std::int32_t(draws);
  }
  FCycleCount += count;
}

void TR6551Module::IdleEvent() {
  const std::uint8_t sr = FRegSR;
  const bool dsrPending = FDSRChangePending, dcdPending = FDCDChangePending;
  const std::int32_t frame = FDataTicks + FParityTicks + FStopTicks;
  FIdleTime = FTicks + frame;
  SetRegSR(FRegSR | SRIrq);
  FIdleSettled = frame == 0 && sr == FRegSR && dsrPending == FDSRChangePending &&
                 dcdPending == FDCDChangePending;
}

// One E cycle, every step in its order.
void TR6551Module::StepCycle() {
  SyncRxC();
  SyncTicks();
  const std::int32_t t = FBitTicks;
  // Start edge on the receive line.
  if (!FReceiving && FPrevRxDLevel == 1 && FRxDLevel == 0) {
    FReceiving = true;
    calcReceiveEvents(FDataTicks + FParityTicks + FStopTicks);
    FRxBitIndex = -2;
    SetRegRSR(0);
    FFramingError = 0;
  }
  // Receive sample, in the middle of each bit.
  if (FReceiving && FTicks >= FRxSampleTime) {
    ++FRxBitIndex;
    FRxSampleTime += t;
    if (FRxBitIndex == -1) {
      if (FRxDLevel == 1) FReceiving = false;  // a false start
    } else if (FTicks < FRxDataEndTime) {
      // A faster rate set in the middle of a character samples more bits than fit.
      if (FRxBitIndex < 16)
        FRegRSR = std::uint16_t(FRegRSR | (unsigned(FRxDLevel) << FRxBitIndex));
    } else if (ParityEnabled(FRegCOM) && FTicks < FRxParityEndTime) {
      FRxParityBit = FRxDLevel;
    } else {
      if (FRxDLevel == 0) FFramingError = 1;
      if (FRxSampleTime >= FRxFrameEndTime) {
        if (FRxSampleTime - t / 4 < FRxFrameEndTime) {
          // Half a stop bit left: one more sample, taken early.
          FRxSampleTime -= 5 * (t / 16);
        } else {
          FReceiving = false;
          FParityError = ReceivedParityError() ? 1 : 0;
          SetRegRDR(std::uint8_t(FRegRSR));
        }
      }
    }
  }
  // End of the frame, or of one bit time of a break.
  if (FTransmitting && FTicks >= FTxEndTime) {
    if (FBreakActive) {
      FTxEndTime = FTicks + t;
      SetTxDGraph(0x10);
      FRxCCount = 0;
      if (FBreakStop) {
        FBreakActive = FBreakStop = FBreakRequest = false;
        FRegTSR = 1;
        SetTxDGraph(1);
        FTxDLed.ChangeValue(true);
      }
    } else {
      FTransmitting = false;
      FTxDLed.ChangeValue(true);
      FRegTSR = 1;
    }
  }
  // Break start.
  if (!FTransmitting && FBreakRequest) {
    FBreakActive = FTransmitting = FGraphActive = true;
    FGraphCountdown = 30;
    SetTxDGraph(0x22);
    calcTransmitEvents(FDataTicks + FParityTicks);
    FRxCStepped = false;
    FRegTSR = 0;
    FRxCCount = 0;
  }
  // Character start.
  if (!FTransmitting && !(FRegSR & SRTDRE)) {
    FTransmitting = FGraphActive = true;
    FGraphCountdown = 30;
    SetTxDGraph(std::uint16_t(FRegTDR * 64 + 0x22));
    calcTransmitEvents();
    FRxCStepped = false;
    SetRegTSR(FrameWord());
    FRxCCount = 0;
    FTxDLed.ChangeValue(false);
    FRxCLed.ChangeValue(false);
  }
  // Bit boundary.
  if (FTransmitting && FTicks >= FTxBitTime) {
    FRegTSR >>= 1;
    FRxCCount = 0;
    FGraphCountdown = 30;
    FTxBitTime += t;
    FRxCTime = FTicks + FRxCTicks;
    FRxCStepped = false;
    std::uint16_t word = 0;
    if (FTicks >= FTxStopTime)
      word = 8;
    else if (FTicks >= FTxParityTime)
      word = 4;
    SetTxDGraph(std::uint16_t(word | (FRegTSR & 1)));
    FTxDLed.ChangeValue(FRegTSR & 1);
    FRxCLed.ChangeValue(FRxCCount & 1);
  }
  // Receive clock, 16 per bit.
  if (FTransmitting && FTicks >= FRxCTime) {
    FRxCTime += FRxCTicks;
    FRxCLed.ChangeValue(FRxCCount & 1);
    ++FRxCCount;
  }
  if (!FTransmitting && FTicks >= FIdleTime) IdleEvent();
  ++FCycleCount;
  if (FGraphActive) {
    if (!FTransmitting) FGraphActive = false;
    if (--FGraphCountdown >= 0) SetGraphSamples(1);
    // Counting on is of no use once the samples are taken; only a new start sets it again.
    if (FGraphCountdown < 0 || !FGraphActive) FGraphCountdown = 0;
  }
}

TSerialSettings TR6551Module::updateDCB() const {
  if (const char* text = UnsupportedRateText(FRegCON)) ShowMessageBox("Fehler!", text);
  TSerialSettings dcb;
  const unsigned rate = PCBaudRate[FRegCON & 15];
  // A rate the port has no setting for leaves its rate as it is.
  dcb.Baud = TSerialLine::IsSupportedBaud(rate) ? rate : 0;
  dcb.DataBits = DataBits(FRegCON);
  if (ParityEnabled(FRegCOM)) {
    constexpr TSerialParity modes[] = {TSerialParity::Odd, TSerialParity::Even,
                                       TSerialParity::Mark, TSerialParity::Space};
    dcb.Parity = modes[ParityMode(FRegCOM)];
  }
  if (FRegCON & 0x80) {
    if (dcb.DataBits == 5 && !ParityEnabled(FRegCOM))
      dcb.StopBits = TSerialStopBits::OneAndHalf;
    else if (dcb.DataBits == 8 && ParityEnabled(FRegCOM))
      dcb.StopBits = TSerialStopBits::One;
    else
      dcb.StopBits = TSerialStopBits::Two;
  }
  dcb.DTR = FRegCOM & 0x01;
  dcb.RTS = TransmitterControl(FRegCOM) != 0;
  return dcb;
}

void TR6551Module::SetConnectedPort(std::uint8_t port) {
  if (port == FConnectedPort) return;
  FPort.Close();
  FConnectedPort = 0;
  if (port == 0) return;
  const std::string name = "COM" + std::to_string(port);
  const TSerialPortMap& map = FPortMap ? *FPortMap : TSerialPortMap::Program();
  const std::string path = map.GetPath(name);
  int error = FPort.Open(path);
  const char* step = "geöffnet";
  if (error == 0) {
    error = FPort.Configure(updateDCB());
    step = "eingestellt";
  }
  if (error != 0) {
    FPort.Close();
    if (TAddressDecoder* decoder = GetAddressDecoder())
      decoder->ShowMessage("Serielle Schnittstelle " + name + " (" + path + ") konnte nicht " +
                           step + " werden: " + PortErrorText(error) + ";");
    return;
  }
  FConnectedPort = port;
}

void TR6551Module::CheckPortLine() {
  if (!FPort.IsOpen() || !FPort.HasHungUp()) return;
  const std::string name = "COM" + std::to_string(FConnectedPort), path = FPort.GetPath();
  FPort.Close();
  FConnectedPort = 0;
  if (TAddressDecoder* decoder = GetAddressDecoder())
    decoder->ShowMessage("Serielle Schnittstelle " + name + " (" + path +
                         ") ist nicht mehr verbunden: Gegenstelle hat aufgelegt;");
}

void TR6551Module::ShowSerialWnd(IMenuItem* menuItem) {
  if (FSerialWnd) FSerialWnd->ShowWindow();
  if (menuItem) {
    FSerialMenuItem = menuItem;
    menuItem->SetChecked(true);
  }
}

void TR6551Module::HideSerialWnd() {
  if (FSerialWnd) FSerialWnd->HideWindow();
  if (FSerialMenuItem) {
    FSerialMenuItem->SetChecked(false);
    FSerialMenuItem = nullptr;
  }
}
