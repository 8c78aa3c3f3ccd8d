#include <gtest/gtest.h>

#include <QImage>
#include <QPalette>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "KeybBtn.h"

namespace {

struct KeyboardButton : ::testing::Test {
  TKeypadState state;
  TKeyboardButton key;
  std::vector<std::string> events;

  void SetUp() override {
    key.SetKeypadKey(&state, TKeypadKey::Data7);
    state.OnChanged = [this] {
      events.push_back(state.GetValue() == TKeypadKeySet{}.set(int(TKeypadKey::Data7)) ? "down"
                       : state.GetValue().none()                                       ? "up"
                                                                                       : "?");
    };
  }
  void Click(Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mousePress(&key, Qt::LeftButton, modifiers, QPoint(12, 12));
    pressed.push_back(key.GetButtonDown());
    QTest::mouseRelease(&key, Qt::LeftButton, modifiers, QPoint(12, 12));
    released.push_back(key.GetButtonDown());
  }
  std::vector<bool> pressed, released;
};

TEST_F(KeyboardButton, SetButtonDownFiresItsEventOnce) {
  EXPECT_EQ(key.size(), QSize(25, 25));
  key.SetButtonDown(true);
  key.SetButtonDown(true);
  EXPECT_TRUE(key.GetButtonDown());
  EXPECT_EQ(events, std::vector<std::string>{"down"});
  key.SetButtonDown(false);
  EXPECT_FALSE(key.GetButtonDown());
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));

  key.setEnabled(false);
  key.SetButtonDown(true);
  Click();
  EXPECT_FALSE(key.GetButtonDown());
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(KeyboardButton, ShiftClickLatchesUntilTheNextClickIsReleased) {
  Click();
  Click(Qt::ShiftModifier);
  EXPECT_TRUE(key.GetButtonDown());
  Click();
  Click(Qt::ShiftModifier);
  Click(Qt::ShiftModifier);  // on a down key Shift latches nothing
  EXPECT_EQ(pressed, (std::vector<bool>{true, true, true, true, true}));
  EXPECT_EQ(released, (std::vector<bool>{false, true, false, true, false}));
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "down", "up", "down", "up"}));
  EXPECT_FALSE(key.GetButtonDown());
}

// A key set in the state, not by the mouse (the PC keyboard does that), shows on its button only.
TEST(KeypadView, AKeySetInTheStateShowsOnItsButton) {
  TKeypadState state;
  TKeyboardButton five, six;
  five.SetKeypadKey(&state, TKeypadKey::Data5);
  six.SetKeypadKey(&state, TKeypadKey::Data6);
  TKeyboardButton* const buttons[] = {&five, &six};
  TKeypadView view;
  view.Bind(&state, buttons);
  const QImage up = five.grab().toImage();
  state.SetKeyDown(TKeypadKey::Data5, true);
  EXPECT_TRUE(five.GetButtonDown());
  EXPECT_NE(five.grab().toImage(), up);
  EXPECT_EQ(six.grab().toImage(), up);
  state.SetKeyDown(TKeypadKey::Data5, false);
  EXPECT_EQ(five.grab().toImage(), up);
}

TEST(KeyboardButtonPaint, EdgesAndFaceFollowTheState) {
  TKeyboardButton key;
  QPalette pal;
  pal.setColor(QPalette::Light, QColor(255, 255, 255));
  pal.setColor(QPalette::Midlight, QColor(220, 220, 220));
  pal.setColor(QPalette::Dark, QColor(128, 128, 128));
  pal.setColor(QPalette::Shadow, QColor(0, 0, 0));
  pal.setColor(QPalette::Button, QColor(240, 240, 240));
  pal.setColor(QPalette::ButtonText, QColor(0, 0, 255));
  key.setPalette(pal);
  EXPECT_EQ(key.GetColor(), QColor(240, 240, 240));  // clBtnFace until set
  const QColor face(0, 128, 128);
  key.SetColor(face);
  key.SetCaption("8");
  QFont font = key.font();
  font.setPixelSize(15);
  font.setBold(true);
  key.setFont(font);

  const QImage up = key.grab().toImage();
  key.SetButtonDown(true);
  const QImage down = key.grab().toImage();
  ASSERT_EQ(up.size(), QSize(25, 25));
  auto at = [](const QImage& image, int x, int y) { return QColor(image.pixel(x, y)); };

  struct TPixel {
    int X, Y;
    QColor Up, Down;
  };
  const TPixel pixels[] = {
      {0, 0, pal.color(QPalette::Light), pal.color(QPalette::Shadow)},
      {0, 23, pal.color(QPalette::Light), pal.color(QPalette::Shadow)},
      {24, 0, pal.color(QPalette::Shadow), pal.color(QPalette::Light)},
      {24, 24, pal.color(QPalette::Shadow), pal.color(QPalette::Light)},
      {23, 12, pal.color(QPalette::Dark), face},
      {12, 23, pal.color(QPalette::Dark), face},
      {1, 12, face, pal.color(QPalette::Dark)},
      {12, 1, face, pal.color(QPalette::Dark)},
      {1, 1, face, pal.color(QPalette::Dark)},
      {2, 2, face, face},
      {22, 22, face, face},
  };
  for (const TPixel& p : pixels) {
    EXPECT_EQ(at(up, p.X, p.Y), p.Up) << p.X << "," << p.Y;
    EXPECT_EQ(at(down, p.X, p.Y), p.Down) << p.X << "," << p.Y;
  }

  // The caption is drawn, and a pressed key shows it one pixel down and right.
  int captionPixels = 0;
  for (int y = 1; y < 23; ++y)
    for (int x = 1; x < 23; ++x) {
      if (at(up, x, y) != face) ++captionPixels;
      EXPECT_EQ(at(up, x, y), at(down, x + 1, y + 1)) << x << "," << y;
    }
  EXPECT_GT(captionPixels, 10);
}

}  // namespace
