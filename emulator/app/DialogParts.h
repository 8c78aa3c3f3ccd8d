#pragma once
// Pieces the emulator's dialogs share.
#include <QString>

class QBoxLayout;
class QDialog;
class QPushButton;
class QWidget;
class TMaskEdit;

// OK (default, `OKButton`) and "Abbrechen" (rejects, `CancelButton`) at the foot of a dialog;
// what OK does is the caller's to connect.
void AddOkCancelButtons(QDialog* dialog, QBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel,
                        const QString& okCaption = "OK");

// A four-character address field (edit mask ">AAAA"), shown in upper case.
TMaskEdit* MakeAddressEdit(QWidget* parent, const char* name, const char* value,
                           const QString& hint);

// A dialog's fixed size: what its layout asks for, and at least the width its caption needs
// in a title bar beside the window icon and buttons, so that the caption is shown whole.
void FixSizeForCaption(QDialog* dialog);
// That width.
int CaptionWidth(const QDialog* dialog);

// A whole number as the settings dialogs take it: decimal with an optional sign, or
// hexadecimal after "$" or "0x"; nothing for other text or a value outside 0 to 65535.
bool ParseSettingNumber(const QString& text, unsigned& value);
