#include "AddrDecoder.h"

#include <algorithm>
#include <utility>

#include "Beep.h"

TAddressDecoder::TAddressDecoder(TComponent* owner)
    : TComponent(owner),
      FAddressFlagStore(std::make_unique<std::array<std::uint8_t, 65536>>()),
      FAddressFlags(FAddressFlagStore->data()),
      FModuleStore(std::make_unique<std::array<TMemoryModule*, 65536>>()),
      FModules(FModuleStore->data()),
      FDirectStore(std::make_unique<std::array<std::uint8_t*, 65536>>()),
      FDirect(FDirectStore->data()) {
  FAddressFlagStore->fill(0);
  FModuleStore->fill(nullptr);
  FDirectStore->fill(nullptr);
  FMemWindows.reserve(8);
  FDisasmWindows.reserve(8);
}

TAddressDecoder::~TAddressDecoder() {
  // The windows still open belong to the decoder.
  for (IMemoryWindow* w : std::exchange(FMemWindows, {})) delete w;
  for (IDisasmWindow* w : std::exchange(FDisasmWindows, {})) delete w;
}

void TAddressDecoder::SetOutputMemo(TMessageMemo* memo) {
  if (memo == FOutputMemo) return;
  if (FOutputMemo) FOutputMemo->RemoveFreeNotification(this);
  FOutputMemo = memo;
  if (memo) memo->FreeNotification(this);
}

void TAddressDecoder::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  if (component == FOutputMemo) FOutputMemo = nullptr;
  for (unsigned a = 0; a < 65536; ++a)
    if (FModules[a] == component) {
      FModules[a] = nullptr;
      UpdateDirect(std::uint16_t(a));
    }
}

void TAddressDecoder::RegisterMemModule(std::uint16_t first, std::uint16_t count,
                                        TMemoryModule* module) {
  // Stops after $FFFF: no wrap-around.
  for (unsigned a = first; a < 65536u && a < unsigned(first) + count; ++a) {
    FModules[a] = module;
    UpdateDirect(std::uint16_t(a));
  }
}

void TAddressDecoder::BaseAddressChanged(TMemoryModule* module) {
  for (unsigned a = 0; a < 65536u; ++a)
    if (FModules[a] == module) UpdateDirect(std::uint16_t(a));
}

void TAddressDecoder::UpdateDirect(std::uint16_t address) {
  TMemoryModule* module = FModules[address];
  FDirect[address] = DirectByte(module, address);
  // The module reports its changes to its own decoder: writes go direct only when that is this one.
  const bool writes = FDirect[address] && module->GetDirectWrites() &&
                      module->GetAddressDecoder() == this && FMemWindows.empty();
  FAddressFlags[address] =
      std::uint8_t((FAddressFlags[address] & ~DirectWrite) | (writes ? DirectWrite : 0));
  if (address > 0) UpdatePair(std::uint16_t(address - 1));
  UpdatePair(address);
}

void TAddressDecoder::UpdatePair(std::uint16_t address) {
  const std::uint8_t* direct = FDirect[address];
  // No pair wraps around the top of the address space.
  const bool pair = direct && address < 0xFFFF && FDirect[address + 1] == direct + 1;
  const bool writes =
      pair && (FAddressFlags[address] & DirectWrite) && (FAddressFlags[address + 1] & DirectWrite);
  FAddressFlags[address] = std::uint8_t((FAddressFlags[address] & ~(DirectPair | DirectWritePair)) |
                                        (pair ? DirectPair : 0) | (writes ? DirectWritePair : 0));
}

void TAddressDecoder::UpdateAllDirect() {
  for (unsigned a = 0; a < 65536u; ++a) UpdateDirect(std::uint16_t(a));
}

std::uint8_t* TAddressDecoder::DirectByte(TMemoryModule* module, std::uint16_t address) {
  if (!module) return nullptr;
  // The same offset the module's own GetValue uses; outside its bytes the call answers.
  const std::uint16_t offset = std::uint16_t(address - module->GetBaseAddress());
  return offset < module->GetNumOfBytes() ? module->GetDirectByte(offset) : nullptr;
}

