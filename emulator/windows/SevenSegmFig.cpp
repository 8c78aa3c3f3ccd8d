#include "SevenSegmFig.h"

#include <QPainter>
#include <QPoint>
#include <algorithm>

TSevenSegmentFigure::TSevenSegmentFigure(QWidget* parent) : QWidget(parent) { resize(50, 70); }

void TSevenSegmentFigure::SetValue(std::uint16_t value) {
  if (value == FValue || !isEnabled()) return;
  FValue = value;
  update();
}

void TSevenSegmentFigure::SetColor(QColor& field, const QColor& color) {
  if (color == field) return;
  field = color;
  update();
}

namespace {
// Hexagons with their long axis along x or y; (x, y) is the segment's starting corner.
void DrawHorizontal(QPainter& p, int x, int y, int length, int thickness, int g) {
  const int h = (thickness - 1) / 2, q = length / 4;
  const QPoint points[] = {{x + g, y},          {x + g + q, y - h},     {x + g + 3 * q, y - h},
                           {x + g + length, y}, {x + g + 3 * q, y + h}, {x + g + q, y + h}};
  p.drawPolygon(points, 6);
}

void DrawVertical(QPainter& p, int x, int y, int length, int thickness, int g) {
  const int h = (thickness - 1) / 2, q = length / 4;
  const QPoint points[] = {{x, y + g},          {x + h, y + g + q},     {x + h, y + g + 3 * q},
                           {x, y + g + length}, {x - h, y + g + 3 * q}, {x - h, y + g + q}};
  p.drawPolygon(points, 6);
}
}  // namespace

void TSevenSegmentFigure::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int u = width() / 10, v = height() / 14;
  const int g = std::min(2 * u / 5, 2 * v / 5);
  p.fillRect(rect(), FColor);
  const int first = FValue & 0xFF, second = FValue >> 8;
  const int hLength = 6 * u - 2 * g, hThickness = 2 * v - 2 * g;
  const int vLength = 6 * v - 2 * g, vThickness = 2 * u - 2 * g;
  for (int bit = 0; bit < 8; ++bit) {
    const int lit = (first >> bit & 1) + (second >> bit & 1);
    const QColor& color = lit == 2 ? FColorOn : lit == 1 ? FColorSlightOn : FColorOff;
    p.setPen(color);
    p.setBrush(color);
    switch (bit) {
      case 0: DrawHorizontal(p, u - 1, v - 1, hLength, hThickness, g); break;
      case 1: DrawVertical(p, 7 * u - 1, v - 1, vLength, vThickness, g); break;
      case 2: DrawVertical(p, 7 * u - 1, 7 * v - 1, vLength, vThickness, g); break;
      case 3: DrawHorizontal(p, u - 1, 13 * v - 1, hLength, hThickness, g); break;
      case 4: DrawVertical(p, u - 1, 7 * v - 1, vLength, vThickness, g); break;
      case 5: DrawVertical(p, u - 1, v - 1, vLength, vThickness, g); break;
      case 6: DrawHorizontal(p, u - 1, 7 * v - 1, hLength, hThickness, g); break;
      case 7: {
        // The ellipse fills its box without the right and bottom edge.
        const int left = 8 * u - 1 + g, top = 12 * v - 1 + g;
        const int right = 10 * u - 1 - g, bottom = 14 * v - 1 - g;
        p.drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
        break;
      }
    }
  }
}
