#include "FlTxDGraph.h"

#include <QPainter>
#include <algorithm>
#include <utility>
#include <vector>

#include "ACIARegisters.h"
#include "SignalTrace.h"

using namespace ACIARegisters;

namespace {
const char* BitName(std::uint16_t word) {
  if (word & TraceStart) return "Sta";
  if (word & TraceParity) return "P";
  if (word & TraceStop) return "Sto";
  if (word & TraceBreak) return "B";
  return word & TraceLevel ? "1" : "0";
}
}  // namespace

TFloatingTxDGraph::TFloatingTxDGraph(QWidget* parent) : TFloatingScaledGraph(parent) {
  FBottomMargin = 32;
  Initialize();
}

void TFloatingTxDGraph::Initialize() {
  if (PictureSizeWrong()) TFloatingGraph::Initialize();
  if (FPicture.isNull()) return;
  QPainter(&FPicture).fillRect(QRect(0, height() - 32, width(), 32), ButtonFace());
  TFloatingScaledGraph::Initialize();
  PaintText(0, std::max(0, height() - 24), "Bit:");
  PaintText(0, std::max(0, height() - 12), "Hex:");
}

bool TFloatingTxDGraph::DrawValue(std::uint16_t mul, std::uint16_t div) {
  SetScale(mul, div);
  if (!isEnabled() || !NeedsRedraw()) return false;
  Initialize();
  if (GetTrace() && GetSavedCycles() != 0 && !PlotAreaTooSmall())
    DrawRuns(GetTrace()->GetCurrentIndex(), mul, div, false);
  MarkDrawn();
  update();
  return true;
}

void TFloatingTxDGraph::DrawSavedValues(std::uint32_t endCycle, std::uint16_t mul,
                                        std::uint16_t div) {
  Initialize();
  endCycle = std::min(endCycle, GetSavedCycles());
  if (endCycle != 0 && !PlotAreaTooSmall()) {
    std::uint32_t start, rest;
    FindRun(endCycle, start, rest);
    DrawRuns(start, mul, div, true);
  }
  MarkDrawn();
  update();
}

void TFloatingTxDGraph::DrawRuns(std::uint32_t start, std::uint16_t mul, std::uint16_t div,
                                 bool review) {
  const TSignalTrace& trace = *GetTrace();
  const std::int64_t c = std::int64_t(TraceSamplesPerBit) * mul / div;
  const int bitRow = std::max(0, height() - 24), hexRow = std::max(0, height() - 12);
  // The label cursor moves only leftwards; the device's runs last whole bits, so cells stay
  // under their bits without resetting it at run boundaries.
  std::int64_t cursor = width() - 1;
  std::vector<std::pair<QRect, std::uint16_t>> cells;
  const auto annotate = [&](std::int64_t count, std::uint16_t word) {
    // Cells left of the margin would cover its labels; and past it no more are needed.
    for (; count > 0 && c > 0 && cursor - c >= FLeftMargin; --count) {
      cursor -= c;
      cells.emplace_back(QRect(int(cursor), 0, int(c), 12), word);
    }
  };
  {
    QPainter painter(&FPicture);
    TPen pen(painter, GetColorForeground());
    pen.MoveTo(width() - 1, RunLine(trace.GetRunValue(start)));
    bool previous = trace.GetRunValue(start) & TraceLevel;
    WalkRuns(start, 0, mul, div, [&](const TSegment& s) {
      const std::int64_t width = RunWidth(s.Duration, mul, div);
      if (review)
        annotate(c > 0 ? width / c : 0, s.Word);
      else if (s.Duration >= std::uint32_t(TraceSamplesPerBit) && c > 0)
        annotate((std::int64_t(s.Duration - TraceSamplesPerBit) * mul / div) / c + 1, s.Word);
      const bool level = s.Word & TraceLevel;
      if (s.XRight != FLeftMargin && level != previous) pen.LineTo(s.XRight, RunLine(s.Word));
      previous = level;
      pen.LineTo(s.XLeft, RunLine(s.Word));
    });
  }
  for (const auto& [cell, word] : cells) {
    if (word & TraceShowCharacter)
      PaintCenteredText(cell.translated(0, hexRow),
                        QString("%1").arg(int(TraceCharacter(word)), 2, 16, QChar('0')).toUpper());
    PaintCenteredText(cell.translated(0, bitRow), BitName(word));
  }
}
