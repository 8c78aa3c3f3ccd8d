#pragma once
#include <cstdint>

#include "FlScaledGraph.h"

// The serial data line: the trace's words are the ACIA's status words (ACIARegisters.h: the
// line level, what the bit is, the character under a start bit). Two rows under the trace
// name each bit and show the character under its start bit.
class TFloatingTxDGraph : public TFloatingScaledGraph {
  Q_OBJECT

 public:
  explicit TFloatingTxDGraph(QWidget* parent = nullptr);

  void Initialize() override;
  bool DrawValue(std::uint16_t mul, std::uint16_t div) override;
  // No sample-number labels, whatever ShowCycles holds.
  void DrawSavedValues(std::uint32_t endCycle, std::uint16_t mul, std::uint16_t div) override;

 private:
  // The runs from `start` with their cells; a review gives a run as many cells as fit its width.
  void DrawRuns(std::uint32_t start, std::uint16_t mul, std::uint16_t div, bool review);
};
