#pragma once
#include <cstdint>
#include <memory>

#include "DeviceForm.h"
#include "MC6840Mod.h"
#include "StateBinding.h"

class QLabel;
class QScrollBar;
class TFloatingGraph;
class TSwitch;

// The window of one PTM timer: its control register, the shared status register and its
// latches in hex and binary, the output and interrupt-flag traces with zoom and scrolling
// through the recorded history, and the gate input as a switch. It records while shown
// (the record switch on) and opens the review of the recording when hidden or switched off.
// The gate switch and the zoom are the PTM's states, which this window shows and sets.
class TTimerForm : public TDeviceForm, public ITimerWindow {
  Q_OBJECT

 public:
  // No device: timer 1 at $F018; the window frees itself when closed.
  explicit TTimerForm(QWidget* owner = nullptr);
  TTimerForm(TMC6840Module* module, std::uint8_t timer, std::uint16_t base);

  void Reset() override;
  void UpdateCR(std::uint8_t value) override { Store(FCR, value, CRPart); }
  void UpdateLatchMSB(std::uint8_t value) override { Store(FLatchMSB, value, MSBPart); }
  void UpdateLatchLSB(std::uint8_t value) override { Store(FLatchLSB, value, LSBPart); }
  void UpdateSR(std::uint8_t status) override { Store(FSR, status, SRPart); }
  // The PTM samples the level into the trace itself; the graph draws it on its own schedule.
  void UpdateOutput(bool) override {}
  void ShowWindow() override { ShowForm(); }
  void HideWindow() override { HideForm(); }

  std::uint16_t GetZoomMultiplier() const { return FZoom->GetZoomMultiplier(); }
  std::uint16_t GetZoomDivisor() const { return FZoom->GetZoomDivisor(); }
  // Zoom-bar position 1 to 23.
  void SetZoom(int position) { FZoom->SetPosition(position); }

  // The handlers as the scroll bars and switches call them.
  void GraphSwitchChecked();
  void GraphSwitchUnChecked();
  void GraphVertScrollBarScroll(int position);
  void GraphHorizScrollBarScroll(int position);
  void GraphFineHorizScrollBarScroll(int position);

 protected:
  void Redraw(unsigned parts) override;
  void FormShow() override;
  void FormHide() override;
  void FormClose() override;

 private:
  TFloatingGraph* OutFloatingGraph;
  TFloatingGraph* IntFloatingGraph;
  TSwitch* GraphSwitch;
  QLabel* ZoomLabel;
  QScrollBar* GraphVertScrollBar;
  QScrollBar* GraphHorizScrollBar;
  QScrollBar* GraphFineHorizScrollBar;
  TSwitch* GateSwitch;
  QLabel* CRLabel;
  QLabel* SRLabel;
  QLabel* LatchMSBLabel;
  QLabel* LatchLSBLabel;
  QLabel* CRHexValueLabel;
  QLabel* SRHexValueLabel;
  QLabel* LatchMSBHexValueLabel;
  QLabel* LatchLSBHexValueLabel;
  QLabel* CRBinValueLabel;
  QLabel* SRBinValueLabel;
  QLabel* LatchMSBBinValueLabel;
  QLabel* LatchLSBBinValueLabel;

  enum : unsigned { CRPart = 1, SRPart = 2, MSBPart = 4, LSBPart = 8 };

  void Build();
  // Each control is named after its member, as the form description names it.
  void NameControls();
  void ShowZoom();
  void Store(std::uint8_t& field, std::uint8_t value, unsigned part) {
    field = value;
    Note(part);
  }
  // The history up to sample endCycle, counted from the oldest held one, on both graphs.
  void DrawSaved(std::uint32_t endCycle);
  std::uint32_t EndCycle(std::uint32_t coarse, std::uint32_t fine) const {
    return coarse * 0x8000u * CyclesPerStep + fine * CyclesPerStep;
  }
  std::uint32_t PartialFineMaximum() const;
  int FineLargeChange(int zoomPosition) const;

  TMC6840Module* Module = nullptr;
  std::uint8_t Timer = 1;
  std::uint16_t BaseAddress = TMC6840Module::DefaultBaseAddress;
  std::uint32_t CyclesPerStep = 4;
  // A window without a device zooms by a state of its own.
  std::unique_ptr<TZoomState> FOwnZoom;
  TZoomState* FZoom;
  TStateBinding FZoomView;
  std::uint8_t FCR = 0x01, FSR = 0x00, FLatchMSB = 0xFF, FLatchLSB = 0xFF;
};
