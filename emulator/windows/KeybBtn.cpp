#include "KeybBtn.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
// A rectangle as the Win32 edge drawing has it: right and bottom exclusive.
struct TEdgeRect {
  int Left, Top, Right, Bottom;
};

// One-pixel edge lines in the classic 3-D look: raised edges are light at the top left and
// dark at the bottom right, sunken ones the other way round; outer edges use the stronger pair.
enum class TEdge { RaisedOuter, RaisedInner, SunkenOuter, SunkenInner };
enum class TSides { TopLeft, BottomRight };

QColor EdgeColor(const QPalette& palette, TEdge edge, TSides sides) {
  const bool topLeft = sides == TSides::TopLeft;
  switch (edge) {
    case TEdge::RaisedOuter: return palette.color(topLeft ? QPalette::Midlight : QPalette::Shadow);
    case TEdge::RaisedInner: return palette.color(topLeft ? QPalette::Light : QPalette::Dark);
    case TEdge::SunkenOuter: return palette.color(topLeft ? QPalette::Dark : QPalette::Light);
    case TEdge::SunkenInner: return palette.color(topLeft ? QPalette::Shadow : QPalette::Midlight);
  }
  return {};
}

void DrawEdge(QPainter& painter, const QPalette& palette, const TEdgeRect& r, TEdge edge,
              TSides sides) {
  const QColor color = EdgeColor(palette, edge, sides);
  const int width = r.Right - r.Left, height = r.Bottom - r.Top;
  if (width <= 0 || height <= 0) return;
  if (sides == TSides::TopLeft) {
    painter.fillRect(r.Left, r.Top, 1, height, color);
    painter.fillRect(r.Left, r.Top, width, 1, color);
  } else {
    painter.fillRect(r.Right - 1, r.Top, 1, height, color);
    painter.fillRect(r.Left, r.Bottom - 1, width, 1, color);
  }
}
}  // namespace

TKeyboardButton::TKeyboardButton(QWidget* parent) : QWidget(parent) {
  resize(25, 25);
  FOwnView.Bind(&FOwnState, [this] { ShowState(); });
}

void TKeyboardButton::SetKeypadKey(TKeypadState* state, TKeypadKey key) {
  FOwnView.Release();
  FState = state;
  FKey = key;
  ShowState();
}

void TKeyboardButton::SetButtonDown(bool down) {
  if (isEnabled()) FState->SetKeyDown(FKey, down);
}

void TKeyboardButton::ShowState() {
  if (GetButtonDown() == FShownDown) return;
  FShownDown = !FShownDown;
  repaint();
}

void TKeyboardButton::SetCaption(const QString& caption) {
  if (caption == FCaption) return;
  FCaption = caption;
  update();
}

QColor TKeyboardButton::GetColor() const {
  return FColor.isValid() ? FColor : palette().color(QPalette::Button);
}

void TKeyboardButton::SetColor(const QColor& color) {
  if (color == FColor) return;
  FColor = color;
  update();
}

void TKeyboardButton::mousePressEvent(QMouseEvent* event) {
  event->accept();
  FLatched = (event->modifiers() & Qt::ShiftModifier) && !GetButtonDown();
  SetButtonDown(true);
}

void TKeyboardButton::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (!FLatched) SetButtonDown(false);
  FLatched = false;
}

void TKeyboardButton::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) update();
}

void TKeyboardButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette& pal = palette();
  TEdgeRect r{0, 0, width(), height()};
  if (FShownDown) {
    DrawEdge(painter, pal, r, TEdge::SunkenInner, TSides::TopLeft);
    DrawEdge(painter, pal, r, TEdge::SunkenOuter, TSides::BottomRight);
    --r.Right, --r.Bottom;
    ++r.Left, ++r.Top;
    DrawEdge(painter, pal, r, TEdge::SunkenOuter, TSides::TopLeft);
  } else {
    DrawEdge(painter, pal, r, TEdge::RaisedOuter, TSides::BottomRight);
    --r.Right, --r.Bottom;
    DrawEdge(painter, pal, r, TEdge::RaisedInner, TSides::TopLeft);
    ++r.Left, ++r.Top;
    DrawEdge(painter, pal, r, TEdge::RaisedInner, TSides::BottomRight);
  }
  --r.Right, --r.Bottom;
  // A pressed key's face and caption move one pixel down and right.
  if (FShownDown) ++r.Left, ++r.Top, ++r.Right, ++r.Bottom;
  const QRect face(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
  painter.fillRect(face, GetColor());
  painter.setFont(font());
  painter.setPen(pal.color(QPalette::ButtonText));
  painter.drawText(face, Qt::AlignCenter | Qt::TextSingleLine, FCaption);
}

void TKeypadView::Bind(TKeypadState* state, std::span<TKeyboardButton* const> buttons) {
  FBinding.Bind(state, [buttons] {
    for (TKeyboardButton* button : buttons) button->ShowState();
  });
}
