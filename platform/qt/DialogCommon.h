#pragma once
// What the programs' dialogs have in common.
#include <functional>

class QBoxLayout;
class QDialog;
class QPushButton;
class QString;
class QWidget;

// OK (the default button) and Cancel (rejects) on the right at the foot of a dialog; what OK
// does is the caller's to connect.
void AddOkCancelRow(QDialog* dialog, QBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel,
                    const QString& okCaption, const QString& cancelCaption);

// Every time the dialog opens, the keyboard starts in the field `first` gives, its text (an
// editable combo box's too) selected so that typing replaces it, as in a Windows dialog: a
// dialog made once and reused would otherwise open in the field used last. Coming back from
// the taskbar is no opening: the keyboard stays where the user left it.
void StartInFirstField(QDialog* dialog, std::function<QWidget*()> first);
void StartInFirstField(QDialog* dialog, QWidget* first);
