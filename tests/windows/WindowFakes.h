#pragma once
// A bus with 64 KB of plain memory, for windows that only read and write bytes.
#include <array>
#include <cstdint>
#include <initializer_list>

#include "AddrDecoder.h"

class TFlatMemory : public TMemoryModule {
 public:
  explicit TFlatMemory(TComponent* owner) : TMemoryModule(owner) { Bytes.fill(0); }
  std::array<std::uint8_t, 65536> Bytes;
  std::uint8_t GetValue(std::uint16_t address, bool) override { return Bytes[address]; }
  void Reset() override {}
  std::uint8_t Run(std::uint8_t cycles) override { return cycles; }
  void SetIRQInput(TMemoryModule*, std::uint16_t, std::uint16_t, bool) override {}
  void SetValue(std::uint16_t address, std::uint8_t value) override { Bytes[address] = value; }
};

struct TFlatBus {
  TFlatBus() {
    decoder.RegisterMemModule(0x0000, 0xFFFF, &memory);
    decoder.RegisterMemModule(0xFFFF, 1, &memory);
  }
  void Put(std::uint16_t address, std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) memory.Bytes[address++] = b;
  }
  TAddressDecoder decoder{nullptr};
  TFlatMemory memory{nullptr};
};

#include "DebugWindowFactory.h"
#include "DeviceWindowFactory.h"
#include "LabComputer.h"
#include "MachineFakes.h"

// The whole machine with the debugger and device windows' factories installed, loaded and
// counting beeps.
struct TWindowedMachine {
  TWindowedMachine() {
    machine.AddressDecoder->SetWindowFactory(&factory);
    machine.MC6809Module->SetWindowFactory(&factory);
    machine.MC6821Module->SetPortWindowFactory(&devices);
    machine.MC6840Module->SetTimerWindowFactory(&devices);
    machine.R6551Module->SetSerialWindowFactory(&devices);
    owner.LoadOwnedComponents();
  }
  TComponent owner{nullptr};
  TDebugWindowFactory factory;
  TDeviceWindowFactory devices;
  TLabComputer machine{&owner, ""};
  TBeepCounter beeps;
};

#include "ControlByName.h"

// Line n (0 to 7) of a port window by name: "Switch", "Led" or "Label".
inline QString PortLine(int n, const char* kind) { return QString("PX%1%2").arg(n).arg(kind); }
