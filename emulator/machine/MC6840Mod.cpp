#include "MC6840Mod.h"

#include <algorithm>

#include "AddrDecoder.h"

using namespace PTMControl;

namespace {

// Continuous dual 8-bit and single-shot timers set their output on every counted step;
// the others only toggle it at the time-out.
constexpr bool OutputFollowsCount(std::uint8_t mode, bool dual) {
  return IsSingleShot(mode) || (IsContinuous(mode) && dual);
}

// Enough to stand for "no limit" and small enough that sums of it do not wrap.
constexpr std::uint32_t kUnlimited = 1u << 30;

}  // namespace

TMC6840Module::TMC6840Module(TComponent* owner) : TClockedModule(owner) {
  TakePlace(DefaultBaseAddress, ByteCount);
  for (int i = 0; i < 3; ++i) {
    TTimer& t = FTimer[i];
    // Traces record only while a window asks for it.
    t.OutGraph.SetEnabled(false);
    t.IntGraph.SetEnabled(false);
    t.GateSwitch.OnChanged = [this, i] { SetGate(i, FTimer[i].GateSwitch.GetChecked()); };
  }
}

TMC6840Module::~TMC6840Module() {
  for (TTimer& t : FTimer) t.Wnd.Destroy();
}

void TMC6840Module::Notification(TComponent* component, TOperation operation) {
  TMemoryModule::Notification(component, operation);
  if (operation == TOperation::opRemove) FIRQ.Removed(component);
}

void TMC6840Module::Loaded() {
  TMemoryModule::Loaded();
  if (FWindowFactory)
    for (int i = 0; i < 3; ++i)
      FTimer[i].Wnd.Attach(
          FWindowFactory->CreateTimerWindow(this, std::uint8_t(i + 1), FBaseAddress));
  Reset();
}

void TMC6840Module::Reset() {
  Touch();
  SetRegMSBPuffer(0xFF);
  SetRegLSBPuffer(0xFF);
  for (int i = 0; i < 3; ++i) SetRegMSBLatch(i, 0xFF);
  for (int i = 0; i < 3; ++i) SetRegLSBLatch(i, 0xFF);
  SetRegCR(0, 0x01);
  SetRegCR(1, 0x00);
  SetRegCR(2, 0x00);
  for (int i = 0; i < 3; ++i) CounterInitialization(i);
  FStartupState = 0;
  FPrescaler = 0;
  for (TTimer& t : FTimer)
    if (t.Wnd) t.Wnd->Reset();
  // What a window's reset does to its gate switch and zoom bar, also without a window.
  for (TTimer& t : FTimer) {
    t.GateSwitch.SetChecked(false);
    t.Zoom.SetPosition(TZoomState::OneToOne);
  }
}

std::uint8_t TMC6840Module::GetValue(std::uint16_t address, bool peek) {
  const std::uint16_t offset = std::uint16_t(address - FBaseAddress);
  if (offset != 1) return GetOtherValue(offset, peek);
  // The flags change only at time-outs, which are events; a status read between them needs
  // no counting.
  CatchUpToEvent();
  const std::uint8_t status = FRegStatus;
  // Only a processor read arms the flags' clearing.
  if (!peek)
    for (int i = 0; i < 3; ++i)
      if (status & TimerFlag(i)) FTimer[i].StatusRead = true;
  return status;
}

std::uint8_t TMC6840Module::GetOtherValue(std::uint16_t offset, bool peek) {
  CatchUp();
  switch (offset) {
    case 0:
      // The bus reads 0 here; a memory window sees the control register a write would reach.
      return peek ? (CR1Selected(FTimer[1].CR) ? FTimer[0].CR : FTimer[2].CR) : 0;
    case 2:
    case 4:
    case 6: {
      const std::uint16_t counter = Counter(offset / 2 - 1);
      // Only a processor read latches the counter LSB.
      if (!peek) SetRegLSBPuffer(counter & 0xFF);
      return counter >> 8;
    }
    case 3:
    case 5:
    case 7: {
      const int i = offset / 2 - 1;
      const std::uint8_t value = FRegLSBPuffer;
      // Only a processor read clears the timer's flag.
      if (!peek && FTimer[i].StatusRead) ClearStatusBit(i);
      return value;
    }
    default: return 0;
  }
}

