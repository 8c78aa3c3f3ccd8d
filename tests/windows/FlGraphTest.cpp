#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "FlGraph.h"
#include "FlScaledGraph.h"
#include "FlTxDGraph.h"
#include "SignalTrace.h"

namespace {

QColor At(const QImage& image, int x, int y) { return QColor(image.pixel(x, y)); }
bool Ink(const QImage& image, int x, int y) { return At(image, x, y) == QColor(0, 0, 0); }
// Text is drawn smoothed: any dark pixel counts.
bool Dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

void Feed(TSignalTrace& trace, std::uint16_t word, std::uint32_t samples) {
  trace.SetValue(word);
  trace.Sample(samples);
}

// Level 1 for 50 samples, 0 for 30, then 1 for 20 (the newest).
struct Graph : ::testing::Test {
  TSignalTrace trace;
  TFloatingGraph graph;
  void SetUp() override {
    Feed(trace, 1, 50);
    Feed(trace, 0, 30);
    Feed(trace, 1, 20);
    graph.SetTrace(&trace);
  }
};

TEST_F(Graph, NewestHistoryScrollsInFromTheRightAtTheGivenZoom) {
  struct TCase {
    std::uint16_t Mul, Div;
    int Edge1, Edge2, End;  // edges between the runs; the oldest run ends left of End
  };
  // A 340 x 40 graph: high line at y 3, low line at y 35.
  const TCase cases[] = {{1, 1, 319, 289, 239}, {2, 1, 299, 239, 139}, {1, 2, 329, 314, 289}};
  for (const TCase& c : cases) {
    graph.Clear();
    ASSERT_TRUE(graph.DrawValue(c.Mul, c.Div));
    const QImage image = graph.grab().toImage();
    const auto where = [&](int x, int y) {
      return testing::Message() << c.Mul << ":" << c.Div << " " << x << "," << y;
    };
    for (int x : {339, c.Edge1 + 1, c.Edge1, c.Edge2, c.End + 1})
      EXPECT_TRUE(Ink(image, x, 3)) << where(x, 3);
    for (int x : {c.Edge1 - 1, c.Edge2 + 1, c.End}) EXPECT_FALSE(Ink(image, x, 3)) << where(x, 3);
    for (int x : {c.Edge1, c.Edge2 + 1, c.Edge2}) EXPECT_TRUE(Ink(image, x, 35)) << where(x, 35);
    for (int x : {c.Edge1 + 1, c.Edge2 - 1, 339}) EXPECT_FALSE(Ink(image, x, 35)) << where(x, 35);
    for (int x : {c.Edge1, c.Edge2}) EXPECT_TRUE(Ink(image, x, 20)) << where(x, 20);
    EXPECT_FALSE(Ink(image, c.End, 20)) << where(c.End, 20);  // no edge left of the oldest run
  }
  graph.SetInverted(true);
  graph.Clear();
  graph.DrawValue(1, 1);
  const QImage inverted = graph.grab().toImage();
  EXPECT_TRUE(Ink(inverted, 339, 35));
  EXPECT_FALSE(Ink(inverted, 339, 3));
}

TEST_F(Graph, RedrawsOnlyWhenMoreThanDelaySamplesArrived) {
  graph.SetDelay(3);
  EXPECT_TRUE(graph.DrawValue(1, 1));  // a fresh picture always
  std::vector<bool> redrawn;
  for (int i = 0; i < 8; ++i) {
    trace.Sample();
    redrawn.push_back(graph.DrawValue(1, 1));
  }
  EXPECT_EQ(redrawn, (std::vector<bool>{false, false, false, true, false, false, false, true}));
  trace.Sample(9);
  graph.setEnabled(false);
  EXPECT_FALSE(graph.DrawValue(1, 1));
}

TEST_F(Graph, ReviewEndsAtTheGivenSampleAndLabelsTheSegments) {
  graph.SetShowCycles(false);
  graph.DrawValue(1, 1);
  const QImage newest = graph.grab().toImage();
  graph.DrawSavedValues(0x7FFFFFFF, 1, 1);
  EXPECT_EQ(graph.grab().toImage(), newest);
  graph.DrawSavedValues(0, 1, 1);
  const QImage empty = graph.grab().toImage();
  for (int x = 0; x < 340; x += 7) EXPECT_FALSE(Ink(empty, x, 3) || Ink(empty, x, 35)) << x;

  // Sample 90 lies in the newest run, 10 samples before its end: at 4:1 its segment is 40
  // pixels, the 30-sample run 120 pixels wide.
  graph.DrawSavedValues(90, 4, 1);
  const QImage review = graph.grab().toImage();
  EXPECT_TRUE(Ink(review, 339, 3));
  EXPECT_TRUE(Ink(review, 299, 20));
  EXPECT_TRUE(Ink(review, 179, 20));
  EXPECT_FALSE(Ink(review, 178, 20));
  const auto textInk = [](const QImage& image, int from, int to) {
    int ink = 0;
    for (int y = 8; y < 32; ++y)
      for (int x = from; x < to; ++x) ink += Dark(image, x, y);
    return ink;
  };
  EXPECT_EQ(textInk(review, 181, 298), 0);
  graph.SetShowCycles(true);
  graph.DrawSavedValues(90, 4, 1);
  const QImage labelled = graph.grab().toImage();
  EXPECT_GT(textInk(labelled, 181, 298), 10);  // "80->" at the right end of the low run
  EXPECT_GT(textInk(labelled, 301, 338), 10);  // "90->" in the start run
}

TEST_F(Graph, HugeRunIsClippedNotWrapped) {
  // 2^20 samples at 4096:1 would wrap to width 0 in 32 bits.
  Feed(trace, 0, 1u << 20);
  graph.DrawValue(4096, 1);
  const QImage image = graph.grab().toImage();
  EXPECT_TRUE(Ink(image, 0 + 1, 35));
  EXPECT_TRUE(Ink(image, 339, 35));
  EXPECT_FALSE(Ink(image, 339, 20));
}

TEST(ScaledGraph, LabelsSitInTheMarginAndTheTraceStopsAtIt) {
  TFloatingScaledGraph graph;
  graph.SetTopText("+12 V");
  EXPECT_EQ(graph.GetTopText(), "+12 V");
  graph.SetBottomText("-5 V");
  EXPECT_EQ(graph.GetBottomText(), " -5 V");
  graph.SetBottomText("1234567");
  EXPECT_EQ(graph.GetBottomText(), "34567");
  TSignalTrace trace;
  Feed(trace, 1, 10);
  Feed(trace, 0, 1000);
  graph.SetTrace(&trace);
  graph.DrawValue(1, 1);
  const QImage image = graph.grab().toImage();
  const QColor face = graph.palette().color(QPalette::Button);
  EXPECT_EQ(At(image, 47 - 1, 20), face);
  EXPECT_TRUE(Ink(image, 49, 35));
  EXPECT_FALSE(Ink(image, 48, 35));  // clipped, no edge at the margin
  EXPECT_FALSE(Ink(image, 48, 20));
  int ink = 0;
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 46; ++x) ink += Dark(image, x, y);
  EXPECT_GT(ink, 10);
}

