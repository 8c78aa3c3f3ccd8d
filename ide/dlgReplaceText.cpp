#include "dlgReplaceText.h"

namespace Norbex {

TTextReplaceDialog::TTextReplaceDialog(QWidget* owner) : TTextSearchDialog(owner) {
  setWindowTitle(QStringLiteral("Replace text"));
  lblReplaceText = new QLabel(QStringLiteral("&Replace with:"));
  cbReplaceText = NewHistoryCombo();
  lblReplaceText->setBuddy(cbReplaceText);
  lblReplaceText->setObjectName(QStringLiteral("lblReplaceText"));
  cbReplaceText->setObjectName(QStringLiteral("cbReplaceText"));
  AddTextRow(lblReplaceText, cbReplaceText);
  resize(332, 210);
}

void TTextReplaceDialog::FormCloseQuery() {
  TTextSearchDialog::FormCloseQuery();
  MoveTextToTop(*cbReplaceText);
}

}  // namespace Norbex
