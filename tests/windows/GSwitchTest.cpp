#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <string>
#include <vector>

#include "GSwitch.h"
#include "SwitchState.h"

namespace {

QColor At(const QImage& image, int x, int y) { return QColor(image.pixel(x, y)); }

const QColor Red(255, 0, 0), Maroon(128, 0, 0), Silver(192, 192, 192);

struct Switch : ::testing::Test {
  TSwitch sw;
  std::vector<std::string> events;

  void SetUp() override {
    const auto log = [this](const char* name) {
      return [this, name](TSwitch* sender) { events.push_back(sender == &sw ? name : "?"); };
    };
    sw.OnChanged = log("changed");
    sw.OnChecked = log("checked");
    sw.OnUnChecked = log("unchecked");
    sw.OnClick = log("click");
    sw.OnMouseDown = [this](TSwitch*, Qt::MouseButton button, Qt::KeyboardModifiers, int, int) {
      events.push_back(button == Qt::LeftButton ? "down" : "other down");
    };
    sw.show();
    QApplication::setActiveWindow(&sw);
    sw.grab();  // the hit test uses the geometry of the last drawing
  }
};

TEST_F(Switch, SetCheckedFiresChangedThenCheckedOnlyOnAChange) {
  EXPECT_EQ(sw.size(), QSize(24, 83));
  sw.SetChecked(false);
  EXPECT_TRUE(events.empty());
  sw.SetChecked(true);
  sw.SetChecked(true);
  sw.SetChecked(false);
  EXPECT_EQ(events, (std::vector<std::string>{"changed", "checked", "changed", "unchecked"}));
}

TEST_F(Switch, LeftPressOnTheLeverHalfToggles) {
  // Unchecked with CheckedTop: the flat field is below, the lever stands out above; the
  // boundary is y = h = 39.
  QTest::mousePress(&sw, Qt::RightButton, {}, QPoint(10, 10));
  QTest::mousePress(&sw, Qt::LeftButton, {}, QPoint(10, 60));
  EXPECT_FALSE(sw.GetChecked());
  EXPECT_TRUE(sw.hasFocus());
  QTest::mousePress(&sw, Qt::LeftButton, {}, QPoint(10, 38));
  EXPECT_TRUE(sw.GetChecked());
  sw.grab();
  QTest::mousePress(&sw, Qt::LeftButton, {}, QPoint(10, 39));
  EXPECT_TRUE(sw.GetChecked());
  QTest::mousePress(&sw, Qt::LeftButton, {}, QPoint(10, 40));
  EXPECT_FALSE(sw.GetChecked());
  EXPECT_EQ(events, (std::vector<std::string>{"other down", "down", "down", "changed", "checked",
                                              "down", "down", "changed", "unchecked"}));
}

TEST_F(Switch, SpaceOrEnterTogglesTheFocusedSwitchThenClicks) {
  sw.setFocus();
  QTest::keyClick(&sw, Qt::Key_A);
  EXPECT_TRUE(events.empty());
  QTest::keyClick(&sw, Qt::Key_Space);
  QTest::keyClick(&sw, Qt::Key_Return);
  EXPECT_FALSE(sw.GetChecked());
  EXPECT_EQ(events, (std::vector<std::string>{"changed", "checked", "click", "changed", "unchecked",
                                              "click"}));
}

TEST(SwitchPaint, FlatFieldAndLeverSwapHalvesWithTheState) {
  struct TCase {
    bool CheckedTop, Checked;
    bool FlatOnTop;
    QColor Flat;
  };
  const TCase cases[] = {{true, true, true, Red},
                         {true, false, false, Maroon},
                         {false, false, true, Maroon},
                         {false, true, false, Red}};
  for (const TCase& c : cases) {
    TSwitch sw;
    sw.SetCheckedTop(c.CheckedTop);
    sw.SetChecked(c.Checked);
    const QImage image = sw.grab().toImage();
    // Flat field spans x 2..16 over its half; the lever's head sits at the far end of the other.
    const int flatY = c.FlatOnTop ? 20 : 62, headY = c.FlatOnTop ? 78 : 4;
    EXPECT_EQ(At(image, 9, flatY - 12), c.Flat) << c.CheckedTop << c.Checked;
    EXPECT_EQ(At(image, 12, headY), Silver) << c.CheckedTop << c.Checked;
    EXPECT_EQ(At(image, 12, c.FlatOnTop ? 60 : 22), Maroon)
        << c.CheckedTop << c.Checked;  // lever face
    EXPECT_EQ(sw.GetText(), c.Checked ? "1" : "0");
    bool caption = false;
    for (int y = flatY - 10; y < flatY + 10; ++y)
      for (int x = 3; x < 16; ++x) caption |= qGray(image.pixel(x, y)) > qGray(c.Flat.rgb()) + 60;
    EXPECT_TRUE(caption) << c.CheckedTop << c.Checked;
  }
}

TEST(SwitchProperties, HeadHeightBelowTheInnerHeightOnly) {
  TSwitch sw;
  sw.SetHeadHeight(79);
  EXPECT_EQ(sw.GetHeadHeight(), 6);
  sw.SetHeadHeight(78);
  EXPECT_EQ(sw.GetHeadHeight(), 78);
}

TEST(SwitchState, SwitchAndStateMirrorEachOtherWindowFirst) {
  TSwitchState state(true);
  std::vector<std::string> events;
  state.OnChanged = [&] { events.push_back(state.GetChecked() ? "device on" : "device off"); };
  TSwitch sw;
  sw.OnChanged = [&](TSwitch* s) {
    events.push_back(s->GetChecked() ? "switch on" : "switch off");
  };
  sw.SetSwitchState(&state);
  EXPECT_TRUE(sw.GetChecked());
  sw.SetChecked(false);
  state.SetChecked(true);
  EXPECT_EQ(events, (std::vector<std::string>{"switch on", "switch off", "device off", "switch on",
                                              "device on"}));
}

}  // namespace
