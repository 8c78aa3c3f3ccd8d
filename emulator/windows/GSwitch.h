#pragma once
#include <QColor>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "StateBinding.h"

class TSwitchState;

// A two-position lever switch for one input line. Every change of Checked, by the user or
// through SetChecked, fires OnChanged and then OnChecked or OnUnChecked, once.
class TSwitch : public QWidget {
  Q_OBJECT

 public:
  explicit TSwitch(QWidget* parent = nullptr);

  bool GetChecked() const { return FChecked; }
  // Equal: nothing at all, no event and no repaint.
  void SetChecked(bool checked);
  // Which way round the lever works: with Checked equal to it the flat field is on top.
  bool GetCheckedTop() const { return FCheckedTop; }
  void SetCheckedTop(bool value) { Store(FCheckedTop, value); }
  QString GetCaptionOn() const { return FCaptionOn; }
  void SetCaptionOn(const QString& text) { Store(FCaptionOn, text); }
  QString GetCaptionOff() const { return FCaptionOff; }
  void SetCaptionOff(const QString& text) { Store(FCaptionOff, text); }
  // Horizontal offset of the lever's far end.
  std::uint8_t GetSlope() const { return FSlope; }
  void SetSlope(std::uint8_t value) { Store(FSlope, value); }
  // Ignored unless less than the height - 4.
  std::uint8_t GetHeadHeight() const { return FHeadHeight; }
  void SetHeadHeight(std::uint8_t value);
  QColor GetOnColor() const { return FOnColor; }
  void SetOnColor(const QColor& color) { Store(FOnColor, color); }
  QColor GetOffColor() const { return FOffColor; }
  void SetOffColor(const QColor& color) { Store(FOffColor, color); }
  QColor GetSideColor() const { return FSideColor; }
  void SetSideColor(const QColor& color) { Store(FSideColor, color); }
  QColor GetHeadColor() const { return FHeadColor; }
  void SetHeadColor(const QColor& color) { Store(FHeadColor, color); }
  // The caption colour.
  QColor GetFontColor() const { return FFontColor; }
  void SetFontColor(const QColor& color) { Store(FFontColor, color); }
  // Off: the switch takes the focus only by a click.
  bool GetTabStop() const { return focusPolicy() == Qt::StrongFocus; }
  void SetTabStop(bool value) { setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus); }
  // The caption last drawn.
  QString GetText() const { return FText; }

  // Mirrors `state` both ways: its changes set the switch, the switch's changes set it
  // after the switch's own events ran. nullptr lets it go. The state must outlive the
  // switch or be let go first.
  void SetSwitchState(TSwitchState* state);

  std::function<void(TSwitch*)> OnChanged;
  std::function<void(TSwitch*)> OnChecked;
  std::function<void(TSwitch*)> OnUnChecked;
  std::function<void(TSwitch*)> OnClick;
  std::function<void(TSwitch*, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)> OnMouseDown;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  template <typename T>
  void Store(T& field, const T& value) {
    if (value == field) return;
    field = value;
    update();
  }
  void Toggle();
  void CallNotifyEvent();
  void Setup();

  QPoint FSide[3];
  QPoint FFlat[4];
  QPoint FFace[4];
  QPoint FHead[4];
  QString FCaptionOn = "1";
  QString FCaptionOff = "0";
  QString FText;
  bool FChecked = false;
  bool FCheckedTop = true;
  std::uint8_t FSlope = 6;
  std::uint8_t FHeadHeight = 6;
  QColor FOnColor{255, 0, 0};
  QColor FOffColor{128, 0, 0};
  QColor FSideColor{192, 192, 192};
  QColor FHeadColor{192, 192, 192};
  QColor FFontColor{255, 255, 255};
  // Geometry of the last drawing.
  std::int32_t FLeft = 0, FTop = 0, FInnerHeight = 0, FFaceWidth = 0, FHalf = 0, FMiddle = 0,
               FHead2 = 0;
  TSwitchState* FState = nullptr;
  TStateBinding FStateBinding;
};
