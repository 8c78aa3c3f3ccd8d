#pragma once
#include <QColor>
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "IntervalTimer.h"
#include "StateBinding.h"

class TLampState;

enum TLEDStyle { LEDSmall, LEDLarge, LEDSqSmall, LEDSqLarge, LEDVertical, LEDHorizontal };

// A lamp showing one output line. Its pictures are drawn in code; the lens is the one
// lime area around the centre, recoloured for the lit and the unlit picture.
class TALed : public QWidget {
  Q_OBJECT

 public:
  explicit TALed(QWidget* parent = nullptr);
  ~TALed() override;

  bool GetValue() const { return FValue; }
  // Equal: nothing. On shows the lit picture at once and starts blinking if Blink.
  void SetValue(bool value) { ChangeValue(value); }
  bool GetBlink() const { return FBlink; }
  void SetBlink(bool blink) { ChangeBlink(blink); }
  TLEDStyle GetLEDStyle() const { return FLEDStyle; }
  // Also forces the style's size on the control.
  void SetLEDStyle(TLEDStyle style) { ChangeStyle(style); }
  QColor GetTrueColor() const { return FTrueColor; }
  void SetTrueColor(const QColor& color) { SetLensColor(FTrueColor, color); }
  QColor GetFalseColor() const { return FFalseColor; }
  void SetFalseColor(const QColor& color) { SetLensColor(FFalseColor, color); }
  // Milliseconds per picture while blinking.
  std::int32_t GetInterval() const { return FInterval; }
  void SetInterval(std::int32_t interval);

  // Shows `lamp` and follows its changes; nullptr lets it go. The lamp must outlive the LED
  // or be let go first.
  void SetLamp(TLampState* lamp);

  // Exists only while the LED is on and blinking.
  TIntervalTimer* GetLedTimer() const { return FLedTimer.get(); }
  // True while the unlit picture is shown.
  bool GetShownUnlit() const { return FShownUnlit != 0; }

  std::function<void(TALed*)> OnTimer;
  std::function<void(TALed*)> OnMouseEnter;
  std::function<void(TALed*)> OnMouseLeave;
  std::function<void(TALed*)> OnClick;

  static QSize StyleSize(TLEDStyle style);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void ChangeValue(bool value);
  void ChangeBlink(bool blink);
  void ChangeStyle(TLEDStyle style);
  void SetLensColor(QColor& field, const QColor& color);
  void CreateLedBitmap();
  void SetToTrueColor();
  void SetToFalseColor();
  void SetLedTimer();
  void ResetLedTimer();
  void OnLedTimer();

  QImage FLitPicture;
  QImage FUnlitPicture;
  std::unique_ptr<TIntervalTimer> FLedTimer;
  QColor FTrueColor{0, 255, 0};
  QColor FFalseColor{192, 192, 192};
  bool FBlink = true;
  TLEDStyle FLEDStyle = LEDSmall;
  std::int32_t FInterval = 1000;
  bool FValue = false;
  std::uint8_t FShownUnlit = 1;
  TStateBinding FLampBinding;
};
