#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "../fuzz/RemoteProtocolFuzz.h"
#include "RemoteProtocol.h"

namespace {
struct TProtocolRig {
  TRemoteProtocol Protocol;
  std::map<std::uint16_t, std::uint8_t> Display;
  std::vector<std::uint16_t> Order;
  TProtocolRig() {
    Protocol.WriteDisplay = [this](std::uint16_t a, std::uint8_t v) {
      Display[a] = v;
      Order.push_back(a);
    };
  }
  TRemoteProtocol::TReadResult Feed(const std::string& bytes) {
    return Protocol.Receive(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
  // The same bytes one read per byte.
  // Memo lines of each read, and the events of all of them.
  std::vector<std::string> MemoLines;
  std::vector<TRemoteProtocol::TEvent> FeedBytewise(const std::string& bytes) {
    std::vector<TRemoteProtocol::TEvent> events;
    for (char c : bytes) {
      auto r = Feed(std::string(1, c));
      if (r.MemoLine) MemoLines.push_back(*r.MemoLine);
      for (auto& e : r.Events) events.push_back(e);
    }
    return events;
  }
};
std::string B(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += char(b);
  return s;
}
}  // namespace

TEST(RemoteProtocol, ClientCommandsAndKeyNumbers) {
  EXPECT_EQ(RemoteCmdPulseWidth(1), B({0xF0, '1'}));
  EXPECT_EQ(RemoteCmdPulseWidth(65535), B({0xF0, '6', '5', '5', '3', '5'}));
  EXPECT_EQ(RemoteCmdPulseWidth(0), B({0xF0, '0'}));
  EXPECT_EQ(RemoteCmdReset(), B({0xF2}));
  EXPECT_EQ(RemoteCmdFileMark(), B({0xF5}));
  // Rows kbp0..kbp6 by X8, X4, X2, X1, as the lab computer's server numbers them.
  const int table[7][4] = {{25, 27, 26, 28}, {21, 23, 22, 24}, {17, 19, 18, 20}, {13, 15, 14, 16},
                           {9, 11, 10, 12},  {5, 7, 6, 8},     {1, 3, 2, 4}};
  for (const TKeypadKeyDef& def : KeypadKeyDefs())
    EXPECT_EQ(RemoteCmdKey(def.Key),
              def.InMatrix ? B({0xF1, table[def.Position][3 - def.Value]}) : "")
        << def.Name;
  EXPECT_EQ(RemoteCmdKey(TKeypadKey::Data0), B({0xF1, 24}));
  EXPECT_EQ(RemoteCmdKey(TKeypadKey::FuncL), B({0xF1, 1}));
}

TEST(RemoteProtocol, DisplayCommandsWriteBothBytesOfEachDigit) {
  {
    TProtocolRig rig;
    rig.Feed(B({0xF2, 0xF5, 0x03, 0x3F}));
    EXPECT_EQ(rig.Display, (std::map<std::uint16_t, std::uint8_t>{{0xF023, 0x3F}, {0xF02B, 0x3F}}));
    EXPECT_EQ(rig.Protocol.GetRemoteState(), 0);
  }
  {
    // The index names one of the eight digits, whatever its high bits.
    TProtocolRig rig;
    rig.Feed(B({0xF2, 0xF5, 0x0B, 0x3F}));
    EXPECT_EQ(rig.Display, (std::map<std::uint16_t, std::uint8_t>{{0xF023, 0x3F}, {0xF02B, 0x3F}}));
  }
  {
    TProtocolRig rig;
    rig.Feed(B({0xF2, 0xFA, 0x01, 0x11, 0x22}));
    EXPECT_EQ(rig.Display, (std::map<std::uint16_t, std::uint8_t>{
                               {0xF020, 0x22}, {0xF028, 0x22}, {0xF021, 0x11}, {0xF029, 0x11}}));
  }
  {
    TProtocolRig rig;
    rig.Feed(B({0xF2, 0xFA, 0x08, 0x11, 0x22}));
    EXPECT_EQ(rig.Display, (std::map<std::uint16_t, std::uint8_t>{{0xF027, 0x22}, {0xF02F, 0x22}}));
  }
  {
    TProtocolRig rig;
    rig.Feed(B({0xF2, 0xFB, 6, 7, 4, 5, 2, 3, 0, 1}));
    for (int k = 0; k < 8; ++k) {
      EXPECT_EQ(rig.Display[std::uint16_t(0xF020 + k)], k);
      EXPECT_EQ(rig.Display[std::uint16_t(0xF028 + k)], k);
    }
  }
  {
    TProtocolRig rig;
    // A byte that is no display command is passed over until one comes.
    rig.Feed(B({0xF2, 0x41, 0xF2}));
    ASSERT_EQ(rig.Order.size(), 16u);
    for (unsigned i = 0; i < 16; ++i) EXPECT_EQ(rig.Order[i], 0xF020 + i);
  }
}

TEST(RemoteProtocol, PairIndexesOutsideOneToEightWrapAndWriteOnlyTheDisplayCells) {
  // The right digit is (i - 1) & 7; the left one follows only while i - 1 as a signed byte is
  // below 7, and not where it would be digit 8.
  using TCells = std::map<std::uint16_t, std::uint8_t>;
  const TCells s0 = {{0xF020, 0x22}, {0xF028, 0x22}}, s7 = {{0xF027, 0x22}, {0xF02F, 0x22}};
  const struct {
    int Index;
    TCells Written;
  } cases[] = {
      {0x00, s7},  // i - 1 is -1: the left digit would be digit 8
      {0x02, {{0xF021, 0x22}, {0xF029, 0x22}, {0xF022, 0x11}, {0xF02A, 0x11}}},
      {0x09, s0},  // i - 1 is 8: no left digit
      {0x10, s7},
      {0x11, s0},
      {0x80, s7},
      {0x81, {{0xF020, 0x22}, {0xF028, 0x22}, {0xF021, 0x11}, {0xF029, 0x11}}},  // -128
      {0xFF, {{0xF026, 0x22}, {0xF02E, 0x22}, {0xF027, 0x11}, {0xF02F, 0x11}}},  // -2
  };
  for (const auto& c : cases) {
    TProtocolRig rig;
    rig.Feed(B({0xF2, 0xFA, c.Index, 0x11, 0x22}));
    EXPECT_EQ(rig.Display, c.Written) << c.Index;
    EXPECT_EQ(rig.Protocol.GetRemoteState(), 0) << c.Index;
  }
  for (int index = 0; index < 256; ++index) {
    TProtocolRig rig;
    rig.Feed(B({0xF2, 0xFA, index, 0x11, 0x22}));
    for (const auto& [address, value] : rig.Display)
      EXPECT_TRUE(address >= 0xF020 && address <= 0xF02F) << index << " wrote " << address;
  }
}

TEST(RemoteProtocol, UnclaimedBytesOfOneReadBecomeOneMemoLineUpToTheFirstZero) {
  TProtocolRig rig;
  EXPECT_EQ(rig.Feed(B({0x41})).MemoLine, " 41");
  EXPECT_FALSE(rig.Feed(B({0xF5, 0x41})).MemoLine);
  EXPECT_EQ(rig.Feed(B({0x41, 0x00, 0x42})).MemoLine, " 41");
  EXPECT_EQ(rig.Feed(B({0x00, 0x42})).MemoLine, "");
  // Bytes a command took between them do not split the line.
  EXPECT_EQ(rig.Feed(B({0x41, 0xF5, 0x99, 0x7f})).MemoLine, " 41 7f");
  // A flood gives one line of bounded length.
  const auto flood = rig.Feed(std::string(100000, 'a')).MemoLine;
  ASSERT_TRUE(flood);
  EXPECT_EQ(flood->size(), 3 * TRemoteProtocol::MaxMemoBytesPerLine);
}

TEST(RemoteProtocol, CommandsSplitOverReadsActAsInOnePiece) {
  const std::string stream =
      B({0xF2, 0xFB, 6, 7, 4, 5, 2, 3, 0, 1, 0xF2, 0xFA, 0x02, 0x33, 0x44, 0x41}) +
      B({0xFA, 0xF2}) + ":0100000041BE\r\n:00000001FF\r\n";
  TProtocolRig whole, split;
  const auto a = whole.Feed(stream);
  const auto b = split.FeedBytewise(stream);
  EXPECT_EQ(whole.Display, split.Display);
  EXPECT_EQ(a.MemoLine, " 41");
  EXPECT_EQ(split.MemoLines, std::vector<std::string>{" 41"});
  ASSERT_EQ(a.Events.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(a.Events[0].Lines, b[0].Lines);
}

TEST(RemoteProtocol, ReceivedFilesKeepTheirLinesWithoutLineEnds) {
  const struct {
    const char* Name;
    std::string Text;
    bool Intact;
  } cases[] = {
      {"CR LF", ":0100000041BE\r\n:00000001FF\r\n", true},
      {"LF alone", ":0100000041BE\n:00000001FF\n", true},
      {"wrong sum", ":0100000041BF\r\n:00000001FF\r\n", false},
      {"no hex", ":01000000G1BE\r\n:00000001FF\r\n", false},
  };
  for (const auto& c : cases) {
    TProtocolRig rig;
    const auto r = rig.Feed(B({0xFA, 0xF2}) + c.Text);
    ASSERT_EQ(r.Events.size(), 1u) << c.Name;
    const auto& file = r.Events[0];
    EXPECT_EQ(file.Kind, TRemoteProtocol::TEvent::TKind::FileReceived);
    EXPECT_EQ(file.Intact, c.Intact) << c.Name;
    ASSERT_EQ(file.Lines.size(), 2u) << c.Name;
    EXPECT_EQ(file.Lines[1], ":00000001FF") << c.Name;
    EXPECT_EQ(file.Lines[0].size(), 13u) << c.Name;
    EXPECT_FALSE(rig.Protocol.GetRemoteFileReceiving());
    EXPECT_FALSE(r.MemoLine);
    // After the end record, bytes are plain again.
    EXPECT_EQ(rig.Feed("A").MemoLine, " 41");
  }
  TProtocolRig rig;
  const auto request = rig.Feed(B({0xFA, 0x00, 0xF5}));
  ASSERT_EQ(request.Events.size(), 1u);
  EXPECT_EQ(request.Events[0].Kind, TRemoteProtocol::TEvent::TKind::FileRequested);
}

TEST(RemoteProtocol, AServerCannotGrowALineWithoutBoundAndRestartDropsHalfFiles) {
  TProtocolRig rig;
  rig.Feed(B({0xFA, 0xF2}) + std::string(100000, '0'));
  EXPECT_EQ(rig.Protocol.GetRemoteHexLine().size(), TRemoteProtocol::MaxHexLineLength);
  const auto r = rig.Feed("\r\n:00000001FF\r\n");
  ASSERT_EQ(r.Events.size(), 1u);
  EXPECT_FALSE(r.Events[0].Intact);

  rig.Feed(B({0xFA, 0xF2}) + ":0100000041BE\r\n:01000");
  rig.Protocol.Restart();
  EXPECT_TRUE(rig.Protocol.GetRemoteHexLine().empty());
  EXPECT_TRUE(rig.Protocol.GetRemoteHexLines().empty());
  EXPECT_FALSE(rig.Protocol.GetRemoteFileReceiving());
  // A remote reset ends file mode but keeps what has come.
  rig.Feed(B({0xFA, 0xF2}) + ":01");
  rig.Protocol.Reset();
  EXPECT_EQ(rig.Protocol.GetRemoteHexLine(), ":01");
  EXPECT_EQ(rig.Feed("x").MemoLine, " 78");
}

TEST(RemoteProtocol, FuzzEntryTakesRandomStreams) {
  std::mt19937 random(15);
  for (int round = 0; round < 300; ++round) {
    std::vector<std::uint8_t> data(random() % 600);
    for (auto& b : data) {
      // Mostly protocol codes, so the machine's states are reached.
      const unsigned pick = random() % 4;
      b = pick == 0 ? std::uint8_t(0xF0 + random() % 12) : std::uint8_t(random());
    }
    RemoteProtocolFuzzOne(data.data(), data.size());
  }
}
