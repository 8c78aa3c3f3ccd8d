#include <gtest/gtest.h>

#include <QImage>

#include "ALed.h"
#include "LampState.h"

namespace {

QColor At(const QImage& image, int x, int y) { return QColor(image.pixel(x, y)); }
QColor Centre(TALed& led) { return At(led.grab().toImage(), led.width() / 2, led.height() / 2); }

const QColor Lime(0, 255, 0), Silver(192, 192, 192), Red(255, 0, 0), Blue(0, 0, 255);

TEST(ALed, EveryStyleHasItsSizeAndOneLensAroundTheCentre) {
  struct TCase {
    TLEDStyle Style;
    QSize Size;
  };
  const TCase cases[] = {{LEDSmall, {16, 16}},    {LEDLarge, {22, 22}},
                         {LEDSqSmall, {16, 16}},  {LEDSqLarge, {22, 22}},
                         {LEDVertical, {14, 22}}, {LEDHorizontal, {22, 14}}};
  for (const TCase& c : cases) {
    TALed led;
    led.SetBlink(false);
    led.SetLEDStyle(c.Style == LEDSmall ? LEDLarge : LEDSmall);
    led.resize(50, 50);
    led.SetLEDStyle(c.Style);
    ASSERT_EQ(led.size(), c.Size) << c.Style;
    led.SetTrueColor(Red);
    led.SetValue(true);
    const QImage lit = led.grab().toImage();
    led.SetValue(false);
    const QImage unlit = led.grab().toImage();
    int lens = 0;
    for (int y = 0; y < lit.height(); ++y)
      for (int x = 0; x < lit.width(); ++x) {
        const bool inLens = At(lit, x, y) == Red;
        lens += inLens;
        // Only the lens changes with the state; the tile keeps its edges and ring.
        if (inLens)
          EXPECT_EQ(At(unlit, x, y), Silver) << c.Style << " " << x << "," << y;
        else
          EXPECT_EQ(At(unlit, x, y), At(lit, x, y)) << c.Style << " " << x << "," << y;
      }
    EXPECT_GT(lens, 12) << c.Style;
    EXPECT_EQ(At(lit, c.Size.width() / 2, c.Size.height() / 2), Red) << c.Style;
    EXPECT_EQ(At(lit, 0, 0), QColor(255, 255, 255)) << c.Style;
    EXPECT_EQ(At(lit, c.Size.width() - 1, c.Size.height() - 1), QColor(128, 128, 128)) << c.Style;
    EXPECT_EQ(At(lit, 1, 1), Silver) << c.Style;
  }
}

TEST(ALed, SteadyLampFollowsItsValueAndColours) {
  TALed led;
  led.SetBlink(false);
  EXPECT_EQ(Centre(led), Silver);
  led.SetValue(true);
  EXPECT_EQ(Centre(led), Lime);
  EXPECT_EQ(led.GetLedTimer(), nullptr);
  led.SetTrueColor(Blue);
  EXPECT_EQ(Centre(led), Blue);
  led.SetValue(false);
  led.SetFalseColor(Red);
  EXPECT_EQ(Centre(led), Red);
}

TEST(ALed, BlinkingStartsLitSwapsEveryTickAndStopsOnTheValuesPicture) {
  TALed led;
  int ticks = 0;
  led.OnTimer = [&](TALed* sender) { ticks += sender == &led; };
  led.SetInterval(250);
  led.SetValue(true);
  TIntervalTimer* timer = led.GetLedTimer();
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->GetInterval(), 250u);
  EXPECT_EQ(Centre(led), Lime);
  timer->Fire();
  EXPECT_EQ(Centre(led), Silver);
  led.SetInterval(100);  // the running timer takes it; the picture stays
  EXPECT_EQ(timer->GetInterval(), 100u);
  EXPECT_TRUE(led.GetShownUnlit());
  // Equal value: the timer and the picture stay as they are.
  led.SetValue(true);
  EXPECT_EQ(led.GetLedTimer(), timer);
  EXPECT_TRUE(led.GetShownUnlit());
  // A colour change restarts the blink lit.
  led.SetTrueColor(Red);
  ASSERT_NE(led.GetLedTimer(), nullptr);
  EXPECT_EQ(Centre(led), Red);
  led.GetLedTimer()->Fire();
  led.GetLedTimer()->Fire();
  EXPECT_EQ(Centre(led), Red);
  EXPECT_EQ(ticks, 3);
  led.GetLedTimer()->Fire();
  led.SetBlink(false);
  EXPECT_EQ(led.GetLedTimer(), nullptr);
  EXPECT_EQ(Centre(led), Red);
  led.SetBlink(true);
  ASSERT_NE(led.GetLedTimer(), nullptr);
  led.SetValue(false);
  EXPECT_EQ(led.GetLedTimer(), nullptr);
  EXPECT_EQ(Centre(led), Silver);
}

TEST(ALed, FollowsALampUntilLetGo) {
  TLampState lamp;
  lamp.ChangeValue(true);
  {
    TALed led;
    led.SetBlink(false);
    led.SetLamp(&lamp);
    EXPECT_TRUE(led.GetValue());
    lamp.ChangeValue(false);
    EXPECT_FALSE(led.GetValue());
  }
  lamp.ChangeValue(true);  // the destroyed LED let the lamp go
  EXPECT_FALSE(static_cast<bool>(lamp.OnViewChanged));
}

}  // namespace
