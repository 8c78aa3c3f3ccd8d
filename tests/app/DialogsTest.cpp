#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QRadioButton>

#include "ACIAAnschlussFrm.h"
#include "DialogParts.h"
#include "QtTranslation.h"
#include "SpeichernUnterFrm.h"

// A caption longer than the dialog's controls are wide is not cut short in the title bar.
TEST(ACIAAnschlussForm, IsWideEnoughForItsCaption) {
  TACIAAnschlussForm form;
  EXPECT_GE(form.width(), CaptionWidth(&form));
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
}

TEST(ACIAAnschlussForm, PrefillsFromThePortAndTheRadioButtonsSwitchTheComboBox) {
  TACIAAnschlussForm form;
  EXPECT_EQ(form.windowTitle(), "ACIA Anschluss festlegen");
  EXPECT_TRUE(form.ACIANoConnectRadioButton->isChecked());
  EXPECT_FALSE(form.ACIAComPortComboBox->isEnabled());
  EXPECT_EQ(form.GetChosenPort(), 0);

  form.Prefill(2);
  EXPECT_TRUE(form.ACIAIsConnectedRadioButton->isChecked());
  EXPECT_EQ(form.ACIAComPortComboBox->currentText(), "COM2");
  EXPECT_TRUE(form.ACIAComPortComboBox->isEnabled());
  EXPECT_EQ(form.GetChosenPort(), 2);

  form.ACIANoConnectRadioButton->click();
  EXPECT_FALSE(form.ACIAComPortComboBox->isEnabled());
  EXPECT_EQ(form.GetChosenPort(), 0);
  form.ACIAIsConnectedRadioButton->click();
  form.ACIAComPortComboBox->setCurrentIndex(3);
  EXPECT_TRUE(form.ACIAComPortComboBox->isEnabled());
  EXPECT_EQ(form.GetChosenPort(), 4);

  form.Prefill(0);
  EXPECT_EQ(form.ACIAComPortComboBox->currentText(), "COM1");
  EXPECT_FALSE(form.ACIAComPortComboBox->isEnabled());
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
