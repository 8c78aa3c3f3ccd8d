#include "MemoryModule.h"

#include <utility>

#include "AddrDecoder.h"

TMemoryModule::TMemoryModule(TComponent* owner) : TComponent(owner) {}

void TMemoryModule::SetAddressDecoder(TAddressDecoder* decoder) {
  if (decoder == FAddressDecoder) return;
  TAddressDecoder* old = std::exchange(FAddressDecoder, decoder);
  // A decoder writes the module's bytes directly only while it is the one told of changes.
  if (old) {
    old->RemoveFreeNotification(this);
    old->BaseAddressChanged(this);
  }
  if (decoder) {
    decoder->FreeNotification(this);
    decoder->BaseAddressChanged(this);
  }
  AddressDecoderChanged();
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
  if (operation != TOperation::opRemove || component != FAddressDecoder) return;
  FAddressDecoder = nullptr;
  AddressDecoderChanged();
}
