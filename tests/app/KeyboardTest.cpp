#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QTest>
#include <QWindow>

#include "AddrDecoder.h"
#include "AppFixtures.h"
#include "KeybBtn.h"
#include "KeyboardInput.h"
#include "MC6821Mod.h"
#include "MachineFakes.h"
#include "MainFrm.h"
#include "MessageMemoView.h"

using zelto::TMainForm;
using K = TKeypadKey;

namespace {
struct TKeyRig {
  TAppTestScope Scope;
  TBeepCounter Beeps;
  TMainForm Form;
  TFakeMemWindow Window;
  TKeyRig() { Form.Machine().AddressDecoder->AddMemWindow(&Window); }
  ~TKeyRig() { Form.Machine().AddressDecoder->RemoveMemWndPtr(&Window); }

  // Sends through the application, as the window system would.
  void Send(QEvent::Type type, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
            quint32 scanCode = 0, bool autoRepeat = false) {
    QKeyEvent event(type, key, mods, scanCode, 0, 0, QString(), autoRepeat);
    QApplication::sendEvent(&Form, &event);
  }
  // At a given time, as the window system stamps its events.
  void SendAt(quint64 time, QEvent::Type type, int key, Qt::KeyboardModifiers mods, quint32 scan,
              bool autoRepeat = false) {
    QKeyEvent event(type, key, mods, scan, 0, 0, QString(), autoRepeat);
    event.setTimestamp(time);
    QApplication::sendEvent(&Form, &event);
  }
  void Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, quint32 scan = 0) {
    Send(QEvent::KeyPress, key, mods, scan);
  }
  void Release(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, quint32 scan = 0) {
    Send(QEvent::KeyRelease, key, mods, scan);
    Settle();
  }
  // A release counts once no unmarked repeat can follow it any more.
  void Settle() {
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Form.GetKeyboardInput().HasWaitingRelease(); }));
  }
  bool Down(K key) { return KeypadButton(Form, key)->GetButtonDown(); }
  std::uint8_t Row(std::uint16_t address) {
    return Form.Machine().AddressDecoder->GetValue(address, true);
  }
  int ChangesAt(std::uint16_t address) {
    int n = 0;
    for (const auto& [a, v] : Window.Values) n += a == address;
    return n;
  }
};
}  // namespace

TEST(Keyboard, ADigitPressesItsDataKeyOnceAndAutoRepeatChangesNothing) {
  TKeyRig rig;
  rig.Press(Qt::Key_5);
  EXPECT_TRUE(rig.Down(K::Data5));
  EXPECT_EQ(rig.Row(0xF012), 0xF2);
  rig.Send(QEvent::KeyRelease, Qt::Key_5, Qt::NoModifier, 0, true);
  rig.Send(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, 0, true);
  EXPECT_TRUE(rig.Down(K::Data5));
  EXPECT_EQ(rig.ChangesAt(0xF012), 1) << "held down: pressed once, never let go in between";
  rig.Release(Qt::Key_5);
  EXPECT_FALSE(rig.Down(K::Data5));
  EXPECT_EQ(rig.Row(0xF012), 0xF0);
  // Number-pad digits press the same keys.
  rig.Press(Qt::Key_9, Qt::KeypadModifier);
  EXPECT_TRUE(rig.Down(K::Data9));
}

// Shift+5 is "%" to Qt; the keypad sees the 5 key, and its release lets go of it.
TEST(Keyboard, ShiftWithADigitPressesTheDigit) {
  TKeyRig rig;
  rig.Press(Qt::Key_Shift, Qt::ShiftModifier, 50);
  rig.Press(Qt::Key_Percent, Qt::ShiftModifier, 14);
  EXPECT_TRUE(rig.Down(K::Data5));
  EXPECT_EQ(rig.Row(0xF012), 0xF2);
  rig.Release(Qt::Key_Percent, Qt::ShiftModifier, 14);
  EXPECT_FALSE(rig.Down(K::Data5));
  EXPECT_EQ(rig.Row(0xF012), 0xF0);
}

