#include "DialogParts.h"

#include <algorithm>

#include <QDialog>
#include <QFontMetrics>
#include <QPushButton>
#include <QString>

#include "DialogCommon.h"
#include "MaskEdit.h"
#include "NumberText.h"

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
  int number = 0;
  if (!TryStrToInt(input.trimmed().toStdString(), number) || number < 0 || number > 0xFFFF)
    return false;
  value = unsigned(number);
  return true;
}
