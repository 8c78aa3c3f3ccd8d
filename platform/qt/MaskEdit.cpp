#include "MaskEdit.h"

#include <QKeyEvent>
#include <QMouseEvent>

bool IsAcceleratorKey(const QKeyEvent& event) {
  const Qt::KeyboardModifiers mods = event.modifiers();
  return (mods & Qt::AltModifier) && !(mods & Qt::ControlModifier);
}

TMaskEdit::TMaskEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textChanged, this, [this] {
    if (OnChange) OnChange();
  });
  connect(this, &QLineEdit::textEdited, this, [this] {
    if (OnUserChange) OnUserChange();
  });
}

void TMaskEdit::SetEditMask(const QString& mask) {
  if (mask == FEditMask) return;
  FEditMask = mask;
  // Qt's mask letters for the class library's.
  QString qt;
  for (QChar c : mask) {
    switch (c.unicode()) {
      case 'A': qt += 'N'; break;
      case 'a': qt += 'n'; break;
      case '0': qt += '9'; break;
      case '9': qt += '0'; break;
      case 'L': qt += 'A'; break;
      case 'l': qt += 'a'; break;
      case 'C': qt += 'X'; break;
      case 'c': qt += 'x'; break;
      case '>':
      case '<': qt += c; break;
      default:
        qt += '\\';
        qt += c;
        break;
    }
  }
  setInputMask(mask.isEmpty() ? QString() : qt + "; ");
}

QString TMaskEdit::GetText() const { return FEditMask.isEmpty() ? text() : displayText(); }

void TMaskEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // Qt puts the cursor of a masked edit entered by the keyboard at its start, where typing
  // overwrites the old entry from the left and keeps the rest of it.
  const Qt::FocusReason reason = event->reason();
  if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
      reason == Qt::ShortcutFocusReason)
    selectAll();
  FEnteredByClick = reason == Qt::MouseFocusReason;
}

void TMaskEdit::mousePressEvent(QMouseEvent* event) {
  QLineEdit::mousePressEvent(event);
  const bool entering = std::exchange(FEnteredByClick, false);
  if (FEditMask.isEmpty() || hasSelectedText()) return;
  const QString shown = displayText();
  qsizetype typedEnd = shown.size();
  while (typedEnd > 0 && shown[typedEnd - 1] == ' ') --typedEnd;
  if (entering && cursorPosition() >= typedEnd) {
    selectAll();
    return;
  }
  const int firstBlank = shown.indexOf(' ');
  if (firstBlank >= 0 && cursorPosition() > firstBlank) setCursorPosition(firstBlank);
}

void TMaskEdit::keyPressEvent(QKeyEvent* event) {
  if (IsAcceleratorKey(*event) && !event->text().isEmpty()) {
    event->ignore();
    return;
  }
  QLineEdit::keyPressEvent(event);
}
