#include "frmAbout.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

#include "LabelEffect.h"
#include "uPartNames.h"

namespace Norbex {

QPixmap ProgramIconPixmap(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(size / 32.0, size / 32.0);
  // A chip with its pins and an "N" on it.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xB0, 0xB0, 0xB0));
  for (int i = 0; i < 4; ++i) {
    painter.drawRect(9 + i * 4, 2, 2, 4);
    painter.drawRect(9 + i * 4, 26, 2, 4);
    painter.drawRect(2, 9 + i * 4, 4, 2);
    painter.drawRect(26, 9 + i * 4, 4, 2);
  }
  painter.setBrush(QColor(0x20, 0x30, 0x60));
  painter.drawRoundedRect(QRectF(6, 6, 20, 20), 2, 2);
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(14);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRectF(6, 6, 20, 20), Qt::AlignCenter, QStringLiteral("N"));
  return pixmap;
}

TAboutBox::TAboutBox(QWidget* owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("About"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(430, 433);

  // Raised outside, lowered inside.
  Panel1 = new QFrame(this);
  Panel1->setFrameStyle(QFrame::Box | QFrame::Raised);
  Panel1->setGeometry(8, 8, 414, 377);
  ProgramIcon = new QLabel(Panel1);
  ProgramIcon->setPixmap(ProgramIconPixmap(64));
  ProgramIcon->setGeometry(16, 16, 64, 64);
  Version = new QLabel(QStringLiteral("Version 1.0, 15 December 2026"), Panel1);
  Version->setGeometry(160, 60, 240, 20);
  Memo1 = new QPlainTextEdit(Panel1);
  Memo1->setReadOnly(true);
  Memo1->setGeometry(16, 96, 382, 265);
  Memo1->setPlainText(QStringLiteral(
      "Norbex is an editor for assembler sources of the 6809, 68HC11 and 68HC12 "
      "processor families.\n\n"
      "It highlights the source, runs the family's command-line assembler and shows "
      "its messages, sends the resulting S-record file to a target board through its "
      "serial terminal, and starts the board vendor's debugger and programmer tools.\n\n"
      "Written for the microcomputer lab course as a companion to Zelto, the emulator "
      "of the course's MC6809 lab computer.\n\n"
      "Built with Qt and QScintilla."));
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setDefault(true);
  OKButton->setGeometry((430 - 75) / 2, 397, 75, 25);
  NameParts({{Panel1, "Panel1"},
             {ProgramIcon, "ProgramIcon"},
             {Version, "Version"},
             {Memo1, "Memo1"},
             {OKButton, "OKButton"}});
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  FormCreate();
}

void TAboutBox::FormCreate() {
  auto* title = new TLabelEffect(Panel1);
  title->setText(QStringLiteral("Norbex"));
  title->SetFontColour(QColor(0x80, 0x80, 0x80));  // the class library's gray
  QFont font = title->font();
  font.setPointSize(20);
  font.setBold(true);
  title->setFont(font);
  title->move(160, 20);
  title->adjustSize();
}

}  // namespace Norbex
