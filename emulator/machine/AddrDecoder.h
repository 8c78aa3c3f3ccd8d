#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MachineViews.h"
#include "MemoryModule.h"
#include "NumberText.h"

// The decoder's flat tables. They stay where they are for the decoder's life, so a processor
// keeps a copy at hand and each of its accesses saves a load.
struct TBusTables {
  std::uint8_t* const* Direct = nullptr;  // where plain memory sits
  const std::uint8_t* Flags = nullptr;    // breakpoints and direct writes
};

// The bus: maps every address to one device, holds the breakpoint flags, forwards byte
// changes to the memory windows and writes the status messages.
class TAddressDecoder : public TComponent {
 public:
  explicit TAddressDecoder(TComponent* owner);
  ~TAddressDecoder() override;

  // ShowMessage beeps when this is exactly 1.
  std::uint8_t AcousticStatusMessages = 1;

  std::uint16_t GetMaxMemoLines() const { return FMaxMemoLines; }
  void SetMaxMemoLines(std::uint16_t lines) { FMaxMemoLines = lines; }
  TMessageMemo* GetOutputMemo() const { return FOutputMemo; }
  void SetOutputMemo(TMessageMemo* memo);
  void SetWindowFactory(IMemWindowFactory* factory) { FWindowFactory = factory; }

  void RegisterMemModule(std::uint16_t first, std::uint16_t count, TMemoryModule* module);
  TMemoryModule* GetModule(std::uint16_t address) const { return FModules[address]; }
  // The module now answers its addresses with another base or tells another decoder of its
  // changes: its direct bytes are looked up again.
  void BaseAddressChanged(TMemoryModule* module);
  // The module's direct byte for the address came or went.
  void DirectByteChanged(TMemoryModule* module, std::uint16_t address) {
    if (FModules[address] == module) UpdateDirect(address);
  }

  TBusTables GetTables() const { return {FDirect, FAddressFlags}; }
  std::uint8_t GetValue(std::uint16_t address, bool peek) {
    return GetValue(GetTables(), address, peek);
  }
  void SetValue(std::uint16_t address, std::uint8_t value) {
    SetValue(GetTables(), address, value);
  }
  // The same with this decoder's tables at hand. Always inline: the processor's every fetch
  // comes through here, and while no memory window listens a write to plain RAM is a bare
  // store.
  [[gnu::always_inline]] std::uint8_t GetValue(const TBusTables& tables, std::uint16_t address,
                                               bool peek) {
    if (const std::uint8_t* direct = tables.Direct[address]) [[likely]]
      return *direct;
    return ModuleValue(address, peek);
  }
  [[gnu::always_inline]] void SetValue(const TBusTables& tables, std::uint16_t address,
                                       std::uint8_t value) {
    if (tables.Flags[address] & DirectWrite) [[likely]] {
      *tables.Direct[address] = value;
      return;
    }
    SetModuleValue(address, value);
  }
  // Two bytes, high first, as two reads and two writes in that order; plain memory side by side
  // takes them in one go.
  [[gnu::always_inline]] std::uint16_t GetWord(const TBusTables& tables, std::uint16_t address) {
    if (tables.Flags[address] & DirectPair) [[likely]] {
      const std::uint8_t* direct = tables.Direct[address];
      return std::uint16_t(direct[0] << 8 | direct[1]);
    }
    const std::uint8_t high = GetValue(tables, address, false);
    return std::uint16_t(high << 8 | GetValue(tables, std::uint16_t(address + 1), false));
  }
  // With LowFirst the low byte is written first, the way a push stacks a word.
  template <bool LowFirst = false>
  [[gnu::always_inline]] void SetWord(const TBusTables& tables, std::uint16_t address,
                                      std::uint16_t value) {
    if (tables.Flags[address] & DirectWritePair) [[likely]] {
      std::uint8_t* direct = tables.Direct[address];
      direct[0] = std::uint8_t(value >> 8);
      direct[1] = std::uint8_t(value);
      return;
    }
    if constexpr (LowFirst) SetValue(tables, std::uint16_t(address + 1), std::uint8_t(value));
    SetValue(tables, address, std::uint8_t(value >> 8));
    if constexpr (!LowFirst) SetValue(tables, std::uint16_t(address + 1), std::uint8_t(value));
  }

