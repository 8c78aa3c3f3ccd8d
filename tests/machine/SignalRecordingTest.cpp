#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "MC6821Mod.h"
#include "R6551Mod.h"
#include "ScratchFolder.h"
#include "SignalBoard.h"
#include "SignalFile.h"

namespace {

// Runs from `now` up to `until`, in random chunks or one cycle at a time.
template <class F>
void RunTo(std::uint64_t& now, std::uint64_t until, bool chunked, std::mt19937& chunks, F run) {
  while (now < until) {
    const std::uint64_t n = std::min<std::uint64_t>(until - now, chunked ? 1 + chunks() % 255 : 1);
    run(std::uint8_t(n));
    now += n;
  }
}

std::vector<std::string> FileLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::string_view line : SplitSignalText(text)) lines.emplace_back(line);
  return lines;
}

TEST(PiaSignals, RecordingWritesTheStateBeforeEachStoreAndAtTheStop) {
  TScratchFolder scratch;
  TSignalBoard m;
  m.Pia(0, 0x0F);  // DDRA, as CRA selects it after reset
  m.Pia(1, 0x04);
  ASSERT_TRUE(m.pia->StartRecording(scratch.Path("a.pia"), 1));
  EXPECT_FALSE(m.pia->StartReading(scratch.Path("a.pia"), 1));
  m.Run(10);
  m.Pia(0, 0x05);
  m.Run(20);
  m.Pia(0, 0x0A);
  m.Run(300);
  // Set/reset mode: a line before each such store; strobe mode writes none.
  m.Pia(1, 0x3C);
  m.Run(3);
  m.Pia(1, 0x34);
  m.Run(4);
  m.Pia(1, 0x24);
  m.Run(2);
  const int stopsBefore = m.windows.Port[1]->Stops;
  EXPECT_TRUE(m.pia->StopReadingAndRecording(1));
  EXPECT_EQ(m.windows.Port[1]->Stops, stopsBefore + 1);
  EXPECT_EQ(FileLines(scratch.Read("a.pia")),
            (std::vector<std::string>{"#Px7-Px0  Cx1 Cx2     Zeit", "----0000   -   -        10",
                                      "----0101   -   -        20", "----1010   -   -       300",
                                      "----1010   -   1         3", "----1010   -   0         6"}));
  EXPECT_EQ(scratch.Read("a.pia").substr(26, 2), "\r\n");

  // Stopping an idle port: false, and the window hears of it all the same.
  EXPECT_FALSE(m.pia->StopReadingAndRecording(1));
  EXPECT_EQ(m.windows.Port[1]->Stops, stopsBefore + 2);

  // A second recording on port B, stopped by the reset: saved.
  m.Pia(2, 0xFF);
  m.Pia(3, 0x04);
  m.Pia(2, 0x81);
  ASSERT_TRUE(m.pia->StartRecording(scratch.Path("b.pia"), 2));
  m.Run(7);
  m.pia->Reset();
  EXPECT_FALSE(m.pia->GetRecording(2));
  EXPECT_EQ(FileLines(scratch.Read("b.pia")),
            (std::vector<std::string>{"#Px7-Px0  Cx1 Cx2     Zeit", "10000001   -   -         7"}));
}

// In set/reset mode a data read goes through the control register as it clears the flags,
// and so records a line even when they are clear already.
TEST(PiaSignals, DataReadsInSetResetModeRecordALineEachWithTheFlagsClear) {
  TScratchFolder scratch;
  TSignalBoard m;
  m.Pia(1, 0x3C);  // CA2 high, DRA selected
  ASSERT_TRUE(m.pia->StartRecording(scratch.Path("a.pia"), 1));
  for (int cycles : {5, 6, 7}) {
    m.Run(std::uint64_t(cycles));
    ASSERT_EQ(m.pia->GetRegCRA() & (PIAControl::IRQ1Flag | PIAControl::IRQ2Flag), 0);
    m.decoder->GetValue(0xF000, false);
  }
  m.Run(8);
  EXPECT_TRUE(m.pia->StopReadingAndRecording(1));
  EXPECT_EQ(FileLines(scratch.Read("a.pia")),
            (std::vector<std::string>{"#Px7-Px0  Cx1 Cx2     Zeit", "--------   -   1         5",
                                      "--------   -   1         6", "--------   -   1         7",
                                      "--------   -   1         8"}));
}

