#include "MemoryArray.h"

#include "AddrDecoder.h"

TMemoryArrayModule::TMemoryArrayModule(TComponent* owner, std::uint16_t base,
                                       std::uint16_t byteCount)
    : TMemoryModule(owner), FBytes(byteCount, 0) {
  TakePlace(base, byteCount);
}

void TMemoryArrayModule::SetMemory(int offset, std::uint8_t value) {
  if (offset < 0 || offset >= FNumOfBytes || FBytes[offset] == value) return;
  FBytes[offset] = value;
  if (TAddressDecoder* decoder = GetAddressDecoder())
    decoder->ValueHasChanged(std::uint16_t(FBaseAddress + offset), value);
}

void TMemoryArrayModule::RefuseWrite(std::uint16_t address, const char* element) {
  TAddressDecoder* decoder = GetAddressDecoder();
  if (!decoder) return;
  decoder->ValueHasChanged(address, GetValue(address, true));
  decoder->ShowMessage(std::string("Fehlerhafter Schreibversuch auf ") + element +
                       "Speicherelement $" + Hex4(address) + ": Element kann nur gelesen werden;");
}
