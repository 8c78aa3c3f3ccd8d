#pragma once
// Memory for the Intel-hex readers to write into.
#include <string>

#include "AddrDecoder.h"
#include "Component.h"
#include "RamMod.h"
#include "RomMod.h"

// RAM at $0000-$3FFF, the ROM at $E000, the rest unoccupied.
struct THexRig {
  TComponent Form{nullptr};
  TAddressDecoder* Decoder = new TAddressDecoder(&Form);
  TRamModule* Low = new TRamModule(&Form);
  TRamModule* High = new TRamModule(&Form);
  TRomModule* Rom = new TRomModule(&Form);
  THexRig() {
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
