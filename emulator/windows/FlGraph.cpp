#include "FlGraph.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "SignalTrace.h"

TFloatingGraph::TFloatingGraph(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(340, 40);
  FRefreshTimer.setInterval(40);
  connect(&FRefreshTimer, &QTimer::timeout, this, [this] { DrawValue(FMultiplier, FDivisor); });
}

TFloatingGraph::~TFloatingGraph() = default;

void TFloatingGraph::SetTrace(const TSignalTrace* trace) {
  FTrace = trace;
  MarkEmptied();
}

void TFloatingGraph::SetColorBackground(const QColor& color) {
  if (color == FColorBackground) return;
  FColorBackground = color;
  TFloatingGraph::Initialize();
  MarkEmptied();
  update();
}

void TFloatingGraph::SetScale(std::uint16_t mul, std::uint16_t div) {
  FMultiplier = mul;
  FDivisor = div;
}

std::uint32_t TFloatingGraph::GetSavedCycles() const {
  return FTrace ? FTrace->GetSavedCycles() : 0;
}

bool TFloatingGraph::AllValuesDrawn(std::uint32_t index) const {
  return !FTrace || FTrace->AllValuesDrawn(index);
}

void TFloatingGraph::Clear() {
  Initialize();
  MarkEmptied();
  update();
}

void TFloatingGraph::Initialize() {
  if (PictureSizeWrong()) {
    FPicture = QImage(size(), QImage::Format_RGB32);
    FPicture.fill(ButtonFace());
  }
  if (FPicture.isNull()) return;
  QPainter p(&FPicture);
  p.fillRect(QRect(FLeftMargin, 0, width() - FLeftMargin, height() - FBottomMargin),
             FColorBackground);
}

int TFloatingGraph::LevelLine(bool high) const {
  const int h = height() - 1 - FBottomMargin;
  return int((high ? 0.1 : 0.9) * h);
}

bool TFloatingGraph::NeedsRedraw() const {
  if (FEmptied) return true;
  return FTrace && FTrace->GetSampleSerial() - FDrawnSerial > FDelay;
}

void TFloatingGraph::MarkDrawn() {
  FDrawnSerial = FTrace ? FTrace->GetSampleSerial() : 0;
  FEmptied = false;
}

void TFloatingGraph::TPen::LineTo(int x, int y) {
  if (y == FY) {
    if (x < FX) FPainter.fillRect(x + 1, y, FX - x, 1, FColor);
    if (x > FX) FPainter.fillRect(FX, y, x - FX, 1, FColor);
  } else if (x == FX) {
    if (y < FY) FPainter.fillRect(x, y + 1, 1, FY - y, FColor);
    if (y > FY) FPainter.fillRect(x, FY, 1, y - FY, FColor);
  }
  MoveTo(x, y);
}

void TFloatingGraph::WalkRuns(std::uint32_t start, std::uint32_t cut, std::uint16_t mul,
                              std::uint16_t div,
                              const std::function<void(const TSegment&)>& visit) const {
  std::int64_t x = width() - 1;
  std::uint32_t index = start;
  bool first = true;
  do {
    const std::uint32_t duration = FTrace->GetRunDuration(index);
    std::int64_t w = RunWidth(duration, mul, div);
    if (first) w -= RunWidth(cut, mul, div);
    const std::int64_t right = x;
    x = w > x - FLeftMargin ? FLeftMargin : x - w;
    visit({index, FTrace->GetRunValue(index), duration, int(right), int(x), first,
           index == FTrace->GetOldestIndex()});
    first = false;
    index = index == 0 ? TSignalTrace::RingSize - 1 : index - 1;
  } while (x > FLeftMargin && !FTrace->AllValuesDrawn(index));
}

void TFloatingGraph::FindRun(std::uint32_t endCycle, std::uint32_t& index,
                             std::uint32_t& rest) const {
  index = FTrace->GetOldestIndex();
  std::uint64_t sum = 0;
  for (;;) {
    sum += FTrace->GetRunDuration(index);
    if (sum >= endCycle || index == FTrace->GetCurrentIndex()) break;
    index = (index + 1) % TSignalTrace::RingSize;
  }
  rest = std::uint32_t(sum - std::min<std::uint64_t>(sum, endCycle));
}

bool TFloatingGraph::DrawValue(std::uint16_t mul, std::uint16_t div) {
  SetScale(mul, div);
  if (!isEnabled() || !NeedsRedraw()) return false;
  DrawNewest(mul, div);
  MarkDrawn();
  update();
  return true;
}

void TFloatingGraph::DrawNewest(std::uint16_t mul, std::uint16_t div) {
  TFloatingGraph::Initialize();
  if (!FTrace || FTrace->GetSavedCycles() == 0 || PlotAreaTooSmall()) return;
  QPainter painter(&FPicture);
  TPen pen(painter, FColorForeground);
  const std::uint32_t start = FTrace->GetCurrentIndex();
  pen.MoveTo(width() - 1, RunLine(FTrace->GetRunValue(start)));
  WalkRuns(start, 0, mul, div, [&](const TSegment& s) {
    pen.LineTo(s.XLeft, RunLine(s.Word));
    if (s.XLeft != FLeftMargin && !s.Oldest) pen.LineTo(s.XLeft, OlderRunLine(s.Index));
  });
}

int TFloatingGraph::OlderRunLine(std::uint32_t index) const {
  return RunLine(FTrace->GetRunValue(index == 0 ? TSignalTrace::RingSize - 1 : index - 1));
}

void TFloatingGraph::DrawSavedValues(std::uint32_t endCycle, std::uint16_t mul, std::uint16_t div) {
  TFloatingGraph::Initialize();
  FPictureFont.setPixelSize(std::max(1, height() / 4));
  endCycle = std::min(endCycle, GetSavedCycles());
  if (endCycle != 0 && !PlotAreaTooSmall()) {
    std::uint32_t start, rest;
    FindRun(endCycle, start, rest);
    QPainter painter(&FPicture);
    painter.setFont(FPictureFont);
    const QFontMetrics metrics(FPictureFont);
    TPen pen(painter, FColorForeground);
    pen.MoveTo(width() - 1, RunLine(FTrace->GetRunValue(start)));
    std::int64_t label = endCycle;
    WalkRuns(start, rest, mul, div, [&](const TSegment& s) {
      if (FShowCycles) {
        // Each wide enough segment carries the number of the sample at which it ends.
        const QString text = QString::number(label) + "->";
        const int tw = metrics.horizontalAdvance(text);
        if (tw < s.XRight - s.XLeft) {
          const QRect box(pen.X() - tw, (height() - metrics.height()) / 2, tw, metrics.height());
          painter.fillRect(box, FColorBackground);
          painter.setPen(Qt::black);
          painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
        }
      }
      pen.LineTo(s.XLeft, RunLine(s.Word));
      // Tested against column 0, so a trace clipped at a margin gets an edge at its border.
      if (s.XLeft != 0 && !s.Oldest) pen.LineTo(s.XLeft, OlderRunLine(s.Index));
      label -= std::int64_t(s.Duration) - (s.First ? rest : 0);
    });
  }
  MarkDrawn();
  update();
}

void TFloatingGraph::paintEvent(QPaintEvent*) {
  if (PictureSizeWrong()) {
    Initialize();
    MarkEmptied();
  }
  QPainter(this).drawImage(0, 0, FPicture);
}

void TFloatingGraph::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FRefreshTimer.start();
}

void TFloatingGraph::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  FRefreshTimer.stop();
}