TEST(PiaSignals, ReplayDrivesTheSwitchesLineByLine) {
  TScratchFolder scratch;
  TSignalBoard m;
  TParallelPortState& a = m.pia->GetPortState(1);
  scratch.Write("in.pia",
                "  #Px7-Px0  Cx1 Cx2     Zeit\r\n"
                "10-1--0-   -   1         5\n"
                "--------   1   -         0\r"
                "-------1   -   0         2\r\n");
  a.SetInputSwitches(0x4E);
  a.SetCX1Switch(true);
  ASSERT_TRUE(m.pia->StartReading(scratch.Path("in.pia"), 1));
  EXPECT_FALSE(m.pia->StartRecording(scratch.Path("x.pia"), 1));
  m.Run(1);
  EXPECT_EQ(a.GetInputSwitches(), 0x9C);
  EXPECT_TRUE(a.GetCX1Switch());
  EXPECT_TRUE(a.GetCX2Switch());
  // Time 5 holds for six cycles; the line with time 0 comes with the next one.
  m.Run(5);
  EXPECT_EQ(a.GetInputSwitches(), 0x9C);
  m.Run(1);
  EXPECT_EQ(a.GetInputSwitches(), 0x9D);
  EXPECT_FALSE(a.GetCX2Switch());
  EXPECT_TRUE(m.pia->GetReading(1));
  m.Run(3);
  EXPECT_FALSE(m.pia->GetReading(1));
  EXPECT_GE(m.windows.Port[1]->Stops, 1);
  // A second replay starts from the first line again.
  ASSERT_TRUE(m.pia->StartReading(scratch.Path("in.pia"), 1));
  a.SetInputSwitches(0);
  m.Run(1);
  EXPECT_EQ(a.GetInputSwitches(), 0x90);
}

TEST(PiaSignals, RecordedPortReplaysAsThePartner) {
  TScratchFolder scratch;
  TSignalBoard sender, receiver;
  sender.Pia(0, 0xFF);
  sender.Pia(1, 0x3C);  // CA2 output, set/reset, high
  ASSERT_TRUE(sender.pia->StartRecording(scratch.Path("p.pia"), 1));
  std::vector<std::uint8_t> values{0x12, 0x34, 0xFE, 0x00};
  for (std::uint8_t v : values) {
    sender.Pia(0, v);
    sender.Run(50);
  }
  sender.Pia(1, 0x34);
  sender.Run(5);
  ASSERT_TRUE(sender.pia->StopReadingAndRecording(1));

  ASSERT_TRUE(receiver.pia->StartReading(scratch.Path("p.pia"), 2));
  TParallelPortState& b = receiver.pia->GetPortState(2);
  std::vector<std::uint8_t> seen;
  for (int cycle = 0; cycle < 400 && receiver.pia->GetReading(2); ++cycle) {
    receiver.Run(1);
    if (seen.empty() || seen.back() != b.GetInputSwitches()) seen.push_back(b.GetInputSwitches());
  }
  // The first line lasted no cycle and comes with the second.
  EXPECT_EQ(seen, (std::vector<std::uint8_t>{0x12, 0x34, 0xFE, 0x00}));
  EXPECT_FALSE(b.GetCX2Switch());
}

