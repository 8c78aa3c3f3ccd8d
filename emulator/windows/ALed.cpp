#include "ALed.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "LampState.h"

namespace {
const QRgb Lime = qRgb(0, 255, 0);
const QRgb Silver = qRgb(192, 192, 192);
const QRgb White = qRgb(255, 255, 255);
const QRgb Grey = qRgb(128, 128, 128);
const QRgb Black = qRgb(0, 0, 0);

bool RoundLens(TLEDStyle style) { return style == LEDSmall || style == LEDLarge; }

// The style's picture with a lime lens: a raised silver tile, a black ring or frame and a few
// white glints at the lens's upper left.
QImage StylePicture(TLEDStyle style) {
  const QSize size = TALed::StyleSize(style);
  const int w = size.width(), h = size.height();
  QImage image(size, QImage::Format_RGB32);
  image.fill(Silver);
  for (int x = 0; x < w; ++x) image.setPixel(x, 0, White), image.setPixel(x, h - 1, Grey);
  for (int y = 1; y < h - 1; ++y) image.setPixel(0, y, White), image.setPixel(w - 1, y, Grey);
  const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0;
  if (RoundLens(style)) {
    const double radius = std::min(w, h) / 2.0 - 1.5;
    for (int y = 1; y < h - 1; ++y)
      for (int x = 1; x < w - 1; ++x) {
        const double d = std::hypot(x - cx, y - cy);
        if (d <= radius - 1.2)
          image.setPixel(x, y, Lime);
        else if (d <= radius + 0.3)
          image.setPixel(x, y, Black);
      }
  } else {
    // An oblong lens keeps one pixel more room on its short side.
    const int mx = style == LEDVertical ? 3 : 2;
    const int my = style == LEDHorizontal ? 3 : 2;
    for (int y = my; y < h - my; ++y)
      for (int x = mx; x < w - mx; ++x) {
        const bool frame = x == mx || y == my || x == w - mx - 1 || y == h - my - 1;
        image.setPixel(x, y, frame ? Black : Lime);
      }
  }
  const int gx = int(cx - std::min(w, h) / 5.0), gy = int(cy - std::min(w, h) / 5.0);
  for (QPoint glint : {QPoint(gx, gy), QPoint(gx + 1, gy), QPoint(gx, gy + 1)})
    if (image.pixel(glint) == Lime) image.setPixel(glint, White);
  return image;
}

// Replaces the lime area around `start` (4-connected) with `color`.
void FloodFillLime(QImage& image, QPoint start, QRgb color) {
  if (color == Lime || !image.rect().contains(start) || image.pixel(start) != Lime) return;
  std::vector<QPoint> pending{start};
  image.setPixel(start, color);
  while (!pending.empty()) {
    const QPoint p = pending.back();
    pending.pop_back();
    for (QPoint n : {QPoint(p.x() + 1, p.y()), QPoint(p.x() - 1, p.y()), QPoint(p.x(), p.y() + 1),
                     QPoint(p.x(), p.y() - 1)}) {
      if (!image.rect().contains(n) || image.pixel(n) != Lime) continue;
      image.setPixel(n, color);
      pending.push_back(n);
    }
  }
}
}  // namespace

QSize TALed::StyleSize(TLEDStyle style) {
  switch (style) {
    case LEDSmall:
    case LEDSqSmall: return {16, 16};
    case LEDLarge:
    case LEDSqLarge: return {22, 22};
    case LEDVertical: return {14, 22};
    case LEDHorizontal: return {22, 14};
  }
  return {16, 16};
}

TALed::TALed(QWidget* parent) : QWidget(parent) {
  resize(16, 16);
  CreateLedBitmap();
}

TALed::~TALed() { ResetLedTimer(); }

void TALed::SetLamp(TLampState* lamp) {
  FLampBinding.Bind(lamp, [this, lamp] { SetValue(lamp->GetValue()); });
}

void TALed::ChangeValue(bool value) {
  if (value == FValue) return;
  FValue = value;
  if (value) {
    SetToTrueColor();
    if (FBlink) SetLedTimer();
  } else {
    ResetLedTimer();
    SetToFalseColor();
  }
}

void TALed::ChangeBlink(bool blink) {
  if (blink == FBlink) return;
  if (FValue)
    SetToTrueColor();
  else
    SetToFalseColor();
  FBlink = blink;
  if (blink && FValue)
    SetLedTimer();
  else
    ResetLedTimer();
}

void TALed::ChangeStyle(TLEDStyle style) {
  if (style == FLEDStyle) return;
  FLEDStyle = style;
  CreateLedBitmap();
  update();
}

void TALed::SetLensColor(QColor& field, const QColor& color) {
  if (color == field) return;
  // Stopping and restarting the blink makes the new pictures start lit.
  const bool blink = FBlink;
  if (blink) ChangeBlink(false);
  field = color;
  CreateLedBitmap();
  ChangeBlink(blink);
  update();
}

void TALed::SetInterval(std::int32_t interval) {
  FInterval = interval;
  if (FLedTimer) FLedTimer->SetInterval(std::uint32_t(std::max(interval, 0)));
}

void TALed::CreateLedBitmap() {
  resize(StyleSize(FLEDStyle));
  const QPoint centre(width() / 2, height() / 2);
  FLitPicture = StylePicture(FLEDStyle);
  FUnlitPicture = FLitPicture;
  FloodFillLime(FLitPicture, centre, FTrueColor.rgb());
  FloodFillLime(FUnlitPicture, centre, FFalseColor.rgb());
}

void TALed::SetToTrueColor() {
  FShownUnlit = 0;
  update();
}

void TALed::SetToFalseColor() {
  FShownUnlit = 1;
  update();
}

void TALed::SetLedTimer() {
  if (FLedTimer) return;
  FShownUnlit = 0;
  update();
  FLedTimer = std::make_unique<TIntervalTimer>();
  FLedTimer->SetInterval(std::uint32_t(std::max(FInterval, 0)));
  FLedTimer->OnTimer = [this] { OnLedTimer(); };
}

void TALed::ResetLedTimer() { FLedTimer.reset(); }

void TALed::OnLedTimer() {
  FShownUnlit ^= 1;
  update();
  if (OnTimer) OnTimer(this);
}

void TALed::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(rect(), FShownUnlit ? FUnlitPicture : FLitPicture);
}

void TALed::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  if (OnMouseEnter) OnMouseEnter(this);
}

void TALed::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  if (OnMouseLeave) OnMouseLeave(this);
}

void TALed::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
    OnClick(this);
}
