#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "AddrDecoder.h"
#include "BuiltinRomImage.h"
#include "DummyRegMod.h"
#include "MachineFakes.h"
#include "RamMod.h"
#include "RomMod.h"

namespace {

// The three memory devices on a decoder, loaded in the main window's order.
struct MemoryBus : ::testing::Test {
  TComponent form{nullptr};
  TAddressDecoder* decoder = new TAddressDecoder(&form);
  TFakeMemo* memo = new TFakeMemo(&form);
  TRamModule* ram = new TRamModule(&form);
  TRomModule* rom = new TRomModule(&form);
  TDummyRegModule* reg = new TDummyRegModule(&form);
  TFakeMemWindow* window = new TFakeMemWindow;
  TBeepCounter beeps;

  void SetUp() override {
    decoder->SetOutputMemo(memo);
    decoder->SetMaxMemoLines(1000);
    for (TMemoryModule* m : {static_cast<TMemoryModule*>(ram), static_cast<TMemoryModule*>(rom),
                             static_cast<TMemoryModule*>(reg)})
      m->SetAddressDecoder(decoder);
    reg->SetBaseAddress(0xF00C);
    decoder->AddMemWindow(window);
    form.LoadOwnedComponents();
  }
};

TEST_F(MemoryBus, UnoccupiedAddressReadsFFAndRefusesWrites) {
  EXPECT_EQ(decoder->GetValue(0x2000, false), 0xFF);
  decoder->SetValue(0x2000, 0x55);
  EXPECT_EQ(decoder->GetValue(0x2000, false), 0xFF);
  ASSERT_EQ(window->Values.size(), 1u);
  EXPECT_EQ(window->Values[0], std::make_pair(std::uint16_t(0x2000), std::uint8_t(0xFF)));
  ASSERT_EQ(memo->Lines.size(), 1u);
  EXPECT_EQ(memo->Lines[0],
            "Fehlerhafter Schreibversuch auf Speicherelement $2000: Element existiert nicht;");
  EXPECT_EQ(beeps.Count, 1);
}

TEST_F(MemoryBus, RomRefusesWritesAndTellsTheOldByte) {
  // RomFile is empty: the ROM stays all zero.
  for (std::uint16_t address : {std::uint16_t(0xE123), std::uint16_t(0xF005)}) {
    window->Values.clear();
    memo->Lines.clear();
    decoder->SetValue(address, 0x12);
    EXPECT_EQ(decoder->GetValue(address, false), 0x00);
    ASSERT_EQ(window->Values.size(), 1u);
    EXPECT_EQ(window->Values[0].second, 0x00);
    ASSERT_EQ(memo->Lines.size(), 1u);
    EXPECT_EQ(memo->Lines[0], "Fehlerhafter Schreibversuch auf ROM-Speicherelement $" +
                                  Hex4(address) + ": Element kann nur gelesen werden;");
  }
}

TEST_F(MemoryBus, RamReportsOnlyChangedBytes) {
  decoder->SetValue(0x0400, 0x00);  // already zero
  EXPECT_TRUE(window->Values.empty());
  decoder->SetValue(0x0400, 0x42);
  EXPECT_EQ(decoder->GetValue(0x0400, false), 0x42);
  EXPECT_EQ(window->Values, (std::vector<std::pair<std::uint16_t, std::uint8_t>>{{0x0400, 0x42}}));
  EXPECT_EQ(ram->GetMemory(0x0400), 0x42);
  EXPECT_EQ(ram->GetMemory(8192), 0);
  EXPECT_EQ(ram->GetMemory(-1), 0);
  ram->SetMemory(8192, 1);  // outside: ignored
  EXPECT_EQ(window->Values.size(), 1u);
}

TEST_F(MemoryBus, DummyRegisterKeepsItsByteSilently) {
  decoder->SetValue(0xF00C, 0xA5);
  EXPECT_EQ(decoder->GetValue(0xF00C, false), 0xA5);
  EXPECT_TRUE(window->Values.empty());
  EXPECT_TRUE(memo->Lines.empty());
  // $F00D is not covered by this register: still ROM.
  EXPECT_EQ(decoder->GetModule(0xF00D), rom);
}

TEST_F(MemoryBus, BreakpointNotifiesOnlyOnChange) {
  decoder->SetBreakpoint(0x0400, false);
  EXPECT_TRUE(window->Breakpoints.empty());
  decoder->SetBreakpoint(0x0400, true);
  decoder->SetBreakpoint(0x0400, true);
  EXPECT_TRUE(decoder->GetBreakpoint(0x0400));
  EXPECT_EQ(window->Breakpoints, (std::vector<std::pair<std::uint16_t, bool>>{{0x0400, true}}));
}

TEST_F(MemoryBus, RemovedWindowHearsNothingMore) {
  decoder->RemoveMemWndPtr(window);
  decoder->SetValue(0x0400, 1);
  EXPECT_TRUE(window->Values.empty());
  delete window;
}

TEST(AddressDecoder, RegistrationStopsAtTheTopAndLaterWins) {
  TComponent form(nullptr);
  auto* decoder = new TAddressDecoder(&form);
  auto* low = new TDummyRegModule(&form);
  auto* high = new TDummyRegModule(&form);
  decoder->RegisterMemModule(0x0000, 8, low);
  decoder->RegisterMemModule(0xFFF8, 16, high);
  for (unsigned a = 0xFFF8; a <= 0xFFFF; ++a) EXPECT_EQ(decoder->GetModule(std::uint16_t(a)), high);
  for (unsigned a = 0; a < 8; ++a) EXPECT_EQ(decoder->GetModule(std::uint16_t(a)), low);
  decoder->RegisterMemModule(0x0004, 1, high);
  EXPECT_EQ(decoder->GetModule(0x0004), high);
  EXPECT_EQ(decoder->GetModule(0x0003), low);
}

// The decoder's direct read must stay inside the module's bytes and show what the module shows.
TEST(AddressDecoder, DirectReadsAgreeWithTheModule) {
  TComponent form(nullptr);
  auto* decoder = new TAddressDecoder(&form);
  auto* ram = new TRamModule(&form);
  ram->SetAddressDecoder(decoder);
  form.LoadOwnedComponents();
  for (int i = 0; i < 8192; ++i) ram->SetMemory(i, std::uint8_t(i * 7 + 1));
  const auto expectAgreement = [&](unsigned first, unsigned last) {
    for (unsigned a = first; a <= last; ++a)
      ASSERT_EQ(decoder->GetValue(std::uint16_t(a), false), ram->GetValue(std::uint16_t(a), true))
          << "at " << Hex4(std::uint16_t(a));
  };
  // Registered far beyond its 8 KB: those addresses read through the module, never past it.
  decoder->RegisterMemModule(0xFFF8, 16, ram);
  expectAgreement(0xFFF8, 0xFFFF);
  // A new base moves what the module answers; the direct bytes must follow.
  ram->SetBaseAddress(0x0100);
  expectAgreement(0x0000, 0x1FFF);
  expectAgreement(0xFFF8, 0xFFFF);
  EXPECT_EQ(decoder->GetValue(0x0100, false), 1);
}

// Writes the decoder stores without a call must store and report what the module's own
// SetValue would, and to the windows of the decoder the module tells.
TEST(AddressDecoder, DirectWritesReportAsTheModuleDoes) {
  TComponent form(nullptr);
  auto* decoder = new TAddressDecoder(&form);
  auto* other = new TAddressDecoder(&form);
  auto* ram = new TRamModule(&form);
  auto* window = new TFakeMemWindow;
  auto* otherWindow = new TFakeMemWindow;
  ram->SetAddressDecoder(decoder);
  form.LoadOwnedComponents();
  // With no window to tell, then with one that comes and goes again.
  decoder->SetValue(0x0010, 0x77);
  EXPECT_EQ(ram->GetMemory(0x0010), 0x77);
  decoder->AddMemWindow(window);
  decoder->SetValue(0x0010, 0x78);
  decoder->RemoveMemWndPtr(window);
  decoder->SetValue(0x0010, 0x79);
  EXPECT_EQ(ram->GetMemory(0x0010), 0x79);
  decoder->AddMemWindow(window);
  other->AddMemWindow(otherWindow);
  EXPECT_EQ(window->Values, (std::vector<std::pair<std::uint16_t, std::uint8_t>>{{0x0010, 0x78}}));
  window->Values.clear();
  // Beyond its 8 KB the module answers itself; a breakpoint shares the address.
  decoder->RegisterMemModule(0xFFF8, 16, ram);
  decoder->SetBreakpoint(0x0010, true);
  window->Breakpoints.clear();
  using TValues = std::vector<std::pair<std::uint16_t, std::uint8_t>>;
  for (std::uint16_t a : {0x0010, 0x0010, 0x1FFF, 0xFFF8}) decoder->SetValue(a, 0x5A);
  EXPECT_EQ(window->Values, (TValues{{0x0010, 0x5A}, {0x1FFF, 0x5A}}));
  EXPECT_EQ(ram->GetMemory(0x0010), 0x5A);
  EXPECT_TRUE(decoder->GetBreakpoint(0x0010));
  decoder->SetBreakpoint(0x0010, false);
  decoder->SetValue(0x0010, 0x11);
  EXPECT_EQ(ram->GetMemory(0x0010), 0x11);
  // After a move of the base the same addresses write other bytes.
  ram->SetBaseAddress(0x0100);
  window->Values.clear();
  decoder->SetValue(0x0110, 0x22);
  decoder->SetValue(0x0010, 0x33);
  EXPECT_EQ(ram->GetMemory(0x0010), 0x22);
  EXPECT_EQ(window->Values, (TValues{{0x0110, 0x22}}));
  // Told to report to another decoder, writes through the first one are heard there.
  ram->SetBaseAddress(0x0000);
  ram->SetAddressDecoder(other);
  window->Values.clear();
  decoder->SetValue(0x0020, 0x44);
  EXPECT_EQ(ram->GetMemory(0x0020), 0x44);
  EXPECT_TRUE(window->Values.empty());
  EXPECT_EQ(otherWindow->Values, (TValues{{0x0020, 0x44}}));
  // Registered later with the decoder it already tells, it is written directly there too.
  other->RegisterMemModule(0x0000, 8192, ram);
  other->SetValue(0x0021, 0x55);
  EXPECT_EQ(ram->GetMemory(0x0021), 0x55);
  EXPECT_EQ(otherWindow->Values, (TValues{{0x0020, 0x44}, {0x0021, 0x55}}));
}

// Words in one go must read and write what two byte accesses would, also where the pair
// spans two modules, no module or the top of the address space.
TEST(AddressDecoder, WordsAgreeWithTwoByteAccesses) {
  TBeepCounter beeps;
  TComponent form(nullptr);
  auto* decoder = new TAddressDecoder(&form);
  auto* ram = new TRamModule(&form);
  auto* rom = new TRomModule(&form);
  ram->SetAddressDecoder(decoder);
  rom->SetAddressDecoder(decoder);
  form.LoadOwnedComponents();
  decoder->RegisterMemModule(0xFFFF, 1, ram);  // offset $FFFF: beyond its bytes
  for (int i = 0; i < 8192; ++i) ram->SetMemory(i, std::uint8_t(i * 5 + 3));
  const TBusTables tables = decoder->GetTables();
  for (unsigned a :
       {0x0000u, 0x0FFFu, 0x1FFEu, 0x1FFFu, 0x2000u, 0xDFFFu, 0xE000u, 0xFFFEu, 0xFFFFu}) {
    const auto address = std::uint16_t(a);
    const auto next = std::uint16_t(a + 1);
    const unsigned bytes = decoder->GetValue(address, false) << 8 | decoder->GetValue(next, false);
    EXPECT_EQ(decoder->GetWord(tables, address), bytes) << "at " << Hex4(address);
  }
  auto* window = new TFakeMemWindow;
  for (bool listened : {false, true}) {
    if (listened) decoder->AddMemWindow(window);
    const std::uint16_t value = listened ? 0xA55A : 0x1234;
    decoder->SetWord(tables, 0x1FFF, value);  // the second byte is unoccupied
    decoder->SetWord(tables, 0x0100, value);
    EXPECT_EQ(ram->GetMemory(0x1FFF), value >> 8);
    EXPECT_EQ(ram->GetMemory(0x0100), value >> 8);
    EXPECT_EQ(ram->GetMemory(0x0101), value & 0xFF);
  }
  EXPECT_EQ(window->Values, (std::vector<std::pair<std::uint16_t, std::uint8_t>>{
                                {0x1FFF, 0xA5}, {0x2000, 0xFF}, {0x0100, 0xA5}, {0x0101, 0x5A}}));
}

TEST(AddressDecoder, MemoKeepsAtMostMaxMemoLines) {
  TComponent form(nullptr);
  auto* decoder = new TAddressDecoder(&form);
  auto* memo = new TFakeMemo(&form);
  decoder->SetOutputMemo(memo);
  TBeepCounter beeps;
  decoder->SetMaxMemoLines(3);
  memo->Lines = {"caption", "one", "two"};
  decoder->ShowMessage("three");
  EXPECT_EQ(memo->Lines, (std::vector<std::string>{"one", "two", "three"}));
  decoder->SetMaxMemoLines(0);
  decoder->ShowMessage("only");
  EXPECT_EQ(memo->Lines, (std::vector<std::string>{"only"}));
  EXPECT_EQ(beeps.Count, 2);
  decoder->AcousticStatusMessages = 0;
  decoder->ShowMessage("quiet");
  EXPECT_EQ(beeps.Count, 2);
}

TEST(AddressDecoder, GoneMemoAndDecoderAreForgotten) {
  TComponent form(nullptr);
  auto* decoder = new TAddressDecoder(&form);
  auto* memo = new TFakeMemo(&form);
  auto* ram = new TRamModule(&form);
  decoder->SetOutputMemo(memo);
  ram->SetAddressDecoder(decoder);
  delete memo;
  EXPECT_EQ(decoder->GetOutputMemo(), nullptr);
  decoder->ShowMessage("nobody listens");  // must not crash
  delete decoder;
  EXPECT_EQ(ram->GetAddressDecoder(), nullptr);
  ram->SetMemory(0, 1);  // no decoder to tell
  EXPECT_EQ(ram->GetMemory(0), 1);
}

class RomImage : public ::testing::Test {
 protected:
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("zelto-rom-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
       std::to_string(reinterpret_cast<std::uintptr_t>(this)));
  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Loads a ROM with the given file name on its own decoder.
  static void Load(TRomModule& rom, TAddressDecoder& decoder, const std::string& file) {
    rom.SetAddressDecoder(&decoder);
    rom.SetRomFile(file);
    rom.Loaded();
  }
};

TEST_F(RomImage, ShortFileFillsOnlyItsStart) {
  const auto file = dir / "short.rom";
  {
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < 100; ++i) out.put(char(i + 1));
  }
  TAddressDecoder decoder(nullptr);
  TRomModule rom(nullptr);
  Load(rom, decoder, file.string());
  EXPECT_EQ(decoder.GetValue(0xE000, false), 1);
  EXPECT_EQ(decoder.GetValue(0xE063, false), 100);
  EXPECT_EQ(decoder.GetValue(0xE064, false), 0);
  EXPECT_EQ(decoder.GetValue(0xFFFF, false), 0);
}