  bool GetBreakpoint(std::uint16_t address) const { return GetBreakpoint(GetTables(), address); }
  // Whether any address has one.
  bool HasBreakpoints() const { return FBreakpointCount != 0; }
  static bool GetBreakpoint(const TBusTables& tables, std::uint16_t address) {
    return tables.Flags[address] & Breakpoint;
  }
  void SetBreakpoint(std::uint16_t address, bool on);
  // Inline: with no memory window open a change costs a test.
  void ValueHasChanged(std::uint16_t address, std::uint8_t value) {
    if (!FMemWindows.empty()) TellMemWindows(address, value);
  }
  void ShowMessage(const std::string& text);
  // A memo line without the status beep; the memo keeps at most MaxMemoLines.
  void AddMemoLine(const std::string& text);

  void ShowMemWindow(const std::string& caption, std::uint16_t first, std::uint16_t last,
                     bool binaryViewAllowed);
  void ShowMemDisasmWindow(std::uint16_t start);
  void RemoveMemWndPtr(IMemoryWindow* window);
  void RemoveMemDisasmWndPtr(IDisasmWindow* window);
  void HideAllMemWnd();
  void ShowAllMemWnd();
  void HideAllMemDisasmWnd();
  void ShowAllMemDisasmWnd();
  const std::vector<IMemoryWindow*>& GetMemWindows() const { return FMemWindows; }
  const std::vector<IDisasmWindow*>& GetDisasmWindows() const { return FDisasmWindows; }
  // Windows created elsewhere (and tests' fakes) join the lists here.
  void AddMemWindow(IMemoryWindow* window);
  void AddDisasmWindow(IDisasmWindow* window) { FDisasmWindows.push_back(window); }

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  // The bus access through the module, kept out of line so that the direct paths stay small.
  [[gnu::noinline]] std::uint8_t ModuleValue(std::uint16_t address, bool peek);
  [[gnu::noinline]] void SetModuleValue(std::uint16_t address, std::uint8_t value);
  void UnoccupiedWrite(std::uint16_t address);
  void TellMemWindows(std::uint16_t address, std::uint8_t value);
  // Where the module's byte for the address sits, when it exposes its bytes and holds one there.
  static std::uint8_t* DirectByte(TMemoryModule* module, std::uint16_t address);
  // Looks up the direct byte of one address again, and the pairs it belongs to.
  void UpdateDirect(std::uint16_t address);
  void UpdatePair(std::uint16_t address);
  // A window came to an empty list or its last one left: direct writes stop or start.
  void UpdateAllDirect();

  // Bits of the address flags.
  static constexpr std::uint8_t Breakpoint = 0x01;
  // The direct byte takes bus writes too: its module only stores them, and no memory window is
  // there to be told.
  static constexpr std::uint8_t DirectWrite = 0x02;
  // The direct bytes of the address and the next one sit side by side, for reads and writes.
  static constexpr std::uint8_t DirectPair = 0x04;
  static constexpr std::uint8_t DirectWritePair = 0x08;
  std::unique_ptr<std::array<std::uint8_t, 65536>> FAddressFlagStore;
  std::uint8_t* FAddressFlags;
  std::uint16_t FMaxMemoLines = 100;
  std::uint32_t FBreakpointCount = 0;
  std::unique_ptr<std::array<TMemoryModule*, 65536>> FModuleStore;
  TMemoryModule** FModules;
  // Where plain memory sits, for reads (and, where flagged, writes) without a virtual call.
  std::unique_ptr<std::array<std::uint8_t*, 65536>> FDirectStore;
  std::uint8_t** FDirect;
  std::vector<IMemoryWindow*> FMemWindows;
  std::vector<IDisasmWindow*> FDisasmWindows;
  TMessageMemo* FOutputMemo = nullptr;
  IMemWindowFactory* FWindowFactory = nullptr;
};
