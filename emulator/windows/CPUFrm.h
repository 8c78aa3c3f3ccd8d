#pragma once
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>

#include "CPUViews.h"

class QTabWidget;
class TStringGrid;
class TWindowPlace;

// The processor window: registers, flags, interrupt inputs and the monitor's register image at
// $F2-$FF. The processor's updates only note the new values; the cells are rewritten once per
// pass of the event loop, so a running program costs the window almost nothing.
class TCPUForm : public QWidget, public ICPUWindow {
 public:
  explicit TCPUForm(QWidget* owner = nullptr);
  // With a place, the window comes where the last processor window kept there was.
  TCPUForm(TAddressDecoder* decoder, TMC6809Module* module, TWindowPlace* place = nullptr);

  void UpdateRegA(std::uint8_t value) override;
  void UpdateRegB(std::uint8_t value) override;
  void UpdateRegD(std::uint16_t value) override;
  void UpdateRegPC(std::uint16_t value) override { Note(4, value); }
  void UpdateRegX(std::uint16_t value) override { Note(5, value); }
  void UpdateRegY(std::uint16_t value) override { Note(6, value); }
  void UpdateRegU(std::uint16_t value) override { Note(7, value); }
  void UpdateRegS(std::uint16_t value) override { Note(8, value); }
  void UpdateRegDP(std::uint8_t value) override { Note(9, value); }
  void UpdateRegCC(std::uint8_t value) override { Note(10, value); }
  void UpdateFIRQInput(std::uint8_t level) override { NoteInput(0, level); }
  void UpdateIRQInput(std::uint8_t level) override { NoteInput(1, level); }
  void UpdateNMIInput(std::uint8_t level) override { NoteInput(2, level); }
  void ShowWindow() override { show(); }
  void HideWindow() override { hide(); }

  // Rewrites the cells of every noted change now.
  void Flush();
  void UpdateTrace();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Each control is named after its member, as the form description names it.
  QTabWidget* CPUWndPageControl;
  TStringGrid* RegStringGrid;
  TStringGrid* FlagsStringGrid;
  TStringGrid* InterruptsStringGrid;
  TStringGrid* TraceStringGrid;
  QTimer* TraceTimer;

  void InitGrids();
  void Note(int row, std::uint16_t value);
  void NoteInput(int input, std::uint8_t level);
  void WriteRegRow(TStringGrid* grid, int row, std::uint16_t value);
  void RegStringGridSetEditText(TStringGrid* grid, int col, int row, const QString& text);
  bool ParseCell(int col, int row, const QString& text, unsigned& value) const;
  void SetRegister(int row, unsigned value);
  void WriteTrace(int row, unsigned value);
  void FlagsStringGridSetEditText(int col, int row, const QString& text);

  TAddressDecoder* Decoder = nullptr;
  TMC6809Module* Module = nullptr;
  // Rows 1-10: A, B, D, PC, X, Y, U, S, DP, CC.
  std::array<std::uint16_t, 11> FRegs{};
  std::array<std::uint8_t, 3> FInputs{1, 1, 1};
  unsigned FDirty = 0;  // bits 1-10 register rows, 11 flags, 12-14 inputs
  QTimer FRefresh;
};
