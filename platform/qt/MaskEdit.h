#pragma once
#include <QLineEdit>
#include <QString>
#include <functional>

#include "NumberText.h"

// TryStrToInt of an edit's or a cell's text as it stands; false where the class library would
// raise its error.
inline bool TryStrToInt(const QString& text, int& value) {
  return TryStrToInt(text.toStdString(), value);
}

class QKeyEvent;

// Alt with a key is a menu or dialog accelerator, never a character (AltGr, Ctrl+Alt on some
// systems, types characters and stays one).
bool IsAcceleratorKey(const QKeyEvent& event);

// An edit with the class library's edit masks ("A" letter or digit, "0" digit, "9" optional
// digit, ">" upper case from here). Its text shows each character not yet typed as a space.
class TMaskEdit : public QLineEdit {
 public:
  explicit TMaskEdit(QWidget* parent = nullptr);

  QString GetEditMask() const { return FEditMask; }
  void SetEditMask(const QString& mask);
  // All positions of the mask, untyped ones as spaces.
  QString GetText() const;
  void SetText(const QString& text) { setText(text); }

  // Every change of the text, typed or set.
  std::function<void()> OnChange;
  // Only the user's changes.
  std::function<void()> OnUserChange;

 protected:
  // Entered from another field by the keyboard, or by a click past its typed characters, the
  // whole text is selected, so that typing replaces it as in an edit without a mask.
  void focusInEvent(QFocusEvent* event) override;
  // In the field being typed in, a click past the typed characters puts the cursor after
  // them, where typing goes on.
  void mousePressEvent(QMouseEvent* event) override;
  // An accelerator goes on to the window.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QString FEditMask;
  bool FEnteredByClick = false;  // the press under way gave the edit the keyboard
};
