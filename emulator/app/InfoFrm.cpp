#include "InfoFrm.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "DialogCommon.h"
#include "DialogPlacement.h"
#include "ProgramIcon.h"

TInfoForm::TInfoForm(QWidget* parent) : QDialog(parent) {
  setObjectName("InfoForm");
  setWindowTitle("Info über Zelto");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  CentreOnScreen(this);

  auto* panel = new QFrame(this);
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setFrameShadow(QFrame::Sunken);
  auto* icon = new QLabel(panel);
  icon->setPixmap(ProgramIcon().pixmap(32, 32));
  icon->setFixedSize(32, 32);
  auto* name = new QLabel("Zelto - Quindra", panel);
  auto* version = new QLabel("Version 1.1", panel);
  QFont bold = name->font();
  bold.setBold(true);
  name->setFont(bold);
  version->setFont(bold);
  auto* credits = new QLabel(
      "Emulator des MC6809-Praktikumsrechners\n"
      "mit Tastatur, 7-Segment-Anzeige, PIA, PTM und ACIA\n\n"
      "für das Mikrorechner-Praktikum",
      panel);

  auto* head = new QVBoxLayout;
  head->addWidget(name);
  head->addWidget(version);
  auto* top = new QHBoxLayout;
  top->addWidget(icon, 0, Qt::AlignTop);
  top->addSpacing(12);
  top->addLayout(head);
  top->addStretch();
  auto* inner = new QVBoxLayout(panel);
  inner->addLayout(top);
  inner->addSpacing(8);
  inner->addWidget(credits);

  OKButton = new QPushButton("OK", this);
  OKButton->setObjectName("OKButton");
  OKButton->setDefault(true);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(panel);
  outer->addWidget(OKButton, 0, Qt::AlignHCenter);
  setFixedSize(sizeHint());

  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  StartInFirstField(this, OKButton);
}
