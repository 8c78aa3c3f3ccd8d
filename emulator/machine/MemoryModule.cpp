#include "MemoryModule.h"

#include "AddrDecoder.h"

TMemoryModule::TMemoryModule(TComponent* owner) : TComponent(owner) {}

void TMemoryModule::SetAddressDecoder(TAddressDecoder* decoder) {
  if (decoder == FAddressDecoder) return;
  if (FAddressDecoder) FAddressDecoder->RemoveFreeNotification(this);
  FAddressDecoder = decoder;
  if (decoder) decoder->FreeNotification(this);
}

void TMemoryModule::SetBaseAddress(std::uint16_t address) {
  if (address == FBaseAddress) return;
  FBaseAddress = address;
  if (FAddressDecoder) FAddressDecoder->BaseAddressChanged(this);
}

void TMemoryModule::Loaded() {
  TComponent::Loaded();
  if (FAddressDecoder) FAddressDecoder->RegisterMemModule(FBaseAddress, FNumOfBytes, this);
}

void TMemoryModule::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && component == FAddressDecoder) FAddressDecoder = nullptr;
}
