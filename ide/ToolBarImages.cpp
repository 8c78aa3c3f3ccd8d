#include "ToolBarImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace Norbex {

namespace {
// Every drawing uses a 16 x 16 grid and is scaled to the size asked for.
using TDraw = void (*)(QPainter&);

const QColor kInk(40, 40, 40);
const QColor kPaper(250, 250, 250);

void Outline(QPainter& p, const QColor& fill) {
  p.setPen(QPen(kInk, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(fill);
}

// A sheet of paper with its top right corner folded.
void Page(QPainter& p, QRectF r) {
  Outline(p, kPaper);
  const qreal fold = r.width() / 3;
  QPainterPath sheet;
  sheet.moveTo(r.topLeft());
  sheet.lineTo(r.right() - fold, r.top());
  sheet.lineTo(r.right(), r.top() + fold);
  sheet.lineTo(r.bottomRight());
  sheet.lineTo(r.bottomLeft());
  sheet.closeSubpath();
  p.drawPath(sheet);
  p.drawPolyline(QPolygonF({{r.right() - fold, r.top()},
                            {r.right() - fold, r.top() + fold},
                            {r.right(), r.top() + fold}}));
}

void Lens(QPainter& p, QPointF centre, qreal radius) {
  p.setPen(QPen(QColor(120, 80, 30), 2.2, Qt::SolidLine, Qt::RoundCap));
  const QPointF handle = centre + QPointF(radius * 0.7, radius * 0.7);
  p.drawLine(handle, handle + QPointF(radius * 0.9, radius * 0.9));
  Outline(p, QColor(200, 230, 250));
  p.drawEllipse(centre, radius, radius);
}

// A bent arrow pointing left (undo) or, mirrored, right (redo).
void BentArrow(QPainter& p, bool right) {
  if (right) {
    p.translate(16, 0);
    p.scale(-1, 1);
  }
  p.setPen(QPen(QColor(30, 90, 170), 2.0, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  QPainterPath bow;
  bow.moveTo(4, 7);
  bow.cubicTo(9, 3, 15, 6, 12, 13);
  p.drawPath(bow);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(30, 90, 170));
  p.drawPolygon(QPolygonF({{1.5, 7.5}, {6.5, 3.5}, {6.5, 10}}));
}

void DrawNew(QPainter& p) {
  Page(p, {3.5, 1.5, 9, 13});
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(240, 190, 30));
  p.drawEllipse(QPointF(12.5, 3), 2.5, 2.5);
}

void DrawOpen(QPainter& p) {
  Outline(p, QColor(230, 180, 60));
  p.drawPolygon(QPolygonF({{1.5, 3.5}, {6, 3.5}, {7.5, 5}, {13.5, 5}, {13.5, 13.5}, {1.5, 13.5}}));
  Outline(p, QColor(250, 215, 110));
  p.drawPolygon(QPolygonF({{3.5, 7.5}, {15, 7.5}, {13.5, 13.5}, {1.5, 13.5}}));
}

void DrawSave(QPainter& p) {
  Outline(p, QColor(60, 100, 180));
  p.drawPolygon(QPolygonF({{1.5, 1.5}, {12.5, 1.5}, {14.5, 3.5}, {14.5, 14.5}, {1.5, 14.5}}));
  Outline(p, kPaper);
  p.drawRect(QRectF(4, 1.5, 8, 5));
  Outline(p, QColor(190, 190, 190));
  p.drawRect(QRectF(4, 9.5, 8, 5));
}

void DrawCut(QPainter& p) {
  p.setPen(QPen(QColor(110, 110, 120), 1.4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(5, 1.5), QPointF(10.5, 10));
  p.drawLine(QPointF(11, 1.5), QPointF(5.5, 10));
  p.setPen(QPen(QColor(180, 30, 30), 1.4));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(4.5, 12), 2.5, 2.5);
  p.drawEllipse(QPointF(11.5, 12), 2.5, 2.5);
}

void DrawCopy(QPainter& p) {
  Page(p, {1.5, 1.5, 8, 10});
  Page(p, {6.5, 4.5, 8, 10});
}

void DrawPaste(QPainter& p) {
  Outline(p, QColor(170, 120, 60));
  p.drawRoundedRect(QRectF(2.5, 2.5, 10, 12.5), 1, 1);
  Page(p, {6.5, 5.5, 8, 9.5});
  Outline(p, QColor(200, 200, 200));
  p.drawRect(QRectF(5, 1, 5, 3));
}

void DrawFind(QPainter& p) { Lens(p, {6.5, 6.5}, 4.5); }

void DrawFindNext(QPainter& p) {
  Lens(p, {5.5, 5.5}, 4);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(30, 140, 50));
  p.drawPolygon(QPolygonF({{10, 10}, {15.5, 12.75}, {10, 15.5}}));
}

void DrawUndo(QPainter& p) { BentArrow(p, false); }
void DrawRedo(QPainter& p) { BentArrow(p, true); }

// A cog: the source becomes a program.
void DrawAssemble(QPainter& p) {
  p.translate(8, 8);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(90, 110, 130));
  for (int tooth = 0; tooth < 8; ++tooth) {
    p.drawRect(QRectF(-1.5, -7.5, 3, 4));
    p.rotate(45);
  }
  Outline(p, QColor(140, 160, 180));
  p.drawEllipse(QPointF(0, 0), 5, 5);
  Outline(p, kPaper);
  p.drawEllipse(QPointF(0, 0), 2, 2);
}

// An arrow down onto the board.
void DrawDownload(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(30, 140, 50));
  p.drawRect(QRectF(6, 1, 4, 6));
  p.drawPolygon(QPolygonF({{2.5, 7}, {13.5, 7}, {8, 12}}));
  Outline(p, QColor(40, 110, 60));
  p.drawRect(QRectF(1.5, 12.5, 13, 2.5));
}

// A chip with its pins.
void DrawWytec(QPainter& p) {
  p.setPen(QPen(QColor(150, 150, 150), 1.2));
  for (qreal x = 4; x <= 12; x += 2.66) {
    p.drawLine(QPointF(x, 0.5), QPointF(x, 15.5));
  }
  Outline(p, QColor(50, 50, 60));
  p.drawRect(QRectF(2.5, 3, 11, 10));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(200, 200, 200));
  p.drawEllipse(QPointF(5, 5.5), 1, 1);
}

struct TImage {
  const char* ThemeName;
  TDraw Draw;
};

const TImage kImages[] = {
    {"document-new", DrawNew},
    {"document-open", DrawOpen},
    {"document-save", DrawSave},
    {"edit-cut", DrawCut},
    {"edit-copy", DrawCopy},
    {"edit-paste", DrawPaste},
    {"edit-find", DrawFind},
    {"edit-find-next", DrawFindNext},
    {"edit-undo", DrawUndo},
    {"edit-redo", DrawRedo},
    {"system-run", DrawAssemble},
    {"document-send", DrawDownload},
    {"applications-engineering", DrawWytec},
};
static_assert(std::size(kImages) == size_t(TToolBarImage::Wytec) + 1);

QIcon Drawn(TDraw draw) {
  QIcon icon;
  for (const int size : {16, 24, 32, 48}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 16.0, size / 16.0);
    draw(painter);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}
}  // namespace

QIcon ToolBarImage(TToolBarImage image) {
  const TImage& entry = kImages[size_t(image)];
  return QIcon::fromTheme(QString::fromLatin1(entry.ThemeName), Drawn(entry.Draw));
}

}  // namespace Norbex