void TMC6840Module::SetValue(std::uint16_t address, std::uint8_t value) {
  CatchUp();
  const std::uint16_t offset = std::uint16_t(address - FBaseAddress);
  switch (offset) {
    case 0: SetRegCR(CR1Selected(FTimer[1].CR) ? 0 : 2, value); break;
    case 1:
      SetRegCR(1, value);
      Report(1, FRegStatus);
      break;
    case 2:
    case 4:
    case 6:
      SetRegMSBPuffer(value);
      Report(offset, Counter(offset / 2 - 1) >> 8);
      break;
    case 3:
    case 5:
    case 7: {
      const int i = offset / 2 - 1;
      SetRegLSBLatch(i, value);
      SetRegMSBLatch(i, FRegMSBPuffer);
      ClearStatusBit(i);
      Report(offset, FRegLSBPuffer);
      if (InitializesOnLatchWrite(FTimer[i].CR)) CounterInitialization(i);
      break;
    }
    default: break;
  }
}

void TMC6840Module::Report(std::uint16_t offset, std::uint8_t value) {
  if (TAddressDecoder* decoder = GetAddressDecoder())
    decoder->ValueHasChanged(std::uint16_t(FBaseAddress + offset), value);
}

void TMC6840Module::SetRegCR(int i, std::uint8_t value) {
  Touch();
  FTimer[i].CR = value;
  switch (i) {
    case 0:
      if (CR1Selected(FTimer[1].CR)) Report(0, value);
      if (InternalReset(value))
        for (int n = 0; n < 3; ++n) CounterInitialization(n);
      break;
    case 1: Report(0, CR1Selected(value) ? FTimer[0].CR : FTimer[2].CR); break;
    default:
      if (!CR1Selected(FTimer[1].CR)) Report(0, value);
      break;
  }
  if (FTimer[i].Wnd) FTimer[i].Wnd->UpdateCR(value);
  if (!OutputEnabled(value)) SetOutput(i, false);
  SetRegStatus(FRegStatus);
}

void TMC6840Module::SetRegStatus(std::uint8_t value) {
  Touch();
  bool irq = false;
  for (int i = 0; i < 3; ++i) irq = irq || ((value & TimerFlag(i)) && IRQEnabled(FTimer[i].CR));
  // The composite bit follows the flags whether or not the output is wired.
  FRegStatus = irq ? std::uint8_t(value | CompositeIRQ) : std::uint8_t(value & ~CompositeIRQ);
  FIRQ.Send(!irq);
  Report(1, FRegStatus);
  for (int i = 0; i < 3; ++i) {
    FTimer[i].IntGraph.SetValue((FRegStatus >> i) & 1);
    if (FTimer[i].Wnd) FTimer[i].Wnd->UpdateSR(FRegStatus);
  }
}

void TMC6840Module::SetStatusBit(int i) {
  if (!(FRegStatus & TimerFlag(i))) SetRegStatus(FRegStatus | TimerFlag(i));
}

void TMC6840Module::ClearStatusBit(int i) { SetRegStatus(FRegStatus & ~TimerFlag(i)); }

void TMC6840Module::SetRegLSBPuffer(std::uint8_t value) {
  FRegLSBPuffer = value;
  Report(3, value);
  Report(5, value);
  Report(7, value);
}

void TMC6840Module::SetRegMSBLatch(int i, std::uint8_t value) {
  Touch();
  FTimer[i].Latch = std::uint16_t((value << 8) | (FTimer[i].Latch & 0xFF));
  if (FTimer[i].Wnd) FTimer[i].Wnd->UpdateLatchMSB(value);
}

