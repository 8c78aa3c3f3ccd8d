#include "DialogCommon.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

void AddOkCancelRow(QDialog* dialog, QBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel,
                    const QString& okCaption, const QString& cancelCaption) {
  ok = new QPushButton(okCaption, dialog);
  ok->setDefault(true);
  cancel = new QPushButton(cancelCaption, dialog);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

namespace {
QLineEdit* TextOf(QWidget* field) {
  if (auto* combo = qobject_cast<QComboBox*>(field)) return combo->lineEdit();
  return qobject_cast<QLineEdit*>(field);
}

class TFirstField : public QObject {
 public:
  TFirstField(QDialog* dialog, std::function<QWidget*()> first)
      : QObject(dialog), FFirst(std::move(first)) {}

  bool eventFilter(QObject*, QEvent* event) override {
    // Before the dialog gives the keyboard to the control that had it last. A spontaneous
    // show is the window coming back from the taskbar.
    if (event->type() != QEvent::Show || event->spontaneous()) return false;
    if (QWidget* field = FFirst()) {
      field->setFocus(Qt::TabFocusReason);
      if (QLineEdit* text = TextOf(field)) text->selectAll();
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
