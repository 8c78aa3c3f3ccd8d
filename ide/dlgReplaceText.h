#pragma once
#include "dlgSearchText.h"

namespace Norbex {

// "Replace text": the search dialog with the replacement below the search text.
class TTextReplaceDialog : public TTextSearchDialog {
  Q_OBJECT
 public:
  explicit TTextReplaceDialog(QWidget* owner);

  QLabel* lblReplaceText;
  QComboBox* cbReplaceText;

  QString GetReplaceText() const { return cbReplaceText->currentText(); }
  void SetReplaceText(const QString& value) { cbReplaceText->setEditText(value); }
  QString GetReplaceTextHistory() const { return ComboHistory(*cbReplaceText, kHistoryItems); }
  void SetReplaceTextHistory(const QString& value) { SetComboHistory(*cbReplaceText, value); }

 protected:
  void FormCloseQuery() override;
};

}  // namespace Norbex