void TMC6840Module::SetRegLSBLatch(int i, std::uint8_t value) {
  Touch();
  FTimer[i].Latch = std::uint16_t((FTimer[i].Latch & 0xFF00) | value);
  if (FTimer[i].Wnd) FTimer[i].Wnd->UpdateLatchLSB(value);
}

void TMC6840Module::SetRegMSBZaehler(int i, std::uint8_t value) {
  Touch();
  FTimer[i].Counter = std::uint16_t((value << 8) | (FTimer[i].Counter & 0xFF));
  Report(std::uint16_t(2 + 2 * i), value);
}

void TMC6840Module::SetRegLSBZaehler(int i, std::uint8_t value) {
  Touch();
  FTimer[i].Counter = std::uint16_t((FTimer[i].Counter & 0xFF00) | value);
}

void TMC6840Module::SetOutput(int i, bool level) {
  Touch();
  FTimer[i].Output = level;
  FTimer[i].OutGraph.SetValue(level);
  if (FTimer[i].Wnd) FTimer[i].Wnd->UpdateOutput(level);
}

void TMC6840Module::SetOutputIfChanged(int i, bool level) {
  if (level != FTimer[i].Output) SetOutput(i, level);
}

void TMC6840Module::CounterInitialization(int i) {
  TTimer& t = FTimer[i];
  SetRegLSBZaehler(i, t.Latch & 0xFF);
  SetRegMSBZaehler(i, t.Latch >> 8);
  ClearStatusBit(i);
  SetOutput(i, false);
  t.TimedOut = false;
  t.StatusRead = false;
}

void TMC6840Module::CounterRecycling(int i) {
  Touch();
  Recycle(i);
  Report(std::uint16_t(2 + 2 * i), FTimer[i].Counter >> 8);
}

// Inside Run the counter MSB is reported once, when the run is through.
void TMC6840Module::Recycle(int i) {
  TTimer& t = FTimer[i];
  t.Counter = t.Latch;
  const std::uint8_t mode = Mode(t.CR);
  // Modes 1 and 3 flag through the gate only; 5 and 7 flag the first time-out only.
  if (!IsComparison(mode) || (FlagsTimeOut(mode) && !t.TimedOut)) SetStatusBit(i);
  t.TimedOut = true;
}

void TMC6840Module::SetGate(int i, bool level) {
  TTimer& t = FTimer[i];
  Touch();
  if (level == t.Gate) return;
  t.Gate = level;
  const bool flag = FRegStatus & TimerFlag(i);
  switch (Mode(t.CR)) {
    case FrequencyShorter:
      if (level) break;
      if (!t.TimedOut)
        SetStatusBit(i);
      else if (!flag)
        CounterInitialization(i);
      break;
    case PulseWidthShorter:
      if (level) {
        if (!t.TimedOut && !flag) SetStatusBit(i);
      } else if (!flag) {
        CounterInitialization(i);
      }
      break;
    case FrequencyLonger:
      if (!level && !(t.TimedOut && flag)) CounterInitialization(i);
      break;
    case PulseWidthLonger:
      if (level && !(t.TimedOut && flag)) CounterInitialization(i);
      break;
    default:
      if (!level) CounterInitialization(i);
      break;
  }
}

void TMC6840Module::SetRecording(std::uint8_t timer, bool on) {
  TTimer& t = TimerOf(timer);
  // Cycles added up so far were not recorded; settle them first.
  Touch();
  if (on) ClearGraphs(timer);
  t.OutGraph.SetEnabled(on);
  t.IntGraph.SetEnabled(on);
}

void TMC6840Module::ClearGraphs(std::uint8_t timer) {
  // The samples of the cycles before go too.
  CatchUp();
  TTimer& t = TimerOf(timer);
  t.OutGraph.Clear();
  t.IntGraph.Clear();
}

// ---- Counting ----
//
// Per E cycle, timer 1, 2, 3 in turn: the prescaler (timer 3), one counting step, one sample
// of both traces. The timers only meet in the status register; within one Run flags are only
// set, so neither its final state nor the interrupt level depends on the order in which the
// timers set them, and each timer is advanced on its own.
// Between two steps that change an output, a flag or the counter MSB, the steps only count
// down and are done in one go.

