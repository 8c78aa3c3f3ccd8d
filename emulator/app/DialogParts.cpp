#include "DialogParts.h"

#include <algorithm>

#include <QDialog>
#include <QFontMetrics>
#include <QPushButton>
#include <QString>

#include "DialogCommon.h"
#include "MaskEdit.h"

void AddOkCancelButtons(QDialog* dialog, QBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel,
                        const QString& okCaption) {
  AddOkCancelRow(dialog, layout, ok, cancel, okCaption, "Abbrechen");
  ok->setObjectName("OKButton");
  cancel->setObjectName("CancelButton");
}

TMaskEdit* MakeAddressEdit(QWidget* parent, const char* name, const char* value,
                           const QString& hint) {
  auto* edit = new TMaskEdit(parent);
  edit->setObjectName(name);
  edit->SetEditMask(">AAAA");
  edit->setText(value);
  edit->setToolTip(hint);
  edit->setMaximumWidth(80);
  return edit;
}

int CaptionWidth(const QDialog* dialog) {
  // Window managers set captions in bold; the icon and up to three buttons take about a
  // title bar's height each, and the text keeps some space at both ends.
  QFont bold = dialog->font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  return metrics.horizontalAdvance(dialog->windowTitle()) + 4 * (metrics.height() + 8) + 24;
}

void FixSizeForCaption(QDialog* dialog) {
  const QSize size = dialog->sizeHint();
  dialog->setFixedSize(std::max(size.width(), CaptionWidth(dialog)), size.height());
}

bool ParseSettingNumber(const QString& input, unsigned& value) {
  QString text = input.trimmed();
  bool negative = false;
  if (text.startsWith('-') || text.startsWith('+')) {
    negative = text.startsWith('-');
    text.remove(0, 1);
  }
  int base = 10;
  if (text.startsWith('$')) {
    text.remove(0, 1);
    base = 16;
  } else if (text.startsWith("0x", Qt::CaseInsensitive)) {
    text.remove(0, 2);
    base = 16;
  }
  if (text.isEmpty()) return false;
  for (QChar c : text) {
    const bool digit = c >= '0' && c <= '9';
    const bool hexLetter = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!digit && !(base == 16 && hexLetter)) return false;
  }
  bool ok = false;
  const qlonglong number = text.toLongLong(&ok, base);
  if (!ok || text.size() > 12) return false;
  const qlonglong signedNumber = negative ? -number : number;
  if (signedNumber < 0 || signedNumber > 0xFFFF) return false;
  value = unsigned(signedNumber);
  return true;
}
