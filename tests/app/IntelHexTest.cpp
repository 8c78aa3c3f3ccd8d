#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <fstream>

#include "AddrDecoder.h"
#include "DummyRegMod.h"
#include "IntelHex.h"
#include "MachineFakes.h"
#include "RamMod.h"
#include "RomMod.h"

namespace {
// RAM at $0000-$1FFF, ROM at $E000-$FFFF, one plain register at $F00C, the rest empty.
struct THexRig : TBusBoard {
  TRamModule* Ram = new TRamModule(&form);
  TRomModule* Rom = new TRomModule(&form);
  TDummyRegModule* Reg = new TDummyRegModule(&form);
  TAddressDecoder* Decoder = decoder;
  THexRig() {
    for (TMemoryModule* m : {static_cast<TMemoryModule*>(Ram), static_cast<TMemoryModule*>(Rom),
                             static_cast<TMemoryModule*>(Reg)})
      m->SetAddressDecoder(decoder);
    Reg->SetBaseAddress(0xF00C);
    form.LoadOwnedComponents();
  }
  std::uint8_t At(std::uint16_t a) { return Decoder->GetValue(a, true); }
};

const std::string EndRecord = ":00000001FF";
}  // namespace

TEST(IntelHexReader, LoadsDataRecordsOnlyUpToTheEndRecord) {
  THexRig rig;
  const std::vector<std::string> lines = {
      "; a comment line without colon",
      "",
      ":0304000012AB3408",           // $0400: 12 AB 34
      "junk before:020410007f80eb",  // lower-case digits, text before ':'
      EndRecord,
      ":0105000055A5",  // after the end record: not read
  };
  ASSERT_TRUE(ReadIntelHex(lines, *rig.Decoder));
  EXPECT_EQ(rig.At(0x0400), 0x12);
  EXPECT_EQ(rig.At(0x0401), 0xAB);
  EXPECT_EQ(rig.At(0x0402), 0x34);
  EXPECT_EQ(rig.At(0x0410), 0x7F);
  EXPECT_EQ(rig.At(0x0411), 0x80);
  EXPECT_EQ(rig.At(0x0500), 0x00);
}

TEST(IntelHexReader, InvalidTextLeavesMemoryUntouched) {
  // Every case starts with a valid record for $0400, so a partial load would show there.
  const std::string good = ":0104000012E9";
  const struct {
    const char* Why;
    std::vector<std::string> Lines;
  } cases[] = {
      {"no end record", {good}},
      {"bad checksum", {good, ":0104010034C7", EndRecord}},
      {"good record after a bad one", {":0104010034C7", good, EndRecord}},
      {"non-hex count", {good, ":G104010034C6", EndRecord}},
      {"non-hex data", {good, ":010401003XC6", EndRecord}},
      {"record cut short", {good, ":02040100", EndRecord}},
      {"type 02", {good, ":020000020000FC", EndRecord}},
      {"type 04", {good, ":020000040000FA", EndRecord}},
      {"bad end-record checksum", {good, ":00000001FE"}},
      {"empty text", {}},
  };
  for (const auto& c : cases) {
    THexRig rig;
    EXPECT_FALSE(ReadIntelHex(c.Lines, *rig.Decoder)) << c.Why;
    EXPECT_EQ(rig.At(0x0400), 0x00) << c.Why;
    EXPECT_EQ(rig.At(0x0401), 0x00) << c.Why;
  }
}

TEST(IntelHexReader, RecordRunningPastFFFFContinuesAtZeroAndLaterPairsWin) {
  THexRig rig;
  // Two bytes at $FFFF: the ROM refuses $FFFF with its message, RAM takes $0000.
  ASSERT_TRUE(ReadIntelHex({":02FFFF00AA5501", ":010000007788", EndRecord}, *rig.Decoder));
  EXPECT_EQ(rig.At(0x0000), 0x77) << "the later pair for $0000 wins";
  ASSERT_EQ(rig.memo->Lines.size(), 1u);
  EXPECT_EQ(rig.memo->Lines[0],
            "Fehlerhafter Schreibversuch auf ROM-Speicherelement $FFFF: Element kann nur gelesen "
            "werden;");
}