void TMC6840Module::RunCycles(std::uint32_t cycles, bool quiet) {
  if (InternalReset(FTimer[0].CR)) {
    FStartupState = 0;
    return;
  }
  // After the internal reset is released, one whole Run and two cycles of the next go by
  // uncounted.
  std::uint32_t counted = cycles;
  if (FStartupState < 2) {
    FStartupState = 2;
    return;
  }
  if (FStartupState == 2) {
    FStartupState = 3;
    counted = cycles > 2 ? cycles - 2u : 0u;
  }
  for (int i = 0; i < 3; ++i) {
    const std::uint8_t cr = FTimer[i].CR;
    if (!CountsECycles(cr)) continue;
    if (quiet && !(i == 2 && Prescaled(cr)) && counted <= kUnlimited)
      CountQuietly(i, counted);
    else
      AdvanceTimer(i, counted, quiet);
  }
}

inline void TMC6840Module::CountQuietly(int i, std::uint32_t cycles) {
  TTimer& t = FTimer[i];
  if (i == 2 && cycles) FPrescaler = 0;
  const std::uint8_t msb = t.Counter >> 8;
  CountPlain(t, cycles);
  t.OutGraph.Sample(cycles);
  t.IntGraph.Sample(cycles);
  if ((t.Counter >> 8) != msb) Report(std::uint16_t(2 + 2 * i), t.Counter >> 8);
}

void TMC6840Module::AdvanceTimer(int i, std::uint32_t cycles, bool quiet) {
  TTimer& t = FTimer[i];
  const bool prescaled = i == 2 && Prescaled(t.CR);
  if (i == 2 && !prescaled && cycles) FPrescaler = 0;
  const std::uint32_t stride = prescaled ? 8 : 1;
  const std::uint8_t msb = t.Counter >> 8;
  while (cycles) {
    // Cycles up to and including the next counting step.
    const std::uint32_t toStep = prescaled ? 8u - FPrescaler : 1u;
    if (cycles < toStep) {
      FPrescaler = std::uint8_t(FPrescaler + cycles);
      t.OutGraph.Sample(cycles);
      t.IntGraph.Sample(cycles);
      break;
    }
    std::uint32_t used = toStep;
    if (const std::uint32_t plain = quiet ? kUnlimited : PlainSteps(t)) {
      const std::uint32_t steps = std::min(plain, 1 + (cycles - toStep) / stride);
      used = toStep + (steps - 1) * stride;
      CountPlain(t, steps);
      t.OutGraph.Sample(used);
      t.IntGraph.Sample(used);
    } else {
      t.OutGraph.Sample(toStep - 1);
      t.IntGraph.Sample(toStep - 1);
      CountStep(i);
      t.OutGraph.Sample(1);
      t.IntGraph.Sample(1);
    }
    if (prescaled) FPrescaler = 0;
    cycles -= used;
  }
  if ((t.Counter >> 8) != msb) Report(std::uint16_t(2 + 2 * i), t.Counter >> 8);
}

inline bool TMC6840Module::IsDual(const TTimer& t) const {
  // A continuous timer with LSB latch 0 counts 16 bits wide even in dual 8-bit mode.
  return DualCounting(t.CR) && (!IsContinuous(Mode(t.CR)) || (t.Latch & 0xFF) != 0);
}

// One counting step, exactly as the chip does it.
void TMC6840Module::CountStep(int i) {
  TTimer& t = FTimer[i];
  const std::uint8_t mode = Mode(t.CR);
  if (IsContinuous(mode) && t.Gate) return;
  const bool dual = IsDual(t);
  const bool timedOut = CountDown(i, dual);
  if (OutputFollowsCount(mode, dual))
    SetOutputIfChanged(i, OutputEnabled(t.CR) && !(IsSingleShot(mode) && t.TimedOut) &&
                              (!dual || (t.Counter >> 8) == 0));
  else if (timedOut)
    SetOutputIfChanged(i, OutputEnabled(t.CR) && !t.Output);
}

