#include "MC6821Mod.h"

#include "AddrDecoder.h"

#include <algorithm>

using namespace PIAControl;

TMC6821Module::TMC6821Module(TComponent* owner) : TClockedModule(owner) {
  TakePlace(DefaultBaseAddress, ByteCount);
  // CA1 idles high, as after a system reset, so that the first Break press is a falling edge.
  FPortA.LastC1Input = true;
  WirePortState(FPortA);
  WirePortState(FPortB);
}

TMC6821Module::~TMC6821Module() {
  // A running recording is saved.
  StopSignals(FPortA);
  StopSignals(FPortB);
  // Windows go while the ports they read still exist.
  FPortA.Wnd.Destroy();
  FPortB.Wnd.Destroy();
}

void TMC6821Module::WirePortState(TPort& port) {
  TParallelPortState& state = port.State;
  state.GetInputSwitchesState().OnChanged = [this, &port] {
    InputSwitchesChanged(port.State.GetPort());
  };
  state.GetCX1SwitchState().OnChanged = [this, &port] {
    SetC1Input(port, port.State.GetCX1Switch());
  };
  state.GetCX2SwitchState().OnChanged = [this, &port] {
    SetC2Input(port, port.State.GetCX2Switch());
  };
}

void TMC6821Module::Loaded() {
  TMemoryModule::Loaded();
  if (FWindowFactory) {
    FPortA.Wnd.Attach(FWindowFactory->CreatePortWindow(this, 1, DataAddress(FPortA)));
    FPortB.Wnd.Attach(FWindowFactory->CreatePortWindow(this, 2, DataAddress(FPortB)));
  }
  Reset();
}

void TMC6821Module::Reset() {
  Touch();
  StopSignals(FPortA);
  StopSignals(FPortB);
  for (TPort* port : {&FPortA, &FPortB}) {
    SetRegDDR(*port, 0);
    SetRegDR(*port, 0);
    SetRegCR(*port, 0);
  }
  for (TPort* port : {&FPortA, &FPortB}) {
    port->State.Reset();
    if (port->Wnd) port->Wnd->Reset();
  }
}

void TMC6821Module::Notification(TComponent* component, TOperation operation) {
  TMemoryModule::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  FPortA.IRQ.Removed(component);
  FPortB.IRQ.Removed(component);
}

void TMC6821Module::SetIRQDest(TPort& port, TMemoryModule* dest) {
  port.IRQ.SetDest(dest);
  // Both outputs usually go to the processor.
  (IsPortA(port) ? FPortB : FPortA).IRQ.KeepNotified();
}

std::uint8_t TMC6821Module::GetValue(std::uint16_t address, bool peek) {
  Sync();
  switch (std::uint16_t(address - FBaseAddress)) {
    case 0: return ReadData(FPortA, peek);
    case 1: return FPortA.CR;
    case 2: return ReadData(FPortB, peek);
    case 3: return FPortB.CR;
    default: return 0;
  }
}

void TMC6821Module::SetValue(std::uint16_t address, std::uint8_t value) {
  Sync();
  switch (std::uint16_t(address - FBaseAddress)) {
    case 0: WriteData(FPortA, value); break;
    case 1: SetRegCR(FPortA, (value & WritableBits) | (FPortA.CR & ~WritableBits)); break;
    case 2: WriteData(FPortB, value); break;
    case 3: SetRegCR(FPortB, (value & WritableBits) | (FPortB.CR & ~WritableBits)); break;
    default: break;
  }
}

std::uint8_t TMC6821Module::DirectOffsets() const {
  // A replayed line may be due before the read, a strobe may end before it.
  for (const TPort* port : {&FPortA, &FPortB})
    if (port->Signals.IsReading() || C2StrobeMode(port->CR)) return 0;
  // The control registers read without side effects.
  std::uint8_t offsets = 0b1010;
  for (const TPort* port : {&FPortA, &FPortB})
    if (!ReadChanges(*port)) offsets |= IsPortA(*port) ? 0b0001 : 0b0100;
  return offsets;
}

std::uint8_t* TMC6821Module::GetDirectByte(std::uint16_t offset) {
  if (offset >= FBusBytes.size()) return nullptr;
  const std::uint8_t bit = std::uint8_t(1u << offset);
  const bool direct = DirectOffsets() & bit;
  FDirectOffsets = std::uint8_t(direct ? FDirectOffsets | bit : FDirectOffsets & ~bit);
  return direct ? &FBusBytes[offset] : nullptr;
}

void TMC6821Module::UpdateBusBytes() {
  UpdateBusByte(FPortA);
  FBusBytes[1] = FPortA.CR;
  UpdateBusByte(FPortB);
  FBusBytes[3] = FPortB.CR;
  const std::uint8_t offsets = DirectOffsets();
  const std::uint8_t changed = offsets ^ FDirectOffsets;
  if (!changed) return;
  FDirectOffsets = offsets;
  if (TAddressDecoder* decoder = GetAddressDecoder())
    for (std::uint16_t offset = 0; offset < FBusBytes.size(); ++offset)
      if (changed & (1u << offset))
        decoder->DirectByteChanged(this, std::uint16_t(FBaseAddress + offset));
}

