#pragma once
class QBoxLayout;
class QDialog;
class QPushButton;
class QString;

// "OK" (default, accepts) and "Abbrechen" (rejects) at the foot of a settings dialog.
void AddOkCancelButtons(QDialog* dialog, QBoxLayout* layout, QPushButton*& ok,
                        QPushButton*& cancel);

// A whole number as the settings dialogs take it: decimal with an optional sign, or
// hexadecimal after "$" or "0x"; nothing for other text or a value outside 0 to 65535.
bool ParseSettingNumber(const QString& text, unsigned& value);