TEST(Keyboard, CtrlLettersPressFunctionKeysAndReleaseWithoutCtrl) {
  TKeyRig rig;
  rig.Press(Qt::Key_A, Qt::ControlModifier);
  EXPECT_TRUE(rig.Down(K::FuncA));
  EXPECT_FALSE(rig.Down(K::DataA));
  rig.Release(Qt::Key_A);  // Ctrl went up first
  EXPECT_FALSE(rig.Down(K::FuncA));

  rig.Press(Qt::Key_C);
  EXPECT_TRUE(rig.Down(K::DataC));
  EXPECT_FALSE(rig.Down(K::SpezC));
  rig.Release(Qt::Key_C);
  EXPECT_FALSE(rig.Down(K::DataC));

  for (int key : {int(Qt::Key_F1), int(Qt::Key_F4), int(Qt::Key_Plus), int(Qt::Key_1)}) {
    rig.Press(key, Qt::AltModifier);
    rig.Press(key == Qt::Key_1 ? Qt::Key_G : key);  // neither without Ctrl nor with Alt
  }
  for (int i = 0; i < KeypadKeyCount; ++i) EXPECT_FALSE(rig.Down(K(i))) << i;

  rig.Press(Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_TRUE(rig.Down(K::FuncMinus));
}

// Ctrl down, A down, Ctrl up, A held until it repeats, A up. The window system marks some
// repeats and not others; a pair it leaves unmarked comes at one instant.
TEST(Keyboard, CtrlAHeldUntilItRepeatsPressesOnlyTheFunctionKeyAndLetsItGo) {
  TKeyRig rig;
  constexpr quint32 ctrl = 37, a = 38;
  rig.SendAt(100, QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, ctrl);
  rig.SendAt(200, QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, a);
  rig.SendAt(400, QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier, ctrl);
  EXPECT_EQ(rig.Row(0xF015), 0xF2);
  for (quint64 t = 900; t < 1500; t += 40) {
    const bool marked = t < 1000;
    rig.SendAt(t, QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, a, marked);
    rig.SendAt(t, QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, a, marked);
    EXPECT_EQ(rig.Row(0xF015), 0xF2) << "held at " << t;
    EXPECT_EQ(rig.Row(0xF013), 0xF0) << "no data key A at " << t;
  }
  rig.SendAt(1600, QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, a);
  rig.Settle();
  EXPECT_EQ(rig.Row(0xF015), 0xF0);
  EXPECT_FALSE(rig.Down(K::FuncA));
  EXPECT_FALSE(rig.Down(K::DataA));
  // A later press is a press again.
  rig.SendAt(2000, QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, a);
  EXPECT_TRUE(rig.Down(K::DataA));
  rig.SendAt(2100, QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, a);
  rig.Settle();
  EXPECT_EQ(rig.Row(0xF013), 0xF0);
}

// Held until it repeats, the key sends release and press pairs, some of them unmarked but each
// at one instant: the keypad sees one press and one release. A quick second tap is a tap.
TEST(Keyboard, UnmarkedRepeatPairsLeaveTheKeyDownUntilItIsLetGo) {
  TKeyRig rig;
  constexpr quint32 five = 14;
  rig.SendAt(100, QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, five);
  for (quint64 t = 700; t < 1500; t += 40) {
    rig.SendAt(t, QEvent::KeyRelease, Qt::Key_5, Qt::NoModifier, five, t % 120 == 0);
    rig.SendAt(t, QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, five, t % 120 == 0);
  }
  QTest::qWait(TKeyboardInput::RepeatPressWaitMs * 2);
  EXPECT_TRUE(rig.Down(K::Data5));
  EXPECT_EQ(rig.ChangesAt(0xF012), 1);
  rig.SendAt(1600, QEvent::KeyRelease, Qt::Key_5, Qt::NoModifier, five);
  rig.SendAt(1650, QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, five);
  rig.SendAt(1700, QEvent::KeyRelease, Qt::Key_5, Qt::NoModifier, five);
  rig.Settle();
  EXPECT_FALSE(rig.Down(K::Data5));
  EXPECT_EQ(rig.ChangesAt(0xF012), 4) << "two presses, two releases";
}

// A lone Alt gives the menu bar the keyboard; a letter then opens its menu and presses no
// keypad key. Once the menu is closed, digits reach the keypad again.
TEST(Keyboard, ALoneAltThenALetterOpensTheMenuAndMovesNoKeypadKey) {
  TKeyRig rig;
  rig.Form.show();
  rig.Form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&rig.Form));
  QWindow* window = rig.Form.windowHandle();
  QTest::keyClick(window, Qt::Key_Alt);
  ASSERT_TRUE(rig.Form.menuBar()->hasFocus());
  QTest::keyPress(window, Qt::Key_A);
  QWidget* popup = QApplication::activePopupWidget();
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(rig.Down(K::DataA));
  QTest::keyRelease(popup, Qt::Key_A);
  QTest::keyClick(popup, Qt::Key_Escape);
  QTest::qWait(50);
  if (QWidget* still = QApplication::activePopupWidget()) still->close();
  QApplication::processEvents();
  rig.Settle();
  for (int i = 0; i < KeypadKeyCount; ++i) EXPECT_FALSE(rig.Down(K(i))) << i;
  EXPECT_EQ(rig.Row(0xF013), 0xF0);
  EXPECT_EQ(rig.ChangesAt(0xF013), 0);
  for (const auto& [key, pad] : {std::pair{Qt::Key_1, K::Data1}, {Qt::Key_2, K::Data2}}) {
    QTest::keyPress(window, key);
    EXPECT_TRUE(rig.Down(pad)) << key;
    QTest::keyRelease(window, key);
    rig.Settle();
    EXPECT_FALSE(rig.Down(pad)) << key;
  }
}