std::uint8_t TMC6821Module::ReadValue(const TPort& port) const {
  const std::uint8_t pins = port.State.GetInputSwitches();
  // Port A reads its pins even where they are outputs; port B reads its output register there.
  if (IsPortA(port)) return pins;
  return std::uint8_t((port.DR & port.DDR) | (pins & ~port.DDR));
}

std::uint8_t TMC6821Module::ReadData(TPort& port, bool peek) {
  if (!DataRegSelected(port.CR)) return port.DDR;
  const std::uint8_t value = ReadValue(port);
  // A peek leaves the flags and the read strobe alone.
  if (peek) return value;
  return ReadChanges(port) ? ReadDataChanging(port, value) : value;
}

std::uint8_t TMC6821Module::ReadDataChanging(TPort& port, std::uint8_t value) {
  // In set/reset mode the control register path records a line even for a clear flag.
  if (DataReadClearsFlags(port.CR)) {
    SetCRBit(port, IRQ1Flag, false);
    if (!C2IsOutput(port.CR)) SetCRBit(port, IRQ2Flag, false);
  }
  if (ReadStrobes(port)) StartStrobe(port);
  return value;
}

inline void TMC6821Module::WriteData(TPort& port, std::uint8_t value) {
  if (!DataRegSelected(port.CR)) {
    SetRegDDR(port, value);
    return;
  }
  StoreDR(port, value);
  // Only port B has a write strobe.
  if (!IsPortA(port) && C2StrobeMode(port.CR)) StartStrobe(port);
}

void TMC6821Module::StartStrobe(TPort& port) {
  // Up to date before the strobe begins, which ends after this step.
  Touch();
  port.State.SetCX2Led(false);
}

// Data and direction bear on no event: they leave the next one where it is.
void TMC6821Module::SetRegDDR(TPort& port, std::uint8_t value) {
  Sync();
  port.DDR = value;
  UpdateBusByte(port);
  if (TAddressDecoder* decoder = GetAddressDecoder())
    decoder->ValueHasChanged(DataAddress(port), DataRegSelected(port.CR) ? ReadValue(port) : value);
  if (port.Wnd) port.Wnd->UpdateDDRX();
}

void TMC6821Module::SetRegDR(TPort& port, std::uint8_t value) {
  Sync();
  StoreDR(port, value);
}

inline void TMC6821Module::StoreDR(TPort& port, std::uint8_t value) {
  SavePortStatus(port);
  port.DR = value;
  UpdateBusByte(port);
  TAddressDecoder* decoder = GetAddressDecoder();
  if (decoder && DataRegSelected(port.CR))
    decoder->ValueHasChanged(DataAddress(port), FBusBytes[IsPortA(port) ? 0 : 2]);
  if (port.Wnd) port.Wnd->UpdateDRX();
}

void TMC6821Module::SetRegCR(TPort& port, std::uint8_t value) {
  Touch();
  // In set/reset mode a control write may change CA2/CB2.
  if (C2SetResetMode(value)) SavePortStatus(port);
  port.CR = value;
  UpdateBusBytes();
  // Sent on every write, changed or not.
  port.IRQ.Send(!IRQAsserted(value));
  if (C2SetResetMode(value))
    port.State.SetCX2Led(C2SetResetLevel(value));
  else if (!C2IsOutput(value))
    port.State.SetCX2Led(true);
  if (TAddressDecoder* decoder = GetAddressDecoder()) {
    const std::uint16_t data = DataAddress(port);
    decoder->ValueHasChanged(std::uint16_t(data + 1), value);
    decoder->ValueHasChanged(data, DataRegSelected(value) ? ReadValue(port) : port.DDR);
  }
  if (port.Wnd) port.Wnd->UpdateCRX();
}

void TMC6821Module::SetC1Input(TPort& port, bool level) {
  CatchUp();
  if (level == port.LastC1Input) return;
  if (C1RisingEdge(port.CR) == level) SetCRBit(port, IRQ1Flag, true);
  port.LastC1Input = level;
}

void TMC6821Module::SetC2Input(TPort& port, bool level) {
  CatchUp();
  if (level == port.LastC2Input) return;
  // An edge on an output line is remembered but sets no flag.
  if (!C2IsOutput(port.CR) && C2RisingEdge(port.CR) == level) SetCRBit(port, IRQ2Flag, true);
  port.LastC2Input = level;
}

void TMC6821Module::InputSwitchesChanged(std::uint8_t port) {
  Sync();
  TPort& p = PortOf(port);
  UpdateBusByte(p);
  TAddressDecoder* decoder = GetAddressDecoder();
  if (!decoder) return;
  if (DataRegSelected(p.CR)) decoder->ValueHasChanged(DataAddress(p), ReadValue(p));
}

void TMC6821Module::Advance(std::uint64_t cycles) {
  // Nothing inside a step changes the lines an ending strobe depends on, so the first cycle
  // decides for all of them.
  if (cycles == 0) return;
  for (TPort* port : {&FPortA, &FPortB})
    if (port->Signals.IsReading()) ReplayCycles(*port, cycles);
  // A strobe ending on the C1 flag may end in any cycle, but the flag only goes up within Run,
  // so whether it ends is the same looked at once after the replays.
  EndStrobe(FPortA);
  EndStrobe(FPortB);
  for (TPort* port : {&FPortA, &FPortB})
    if (port->Signals.IsRecording()) port->Signals.AddCycles(cycles);
}

