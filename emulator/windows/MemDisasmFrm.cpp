#include "MemDisasmFrm.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>
#include <utility>

#include "AddrDecoder.h"
#include "HexAddressEdit.h"
#include "SpeedBar.h"
#include "WindowPlace.h"

TMemDisasmForm::TMemDisasmForm(QWidget* owner) : QWidget(owner, Qt::Window) {
  resize(375, 372);
  KeepPlaceWhenHidden(this);
  setWindowTitle("Speicherfenster (disassembliert)");
  const TSpeedBar speedBar = NewSpeedBar(this);
  QVBoxLayout* layout = speedBar.Column;
  SpeedBarPanel = speedBar.Panel;
  QHBoxLayout* bar = speedBar.Bar;
  DisassembliereAbLabel = new QLabel("&Disassembliere 2 KB ab:", SpeedBarPanel);
  DisassembliereAbMaskEdit = new THexAddressEdit(SpeedBarPanel);
  DisassembliereAbMaskEdit->setFixedWidth(48);
  DisassembliereAbLabel->setBuddy(DisassembliereAbMaskEdit);
  DisassembliereAbLabel->setToolTip("Disassemblierung ab dieser Adresse starten");
  DisassembliereAbMaskEdit->setToolTip("Disassemblierung ab dieser Adresse starten");
  AktualisierenButton = new QPushButton("&Aktualisieren", SpeedBarPanel);
  AktualisierenButton->setToolTip("Anzeige aktualisieren");
  bar->addWidget(DisassembliereAbLabel);
  bar->addWidget(DisassembliereAbMaskEdit);
  bar->addWidget(AktualisierenButton);
  bar->addStretch();
  DisassembliertMemo = new QPlainTextEdit(this);
  DisassembliertMemo->setReadOnly(true);
  DisassembliertMemo->setFocusPolicy(Qt::ClickFocus);
  DisassembliertMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  DisassembliertMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  DisassembliertMemo->setToolTip("Ausgabefeld für den disassemblierten Speicherinhalt");
  layout->addWidget(DisassembliertMemo);
  const std::pair<QObject*, const char*> controls[] = {
      {SpeedBarPanel, "SpeedBarPanel"},
      {DisassembliereAbLabel, "DisassembliereAbLabel"},
      {DisassembliereAbMaskEdit, "DisassembliereAbMaskEdit"},
      {AktualisierenButton, "AktualisierenButton"},
      {DisassembliertMemo, "DisassembliertMemo"},
  };
  for (const auto& [control, name] : controls) control->setObjectName(name);

  connect(AktualisierenButton, &QPushButton::clicked, this, [this] { AktualisierenButtonClick(); });
  DisassembliereAbMaskEdit->OnAddress = [this](std::uint16_t a, const QString&) {
    DisassembliereAbMaskEditChange(a);
  };
  Disassemble();
}

TMemDisasmForm::TMemDisasmForm(TAddressDecoder* decoder, std::uint16_t start)
    : TMemDisasmForm(nullptr) {
  Decoder = decoder;
  FDisassembler = TDisassembler(decoder);
  StartAddress = start;
  Disassemble();
}

void TMemDisasmForm::Disassemble() {
  DisassembliertMemo->clear();
  DisassembliereAbMaskEdit->SetAddress(StartAddress);
  if (!Decoder) return;
  QStringList lines;
  for (const std::string& line : FDisassembler.Disassemble(StartAddress))
    lines += QString::fromStdString(line);
  DisassembliertMemo->setPlainText(lines.join('\n'));
}

void TMemDisasmForm::DisassembliereAbMaskEditChange(std::uint16_t address) {
  StartAddress = address;
  AktualisierenButton->setFocus();
  Disassemble();
}

// The window leaves the decoder's list and goes: nothing else would ever free it.
void TMemDisasmForm::closeEvent(QCloseEvent* event) {
  if (Decoder) Decoder->RemoveMemDisasmWndPtr(this);
  event->accept();
  deleteLater();
}
