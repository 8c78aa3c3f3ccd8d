#include "ResetPulsBreiteFrm.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "DialogCommon.h"
#include "DialogParts.h"
#include "DialogPlacement.h"

TResetPulsBreiteForm::TResetPulsBreiteForm(QWidget* parent) : QDialog(parent) {
  setObjectName("ResetPulsBreiteForm");
  setWindowTitle("Resetpulsbreite einstellen");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  CentreOnScreen(this);

  auto* panel = new QFrame(this);
  panel->setFrameShape(QFrame::StyledPanel);
  auto* text = new QLabel(
      "Hier können Sie die Pulsbreite des Zählers für den Resetcounter einstellen.", panel);
  text->setWordWrap(true);
  auto* detail = new QLabel(
      "Die Zeitangabe bezieht sich auf die Breite des High- bzw. Lowpegels. Eine Zeit von 2 "
      "Millisekunden entspricht also eine Gesamtzeit von 4 Millisekunden und somit einer "
      "Frequenz von 250 Hz.",
      panel);
  detail->setWordWrap(true);
  PulsBreiteEdit = new QLineEdit("1", panel);
  PulsBreiteEdit->setObjectName("PulsBreiteEdit");
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("Pulsbreite in Millisekunden:", panel));
  row->addWidget(PulsBreiteEdit);
  auto* fields = new QVBoxLayout(panel);
  fields->addWidget(text);
  fields->addWidget(detail);
  fields->addLayout(row);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(panel);
  AddOkCancelButtons(this, layout, OKButton, CancelButton);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  resize(380, sizeHint().height());
  StartInFirstField(this, PulsBreiteEdit);
}

void TResetPulsBreiteForm::SetPulseWidth(unsigned milliseconds) {
  PulsBreiteEdit->setText(QString::number(milliseconds));
}

QString TResetPulsBreiteForm::GetPulseWidthText() const { return PulsBreiteEdit->text(); }
