// The Intel hex reader: the text reader and the line-list reader agree, and a text that is
// refused leaves memory exactly as it was.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "AddrDecoder.h"
#include "Component.h"
#include "IntelHex.h"
#include "RamMod.h"
#include "RomMod.h"

namespace {
// RAM at $0000-$3FFF, the ROM at $E000, the rest unoccupied.
struct TRig {
  TComponent Form{nullptr};
  TAddressDecoder* Decoder = new TAddressDecoder(&Form);
  TRamModule* Low = new TRamModule(&Form);
  TRamModule* High = new TRamModule(&Form);
  TRomModule* Rom = new TRomModule(&Form);
  TRig() {
    for (TMemoryModule* m : {static_cast<TMemoryModule*>(Low), static_cast<TMemoryModule*>(High),
                             static_cast<TMemoryModule*>(Rom)})
      m->SetAddressDecoder(Decoder);
    High->SetBaseAddress(0x2000);
    Form.LoadOwnedComponents();
  }
  std::string Snapshot() const {
    std::string bytes(0x4000, '\0');
    for (int i = 0; i < 0x2000; ++i) {
      bytes[std::size_t(i)] = char(Low->GetMemory(i));
      bytes[std::size_t(i + 0x2000)] = char(High->GetMemory(i));
    }
    return bytes;
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TRig byText, byLines;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string before = byText.Snapshot();
  const bool loaded = ReadIntelHexText(text, *byText.Decoder);
  if (!loaded && byText.Snapshot() != before) std::abort();
  if (ReadIntelHex(SplitLines(text), *byLines.Decoder) != loaded) std::abort();
  if (byLines.Snapshot() != byText.Snapshot()) std::abort();
  return 0;
}
