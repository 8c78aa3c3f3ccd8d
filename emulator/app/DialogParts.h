#pragma once
// Pieces the emulator's dialogs share.
#include <functional>

class QBoxLayout;
class QDialog;
class QLineEdit;
class QPushButton;
class QString;
class QWidget;

// "OK" (default) and "Abbrechen" (rejects) at the foot of a dialog; what OK does is the
// caller's to connect.
void AddOkCancelButtons(QDialog* dialog, QBoxLayout* layout, QPushButton*& ok,
                        QPushButton*& cancel);

// A four-character address field, shown in upper case.
QLineEdit* MakeAddressEdit(QWidget* parent, const char* name, const char* value,
                           const QString& hint);

// Every time the dialog opens, the keyboard starts in the field `first` gives (the dialog's
// first), its text selected so that typing replaces it, as in a Windows dialog: a dialog made
// once and reused would otherwise open in the field used last.
void StartInFirstField(QDialog* dialog, std::function<QWidget*()> first);
void StartInFirstField(QDialog* dialog, QWidget* first);

// A dialog's fixed size: what its layout asks for, and at least the width its caption needs
// in a title bar beside the window icon and buttons, so that the caption is shown whole.
void FixSizeForCaption(QDialog* dialog);
// That width.
int CaptionWidth(const QDialog* dialog);

// A whole number as the settings dialogs take it: decimal with an optional sign, or
// hexadecimal after "$" or "0x"; nothing for other text or a value outside 0 to 65535.
bool ParseSettingNumber(const QString& text, unsigned& value);
