#include "MC6821Mod.h"

#include "AddrDecoder.h"

using namespace PIAControl;

TMC6821Module::TMC6821Module(TComponent* owner) : TMemoryModule(owner) {
  FBaseAddress = 0xF000;
  FNumOfBytes = 4;
  // CA1 idles high, as after a system reset, so that the first Break press is a falling edge.
  FPortA.LastC1Input = true;
  WirePortState(FPortA);
  WirePortState(FPortB);
}

TMC6821Module::~TMC6821Module() {
  // Windows go while the ports they read still exist.
  FPortA.Wnd.Destroy();
  FPortB.Wnd.Destroy();
}

void TMC6821Module::WirePortState(TPort& port) {
  TParallelPortState& state = port.State;
  state.OnDeviceInputSwitchesChanged = [this, &port] {
    InputSwitchesChanged(port.State.GetPort());
  };
  state.OnDeviceCX1SwitchChanged = [this, &port] { SetC1Input(port, port.State.GetCX1Switch()); };
  state.OnDeviceCX2SwitchChanged = [this, &port] { SetC2Input(port, port.State.GetCX2Switch()); };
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
  switch (std::uint16_t(address - FBaseAddress)) {
    case 0: return ReadData(FPortA, peek);
    case 1: return FPortA.CR;
    case 2: return ReadData(FPortB, peek);
    case 3: return FPortB.CR;
    default: return 0;
  }
}

void TMC6821Module::SetValue(std::uint16_t address, std::uint8_t value) {
  switch (std::uint16_t(address - FBaseAddress)) {
    case 0: WriteData(FPortA, value); break;
    case 1: SetRegCR(FPortA, (value & WritableBits) | (FPortA.CR & ~WritableBits)); break;
    case 2: WriteData(FPortB, value); break;
    case 3: SetRegCR(FPortB, (value & WritableBits) | (FPortB.CR & ~WritableBits)); break;
    default: break;
  }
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
  SetCRBit(port, IRQ1Flag, false);
  if (!C2IsOutput(port.CR)) SetCRBit(port, IRQ2Flag, false);
  // Only port A has a read strobe.
  if (IsPortA(port) && C2StrobeMode(port.CR)) port.State.SetCX2Led(false);
  return value;
}

void TMC6821Module::WriteData(TPort& port, std::uint8_t value) {
  if (!DataRegSelected(port.CR)) {
    SetRegDDR(port, value);
    return;
  }
  SetRegDR(port, value);
  // Only port B has a write strobe.
  if (!IsPortA(port) && C2StrobeMode(port.CR)) port.State.SetCX2Led(false);
}

void TMC6821Module::SetRegDDR(TPort& port, std::uint8_t value) {
  port.DDR = value;
  if (TAddressDecoder* decoder = GetAddressDecoder())
    decoder->ValueHasChanged(DataAddress(port), DataRegSelected(port.CR) ? ReadValue(port) : value);
  if (port.Wnd) port.Wnd->UpdateDDRX();
}

void TMC6821Module::SetRegDR(TPort& port, std::uint8_t value) {
  port.DR = value;
  TAddressDecoder* decoder = GetAddressDecoder();
  if (decoder && DataRegSelected(port.CR)) decoder->ValueHasChanged(DataAddress(port), ReadValue(port));
  if (port.Wnd) port.Wnd->UpdateDRX();
}

void TMC6821Module::SetRegCR(TPort& port, std::uint8_t value) {
  port.CR = value;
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
  if (level == port.LastC1Input) return;
  if (C1RisingEdge(port.CR) == level) SetCRBit(port, IRQ1Flag, true);
  port.LastC1Input = level;
}

void TMC6821Module::SetC2Input(TPort& port, bool level) {
  if (level == port.LastC2Input) return;
  // An edge on an output line is remembered but sets no flag.
  if (!C2IsOutput(port.CR) && C2RisingEdge(port.CR) == level) SetCRBit(port, IRQ2Flag, true);
  port.LastC2Input = level;
}

void TMC6821Module::InputSwitchesChanged(std::uint8_t port) {
  TAddressDecoder* decoder = GetAddressDecoder();
  if (!decoder) return;
  TPort& p = PortOf(port);
  if (DataRegSelected(p.CR)) decoder->ValueHasChanged(DataAddress(p), ReadValue(p));
}

std::uint8_t TMC6821Module::Run(std::uint8_t cycles) {
  // Nothing inside a step changes the lines an ending strobe depends on, so the first cycle
  // decides for all of them.
  if (cycles == 0) return 0;
  EndStrobe(FPortA);
  EndStrobe(FPortB);
  return cycles;
}

void TMC6821Module::EndStrobe(TPort& port) {
  if (!C2StrobeMode(port.CR) || port.State.GetCX2Led()) return;
  if (StrobeRestoredByE(port.CR)) {
    if (TAddressDecoder* decoder = GetAddressDecoder())
      decoder->ShowMessage(IsPortA(port) ? "L-Strobe-Impuls an CA2 für die Dauer eines Maschinenzyklus"
                                         : "L-Strobe-Impuls an CB2 für die Dauer eines Maschinenzyklus");
    port.State.SetCX2Led(true);
  } else if (IRQ1Set(port.CR)) {
    // Handshake: the C1 flag is tested as a level, so a flag left from before ends it at once.
    port.State.SetCX2Led(true);
  }
}
