#pragma once
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace Norbex {

// An editable combo box's items as one text, lines joined by CR LF; writing keeps the box's text.
QString ComboHistory(const QComboBox& box, int maxItems);
void SetComboHistory(QComboBox& box, const QString& history);
// The entered text becomes the first item; an item equal to it ignoring case goes.
void MoveTextToTop(QComboBox& box);
// An editable combo box for typed texts with their history below.
QComboBox* NewHistoryCombo();

// "Search Text": what to find, the options and the direction.
// Its controls are named after their members (the direction's items "rgSearchDirection0" and
// "rgSearchDirection1").
class TTextSearchDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TTextSearchDialog(QWidget* owner);

  bool GetSearchBackwards() const;
  void SetSearchBackwards(bool value);
  bool GetSearchCaseSensitive() const { return cbSearchCaseSensitive->isChecked(); }
  void SetSearchCaseSensitive(bool value) { cbSearchCaseSensitive->setChecked(value); }
  bool GetSearchWholeWords() const { return cbSearchWholeWords->isChecked(); }
  void SetSearchWholeWords(bool value) { cbSearchWholeWords->setChecked(value); }
  bool GetSearchFromCaret() const { return cbSearchFromCursor->isChecked(); }
  void SetSearchFromCaret(bool value) { cbSearchFromCursor->setChecked(value); }
  bool GetSearchSelectedOnly() const { return cbSearchSelectedOnly->isChecked(); }
  void SetSearchSelectedOnly(bool value) { cbSearchSelectedOnly->setChecked(value); }
  QString GetSearchText() const { return cbSearchText->currentText(); }
  void SetSearchText(const QString& value) { cbSearchText->setEditText(value); }
  QString GetSearchTextHistory() const { return ComboHistory(*cbSearchText, kHistoryItems); }
  void SetSearchTextHistory(const QString& value) { SetComboHistory(*cbSearchText, value); }

  void done(int result) override;

  static constexpr int kHistoryItems = 10;

 protected:
  // Runs as the dialog closes; after OK it puts the entered texts at the top of their lists.
  virtual void FormCloseQuery();
  // Another row of text below the search text, next in the tab order.
  void AddTextRow(QLabel* label, QComboBox* box);

 private:
  void NameControls();

  QLabel* lblSearchText;
  QComboBox* cbSearchText;
  QGroupBox* gbSearchOptions;
  QCheckBox* cbSearchCaseSensitive;
  QCheckBox* cbSearchWholeWords;
  QCheckBox* cbSearchFromCursor;
  QCheckBox* cbSearchSelectedOnly;
  QGroupBox* rgSearchDirection;
  QButtonGroup* rgSearchDirectionItems;  // item 0 "&Forward", item 1 "&Backward"
  QPushButton* btnOK;
  QPushButton* btnCancel;
  // The rows of texts above the options.
  QGridLayout* FTextRows;
};

}  // namespace Norbex
