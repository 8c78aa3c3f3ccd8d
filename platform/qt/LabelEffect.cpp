#include "LabelEffect.h"

#include <QPainter>

TLabelEffect::TLabelEffect(QWidget* parent) : QLabel(parent) {}

void TLabelEffect::Changed() {
  updateGeometry();
  adjustSize();
  update();
}

void TLabelEffect::SetEffectStyle(TEffectStyle style) {
  FEffectStyle = style;
  Changed();
}

void TLabelEffect::SetDepth(int depth) {
  FDepth = std::max(0, depth);
  Changed();
}

QColor TLabelEffect::GetFontColour() const { return palette().color(QPalette::WindowText); }

void TLabelEffect::SetFontColour(const QColor& colour) {
  QPalette p = palette();
  p.setColor(QPalette::WindowText, colour);
  setPalette(p);
  update();
}

void TLabelEffect::SetShadowColour(const QColor& colour) {
  FShadowColour = colour;
  update();
}

void TLabelEffect::SetHighlightColour(const QColor& colour) {
  FHighlightColour = colour;
  update();
}

QPoint TLabelEffect::TextOffset() const {
  // Raised and sunken text sits one pixel in, so that the highlight fits above and left of it.
  return FEffectStyle == TEffectStyle::Raised || FEffectStyle == TEffectStyle::Sunken ? QPoint(1, 1)
                                                                                      : QPoint();
}

QSize TLabelEffect::sizeHint() const {
  const QSize text = fontMetrics().size(Qt::TextSingleLine, this->text());
  const int extra = FEffectStyle == TEffectStyle::None ? 0 : TextOffset().x() + FDepth;
  return text + QSize(extra, extra);
}

void TLabelEffect::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  const QRect area = rect();
  const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
  auto draw = [&](QPoint at, const QColor& colour) {
    painter.setPen(colour);
    painter.drawText(area.translated(at), flags, text());
  };
  const QPoint text = TextOffset();
  const QPoint far = text + QPoint(FDepth, FDepth);
  switch (FEffectStyle) {
    case TEffectStyle::None: break;
    case TEffectStyle::Raised:
      draw({0, 0}, FHighlightColour);
      draw(far, FShadowColour);
      break;
    case TEffectStyle::Sunken:
      draw({0, 0}, FShadowColour);
      draw(far, FHighlightColour);
      break;
    case TEffectStyle::Shadow: draw(far, FShadowColour); break;
  }
  draw(text, GetFontColour());
}