// True at the time-out.
bool TMC6840Module::CountDown(int i, bool dual) {
  TTimer& t = FTimer[i];
  if (!dual || (t.Counter & 0xFF)) {
    if (!t.Counter) {
      Recycle(i);
      return true;
    }
    --t.Counter;
    return false;
  }
  // Dual 8-bit with LSB 0: the LSB reloads and the MSB counts.
  if (t.Counter >> 8) {
    t.Counter = std::uint16_t((t.Counter - 0x100) & 0xFF00) | (t.Latch & 0xFF);
    return false;
  }
  Recycle(i);
  return true;
}

// How many of the next counting steps only count down: no time-out, no output change.
inline std::uint32_t TMC6840Module::PlainSteps(const TTimer& t) const {
  const std::uint8_t mode = Mode(t.CR);
  if (IsContinuous(mode) && t.Gate) return kUnlimited;
  const bool dual = IsDual(t);
  const std::uint32_t msb = t.Counter >> 8;
  const std::uint32_t period = (t.Latch & 0xFF) + 1u;  // of the MSB, in dual 8-bit counting
  const std::uint32_t toTimeOut = dual ? (t.Counter & 0xFF) + msb * period : t.Counter;
  if (!OutputFollowsCount(mode, dual)) return toTimeOut;
  const bool enabled = OutputEnabled(t.CR) && !(IsSingleShot(mode) && t.TimedOut);
  if (!dual || !enabled) return t.Output == enabled ? toTimeOut : 0;
  // The output is high exactly while the MSB is 0.
  if (t.Output != (msb == 0)) return 0;
  return msb == 0 ? toTimeOut : toTimeOut - period;
}

inline void TMC6840Module::CountPlain(TTimer& t, std::uint32_t steps) const {
  if (IsContinuous(Mode(t.CR)) && t.Gate) return;
  const std::uint32_t lsb = t.Counter & 0xFF;
  if (!IsDual(t) || steps <= lsb) {
    t.Counter = std::uint16_t(t.Counter - steps);
    return;
  }
  // Steps left to the time-out fall by one per step; once the LSB has reloaded they split
  // into MSB and LSB by the LSB latch again.
  const std::uint32_t period = (t.Latch & 0xFF) + 1u;
  const std::uint32_t position = (t.Counter >> 8) * period + lsb - steps;
  t.Counter = std::uint16_t(((position / period) << 8) | (position % period));
}

// Cycles that timer i can pass counting plainly, and where watched without its counter MSB
// changing.
std::uint32_t TMC6840Module::QuietCycles(int i, bool msbWatched) const {
  const TTimer& t = FTimer[i];
  std::uint64_t steps = PlainSteps(t);
  if (msbWatched && steps < kUnlimited) steps = std::min<std::uint64_t>(steps, t.Counter & 0xFF);
  if (i == 2 && Prescaled(t.CR))
    return std::uint32_t(std::min<std::uint64_t>(kUnlimited, (7u - FPrescaler) + 8 * steps));
  return std::uint32_t(steps);
}

std::uint64_t TMC6840Module::GetQuietCycles() const {
  if (InternalReset(FTimer[0].CR)) return kUnlimited;
  // The start-up counts Run calls: one step at a time.
  if (FStartupState != 3) return 0;
  std::uint32_t quiet = kUnlimited;
  const TAddressDecoder* decoder = GetAddressDecoder();
  const bool msbWatched = decoder && !decoder->GetMemWindows().empty();
  for (int i = 0; i < 3; ++i) {
    const TTimer& t = FTimer[i];
    if (!CountsECycles(t.CR)) continue;
    if (t.OutGraph.GetEnabled() || t.IntGraph.GetEnabled()) return 0;
    quiet = std::min(quiet, QuietCycles(i, msbWatched));
  }
  // The step that reaches the event runs it.
  return quiet + 1;
}
