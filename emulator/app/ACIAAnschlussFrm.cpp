#include "ACIAAnschlussFrm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "DialogCommon.h"
#include "DialogParts.h"
#include "DialogPlacement.h"

TACIAAnschlussForm::TACIAAnschlussForm(QWidget* parent) : QDialog(parent) {
  setObjectName("ACIAAnschlussForm");
  setWindowTitle("ACIA Anschluss festlegen");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  CentreOnScreen(this);

  ACIAIsConnectedRadioButton = new QRadioButton("ACIA verbinden mit", this);
  ACIAIsConnectedRadioButton->setObjectName("ACIAIsConnectedRadioButton");
  // Only the four ports can be chosen; nothing to type.
  ACIAComPortComboBox = new QComboBox(this);
  ACIAComPortComboBox->setObjectName("ACIAComPortComboBox");
  ACIAComPortComboBox->addItems({"COM1", "COM2", "COM3", "COM4"});
  ACIAComPortComboBox->setCurrentIndex(0);
  ACIAComPortComboBox->setEnabled(false);
  ACIANoConnectRadioButton = new QRadioButton("ACIA nicht verbinden", this);
  ACIANoConnectRadioButton->setObjectName("ACIANoConnectRadioButton");
  ACIANoConnectRadioButton->setChecked(true);

  auto* grid = new QGridLayout;
  grid->addWidget(ACIAIsConnectedRadioButton, 0, 0);
  grid->addWidget(ACIAComPortComboBox, 0, 1);
  grid->addWidget(ACIANoConnectRadioButton, 1, 0, 1, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addSpacing(8);
  AddOkCancelButtons(this, layout, OKButton, CancelButton, "Ok");
  FixSizeForCaption(this);

  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(ACIAIsConnectedRadioButton, &QRadioButton::clicked, this,
          &TACIAAnschlussForm::ACIAIsConnectedRadioButtonClick);
  connect(ACIANoConnectRadioButton, &QRadioButton::clicked, this,
          &TACIAAnschlussForm::ACIANoConnectRadioButtonClick);
  // The keyboard comes into the group of radio buttons at the checked one.
  StartInFirstField(this, [this]() -> QWidget* {
    return ACIAIsConnectedRadioButton->isChecked() ? ACIAIsConnectedRadioButton
                                                   : ACIANoConnectRadioButton;
  });
}

void TACIAAnschlussForm::ACIAIsConnectedRadioButtonClick() {
  if (ACIAIsConnectedRadioButton->isChecked()) ACIAComPortComboBox->setEnabled(true);
}

void TACIAAnschlussForm::ACIANoConnectRadioButtonClick() {
  if (ACIANoConnectRadioButton->isChecked()) ACIAComPortComboBox->setEnabled(false);
}

void TACIAAnschlussForm::Prefill(int connectedPort) {
  const bool connected = connectedPort >= 1 && connectedPort <= 4;
  ACIANoConnectRadioButton->setChecked(!connected);
  ACIAIsConnectedRadioButton->setChecked(connected);
  ACIAComPortComboBox->setCurrentIndex(connected ? connectedPort - 1 : 0);
  ACIAComPortComboBox->setEnabled(connected);
}

int TACIAAnschlussForm::GetChosenPort() const {
  if (ACIANoConnectRadioButton->isChecked()) return 0;
  // The digit of "COMn".
  const QString text = ACIAComPortComboBox->currentText();
  return text.size() >= 4 ? text[3].digitValue() : 0;
}