TEST(IntelHexWriter, WritesSixteenByteRecordsWithChecksumsThenTheEndRecord) {
  THexRig rig;
  rig.Decoder->SetValue(0x0400, 0x12);
  EXPECT_EQ(WriteIntelHex(*rig.Decoder, 0x0400, 0x0400),
            (std::vector<std::string>{":0104000012E9", EndRecord}));

  for (int i = 0; i < 18; ++i) rig.Decoder->SetValue(std::uint16_t(0x0400 + i), std::uint8_t(i));
  const auto two = WriteIntelHex(*rig.Decoder, 0x0400, 0x0411);
  ASSERT_EQ(two.size(), 3u);
  EXPECT_EQ(two[0], ":10040000000102030405060708090A0B0C0D0E0F74");
  EXPECT_EQ(two[1], ":020410001011C9");
  EXPECT_EQ(two[2], EndRecord);

  // Zero sum gives checksum 00; ROM and I/O can be saved too.
  const auto top = WriteIntelHex(*rig.Decoder, 0xFFF8, 0xFFFF);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].substr(0, 9), ":08FFF800");
  EXPECT_EQ(top[0].size(), 1 + 8 + 16 + 2u);
  EXPECT_EQ(WriteIntelHex(*rig.Decoder, 0x0000, 0x0000)[0], ":0100000000FF");
}

TEST(IntelHexWriter, WholeAddressSpaceGivesAll4096RecordsAndReadsBack) {
  THexRig rig;
  for (unsigned a = 0; a < 0x2000; ++a)
    rig.Decoder->SetValue(std::uint16_t(a), std::uint8_t(a * 7));
  const auto records = WriteIntelHex(*rig.Decoder, 0x0000, 0xFFFF);
  ASSERT_EQ(records.size(), 4097u);
  EXPECT_EQ(records[4095].substr(0, 9), ":10FFF000");
  EXPECT_EQ(records[4096], EndRecord);
  // Unoccupied addresses read $FF; the record for $2000 holds sixteen of them.
  EXPECT_EQ(records[0x200], ":10200000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFE0");

  THexRig copy;
  const auto ram = WriteIntelHex(*rig.Decoder, 0x0000, 0x1FFF);
  ASSERT_TRUE(ReadIntelHex(ram, *copy.Decoder));
  for (unsigned a = 0; a < 0x2000; ++a)
    ASSERT_EQ(copy.At(std::uint16_t(a)), std::uint8_t(a * 7)) << a;
}

TEST(IntelHexWriter, ReadsWithPeekAndChangesNothing) {
  THexRig rig;
  rig.Decoder->SetValue(0xF00C, 0x5A);
  const auto records = WriteIntelHex(*rig.Decoder, 0xF00C, 0xF00C);
  EXPECT_EQ(records[0], ":01F00C005AA9");
  EXPECT_TRUE(rig.memo->Lines.empty());
}

TEST(IntelHexText, SplitsAtEveryKindOfLineEnd) {
  EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitLines("a\n\nb\r\n"), (std::vector<std::string>{"a", "", "b"}));
}

TEST(IntelHexFile, LoadsEveryKindOfLineEndAndRefusesWhatIsNoImage) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(folder + "/" + name, std::ios::binary) << text;
    return folder + "/" + name;
  };
  {
    THexRig rig;
    const std::string mixed = "; note\r:0104000012E9\r\n:0104010034C6\n" + EndRecord + "\r";
    EXPECT_EQ(LoadIntelHexFile(write("mixed.hex", mixed), *rig.Decoder), THexFileLoad::Loaded);
    EXPECT_EQ(rig.At(0x0400), 0x12);
    EXPECT_EQ(rig.At(0x0401), 0x34);
  }
  // Valid records throughout, but far more of them than any image holds.
  std::string huge;
  while (huge.size() <= MaxHexFileSize) huge += ":0104000012E9\r\n";
  const std::string fifo = folder + "/fifo.hex";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string Path;
    THexFileLoad Expected;
  } cases[] = {
      {write("huge.hex", huge + EndRecord), THexFileLoad::Invalid},
      {folder + "/missing.hex", THexFileLoad::Unreadable},
      {folder, THexFileLoad::Unreadable},
      {fifo, THexFileLoad::Unreadable},  // would block for ever when opened for reading
  };
  for (const auto& c : cases) {
    THexRig rig;
    EXPECT_EQ(LoadIntelHexFile(c.Path, *rig.Decoder), c.Expected) << c.Path;
    EXPECT_EQ(rig.At(0x0400), 0x00) << c.Path;
  }
}
