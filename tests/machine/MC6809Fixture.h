#pragma once
// A processor on a bus that records every access; programs are poked in as bytes.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "AddrDecoder.h"
#include "MC6809Mod.h"
#include "MachineFakes.h"

// Occupies the whole address space and logs every access with its peek flag.
class TBusRecorder : public TMemoryModule {
 public:
  struct TAccess {
    bool Write;
    bool Peek;
    std::uint16_t Address;
    std::uint8_t Value;
    bool operator==(const TAccess&) const = default;
  };
  explicit TBusRecorder(TComponent* owner) : TMemoryModule(owner) {}
  std::array<std::uint8_t, 65536> Memory{};
  std::vector<TAccess> Accesses;
  int Peeks = 0;  // kept across clears of Accesses

  std::uint8_t GetValue(std::uint16_t address, bool peek) override {
    Peeks += peek;
    Accesses.push_back({false, peek, address, Memory[address]});
    return Memory[address];
  }
  void SetValue(std::uint16_t address, std::uint8_t value) override {
    Accesses.push_back({true, false, address, value});
    Memory[address] = value;
  }
  void Reset() override {}
  std::uint8_t Run(std::uint8_t cycles) override { return cycles; }
  void SetIRQInput(TMemoryModule*, std::uint16_t, std::uint16_t, bool) override {}
};

inline TBusRecorder::TAccess Rd(std::uint16_t address, std::uint8_t value) {
  return {false, false, address, value};
}
inline TBusRecorder::TAccess Wr(std::uint16_t address, std::uint8_t value) {
  return {true, false, address, value};
}

struct TRegisters {
  std::uint16_t D, X, Y, U, S;
  std::uint8_t DP, CC;
};

struct MC6809Test : ::testing::Test {
  static constexpr std::uint16_t Origin = 0x0400;
  TComponent form{nullptr};
  TAddressDecoder* decoder = new TAddressDecoder(&form);
  TFakeMemo* memo = new TFakeMemo(&form);
  TBusRecorder* bus = new TBusRecorder(&form);
  TMC6809Module* cpu = new TMC6809Module(&form);

  MC6809Test() {
    decoder->SetOutputMemo(memo);
    decoder->SetMaxMemoLines(1000);
    decoder->AcousticStatusMessages = 0;
    bus->SetAddressDecoder(decoder);
    cpu->SetAddressDecoder(decoder);
    decoder->RegisterMemModule(0x0000, 0x8000, bus);
    decoder->RegisterMemModule(0x8000, 0x8000, bus);
    Poke16(0xFFFE, Origin);
    Poke16(0xFFFC, 0xA000);  // NMI
    Poke16(0xFFFA, 0xA100);  // SWI
    Poke16(0xFFF8, 0xA200);  // IRQ
    Poke16(0xFFF6, 0xA300);  // FIRQ
    Poke16(0xFFF4, 0xA400);  // SWI2
    Poke16(0xFFF2, 0xA500);  // SWI3
    form.LoadOwnedComponents();
    bus->Accesses.clear();
  }

  // The processor never peeks.
  void TearDown() override { EXPECT_EQ(bus->Peeks, 0); }

  void Poke(std::uint16_t address, std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) bus->Memory[address++] = b;
  }
  void Poke16(std::uint16_t address, std::uint16_t value) {
    Poke(address, {std::uint8_t(value >> 8), std::uint8_t(value)});
  }
  std::uint16_t Peek16(std::uint16_t address) const {
    return std::uint16_t(bus->Memory[address] << 8 | bus->Memory[std::uint16_t(address + 1)]);
  }
  // Places the bytes at the origin (or `at`) and points PC there.
  void Program(std::initializer_list<std::uint8_t> bytes, std::uint16_t at = Origin) {
    Program(std::vector<std::uint8_t>(bytes), at);
  }
  void Program(const std::vector<std::uint8_t>& bytes, std::uint16_t at = Origin) {
    for (std::size_t i = 0; i < bytes.size(); ++i) bus->Memory[std::uint16_t(at + i)] = bytes[i];
    cpu->RegPC = at;
    bus->Accesses.clear();
  }
  // Straight into the fields: no window hears of it and NMI stays as it is.
  void SetRegisters(const TRegisters& r) {
    cpu->RegD = r.D, cpu->RegX = r.X, cpu->RegY = r.Y, cpu->RegU = r.U, cpu->RegS = r.S;
    cpu->RegDP = r.DP, cpu->RegCC = r.CC;
  }
  void ExpectRegisters(const TRegisters& r) {
    EXPECT_EQ(cpu->RegD, r.D);
    EXPECT_EQ(cpu->RegX, r.X);
    EXPECT_EQ(cpu->RegY, r.Y);
    EXPECT_EQ(cpu->RegU, r.U);
    EXPECT_EQ(cpu->RegS, r.S);
    EXPECT_EQ(cpu->RegDP, r.DP);
    EXPECT_EQ(cpu->RegCC, r.CC);
  }
  int Step() { return cpu->Run(0); }
  // Steps until PC reaches `stop`; the number of steps is bounded.
  long RunUntil(std::uint16_t stop, int maxSteps = 100000) {
    long cycles = 0;
    for (int i = 0; i < maxSteps && cpu->RegPC != stop; ++i) cycles += Step();
    EXPECT_EQ(cpu->RegPC, stop);
    return cycles;
  }
  std::vector<TBusRecorder::TAccess> Writes() const {
    std::vector<TBusRecorder::TAccess> w;
    for (const auto& a : bus->Accesses)
      if (a.Write) w.push_back(a);
    return w;
  }
};
