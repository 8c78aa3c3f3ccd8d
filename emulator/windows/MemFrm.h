#pragma once
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "MachineViews.h"

class QLabel;
class QToolButton;
class THexAddressEdit;
class TStringGrid;

// Shows one address range of the bus as a grid, eight bytes a row in hexadecimal or one byte
// a row in bits; edits bytes and bits, toggles breakpoints and jumps to a typed address.
// The bus's changes only note the new values; their cells are rewritten once per pass of the
// event loop, so a program storing in a loop costs the window one update per idle call.
class TMemForm : public QWidget, public IMemoryWindow {
 public:
  // Without a decoder: $0000-$FFFF, "FF" everywhere, writes nothing.
  explicit TMemForm(QWidget* owner = nullptr);
  TMemForm(TAddressDecoder* decoder, const std::string& caption, std::uint16_t first,
           std::uint16_t last, bool binaryAllowed);

  // A hidden window only notes that it must redraw when shown again.
  void ValueChanged(std::uint16_t address, std::uint8_t value) override;
  // Rewrites the cells of every noted change now.
  void Flush();
  void BreakpointChanged(std::uint16_t address, bool set) override;
  void ShowWindow() override { show(); }
  void HideWindow() override { hide(); }

  void SetHexMode(bool hex);
  bool GetHexMode() const { return HexMode; }
  void BreakpointSpeedButtonClick();
  QString GetStatusText(int panel) const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Each control is named after its member, as the form description names it; the status
  // bar's panels as MemStatusBar0 to MemStatusBar4.
  QWidget* SpeedBarPanel;
  QToolButton* BinaerSpeedButton;
  QToolButton* HexadezimalSpeedButton;
  QToolButton* BreakpointSpeedButton;
  QLabel* GeheZuLabel;
  THexAddressEdit* GeheZuMaskEdit;
  TStringGrid* MemStringGrid;
  std::array<QLabel*, 5> MemStatusBar;

  void NameControls();
  void Init(const QString& caption, std::uint16_t first, std::uint16_t last, bool binaryAllowed);
  // Columns 0 and 4: the address stands apart, and column 4's extra width is a gap between
  // the two groups of four bytes, so that every byte column shows as wide as the others.
  int WideColWidth() const { return 3 * (FColWidth / 2); }
  int CellToAddress(int col, int row) const;
  int AddressToCol(int address) const;
  int AddressToRow(int address) const;
  void FillGrid();
  void RewriteAll();
  void ShowStatus(int address);
  bool IsBreakpoint(int address) const;
  std::uint8_t Peek(int address) const;
  void WriteByteCells(int address, std::uint8_t value, bool breakpoint);
  void MemStringGridSetEditText(int col, int row, const QString& text);
  void Commit(int col, int row, const QString& text);
  void GeheZuMaskEditChange(std::uint16_t address, const QString& text);

  TAddressDecoder* Decoder = nullptr;
  std::uint16_t LastAddress = 0xFFFF;
  bool HexMode = true;
  std::uint16_t FirstAddress = 0;
  std::int32_t Count = 0x10000;
  bool FStale = false;
  int FColWidth = 26;
  // Noted changes, by address - FirstAddress: the latest value, whether it waits in FPending.
  std::vector<std::uint8_t> FValues;
  std::vector<bool> FQueued;
  std::vector<std::uint16_t> FPending;
  QTimer FRefresh;
};
