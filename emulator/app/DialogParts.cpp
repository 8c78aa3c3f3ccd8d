#include "DialogParts.h"

#include <algorithm>

#include <QBoxLayout>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include "NumberText.h"

void AddOkCancelButtons(QDialog* dialog, QBoxLayout* layout, QPushButton*& ok,
                        QPushButton*& cancel) {
  ok = new QPushButton("OK", dialog);
  ok->setObjectName("OKButton");
  ok->setDefault(true);
  cancel = new QPushButton("Abbrechen", dialog);
  cancel->setObjectName("CancelButton");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

QLineEdit* MakeAddressEdit(QWidget* parent, const char* name, const char* value,
                           const QString& hint) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setInputMask(">NNNN");
  edit->setText(value);
  edit->setToolTip(hint);
  edit->setMaximumWidth(80);
  return edit;
}

namespace {
class TFirstField : public QObject {
 public:
  TFirstField(QDialog* dialog, std::function<QWidget*()> first)
      : QObject(dialog), FFirst(std::move(first)) {}

  bool eventFilter(QObject*, QEvent* event) override {
    // Before the dialog gives the keyboard to the control that had it last.
    if (event->type() != QEvent::Show || event->spontaneous()) return false;
    if (QWidget* field = FFirst()) {
      field->setFocus(Qt::TabFocusReason);
      // Once the dialog is up: the focus it gives a masked edit as it opens puts the cursor
      // at the edit's first blank.
      if (auto* edit = qobject_cast<QLineEdit*>(field))
        QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
    }
    return false;
  }

 private:
  std::function<QWidget*()> FFirst;
};
}  // namespace

void StartInFirstField(QDialog* dialog, std::function<QWidget*()> first) {
  dialog->installEventFilter(new TFirstField(dialog, std::move(first)));
}

void StartInFirstField(QDialog* dialog, QWidget* first) {
  StartInFirstField(dialog, [first] { return first; });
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