std::uint8_t TAddressDecoder::ModuleValue(std::uint16_t address, bool peek) {
  TMemoryModule* module = FModules[address];
  return module ? module->GetValue(address, peek) : 0xFF;
}

void TAddressDecoder::SetModuleValue(std::uint16_t address, std::uint8_t value) {
  if (TMemoryModule* module = FModules[address])
    module->SetValue(address, value);
  else
    UnoccupiedWrite(address);
}

void TAddressDecoder::UnoccupiedWrite(std::uint16_t address) {
  ValueHasChanged(address, 0xFF);
  ShowMessage("Fehlerhafter Schreibversuch auf Speicherelement $" + Hex4(address) +
              ": Element existiert nicht;");
}

void TAddressDecoder::SetBreakpoint(std::uint16_t address, bool on) {
  if (GetBreakpoint(address) == on) return;
  FAddressFlags[address] =
      std::uint8_t((FAddressFlags[address] & ~Breakpoint) | (on ? Breakpoint : 0));
  FBreakpointCount += on ? 1 : -1u;
  for (IMemoryWindow* w : FMemWindows)
    if (w) w->BreakpointChanged(address, on);
}

void TAddressDecoder::TellMemWindows(std::uint16_t address, std::uint8_t value) {
  for (IMemoryWindow* w : FMemWindows)
    if (w) w->ValueChanged(address, value);
}

void TAddressDecoder::ShowMessage(const std::string& text) {
  AddMemoLine(text);
  if (AcousticStatusMessages == 1) MessageBeep(0);
}

void TAddressDecoder::AddMemoLine(const std::string& text) {
  if (!FOutputMemo) return;
  int n = FOutputMemo->GetLineCount();
  while (n > 0 && n >= FMaxMemoLines) {
    FOutputMemo->DeleteLine(0);
    --n;
  }
  FOutputMemo->AppendLine(text);
}

void TAddressDecoder::ShowMemWindow(const std::string& caption, std::uint16_t first,
                                    std::uint16_t last, bool binaryViewAllowed) {
  if (!FWindowFactory) return;
  // Listed windows are the decoder's; one the user closes removes itself from the list.
  IMemoryWindow* w =
      FWindowFactory->CreateMemWindow(this, caption, first, last, binaryViewAllowed).release();
  if (!w) return;
  AddMemWindow(w);
  w->ShowWindow();
}

void TAddressDecoder::AddMemWindow(IMemoryWindow* window) {
  FMemWindows.push_back(window);
  if (FMemWindows.size() == 1) UpdateAllDirect();
}

void TAddressDecoder::ShowMemDisasmWindow(std::uint16_t start) {
  if (!FWindowFactory) return;
  IDisasmWindow* w = FWindowFactory->CreateDisasmWindow(this, start).release();
  if (!w) return;
  FDisasmWindows.push_back(w);
  w->ShowWindow();
}

void TAddressDecoder::RemoveMemWndPtr(IMemoryWindow* window) {
  if (std::erase(FMemWindows, window) && FMemWindows.empty()) UpdateAllDirect();
}

void TAddressDecoder::RemoveMemDisasmWndPtr(IDisasmWindow* window) {
  std::erase(FDisasmWindows, window);
}

// The walks run over a copy: a window may leave the list while it hides.
void TAddressDecoder::HideAllMemWnd() {
  for (IMemoryWindow* w : std::vector(FMemWindows))
    if (w) w->HideWindow();
}
void TAddressDecoder::ShowAllMemWnd() {
  for (IMemoryWindow* w : std::vector(FMemWindows))
    if (w) w->ShowWindow();
}
void TAddressDecoder::HideAllMemDisasmWnd() {
  for (IDisasmWindow* w : std::vector(FDisasmWindows))
    if (w) w->HideWindow();
}
void TAddressDecoder::ShowAllMemDisasmWnd() {
  for (IDisasmWindow* w : std::vector(FDisasmWindows))
    if (w) w->ShowWindow();
}