void TMC6821Module::SkipSpan(std::uint64_t cycles) {
  for (TPort* port : {&FPortA, &FPortB}) {
    TSignalFile& signals = port->Signals;
    if (signals.IsReading()) signals.CycleCount -= std::uint32_t(cycles);
    if (signals.IsRecording()) signals.AddCycles(cycles);
  }
}

bool TMC6821Module::StrobeEnding(const TPort& port) {
  return C2StrobeMode(port.CR) && !port.State.GetCX2Led() &&
         (StrobeRestoredByE(port.CR) || IRQ1Set(port.CR));
}

std::uint64_t TMC6821Module::GetQuietCycles() const {
  // A strobe ends in the first cycle of the next step; a handshake strobe waits for the C1
  // flag, which only an input or a replayed line sets. A waiting line is applied in the cycle
  // after its count has run down.
  std::uint64_t quiet = TMachineClock::Never;
  for (const TPort* port : {&FPortA, &FPortB}) {
    if (StrobeEnding(*port)) return 1;
    if (port->Signals.IsReading())
      quiet = std::min<std::uint64_t>(quiet, std::uint64_t(port->Signals.CycleCount) + 1);
  }
  return quiet;
}

void TMC6821Module::EndStrobe(TPort& port) {
  if (!StrobeEnding(port)) return;
  TAddressDecoder* decoder = GetAddressDecoder();
  if (decoder && StrobeRestoredByE(port.CR))
    decoder->ShowMessage(IsPortA(port)
                             ? "L-Strobe-Impuls an CA2 für die Dauer eines Maschinenzyklus"
                             : "L-Strobe-Impuls an CB2 für die Dauer eines Maschinenzyklus");
  port.State.SetCX2Led(true);
}

std::string TMC6821Module::SaveValue(const TPort& port) {
  std::string text(8, '-');
  for (int bit = 7; bit >= 0; --bit)
    if (port.DDR & (1u << bit)) text[7 - bit] = (port.DR & (1u << bit)) ? '1' : '0';
  return text;
}

void TMC6821Module::RecordPortStatus(TPort& port) {
  // The line's time is the cycles up to now.
  CatchUp();
  TSignalLine line;
  const std::string lines = SaveValue(port);
  std::copy(lines.begin(), lines.end(), line.Levels.begin());
  line.Levels[8] = '-';
  line.Levels[9] = !C2IsOutput(port.CR) ? '-' : (port.CR & C2Bit3) ? '1' : '0';
  port.Signals.Record(line);
}

bool TMC6821Module::StartRecording(const std::string& fileName, std::uint8_t port) {
  Touch();
  return PortOf(port).Signals.StartRecording(fileName);
}

bool TMC6821Module::StartReading(const std::string& fileName, std::uint8_t port) {
  Touch();
  const bool started = PortOf(port).Signals.StartReading(fileName);
  UpdateBusBytes();
  return started;
}

bool TMC6821Module::StopReadingAndRecording(std::uint8_t port) { return StopSignals(PortOf(port)); }

bool TMC6821Module::StopSignals(TPort& port) {
  Touch();
  SavePortStatus(port);
  const bool result = port.Signals.Stop();
  UpdateBusBytes();
  if (port.Wnd) port.Wnd->SignalFileStopped();
  return result;
}

void TMC6821Module::ReplayCycles(TPort& port, std::uint64_t cycles) {
  TSignalFile& signals = port.Signals;
  std::uint64_t remaining = cycles;
  // Each cycle counts down a waiting line or applies the next ones.
  while (signals.IsReading() && remaining > 0) {
    if (signals.CycleCount >= remaining) {
      signals.CycleCount -= remaining;
      return;
    }
    remaining -= std::uint64_t(signals.CycleCount) + 1;
    signals.CycleCount = 0;
    if (!ReadPortStatus(port)) StopSignals(port);
  }
}

bool TMC6821Module::ReadPortStatus(TPort& port) {
  TSignalFile& signals = port.Signals;
  TParallelPortState& state = port.State;
  // Lines with time 0 take effect together with the next one.
  do {
    const TSignalLine* line = signals.NextLine();
    if (!line) return false;
    std::uint8_t switches = state.GetInputSwitches();
    for (int column = 0; column < 8; ++column) {
      const std::uint8_t bit = std::uint8_t(0x80u >> column);
      if (line->Levels[column] == '1') switches |= bit;
      if (line->Levels[column] == '0') switches &= std::uint8_t(~bit);
    }
    state.SetInputSwitches(switches);
    if (line->Levels[8] != '-') state.SetCX1Switch(line->Levels[8] == '1');
    if (line->Levels[9] != '-') state.SetCX2Switch(line->Levels[9] == '1');
    signals.CycleCount = line->Time;
  } while (signals.CycleCount == 0);
  return true;
}
