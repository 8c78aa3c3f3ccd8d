#include "LabComputer.h"

namespace {
template <class TDevice>
TDevice* NewDevice(TComponent* owner, TAddressDecoder* decoder) {
  auto* device = new TDevice(owner);
  device->SetAddressDecoder(decoder);
  return device;
}
// One with a place on the bus.
template <class TDevice>
TDevice* NewDevice(TComponent* owner, TAddressDecoder* decoder, TLabComputer::TArea area) {
  TDevice* device = NewDevice<TDevice>(owner, decoder);
  device->SetBaseAddress(TLabComputer::Area(area).Base);
  return device;
}
}  // namespace

TLabComputer::TLabComputer(TComponent* owner, const std::string& romFile)
    : AddressDecoder(new TAddressDecoder(owner)),
      RamModule1(NewDevice<TRamModule>(owner, AddressDecoder, Ram)),
      RomModule(NewDevice<TRomModule>(owner, AddressDecoder, Rom)),
      SevenSegmentModule(NewDevice<TSevenSegmentModule>(owner, AddressDecoder, Display)),
      KeyboardModule(NewDevice<TKeyboardModule>(owner, AddressDecoder, Keypad)),
      MC6809Module(NewDevice<TMC6809Module>(owner, AddressDecoder)),
      MC6821Module(NewDevice<TMC6821Module>(owner, AddressDecoder, Pia)),
      MC6840Module(NewDevice<TMC6840Module>(owner, AddressDecoder, Timer)),
      R6551Module(NewDevice<TR6551Module>(owner, AddressDecoder, Acia)),
      DummyRegModule1(NewDevice<TDummyRegModule>(owner, AddressDecoder, Register1)),
      DummyRegModule2(NewDevice<TDummyRegModule>(owner, AddressDecoder, Register2)) {
  AddressDecoder->SetMaxMemoLines(1000);
  RomModule->SetRomFile(romFile);
  MC6821Module->SetIRQADest(MC6809Module);
  MC6821Module->SetIRQADestNum(iiIRQ);
  MC6821Module->SetIRQBDest(MC6809Module);
  MC6821Module->SetIRQBDestNum(iiIRQ);
  MC6840Module->SetIRQDest(MC6809Module);
  MC6840Module->SetIRQDestNum(iiNMI);
  R6551Module->SetIRQDest(MC6809Module);
  R6551Module->SetIRQDestNum(iiIRQ);
}
