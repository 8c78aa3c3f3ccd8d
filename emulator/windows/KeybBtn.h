#pragma once
#include <QColor>
#include <QString>
#include <QWidget>
#include <span>

#include "KeypadState.h"
#include "StateBinding.h"

// One key of the keypad: shows whether its key is down in the keypad's state and sets it when
// the mouse presses it; the state's owner decides where the key goes. A Shift-click leaves the
// key down until the next click on it is released. Without a keypad it shows a state of its own.
class TKeyboardButton : public QWidget {
  Q_OBJECT

 public:
  explicit TKeyboardButton(QWidget* parent = nullptr);

  // The key this button shows of a keypad's state, which outlives the button.
  void SetKeypadKey(TKeypadState* state, TKeypadKey key);
  bool GetButtonDown() const { return FState->IsDown(FKey); }
  // As the mouse does it: ignored when the key is disabled.
  void SetButtonDown(bool down);
  // Repaints at once when the key's state is not what the button shows.
  void ShowState();
  QString GetCaption() const { return FCaption; }
  void SetCaption(const QString& caption);
  // Face colour; follows the palette's button colour until one is set.
  QColor GetColor() const;
  void SetColor(const QColor& color);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  TKeypadState FOwnState;
  TStateBinding FOwnView;
  TKeypadState* FState = &FOwnState;
  TKeypadKey FKey = TKeypadKey::Data0;
  bool FShownDown = false;
  QString FCaption;
  QColor FColor;
  bool FLatched = false;
};

// The buttons of one keypad bound to its state: a change repaints the buttons whose key it moved.
class TKeypadView {
 public:
  void Bind(TKeypadState* state, std::span<TKeyboardButton* const> buttons);

 private:
  TStateBinding FBinding;
};