// A frame of $C1 with no parity: start bit, data bits 1 0 0 0 0 0 1 1 (LSB first), stop bit.
struct TxDGraph : ::testing::Test {
  TSignalTrace trace;
  TFloatingTxDGraph graph;
  void SetUp() override {
    graph.resize(400, 100);
    Feed(trace, 0xC1 * 64 + 0x22, 30);
    for (int bit = 0; bit < 8; ++bit) Feed(trace, (0xC1 >> bit) & 1, 30);
    Feed(trace, 8 | 1, 30);
    graph.SetTrace(&trace);
  }
  // The "Bit:" and "Hex:" cells, newest first, at x 369, 339, ... 99.
  static QImage Cell(const QImage& image, int cell, int row) {
    return image.copy(QRect(369 - 30 * cell, row, 30, 12));
  }
};

TEST_F(TxDGraph, NamesEveryBitAndShowsTheCharacterUnderTheStartBit) {
  ASSERT_TRUE(graph.DrawValue(1, 1));
  const QImage image = graph.grab().toImage();
  const int bitRow = 76, hexRow = 88;
  // Cells: 0 stop, 1-2 bits 7-6 ("1"), 3-7 bits 5-1 ("0"), 8 bit 0 ("1"), 9 start.
  const QImage one = Cell(image, 1, bitRow), zero = Cell(image, 3, bitRow);
  EXPECT_NE(one, zero);
  EXPECT_EQ(Cell(image, 2, bitRow), one);
  EXPECT_EQ(Cell(image, 8, bitRow), one);
  for (int cell = 4; cell <= 7; ++cell) EXPECT_EQ(Cell(image, cell, bitRow), zero) << cell;
  for (int cell : {0, 9}) {
    EXPECT_NE(Cell(image, cell, bitRow), one) << cell;
    EXPECT_NE(Cell(image, cell, bitRow), zero) << cell;
  }
  const QImage blank = Cell(image, 0, hexRow);
  for (int cell = 1; cell <= 8; ++cell) EXPECT_EQ(Cell(image, cell, hexRow), blank) << cell;
  EXPECT_NE(Cell(image, 9, hexRow), blank);

  // High line at y 6, low at 60; edges only where the level changes.
  EXPECT_TRUE(Ink(image, 380, 6));
  EXPECT_TRUE(Ink(image, 320, 6));
  EXPECT_TRUE(Ink(image, 200, 60));
  EXPECT_TRUE(Ink(image, 110, 60));
  EXPECT_FALSE(Ink(image, 369, 33));
  for (int x : {309, 159, 129}) EXPECT_TRUE(Ink(image, x, 33)) << x;
  EXPECT_FALSE(Ink(image, 99, 33));

  // A review of everything draws the same.
  graph.DrawSavedValues(0x7FFFFFFF, 1, 1);
  EXPECT_EQ(graph.grab().toImage(), image);
}

