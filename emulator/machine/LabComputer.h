#pragma once
#include <array>

#include "AddrDecoder.h"
#include "DummyRegMod.h"
#include "KeybMod.h"
#include "MC6809Mod.h"
#include "MC6821Mod.h"
#include "MC6840Mod.h"
#include "R6551Mod.h"
#include "RamMod.h"
#include "RomMod.h"
#include "SevenSegmMod.h"

// The lab computer's devices on one owner, created in load order and wired to each other:
// the I/O registers cut their addresses out of the ROM, the processor reads its reset vector
// from the loaded ROM, and every interrupt output reaches its processor input. The owner's
// load step (LoadOwnedComponents) then registers and resets them; whatever the devices need
// before that (window factories, display figures) is set in between.
struct TLabComputer {
  explicit TLabComputer(TComponent* owner, const std::string& romFile = "6809.rom");

  TAddressDecoder* AddressDecoder;
  TRamModule* RamModule1;
  TRomModule* RomModule;
  TSevenSegmentModule* SevenSegmentModule;
  TKeyboardModule* KeyboardModule;
  TMC6809Module* MC6809Module;
  TMC6821Module* MC6821Module;
  TMC6840Module* MC6840Module;
  TR6551Module* R6551Module;
  TDummyRegModule* DummyRegModule1;
  TDummyRegModule* DummyRegModule2;

  // Driven by the run loop and the reset, in this order.
  std::array<TMemoryModule*, 4> ClockedModules() const {
    return {MC6809Module, MC6821Module, MC6840Module, R6551Module};
  }
};
