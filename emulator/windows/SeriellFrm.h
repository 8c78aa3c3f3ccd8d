#pragma once
#include <QTimer>
#include <array>
#include <cstdint>

#include "DeviceForm.h"
#include "R6551Mod.h"
#include "StateBinding.h"

class QButtonGroup;
class QLabel;
class QPushButton;
class QTabWidget;
class TALed;
class TFloatingScaledGraph;
class TFloatingTxDGraph;
class TSwitch;

// The ACIA's window: the five registers in hex and binary with their bit names, the line
// format in words, the modem-control switches (the ACIA's inputs, held by the ACIA) and the
// line LEDs, and on a second page the traces of the data line, /RTS and /DTR.
class TSeriellForm : public TDeviceForm, public ISerialWindow {
  Q_OBJECT

 public:
  // No device: base $F008; the window frees itself when closed.
  explicit TSeriellForm(QWidget* owner = nullptr);
  TSeriellForm(TR6551Module* module, std::uint16_t base);

  void Reset() override;
  void UpdateTDR() override { Note(TDRPart); }
  void UpdateRDR() override { Note(RDRPart); }
  void UpdateSR() override { Note(SRPart); }
  void UpdateCOM() override { NoteFormat(COMPart); }
  void UpdateCON() override { NoteFormat(CONPart); }
  void ShowWindow() override { ShowForm(); }
  void SignalFileStopped() override { ResetSignalButtons(); }
  void HideWindow() override { HideForm(); }

  // Line levels (1) or ACIA levels (0) on the graphs.
  std::uint8_t GetLevelMode() const { return LevelMode; }
  void RadioGroupPegelClick();
  // What the shown window does every few milliseconds: the ACIA counts its receive clock only
  // when asked, so it is asked; the lamp's binding notes a change.
  void SyncReceiveClock();

 protected:
  void Redraw(unsigned parts) override;
  bool StartSignalReading(const std::string& fileName) override {
    return Module && Module->StartReading(fileName);
  }
  bool StartSignalRecording(const std::string& fileName) override {
    return Module && Module->StartRecording(fileName);
  }
  // The device resets the buttons.
  void StopSignals() override {
    if (Module)
      Module->StopReadingAndRecording();
    else
      ResetSignalButtons();
  }
  void FormShow() override;
  void FormHide() override;
  void FormClose() override;

 private:
  QTabWidget* PageControl1;
  QLabel* TDRHexValueLabel;
  QLabel* RDRHexValueLabel;
  QLabel* SRHexValueLabel;
  QLabel* COMHexValueLabel;
  QLabel* CONHexValueLabel;
  QLabel* TDRBinValueLabel;
  QLabel* RDRBinValueLabel;
  QLabel* SRBinValueLabel;
  QLabel* COMBinValueLabel;
  QLabel* CONBinValueLabel;
  QLabel* BaudrateLabel;
  QLabel* StartbitLabel;
  QLabel* WordLenLabel;
  QLabel* ParityLabel;
  QLabel* StopBitLabel;
  TSwitch* DSRSwitch;
  TSwitch* DCDSwitch;
  TSwitch* CTSSwitch;
  TSwitch* RxCSwitch;
  TALed* RxCLed;
  TALed* TxDLed;
  TALed* DTRLed;
  TALed* RTSLed;
  TFloatingTxDGraph* FloatingTxDGraph;
  TFloatingScaledGraph* RTSFloatingScaledGraph;
  TFloatingScaledGraph* DTRFloatingScaledGraph;
  QButtonGroup* RadioGroupPegel;
  QPushButton* Button1;

  enum : unsigned {
    TDRPart = 1,
    RDRPart = 2,
    SRPart = 4,
    COMPart = 8,
    CONPart = 16,
    LampsPart = 32
  };

  void Build();
  // Each control is named after its member, as the form description names it.
  void NameControls();
  QWidget* BuildRegisterPage();
  QWidget* BuildGraphPage();
  void UpdateGraph(TFloatingScaledGraph* graph, bool lineLevels);
  void NoteFormat(unsigned part) {
    FFormatNoted |= part;
    Note(part);
  }

  TR6551Module* Module = nullptr;
  std::uint16_t Base = TR6551Module::DefaultBaseAddress;
  std::uint8_t LevelMode = 0;
  // The format texts follow the device's writes only: until the first one the form's own
  // texts stand, however often the window is shown and redrawn.
  unsigned FFormatNoted = 0;
  // TxD, RxC, DTR, RTS; the LEDs follow on the next repaint.
  std::array<TLampState*, 4> FLamps{};
  std::array<TStateBinding, 4> FLampViews;
  QTimer FReceiveClockSync;
};
