#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "AddrDecoder.h"
#include "SevenSegmFig.h"
#include "SevenSegmMod.h"

namespace {

QColor At(const QImage& image, int x, int y) { return QColor(image.pixel(x, y)); }

const QColor Off(0x38, 0, 0), On(0xFF, 0, 0), SlightOn(0x96, 0, 0), Black(0, 0, 0);

TEST(SevenSegmentFigure, TopSegmentIsTheHexagonOfItsGeometry) {
  TSevenSegmentFigure figure;
  ASSERT_EQ(figure.size(), QSize(50, 70));
  EXPECT_EQ(figure.GetValue(), 0xFFFF);
  figure.SetValue(0x0101);
  const QImage image = figure.grab().toImage();
  for (QPoint corner :
       {QPoint(6, 4), QPoint(12, 2), QPoint(24, 2), QPoint(32, 4), QPoint(24, 6), QPoint(12, 6)})
    EXPECT_EQ(At(image, corner.x(), corner.y()), On) << corner.x() << "," << corner.y();
  for (QPoint outside : {QPoint(5, 4), QPoint(33, 4), QPoint(18, 1), QPoint(18, 7), QPoint(8, 2)})
    EXPECT_EQ(At(image, outside.x(), outside.y()), Black) << outside.x() << "," << outside.y();
}

// Segment centres of a 50 x 70 digit, bit 0 to 7.
const QPoint Centres[8] = {{19, 4}, {34, 19}, {34, 49}, {19, 64},
                           {4, 49}, {4, 19},  {19, 34}, {44, 64}};

TEST(SevenSegmentFigure, DisplayBytesLightTheirSegmentsFullyOrDimly) {
  TComponent form(nullptr);
  auto* decoder = new TAddressDecoder(&form);
  auto* display = new TSevenSegmentModule(&form);
  display->SetAddressDecoder(decoder);
  form.LoadOwnedComponents();
  TSevenSegmentFigure s0;
  display->SetFigure(0, &s0);

  struct TCase {
    std::uint8_t First, Second;
    QColor Lit;
  };
  for (const TCase& c :
       {TCase{0x06, 0x06, On}, TCase{0x06, 0x00, SlightOn}, TCase{0x00, 0x86, SlightOn}}) {
    decoder->SetValue(0xF020, c.First);
    decoder->SetValue(0xF028, c.Second);
    display->GetRefreshTimer().Fire();
    const QImage image = s0.grab().toImage();
    EXPECT_EQ(At(image, 1, 1), Black);
    for (int bit = 0; bit < 8; ++bit) {
      const bool lit = ((c.First | c.Second) >> bit) & 1;
      EXPECT_EQ(At(image, Centres[bit].x(), Centres[bit].y()), lit ? c.Lit : Off)
          << "bytes " << int(c.First) << "/" << int(c.Second) << " bit " << bit;
    }
  }
}

class TCountingFigure : public TSevenSegmentFigure {
 public:
  int Paints = 0;

 protected:
  void paintEvent(QPaintEvent* event) override {
    ++Paints;
    TSevenSegmentFigure::paintEvent(event);
  }
};

TEST(SevenSegmentFigure, RepaintsOnlyForANewValueWhileEnabled) {
  TCountingFigure figure;
  figure.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&figure));
  QTest::qWait(20);
  const int paints = figure.Paints;
  figure.SetValue(0xFFFF);
  QTest::qWait(20);
  EXPECT_EQ(figure.Paints, paints);
  figure.SetValue(0x1234);
  QTest::qWait(20);
  EXPECT_GT(figure.Paints, paints);

  figure.setEnabled(false);
  figure.SetValue(0x0000);
  EXPECT_EQ(figure.GetValue(), 0x1234);
  figure.setEnabled(true);
  figure.SetColorOn(QColor(0, 255, 0));
  figure.SetValue(0x0101);
  EXPECT_EQ(At(figure.grab().toImage(), 19, 4), QColor(0, 255, 0));
}

}  // namespace
