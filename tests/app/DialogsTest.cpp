#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "ACIAAnschlussFrm.h"
#include "AppFixtures.h"
#include "ControlByName.h"
#include "DialogParts.h"
#include "MainFrm.h"
#include "QtTranslation.h"
#include "SpeichernUnterFrm.h"
#include "VomMikrorechnerFrm.h"

namespace {
// Opens a dialog through its menu item, really shown and modal, lets `act` work in it as the
// user would once it is up, and cancels it if it is still open then.
void OpenAnd(zelto::TMainForm& form, const char* item, const std::function<void(QDialog&)>& act) {
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    if (QTest::qWaitForWindowActive(dialog)) {
      QApplication::processEvents();  // the dialog is up as the user sees it
      act(*dialog);
    }
    if (dialog->isVisible()) dialog->reject();
  });
  Item(form, item)->trigger();
}

struct TOpening {
  std::string Focus, Text, Selected;
};

// Notes where the keyboard is as the dialog opens, and then perhaps presses a key there.
TOpening OpenAndLook(zelto::TMainForm& form, const char* item, Qt::Key key) {
  TOpening seen;
  OpenAnd(form, item, [&](QDialog& dialog) {
    QWidget* focus = dialog.focusWidget();
    seen.Focus = focus ? focus->objectName().toStdString() : "";
    if (auto* edit = qobject_cast<QLineEdit*>(focus)) {
      seen.Text = edit->text().toStdString();
      seen.Selected = edit->selectedText().toStdString();
    }
    if (key && focus) QTest::keyClick(focus, key);
  });
  return seen;
}

// The main window shown, its dialogs really shown when opened, every message box answered.
struct TShownDialogs {
  TShownDialogs() {
    Scope.ModalAnswer = nullptr;
    ModalDialogs::SetAnswer({});
    Form.CreateDialogs();
    Form.show();
  }
  TAppTestScope Scope;
  zelto::TMainForm Form;
};

// The menu items of every dialog.
const char* const DialogItems[] = {
    "SpeichernUnterMenuItem",
    "ServeradresseMenuItem",
    "PulsbreiteMenuItem",
    "ZumMikrorechnerMenuItem",
    "VomMikrorechnerMenuItem",
    "ACIAAnschlussMenuItem",
    "InfoMenuItem",
};
}  // namespace

// A dialog is made once and kept: each opening starts in its first field with the text
// selected, wherever the keyboard was when it last closed and whatever was selected there.
TEST(Dialogs, EveryOpeningStartsInTheFirstFieldWithItsTextSelected) {
  TShownDialogs shown;
  zelto::TMainForm& form = shown.Form;
  const std::string receiveFirst =
      form.Dialogs().VomMikrorechnerForm->IsComPortFound() ? "OKButton" : "CancelButton";
  const struct {
    const char* Item;
    std::string First;
    bool Edit;
  } cases[] = {
      {"SpeichernUnterMenuItem", "StartadresseMaskEdit", true},
      {"ServeradresseMenuItem", "ServerNameEdit", true},
      {"PulsbreiteMenuItem", "PulsBreiteEdit", true},
      {"ZumMikrorechnerMenuItem", "StartadresseMaskEdit", true},
      {"VomMikrorechnerMenuItem", receiveFirst, false},
      {"ACIAAnschlussMenuItem", "ACIANoConnectRadioButton", false},
      {"InfoMenuItem", "OKButton", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Item);
    // Left in the next field, then left in the first with nothing selected.
    const Qt::Key leaving[] = {Qt::Key_Tab, Qt::Key_End, Qt::Key(0)};
    for (int opening = 0; opening < 3; ++opening) {
      const TOpening seen = OpenAndLook(form, c.Item, leaving[opening]);
      EXPECT_EQ(seen.Focus, c.First) << "opening " << opening;
      if (c.Edit) {
        EXPECT_FALSE(seen.Text.empty());
        EXPECT_EQ(seen.Selected, seen.Text) << "opening " << opening;
      }
    }
  }
}

