#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>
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
struct TOpening {
  std::string Focus, Text, Selected;
};

// Opens a dialog through its menu item, really shown and modal, notes where the keyboard is,
// perhaps moves it on with Tab, and closes the dialog with Cancel.
TOpening OpenAndLook(zelto::TMainForm& form, const char* item, bool tab) {
  TOpening seen;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    if (QTest::qWaitForWindowActive(dialog)) {
      QApplication::processEvents();  // the dialog is up as the user sees it
      QWidget* focus = dialog->focusWidget();
      seen.Focus = focus ? focus->objectName().toStdString() : "";
      if (auto* edit = qobject_cast<QLineEdit*>(focus)) {
        seen.Text = edit->text().toStdString();
        seen.Selected = edit->selectedText().toStdString();
      }
      if (tab && focus) QTest::keyClick(focus, Qt::Key_Tab);
    }
    dialog->reject();
  });
  Item(form, item)->trigger();
  return seen;
}
}  // namespace

// A dialog is made once and kept: each opening starts in its first field with the text
// selected, wherever the keyboard was when it last closed.
TEST(Dialogs, EveryOpeningStartsInTheFirstFieldWithItsTextSelected) {
  TAppTestScope scope;
  scope.ModalAnswer = nullptr;
  ModalDialogs::SetAnswer({});  // really shown
  zelto::TMainForm form;
  form.CreateDialogs();
  form.show();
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
    for (int opening = 0; opening < 2; ++opening) {
      const TOpening seen = OpenAndLook(form, c.Item, opening == 0);
      EXPECT_EQ(seen.Focus, c.First) << "opening " << opening;
      if (c.Edit) {
        EXPECT_FALSE(seen.Text.empty());
        EXPECT_EQ(seen.Selected, seen.Text) << "opening " << opening;
      }
    }
  }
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