TEST_F(TxDGraph, ShortRunGetsNoCellAndClearLeavesOnlyTheRowLabels) {
  graph.DrawValue(1, 1);
  const QImage full = graph.grab().toImage();
  graph.Clear();
  const QImage cleared = graph.grab().toImage();
  Feed(trace, 1, 29);
  graph.DrawValue(1, 1);
  const QImage shortRun = graph.grab().toImage();
  // The 29 samples get no cell, so the cells stay where they were.
  for (int cell = 0; cell < 10; ++cell)
    EXPECT_EQ(Cell(shortRun, cell, 76), Cell(full, cell, 76)) << cell;
  for (int cell = 0; cell < 10; ++cell)
    EXPECT_EQ(Cell(cleared, cell, 76), Cell(cleared, 0, 76)) << cell;
  int ink = 0;
  for (int y = 76; y < 100; ++y)
    for (int x = 0; x < 40; ++x) ink += Dark(cleared, x, y);
  EXPECT_GT(ink, 20);  // "Bit:" and "Hex:"
}

// A plot area of zero or one pixel holds no trace: nothing is drawn, and nothing breaks.
TEST_F(Graph, TinyGraphsDrawNothing) {
  TFloatingScaledGraph scaled;
  TFloatingTxDGraph txd;
  scaled.SetTrace(&trace);
  txd.SetTrace(&trace);
  for (QSize size : {QSize(0, 0), QSize(1, 40), QSize(340, 1), QSize(48, 40), QSize(49, 40)}) {
    for (TFloatingGraph* g : std::initializer_list<TFloatingGraph*>{&graph, &scaled, &txd}) {
      g->resize(size);
      g->Clear();
      g->DrawValue(1, 1);
      g->DrawSavedValues(100, 4, 1);
      const QImage& picture = g->GetPicture();
      const int left = g == &graph ? 0 : 48;
      // The trace's ink would be foreground black inside the plot area.
      if (size.width() - left >= 2 && size.height() >= 2) continue;
      for (int x = left; x < picture.width(); ++x)
        for (int y = 0; y < picture.height(); ++y)
          ASSERT_FALSE(Ink(picture, x, y))
              << size.width() << "x" << size.height() << " at " << x << "," << y;
    }
  }
}

}  // namespace
