#pragma once
#include "dlgSearchText.h"

namespace Norbex {

// "Replace text": the search dialog with the replacement below the search text.
// Its own controls are named after their members too.
class TTextReplaceDialog : public TTextSearchDialog {
  Q_OBJECT
 public:
  explicit TTextReplaceDialog(QWidget* owner);

  QString GetReplaceText() const { return cbReplaceText->currentText(); }
  void SetReplaceText(const QString& value) { cbReplaceText->setEditText(value); }
  QString GetReplaceTextHistory() const { return ComboHistory(*cbReplaceText, kHistoryItems); }
  void SetReplaceTextHistory(const QString& value) { SetComboHistory(*cbReplaceText, value); }

 protected:
  void FormCloseQuery() override;

 private:
  QLabel* lblReplaceText;
  QComboBox* cbReplaceText;
};

}  // namespace Norbex
