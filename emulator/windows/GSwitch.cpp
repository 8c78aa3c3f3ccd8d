#include "GSwitch.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cstdlib>

#include "SwitchState.h"

TSwitch::TSwitch(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::ClickFocus);
  resize(FSlope + 18, 83);
  QFont small("Small Fonts");
  small.setPointSize(7);
  setFont(small);
}

void TSwitch::SetSwitchState(TSwitchState* state) {
  FState = state;
  FStateBinding.Bind(state, [this, state] { SetChecked(state->GetChecked()); });
}

void TSwitch::SetChecked(bool checked) {
  if (checked == FChecked) return;
  FChecked = checked;
  CallNotifyEvent();
  update();
}

void TSwitch::SetHeadHeight(std::uint8_t value) {
  if (value != FHeadHeight && value < height() - 4) Store(FHeadHeight, value);
}

void TSwitch::Toggle() {
  FChecked = !FChecked;
  CallNotifyEvent();
  update();
}

void TSwitch::CallNotifyEvent() {
  if (OnChanged) OnChanged(this);
  if (const auto& handler = FChecked ? OnChecked : OnUnChecked) handler(this);
  // Last, as a handler that reaches the device would be.
  if (FState) FState->SetChecked(FChecked);
}

void TSwitch::Setup() {
  FLeft = 2;
  FTop = 2;
  FFaceWidth = width() - FSlope - 4;
  FInnerHeight = height() - 4;
  FHalf = FInnerHeight / 2;
  FMiddle = FTop + FHalf;
  FHead2 = FHeadHeight;
  if (FChecked != FCheckedTop) FHalf = -FHalf, FHead2 = -FHead2;
  const int l = FLeft, m = FMiddle, h = FHalf, wf = FFaceWidth, s = FSlope;
  const int e = m + h, k = e - FHead2;
  FSide[0] = {l, m}, FSide[1] = {l + s, k}, FSide[2] = {l, e};
  FHead[0] = {l + s, k}, FHead[1] = {l, e}, FHead[2] = {l + wf, e}, FHead[3] = {l + wf + s, k};
  FFlat[0] = {l, m - h}, FFlat[1] = {l, m}, FFlat[2] = {l + wf, m}, FFlat[3] = {l + wf, m - h};
  FFace[0] = {l + s, k}, FFace[1] = {l + wf + s, k}, FFace[2] = {l + wf, m}, FFace[3] = {l, m};
}

void TSwitch::paintEvent(QPaintEvent*) {
  Setup();
  QPainter p(this);
  p.setPen(Qt::black);
  if (hasFocus()) {
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, width() - 1, height() - 1);
  }
  const auto polygon = [&p](const QPoint* points, int count, const QColor& color) {
    p.setBrush(color);
    p.drawPolygon(points, count);
  };
  polygon(FHead, 4, FHeadColor);
  polygon(FSide, 3, FSideColor);
  polygon(FFlat, 4, FChecked ? FOnColor : FOffColor);
  polygon(FFace, 4, FOffColor);

  FText = FChecked ? FCaptionOn : FCaptionOff;
  const QFontMetrics metrics(font());
  const int tw = metrics.horizontalAdvance(FText), th = metrics.height();
  const int x = FLeft + (FFaceWidth - tw) / 2;
  const int y = FHalf > 0 ? FTop + (FHalf - th) / 2 : FMiddle + (std::abs(FHalf) - th) / 2;
  p.setPen(FFontColor);
  p.drawText(QRect(x, y, tw, th), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, FText);
}

void TSwitch::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  const QPoint pos = event->position().toPoint();
  if (OnMouseDown) OnMouseDown(this, event->button(), event->modifiers(), pos.x(), pos.y());
  if (event->button() != Qt::LeftButton) return;
  setFocus(Qt::MouseFocusReason);
  // The lever half lies beyond the line h pixels from the top, on the side the lever stands out.
  const bool lever = FHalf > 0 ? pos.y() > FHalf : FHalf < 0 && pos.y() < -FHalf;
  if (lever) Toggle();
}

void TSwitch::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
    OnClick(this);
}

void TSwitch::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (!hasFocus() || (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter)) {
    event->ignore();
    return;
  }
  Toggle();
  if (OnClick) OnClick(this);
}

void TSwitch::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void TSwitch::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}