// The window manager frames a dialog only once it is shown; the first opening must not be
// placed without the frame, every opening is centred on the screen.
TEST(Dialogs, EveryDialogOpensCentredOnTheScreenFromItsFirstOpening) {
  TShownDialogs shown;
  const QPoint centre = shown.Form.screen()->availableGeometry().center();
  for (const char* item : DialogItems) {
    SCOPED_TRACE(item);
    QRect frames[2];
    for (QRect& frame : frames)
      OpenAnd(shown.Form, item, [&](QDialog& dialog) {
        QApplication::processEvents();
        ASSERT_NE(dialog.frameGeometry(), dialog.geometry());  // framed
        frame = dialog.frameGeometry();
      });
    EXPECT_EQ(frames[0], frames[1]);
    EXPECT_EQ(frames[0].center(), centre)
        << frames[0].center().x() << "," << frames[0].center().y();
  }
}

// Typing into an address field entered from another field replaces its whole entry, as in a
// field without a mask: four digits there and three typed is an entry of three, which is
// refused, never an address made of the new digits and the old.
TEST(SpeichernUnterForm, AFieldEnteredFromAnotherTakesWhatIsTyped) {
  TShownDialogs shown;
  const struct {
    const char* Way;
    std::function<void(QDialog&, QLineEdit& end)> Enter;
  } ways[] = {
      {"Tab",
       [](QDialog&, QLineEdit&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }},
      {"Shift+Tab from OK",
       [](QDialog& dialog, QLineEdit&) {
         auto* ok = Control<QPushButton>(dialog, "OKButton");
         ok->setFocus(Qt::OtherFocusReason);
         QTest::keyClick(ok, Qt::Key_Backtab, Qt::ShiftModifier);
       }},
      {"a click right of the text",
       [](QDialog&, QLineEdit& end) {
         QTest::mouseClick(&end, Qt::LeftButton, {}, QPoint(end.width() - 4, end.height() / 2));
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.Way);
    shown.Scope.Messages.clear();
    shown.Scope.FileRequests.clear();
    QString endTyped;
    OpenAnd(shown.Form, "SpeichernUnterMenuItem", [&](QDialog& dialog) {
      auto* end = Control<QLineEdit>(dialog, "EndadresseMaskEdit");
      end->setText("FFFF");  // what the last save took
      QTest::keyClicks(QApplication::focusWidget(), "0400");
      way.Enter(dialog, *end);
      ASSERT_EQ(QApplication::focusWidget(), end);
      QTest::keyClicks(end, "7FF");
      endTyped = end->text();
      QTest::keyClick(end, Qt::Key_Return);
    });
    EXPECT_EQ(endTyped.toStdString(), "7FF");
    EXPECT_EQ(shown.Scope.Messages.size(), 1u);
    if (shown.Scope.Messages.size() != 1) continue;
    EXPECT_EQ(shown.Scope.Messages[0].Caption, "Fehlerhafte Eingabewerte!");
    EXPECT_TRUE(shown.Scope.Messages[0].Text.contains("(0x0400 und 0x7FF)"))
        << shown.Scope.Messages[0].Text.toStdString();
    EXPECT_TRUE(shown.Scope.FileRequests.empty());
  }
}

// Back from the taskbar a dialog is where the user left it, not opened anew: what is typed
// goes on into the field it went into.
TEST(ServerAdresseForm, RestoredFromTheTaskbarItKeepsTheFieldBeingTypedIn) {
  TShownDialogs shown;
  QString nameBefore, name, port;
  OpenAnd(shown.Form, "ServeradresseMenuItem", [&](QDialog& dialog) {
    nameBefore = Control<QLineEdit>(dialog, "ServerNameEdit")->text();
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
    dialog.showMinimized();
    dialog.showNormal();
    QApplication::processEvents();
    QTest::keyClicks(dialog.focusWidget(), "4711");
    name = Control<QLineEdit>(dialog, "ServerNameEdit")->text();
    port = Control<QLineEdit>(dialog, "PortNumberEdit")->text();
  });
  EXPECT_FALSE(nameBefore.isEmpty());
  EXPECT_EQ(name, nameBefore);
  EXPECT_EQ(port, "4711");
}

// A caption longer than the dialog's controls are wide is not cut short in the title bar.
TEST(ACIAAnschlussForm, IsWideEnoughForItsCaption) {
  TACIAAnschlussForm form;
  EXPECT_GE(form.width(), CaptionWidth(&form));
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
}

TEST(ACIAAnschlussForm, PrefillsFromThePortAndTheRadioButtonsSwitchTheComboBox) {
  TACIAAnschlussForm form;
  EXPECT_EQ(form.windowTitle(), "ACIA Anschluss festlegen");
  EXPECT_TRUE(Control<QRadioButton>(form, "ACIANoConnectRadioButton")->isChecked());
  EXPECT_FALSE(Control<QComboBox>(form, "ACIAComPortComboBox")->isEnabled());
  EXPECT_EQ(form.GetChosenPort(), 0);

  form.Prefill(2);
  EXPECT_TRUE(Control<QRadioButton>(form, "ACIAIsConnectedRadioButton")->isChecked());
  EXPECT_EQ(Control<QComboBox>(form, "ACIAComPortComboBox")->currentText(), "COM2");
  EXPECT_TRUE(Control<QComboBox>(form, "ACIAComPortComboBox")->isEnabled());
  EXPECT_EQ(form.GetChosenPort(), 2);

  Control<QRadioButton>(form, "ACIANoConnectRadioButton")->click();
  EXPECT_FALSE(Control<QComboBox>(form, "ACIAComPortComboBox")->isEnabled());
  EXPECT_EQ(form.GetChosenPort(), 0);
  Control<QRadioButton>(form, "ACIAIsConnectedRadioButton")->click();
  Control<QComboBox>(form, "ACIAComPortComboBox")->setCurrentIndex(3);
  EXPECT_TRUE(Control<QComboBox>(form, "ACIAComPortComboBox")->isEnabled());
  EXPECT_EQ(form.GetChosenPort(), 4);

  form.Prefill(0);
  EXPECT_EQ(Control<QComboBox>(form, "ACIAComPortComboBox")->currentText(), "COM1");
  EXPECT_FALSE(Control<QComboBox>(form, "ACIAComPortComboBox")->isEnabled());
}

TEST(SpeichernUnterForm, AcceptsFourHexDigitsWithStartNotAboveEnd) {
  const struct {
    const char* Start;
    const char* End;
    bool Valid;
  } cases[] = {
      {"0400", "07FF", true},  {"ffff", "FFFF", true},  {"0000", "FFFF", true},
      {"0800", "07FF", false}, {"04G0", "07FF", false}, {"040", "07FF", false},
      {"0x40", "07FF", false}, {"+400", "07FF", false}, {"", "", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParseAddressRange(c.Start, c.End).has_value(), c.Valid) << c.Start << " " << c.End;
  const auto range = ParseAddressRange("0400", "07ff");
  ASSERT_TRUE(range);
  EXPECT_EQ(range->First, 0x0400);
  EXPECT_EQ(range->Last, 0x07FF);
}

TEST(QtTranslation, QtsOwnDialogTextsComeInGermanAndAMissingFileIsNoError) {
  const std::unique_ptr<QTranslator> german = LoadQtTranslation("de");
  ASSERT_NE(german, nullptr) << "qtbase_de.qm comes with qt6-translations-l10n";
  QCoreApplication::installTranslator(german.get());
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), "Suchen in:");
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen");
  QCoreApplication::removeTranslator(german.get());
  EXPECT_EQ(LoadQtTranslation("no-such-language"), nullptr);
}