TEST(Keyboard, AKeyReleasedUnderAModifierOrAfterFocusLossDoesNotStayDown) {
  TKeyRig rig;
  // Alt pressed after the key: the release arrives with Alt held.
  rig.Press(Qt::Key_B);
  rig.Release(Qt::Key_B, Qt::AltModifier);
  EXPECT_FALSE(rig.Down(K::DataB));

  // Shift pressed after the key turns "1" into "!" on release; the scan code is the same.
  rig.Press(Qt::Key_1, Qt::NoModifier, 10);
  rig.Release(Qt::Key_Exclam, Qt::ShiftModifier, 10);
  EXPECT_FALSE(rig.Down(K::Data1));

  // The window loses the focus while a key is held; its release goes elsewhere.
  rig.Press(Qt::Key_7);
  rig.Press(Qt::Key_T, Qt::ControlModifier);
  QEvent deactivate(QEvent::ActivationChange);
  QApplication::sendEvent(&rig.Form, &deactivate);
  EXPECT_FALSE(rig.Down(K::Data7));
  EXPECT_FALSE(rig.Down(K::FuncT));
  EXPECT_EQ(rig.Row(0xF010), 0xF0);
  EXPECT_EQ(rig.Row(0xF014), 0xF0);
}

// The key's release goes to the menu, which has the keyboard: the key goes up as the menu opens.
TEST(Keyboard, AKeyHeldWhileAMenuOpensGoesUp) {
  TKeyRig rig;
  rig.Form.show();
  rig.Form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&rig.Form));
  QTest::keyPress(rig.Form.windowHandle(), Qt::Key_5);
  ASSERT_TRUE(rig.Down(K::Data5));
  QMenuBar* bar = rig.Form.menuBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions()[1]).center());
  QWidget* popup = QApplication::activePopupWidget();
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(rig.Down(K::Data5));
  EXPECT_EQ(rig.Row(0xF012), 0xF0);
  EXPECT_EQ(rig.ChangesAt(0xF012), 2);
  popup->close();
  QApplication::processEvents();
  EXPECT_EQ(rig.ChangesAt(0xF012), 2);
}

