#include "ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
// One digit "8" of the lab computer's display on a dark chip.
QPixmap IconPixmap(int size) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 32.0, size / 32.0);
  p.setBrush(QColor(40, 40, 48));
  p.setPen(QPen(QColor(160, 160, 170), 1));
  p.drawRoundedRect(QRectF(2.5, 2.5, 27, 27), 4, 4);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 40, 30));
  const QRectF h[3] = {{11, 6, 10, 2.5}, {11, 14.75, 10, 2.5}, {11, 23.5, 10, 2.5}};
  const QRectF v[4] = {{8.5, 8, 2.5, 7}, {21, 8, 2.5, 7}, {8.5, 17, 2.5, 7}, {21, 17, 2.5, 7}};
  for (const QRectF& r : h) p.drawRect(r);
  for (const QRectF& r : v) p.drawRect(r);
  return pm;
}

void DrawText(QPainter& p, const QString& text, const QColor& color) {
  QFont f = p.font();
  f.setPixelSize(text.size() > 2 ? 8 : 10);
  f.setBold(true);
  p.setFont(f);
  p.setPen(color);
  p.drawText(QRectF(0, 0, 20, 20), Qt::AlignCenter, text);
}

QPixmap ButtonPixmap(const QString& kind) {
  QPixmap pm(20, 20);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink(30, 30, 90);
  if (kind == "open") {
    p.setPen(QPen(ink, 1));
    p.setBrush(QColor(240, 200, 80));
    p.drawPolygon(QPolygonF({{2, 6}, {8, 6}, {10, 8}, {17, 8}, {17, 16}, {2, 16}}));
    p.setBrush(QColor(250, 225, 120));
    p.drawPolygon(QPolygonF({{4, 10}, {19, 10}, {17, 16}, {2, 16}}));
  } else if (kind == "save") {
    p.setPen(QPen(ink, 1));
    p.setBrush(QColor(70, 90, 170));
    p.drawRect(QRectF(3, 3, 14, 14));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6, 3, 8, 5));
    p.setBrush(QColor(200, 200, 210));
    p.drawRect(QRectF(6, 11, 8, 6));
  } else if (kind == "start") {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 150, 40));
    p.drawPolygon(QPolygonF({{5, 3}, {17, 10}, {5, 17}}));
  } else if (kind == "stop") {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 30));
    p.drawRect(QRectF(5, 5, 10, 10));
  } else if (kind == "memory") {
    p.setPen(QPen(ink, 1));
    p.setBrush(QColor(230, 230, 235));
    p.drawRect(QRectF(2.5, 3.5, 15, 13));
    for (int y = 6; y < 16; y += 3) p.drawLine(QPointF(5, y), QPointF(15, y));
  } else if (kind == "disasm") {
    DrawText(p, "LDA", ink);
  } else if (kind == "cpu") {
    DrawText(p, "CPU", ink);
  } else if (kind == "porta") {
    DrawText(p, "PA", ink);
  } else if (kind == "portb") {
    DrawText(p, "PB", ink);
  } else if (kind.startsWith("timer")) {
    DrawText(p, "T" + kind.mid(5), ink);
  }
  return pm;
}
}  // namespace

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 32, 48}) icon.addPixmap(IconPixmap(size));
  return icon;
}

QIcon SpeedButtonIcon(const QString& kind) { return QIcon(ButtonPixmap(kind)); }
