#pragma once
#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

#include "Component.h"
#include "KeybMod.h"

// One key of the keypad: presses and releases one matrix position of a keyboard module.
// A Shift-click leaves the key down until the next click on it is released.
class TKeyboardButton : public QWidget, public TComponent {
  Q_OBJECT

 public:
  explicit TKeyboardButton(QWidget* parent = nullptr);

  bool GetButtonDown() const { return FButtonDown; }
  // Ignored when nothing changes or the key is disabled; else acts on the module, fires
  // OnButtonDown or OnButtonUp and repaints at once.
  void SetButtonDown(bool down);
  TKeyboardModule* GetKeyboardModule() const { return FKeyboardModule; }
  void SetKeyboardModule(TKeyboardModule* module);
  TKeyboardButtonPosition GetPosition() const { return FPosition; }
  void SetPosition(TKeyboardButtonPosition position) { FPosition = position; }
  TKeyboardButtonValue GetValue() const { return FValue; }
  void SetValue(TKeyboardButtonValue value) { FValue = value; }
  QString GetCaption() const { return FCaption; }
  void SetCaption(const QString& caption);
  // Face colour; follows the palette's button colour until one is set.
  QColor GetColor() const;
  void SetColor(const QColor& color);

  std::function<void(TKeyboardButton*)> OnButtonDown;
  std::function<void(TKeyboardButton*)> OnButtonUp;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  bool FButtonDown = false;
  TKeyboardModule* FKeyboardModule = nullptr;
  TKeyboardButtonPosition FPosition = kbp0;
  TKeyboardButtonValue FValue = kbvX1;
  QString FCaption;
  QColor FColor;
  bool FLatched = false;
};