TEST(Keyboard, BreakHoldsCA1LowAndClearEmptiesTheMemoAndResets) {
  TKeyRig rig;
  TMainForm& f = rig.Form;
  f.ResetSystem();                            // CA1 high
  f.Machine().MC6821Module->SetRegCRA(0x00);  // CA1 active on the falling edge
  rig.Press(Qt::Key_F4, Qt::ControlModifier);
  EXPECT_TRUE(rig.Down(K::SpezF4));
  EXPECT_TRUE(f.Machine().MC6821Module->GetFlagCA1());
  f.Machine().MC6821Module->SetRegCRA(0x02);  // now the rising edge
  rig.Release(Qt::Key_F4);
  EXPECT_TRUE(f.Machine().MC6821Module->GetFlagCA1());
  EXPECT_FALSE(rig.Down(K::SpezF4));

  f.SetCycleCounter(77);
  f.Machine().MC6821Module->SetRegCRA(0x05);
  rig.Press(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(f.GetMessageMemo().GetLineCount(), 2) << "Clear acts when it is released";
  rig.Release(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(f.GetMessageMemo().GetLineCount(), 0);
  EXPECT_EQ(f.GetCycleCounter(), 0);
  EXPECT_EQ(f.Machine().MC6821Module->GetRegCRA(), 0x00) << "the PIA was reset";
}

TEST(Keyboard, KeysCarryTheirRowAndLineAndReportTheirRelease) {
  TKeyRig rig;
  // Every keypad key but Break and Clear sets its own bit and nothing else.
  for (int i = 0; i < KeypadKeyCount; ++i) {
    TKeyboardButton* key = KeypadButton(rig.Form, K(i));
    const TKeypadKeyDef& def = KeypadKeyDef(K(i));
    key->SetButtonDown(true);
    for (std::uint16_t row = 0xF010; row <= 0xF016; ++row)
      EXPECT_EQ(rig.Row(row),
                def.InMatrix && row == 0xF010 + def.Position ? 0xF0 | KeyLineBit(def.Value) : 0xF0)
          << def.Name;
    key->SetButtonDown(false);
  }
  EXPECT_EQ(KeypadButton(rig.Form, K::FuncPlus)->toolTip(),
            "Funktionstaste Plus ($F015 / X1) (\"Increment\")");
  EXPECT_EQ(KeypadButton(rig.Form, K::DataD)->toolTip(), "Datentaste D ($F012 / X8)");
}

// A menu closed with Escape leaves the menu bar with the keyboard, where letters open menus.
// Closed, it hands the keyboard back: A and D press their keypad keys again and are released,
// also in remote operation with every speed button disabled.
TEST(Keyboard, AfterAMenuClosesLettersPressKeypadKeysAgain) {
  TKeyRig rig;
  rig.Form.show();
  QWindow* window = rig.Form.windowHandle();
  QMenuBar* bar = rig.Form.menuBar();
  // Down without a menu opening, then up again.
  const auto typed = [&](Qt::Key key, K pad) {
    QTest::keyPress(window, key);
    const bool down = rig.Down(pad) && !QApplication::activePopupWidget();
    QTest::keyRelease(window, key);
    rig.Settle();
    return down && !rig.Down(pad);
  };
  for (bool remote : {false, true}) {
    SCOPED_TRACE(remote ? "remote" : "local");
    rig.Form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&rig.Form));
    rig.Form.SetMenuItems(!remote);
    rig.Form.SetSpeedButtons(!remote);
    QTest::keyClick(window, Qt::Key_A, Qt::AltModifier);
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    QTest::keyClick(window, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(typed(Qt::Key_A, K::DataA));
    EXPECT_TRUE(typed(Qt::Key_D, K::DataD));

    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions()[0]).center());
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(typed(Qt::Key_D, K::DataD));
    EXPECT_TRUE(typed(Qt::Key_A, K::DataA));
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  }
}