TEST_F(RomImage, LongFileIsCutAt8192Bytes) {
  const auto file = dir / "long.rom";
  {
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < 9000; ++i) out.put(char(i < 8192 ? 0x11 : 0x22));
  }
  TAddressDecoder decoder(nullptr);
  TRomModule rom(nullptr);
  Load(rom, decoder, file.string());
  EXPECT_EQ(decoder.GetValue(0xFFFF, false), 0x11);
}

TEST_F(RomImage, MissingOrUnreadableFileGivesTheBuiltInImage) {
  // A FIFO with no writer would block the start for ever.
  const std::string fifo = (dir / "6809.rom").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& name : {(dir / "missing.rom").string(), dir.string(), fifo}) {
    TAddressDecoder decoder(nullptr);
    TRomModule rom(nullptr);
    Load(rom, decoder, name);
    EXPECT_EQ(decoder.GetValue(0xFFFE, false), 0xE0) << name;
    EXPECT_EQ(decoder.GetValue(0xFFFF, false), 0x00) << name;
    for (int i = 0; i < 8192; ++i)
      ASSERT_EQ(rom.GetMemory(i), BuiltinRomImage[i]) << name << " " << i;
  }
}

TEST(BuiltinRom, VectorsAreTheLabComputersOwn) {
  const std::uint16_t expected[8] = {0xFFFF, 0xE7B6, 0xE7AA, 0xE76D,
                                     0xE771, 0xE7A6, 0xE755, 0xE000};
  for (int i = 0; i < 8; ++i) {
    const unsigned word = BuiltinRomImage[0x1FF0 + 2 * i] << 8 | BuiltinRomImage[0x1FF1 + 2 * i];
    EXPECT_EQ(word, expected[i]) << "vector at $" << std::hex << 0xFFF0 + 2 * i;
  }
}

}  // namespace