// Random lines, random strobe handshakes and random chunks: the state after every chunk is
// the state a cycle-by-cycle run has at the same cycle.
TEST(PiaSignals, ChunkedRunsReplayAndRecordAsCycleByCycle) {
  std::mt19937 random(1234);
  for (int round = 0; round < 10; ++round) {
    TScratchFolder scratch;
    std::string text = "#Px7-Px0  Cx1 Cx2     Zeit\r\n";
    for (int i = 0; i < 60; ++i) {
      std::string line;
      for (int k = 0; k < 8; ++k) line += "01-"[random() % 3];
      line += "   ";
      line += "01-"[random() % 3];
      line += "   ";
      line += "01-"[random() % 3];
      const unsigned time = random() % 4 == 0 ? 0 : random() % 40;
      char field[11];
      std::snprintf(field, sizeof field, "%10u", time);
      text += line + field + "\r\n";
    }
    scratch.Write("in.pia", text);
    struct TEvent {
      std::uint64_t At;
      int What;
      std::uint8_t Value;
    };
    std::vector<TEvent> events;
    std::uint64_t at = 0;
    for (int i = 0; i < 80; ++i) {
      at += 1 + random() % 60;
      events.push_back({at, int(random() % 3), std::uint8_t(random())});
    }
    auto run = [&](bool chunked, const std::string& recording) {
      TSignalBoard m;
      // Port A: handshake strobe on CA2, CA1 on the replayed CX1 switch; port B records.
      m.Pia(1, 0x26);
      m.Pia(2, 0xF0);
      m.Pia(3, 0x3C);
      EXPECT_TRUE(m.pia->StartReading(scratch.Path("in.pia"), 1));
      EXPECT_TRUE(m.pia->StartRecording(scratch.Path(recording), 2));
      std::vector<int> states;
      std::mt19937 chunks(round);
      std::uint64_t now = 0;
      for (const TEvent& e : events) {
        RunTo(now, e.At, chunked, chunks, [&](std::uint8_t n) { m.pia->Run(n); });
        states.push_back(m.pia->GetPortState(1).GetInputSwitches() << 8 |
                         m.pia->GetPortState(1).GetCX2Led() << 1 | m.pia->GetRegCRA() >> 7);
        switch (e.What) {
          case 0: m.decoder->GetValue(0xF000, false); break;  // strobe low, CA1 flag cleared
          case 1: m.Pia(2, e.Value); break;
          default: m.Pia(3, e.Value & 0x08 ? 0x3C : 0x34); break;
        }
      }
      m.pia->StopReadingAndRecording(2);
      return states;
    };
    EXPECT_EQ(run(true, "chunked.pia"), run(false, "single.pia"));
    EXPECT_EQ(scratch.Read("chunked.pia"), scratch.Read("single.pia"));
  }
}

// The lines of a recording as the file holds them, without the header.
TSignalLines ReadBack(const std::string& text, const TSignalFormat& format) {
  TSignalLines lines;
  EXPECT_TRUE(ProcessInputFile(SplitSignalText(text), format, lines));
  return lines;
}

TEST(AciaSignals, RecordingWritesALineAtEveryLevelChange) {
  TScratchFolder scratch;
  TSignalBoard m;
  m.Acia(3, 0x1E);
  m.Acia(2, 0x0B);
  const std::uint64_t start = m.acia->GetCycleCount();
  ASSERT_TRUE(m.acia->StartRecording(scratch.Path("tx.sia")));
  m.Acia(0, 0x41);
  m.Run(1200, 7);
  ASSERT_TRUE(m.acia->StopReadingAndRecording());
  const std::string text = scratch.Read("tx.sia");
  const std::vector<std::string> raw = FileLines(text);
  ASSERT_GT(raw.size(), 100u);
  EXPECT_EQ(raw[0], "TxD RxC DTR RTS      Zeit");
  EXPECT_EQ(raw[1].size(), 39u);
  const TSignalLines lines = ReadBack(text, SerialSignalFormat);
  // The first cycle writes the first line; every line changes a level and says when.
  EXPECT_EQ(lines[0].Time, 1u);
  std::uint64_t elapsed = 0;
  std::string txd;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    elapsed += lines[i].Time;
    // The running count is the cycle count at the line.
    EXPECT_EQ(raw[i + 1].substr(26, 3), " # ");
    EXPECT_EQ(std::stoull(raw[i + 1].substr(29)), start + elapsed) << i;
    EXPECT_EQ(std::string(lines[i].Levels.data() + 2, 2), "00") << i;
    if (i > 0) {
      EXPECT_NE(std::string(lines[i].Levels.data(), 4), std::string(lines[i - 1].Levels.data(), 4))
          << i;
    }
    if (txd.empty() || txd.back() != lines[i].Levels[0]) txd += lines[i].Levels[0];
  }
  // Start bit, 1000 0010 LSB first, stop bit.
  EXPECT_EQ(txd, "010101");
  // Sixteen receive-clock edges per bit, both levels recorded.
  EXPECT_GT(lines.size(), 150u);

  // A second recording starts with a line again.
  ASSERT_TRUE(m.acia->StartRecording(scratch.Path("again.sia")));
  m.Run(5);
  EXPECT_EQ(m.acia->GetRecordedSignalLines(), 1u);
  m.acia->Reset();
  EXPECT_FALSE(m.acia->GetRecording());
  EXPECT_EQ(ReadBack(scratch.Read("again.sia"), SerialSignalFormat).size(), 1u);
}

