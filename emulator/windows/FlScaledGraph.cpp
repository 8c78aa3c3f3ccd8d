#include "FlScaledGraph.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace {
// Height 14 is the whole text cell, leading included, so that labels fit their 12-pixel rows
// with no more overlap than intended; Qt's pixel size leaves the leading out.
QFont LabelFont() {
  constexpr int CellHeight = 14;
  QFont font("Courier");
  font.setStyleHint(QFont::TypeWriter);
  int size = CellHeight;
  font.setPixelSize(size);
  while (size > 8 && QFontMetrics(font).height() > CellHeight) font.setPixelSize(--size);
  return font;
}
}  // namespace

TFloatingScaledGraph::TFloatingScaledGraph(QWidget* parent) : TFloatingGraph(parent) {
  FLabelFont = LabelFont();
  FPictureFont = FLabelFont;
  FLeftMargin = 48;
}

void TFloatingScaledGraph::SetLabel(QString& field, const QString& text) {
  if (text == field) return;
  field = (QString(5, ' ') + text).right(5);
  Initialize();
  update();
}

void TFloatingScaledGraph::Initialize() {
  if (PictureSizeWrong()) TFloatingGraph::Initialize();
  if (FPicture.isNull()) return;
  {
    QPainter p(&FPicture);
    const int right = std::min(FLeftMargin - 1, width()),
              bottom = std::max(0, height() - FBottomMargin - 1);
    p.fillRect(QRect(0, 0, right, bottom), ButtonFace());
  }
  TFloatingGraph::Initialize();
  PaintText(0, 0, FTopText);
  PaintText(0, std::max(0, height() - 12 - FBottomMargin), FBottomText);
}

void TFloatingScaledGraph::PaintText(int x, int y, const QString& text) {
  QPainter p(&FPicture);
  const QFont& font = FLabelFont;
  const QFontMetrics metrics(font);
  const QRect box(x, y, metrics.horizontalAdvance(text), metrics.height());
  p.fillRect(box, ButtonFace());
  p.setFont(font);
  p.setPen(Qt::black);
  p.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

void TFloatingScaledGraph::PaintCenteredText(const QRect& rect, const QString& text) {
  QPainter p(&FPicture);
  const QFont& font = FLabelFont;
  const QFontMetrics metrics(font);
  const int tw = metrics.horizontalAdvance(text), th = metrics.height();
  const int left = rect.left(), top = rect.top(), right = rect.left() + rect.width(),
            bottom = rect.top() + rect.height();
  const QRect box(left + (right - left) / 2 - tw / 2, top + (bottom - top) / 2 - th / 2, tw, th);
  const QRect clip = box.intersected(rect);
  p.setClipRect(clip);
  p.fillRect(clip, ButtonFace());
  p.setFont(font);
  p.setPen(Qt::black);
  p.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}
