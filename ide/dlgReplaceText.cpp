#include "dlgReplaceText.h"

namespace Norbex {

TTextReplaceDialog::TTextReplaceDialog(QWidget* owner) : TTextSearchDialog(owner) {
  setWindowTitle(QStringLiteral("Replace text"));
  lblReplaceText = new QLabel(QStringLiteral("&Replace with:"));
  cbReplaceText = NewHistoryCombo();
  lblReplaceText->setBuddy(cbReplaceText);
  FTextRows->addWidget(lblReplaceText, 1, 0);
  FTextRows->addWidget(cbReplaceText, 1, 1);
  // The tab order follows the rows.
  setTabOrder(cbSearchText, cbReplaceText);
  setTabOrder(cbReplaceText, cbSearchCaseSensitive);
  resize(332, 210);
}

void TTextReplaceDialog::FormCloseQuery() {
  TTextSearchDialog::FormCloseQuery();
  MoveTextToTop(*cbReplaceText);
}

}  // namespace Norbex