// What the receiver of a replaying machine gets from a recording of another's transmitter.
struct TSerialPartner {
  std::uint8_t COM, CON;
  std::vector<std::uint8_t> Bytes;
};

TEST(AciaSignals, RecordedTransmitterReplaysIntoAnotherReceiver) {
  const TSerialPartner cases[] = {
      {0x0B, 0x1E, {0x41}},  // 9600 8N1
      {0x0B, 0x1E, {0x00, 0xFF, 0xA5, 0x5A}},
      {0x6B, 0xAF, {0x41, 0x3C}},  // 19200, 7 bits, even parity, 2 stop bits
      {0x0B, 0x16, {0x81}},        // 300 baud
  };
  for (const TSerialPartner& c : cases) {
    SCOPED_TRACE(int(c.CON));
    TScratchFolder scratch;
    TSignalBoard sender, receiver;
    sender.Acia(3, c.CON);
    sender.Acia(2, c.COM);
    ASSERT_TRUE(sender.acia->StartRecording(scratch.Path("tx.sia")));
    sender.Run(100);
    auto transmitterFree = [&] { return sender.decoder->GetValue(0xF009, true) & 0x10; };
    for (std::uint8_t byte : c.Bytes) {
      for (int i = 0; i < 1000000 && !transmitterFree(); ++i) sender.Run(13, 13);
      sender.Acia(0, byte);
    }
    // Until the last character is out, and a little more.
    sender.Run(1);
    for (int i = 0; i < 1000000 && sender.acia->GetTransmitting(); ++i) sender.Run(13, 13);
    sender.Run(300);
    ASSERT_TRUE(sender.acia->StopReadingAndRecording());

    receiver.Acia(3, c.CON);
    receiver.Acia(2, c.COM);
    ASSERT_TRUE(receiver.acia->StartReading(scratch.Path("tx.sia")));
    std::vector<std::uint8_t> received;
    for (int i = 0; i < 10000000 && receiver.acia->GetReading(); ++i) {
      receiver.Run(7, 7);
      const std::uint8_t sr = receiver.decoder->GetValue(0xF009, false);
      if (sr & 0x08) {
        EXPECT_EQ(sr & 0x07, 0) << "errors";
        received.push_back(receiver.decoder->GetValue(0xF008, false));
      }
    }
    EXPECT_EQ(received, c.Bytes);
  }
}

TEST(AciaSignals, ReplayStartsFromTheIdleLevelsAndHoldsEachLineAsRecorded) {
  TScratchFolder scratch;
  TSignalBoard m;
  scratch.Write("in.sia",
                "TxD RxC DTR RTS      Zeit\r\n"
                "0   1   1   1           10 #          0\r\n"
                "1   -   -   0            4 #          0\r\n"
                "-   0   0   -            0 #          0\r\n"
                "0   0   0   0            3 #          0\r\n");
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    m.acia->GetCTSSwitch().SetChecked(true);
    ASSERT_TRUE(m.acia->StartReading(scratch.Path("in.sia")));
    // The first ten cycles show the idle levels, the first line's four the next.
    m.Run(10, 1);
    EXPECT_EQ(m.acia->GetRxDLevel(), 1);
    EXPECT_FALSE(m.acia->GetDSRSwitch().GetChecked());
    m.Run(1, 1);
    EXPECT_EQ(m.acia->GetRxDLevel(), 0);
    EXPECT_FALSE(m.acia->GetCTSSwitch().GetChecked());
    m.Run(3, 1);
    EXPECT_EQ(m.acia->GetRxDLevel(), 0);
    // The second line, then at once the third: DSR on, CTS on.
    m.Run(1, 1);
    EXPECT_EQ(m.acia->GetRxDLevel(), 1);
    EXPECT_TRUE(m.acia->GetDSRSwitch().GetChecked());
    EXPECT_TRUE(m.acia->GetCTSSwitch().GetChecked());
    // The last line's levels are never applied: the replay ends when it is due.
    m.Run(2, 1);
    EXPECT_TRUE(m.acia->GetReading());
    m.Run(1, 1);
    EXPECT_FALSE(m.acia->GetReading());
    EXPECT_EQ(m.acia->GetRxDLevel(), 1);
  }
}

