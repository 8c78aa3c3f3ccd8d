#pragma once
#include <array>
#include <cstdint>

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

// The lab computer's devices on one owner, created in load order, each placed where the
// address map says and wired to the others: the I/O registers cut their addresses out of the
// ROM, the processor reads its reset vector from the loaded ROM, and every interrupt output
// reaches its processor input. The owner's load step (LoadOwnedComponents) then registers and
// resets them; whatever the devices need before that (window factories, display figures) is
// set in between.
struct TLabComputer {
  explicit TLabComputer(TComponent* owner, const std::string& romFile = "6809.rom");

  // The lab computer's address map: each device's place on the bus, with the byte count of its
  // class, and the stretches of memory the debugger shows.
  enum TArea : std::uint8_t {
    WholeMemory,
    Ram,
    ZeroPage,
    ProgramMemory,
    Rom,
    Pia,
    Acia,
    Register1,
    Register2,
    Keypad,
    Timer,
    Display,
  };
  static constexpr std::array<TBusArea, 12> AddressMap = {{
      {0x0000, 0x10000, "gesamter Speicher"},                         // WholeMemory
      {0x0000, TRamModule::ByteCount, ""},                            // Ram
      {0x0000, 0x100, "Zero Page"},                                   // ZeroPage
      {0x0400, 0x1C00, "Programmspeicher"},                           // ProgramMemory
      {0xE000, TRomModule::ByteCount, "ROM"},                         // Rom
      {0xF000, TMC6821Module::ByteCount, "parallele Schnittstelle"},  // Pia
      {0xF008, TR6551Module::ByteCount, "serielle Schnittstelle"},    // Acia
      {0xF00C, TDummyRegModule::ByteCount, ""},                       // Register1
      {0xF00D, TDummyRegModule::ByteCount, ""},                       // Register2
      {0xF010, TKeyboardModule::ByteCount, "Tastatur"},               // Keypad
      {0xF018, TMC6840Module::ByteCount, "Timer"},                    // Timer
      {0xF020, TSevenSegmentModule::ByteCount, "7-Segment-Anzeige"},  // Display
  }};
  static constexpr const TBusArea& Area(TArea area) { return AddressMap[area]; }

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
