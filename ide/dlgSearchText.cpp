#include "dlgSearchText.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "DialogCommon.h"
#include "uPartNames.h"

namespace Norbex {

QString ComboHistory(const QComboBox& box, int maxItems) {
  QStringList items;
  for (int i = 0; i < std::min(box.count(), maxItems); ++i) items << box.itemText(i);
  return items.join(QStringLiteral("\r\n"));
}

void SetComboHistory(QComboBox& box, const QString& history) {
  const QString text = box.currentText();
  box.clear();
  if (!history.isEmpty()) {
    QString lines = history;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
    if (lines.endsWith('\n')) lines.chop(1);
    box.addItems(lines.split('\n'));
  }
  // Filling the list would otherwise show its first item as the text.
  box.setCurrentIndex(-1);
  box.setEditText(text);
}

void MoveTextToTop(QComboBox& box) {
  const QString text = box.currentText();
  if (text.isEmpty()) return;
  const int listed = box.findText(text, Qt::MatchFixedString);
  if (listed >= 0) box.removeItem(listed);
  box.insertItem(0, text);
  box.setCurrentIndex(0);
  box.setEditText(text);
}

QComboBox* NewHistoryCombo() {
  auto* box = new QComboBox;
  box->setEditable(true);
  // The list is kept by the close handler, not by Enter.
  box->setInsertPolicy(QComboBox::NoInsert);
  // The text is used as typed: no listed text completes it, whatever its letter case, and
  // Enter closes the dialog at once.
  box->setCompleter(nullptr);
  box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return box;
}

TTextSearchDialog::TTextSearchDialog(QWidget* owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("Search Text"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

  lblSearchText = new QLabel(QStringLiteral("&Search for:"));
  cbSearchText = NewHistoryCombo();
  lblSearchText->setBuddy(cbSearchText);

  gbSearchOptions = new QGroupBox(QStringLiteral("Options"));
  cbSearchCaseSensitive = new QCheckBox(QStringLiteral("C&ase sensitivity"));
  cbSearchWholeWords = new QCheckBox(QStringLiteral("&Whole words only"));
  cbSearchFromCursor = new QCheckBox(QStringLiteral("Search from &caret"));
  cbSearchSelectedOnly = new QCheckBox(QStringLiteral("&Selected text only"));
  auto* options = new QVBoxLayout(gbSearchOptions);
  for (QCheckBox* box :
       {cbSearchCaseSensitive, cbSearchWholeWords, cbSearchFromCursor, cbSearchSelectedOnly})
    options->addWidget(box);

  rgSearchDirection = new QGroupBox(QStringLiteral("Direction"));
  rgSearchDirectionItems = new QButtonGroup(this);
  auto* direction = new QVBoxLayout(rgSearchDirection);
  const char* items[] = {"&Forward", "&Backward"};
  for (int i = 0; i < 2; ++i) {
    auto* item = new QRadioButton(QString::fromLatin1(items[i]));
    rgSearchDirectionItems->addButton(item, i);
    direction->addWidget(item);
  }
  direction->addStretch();
  rgSearchDirectionItems->button(0)->setChecked(true);

  FTextRows = new QGridLayout;
  FTextRows->addWidget(lblSearchText, 0, 0);
  FTextRows->addWidget(cbSearchText, 0, 1);
  auto* groups = new QHBoxLayout;
  groups->addWidget(gbSearchOptions, 3);
  groups->addWidget(rgSearchDirection, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(FTextRows);
  layout->addLayout(groups);
  AddOkCancelRow(this, layout, btnOK, btnCancel, QStringLiteral("OK"), QStringLiteral("Cancel"));
  resize(332, 180);

  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  StartInFirstField(this, cbSearchText);
  NameControls();
}

void TTextSearchDialog::NameControls() {
  Norbex::NameParts({
      {lblSearchText, "lblSearchText"},
      {cbSearchText, "cbSearchText"},
      {gbSearchOptions, "gbSearchOptions"},
      {cbSearchCaseSensitive, "cbSearchCaseSensitive"},
      {cbSearchWholeWords, "cbSearchWholeWords"},
      {cbSearchFromCursor, "cbSearchFromCursor"},
      {cbSearchSelectedOnly, "cbSearchSelectedOnly"},
      {rgSearchDirection, "rgSearchDirection"},
      {btnOK, "btnOK"},
      {btnCancel, "btnCancel"},
  });
  for (QAbstractButton* item : rgSearchDirectionItems->buttons())
    item->setObjectName(
        QStringLiteral("rgSearchDirection%1").arg(rgSearchDirectionItems->id(item)));
}

void TTextSearchDialog::AddTextRow(QLabel* label, QComboBox* box) {
  const int row = FTextRows->rowCount();
  FTextRows->addWidget(label, row, 0);
  FTextRows->addWidget(box, row, 1);
  // The tab order follows the rows.
  QWidget* above = FTextRows->itemAtPosition(row - 1, 1)->widget();
  setTabOrder(above, box);
  setTabOrder(box, cbSearchCaseSensitive);
}

bool TTextSearchDialog::GetSearchBackwards() const {
  return rgSearchDirectionItems->checkedId() == 1;
}

void TTextSearchDialog::SetSearchBackwards(bool value) {
  rgSearchDirectionItems->button(value ? 1 : 0)->setChecked(true);
}

void TTextSearchDialog::done(int result) {
  if (result == QDialog::Accepted) FormCloseQuery();
  QDialog::done(result);
}

void TTextSearchDialog::FormCloseQuery() { MoveTextToTop(*cbSearchText); }

}  // namespace Norbex