// Random writes at random cycles, run in random chunks and cycle by cycle: the same lines.
TEST(AciaSignals, ChunkedRunsRecordAsCycleByCycle) {
  std::mt19937 random(99);
  for (int round = 0; round < 6; ++round) {
    struct TEvent {
      std::uint64_t At;
      unsigned Offset;
      std::uint8_t Value;
    };
    std::vector<TEvent> events;
    std::uint64_t at = 1;
    for (int i = 0; i < 40; ++i) {
      at += random() % 800;
      const unsigned what = random() % 6;
      std::uint8_t value = std::uint8_t(random());
      const unsigned offset = what < 3 ? 0 : what == 3 ? 2 : what == 4 ? 3 : 1;
      if (offset == 3) value = std::uint8_t((value & 0xE0) | (0x0C + random() % 4));
      events.push_back({at, offset, value});
    }
    auto run = [&](bool chunked) {
      TScratchFolder scratch;
      TSignalBoard m;
      m.Acia(3, 0x1F);
      m.Acia(2, 0x0B);
      EXPECT_TRUE(m.acia->StartRecording(scratch.Path("r.sia")));
      std::mt19937 chunks(round);
      std::uint64_t now = 0;
      for (const TEvent& e : events) {
        RunTo(now, e.At, chunked, chunks, [&](std::uint8_t n) { m.acia->Run(n); });
        if (e.Offset == 1)
          m.acia->GetCTSSwitch().SetChecked(e.Value & 1);
        else
          m.Acia(e.Offset, e.Value);
      }
      m.acia->Run(200);
      m.acia->StopReadingAndRecording();
      return scratch.Read("r.sia");
    };
    const std::string single = run(false);
    EXPECT_GT(FileLines(single).size(), 100u);
    EXPECT_EQ(run(true), single);
  }
}

TEST(AciaSignals, ChunkedRunsReplayAsCycleByCycle) {
  std::mt19937 random(7);
  TScratchFolder scratch;
  std::string text = "TxD RxC DTR RTS      Zeit\r\n";
  for (int i = 0; i < 400; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%c   %c   %c   %c   %10u # %10u\r\n", "01"[random() % 2],
                  "01-"[random() % 3], "01-"[random() % 3], "01-"[random() % 3],
                  unsigned(random() % 5 == 0 ? 0 : random() % 120), 0u);
    text += line;
  }
  scratch.Write("in.sia", text);
  auto run = [&](bool chunked) {
    TSignalBoard m;
    m.Acia(3, 0x1F);
    m.Acia(2, 0x09);
    EXPECT_TRUE(m.acia->StartReading(scratch.Path("in.sia")));
    std::vector<int> seen;
    std::mt19937 chunks(3);
    std::uint64_t now = 0;
    for (std::uint64_t stop = 97; stop < 30000; stop += 97) {
      RunTo(now, stop, chunked, chunks, [&](std::uint8_t n) { m.acia->Run(n); });
      seen.push_back(m.acia->GetRxDLevel() | m.acia->GetDSRSwitch().GetChecked() << 1 |
                     m.acia->GetCTSSwitch().GetChecked() << 2 | m.acia->PeekSR() << 3 |
                     m.acia->PeekRDR() << 11);
      if (now % 291 == 0) m.decoder->GetValue(0xF008, false);
    }
    return seen;
  };
  EXPECT_EQ(run(true), run(false));
}

}  // namespace
