#pragma once
#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

// One key of the keypad, pressed by the mouse or set by its owner, which decides where the key
// goes. A Shift-click leaves the key down until the next click on it is released.
class TKeyboardButton : public QWidget {
  Q_OBJECT

 public:
  explicit TKeyboardButton(QWidget* parent = nullptr);

  bool GetButtonDown() const { return FButtonDown; }
  // Ignored when nothing changes or the key is disabled; else fires OnButtonDown or
  // OnButtonUp and repaints at once.
  void SetButtonDown(bool down);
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

 private:
  bool FButtonDown = false;
  QString FCaption;
  QColor FColor;
  bool FLatched = false;
};
