#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "DeviceForm.h"
#include "MC6821Mod.h"
#include "StateBinding.h"

class QLabel;
class TALed;
class TSwitch;

// The window of one PIA port: its registers in hex and binary, each line as an LED while it is
// an output and as a switch while it is an input, and the CX1/CX2 controls. The switches are
// the port's input pins: they live in the PIA's port state, which this window shows and sets.
class TParallelForm : public TDeviceForm, public IParallelPortWindow {
  Q_OBJECT

 public:
  // No device: port A at $F000; the window frees itself when closed.
  explicit TParallelForm(QWidget* owner = nullptr);
  // port 1 = A, 2 = B; base is the port's data register address.
  TParallelForm(TMC6821Module* module, std::uint8_t port, std::uint16_t base);
  ~TParallelForm() override;

  void Reset() override;
  void UpdateDDRX() override { Note(DDRPart); }
  void UpdateDRX() override { Note(DRPart); }
  void UpdateCRX() override { Note(CRPart); }
  void ShowWindow() override { ShowForm(); }
  void SignalFileStopped() override { ResetSignalButtons(); }
  void HideWindow() override { HideForm(); }

  std::uint8_t GetInputSwitches() const { return FState->GetInputSwitches(); }
  void SetInputSwitches(std::uint8_t value) { FState->SetInputSwitches(value); }

 protected:
  void Redraw(unsigned parts) override;
  bool StartSignalReading(const std::string& fileName) override {
    return Module && Module->StartReading(fileName, Port);
  }
  bool StartSignalRecording(const std::string& fileName) override {
    return Module && Module->StartRecording(fileName, Port);
  }
  // The device resets the buttons.
  void StopSignals() override {
    if (Module)
      Module->StopReadingAndRecording(Port);
    else
      ResetSignalButtons();
  }
  void FormClose() override;

 private:
  std::array<TALed*, 8> LedTable{};
  std::array<TSwitch*, 8> SwitchTable{};
  TSwitch* CX1Switch;
  TSwitch* CX2Switch;
  TALed* CX2Led;
  std::array<QLabel*, 8> PXLabel{};
  QLabel* CX1Label;
  QLabel* CX2Label;
  QLabel* DDRXLabel;
  QLabel* DRXLabel;
  QLabel* DRXLesenLabel;
  QLabel* CRXLabel;
  QLabel* DDRXAddressLabel;
  QLabel* DRXAddressLabel;
  QLabel* DRXLesenAddressLabel;
  QLabel* CRXAddressLabel;
  QLabel* DDRXHexValueLabel;
  QLabel* DRXHexValueLabel;
  QLabel* DRXLesenHexValueLabel;
  QLabel* CRXHexValueLabel;
  QLabel* DDRXBinValueLabel;
  QLabel* DRXBinValueLabel;
  QLabel* DRXLesenBinValueLabel;
  QLabel* CRXBinValueLabel;
  QLabel* EingaengeBinValueLabel;
  QLabel* AusgaengeBinValueLabel;

  enum : unsigned { DDRPart = 1, DRPart = 2, CRPart = 4, InputPart = 8, CX2LedPart = 16 };

  void Build();
  // Each control is named after its member, as the form description names it.
  void NameControls();
  void Attach();
  std::uint8_t DDR() const;
  std::uint8_t DR() const;
  std::uint8_t CR() const;
  void UpdateDRXLesen();
  void UpdateEingaenge();
  void UpdateAusgaenge();
  void SetCX2Shown(bool output);

  TMC6821Module* Module = nullptr;
  std::uint8_t Port = 1;
  std::uint16_t Base = TMC6821Module::DefaultBaseAddress;
  // A window without a device shows a port state of its own, which nothing else reads.
  std::unique_ptr<TParallelPortState> FOwnState;
  TParallelPortState* FState;
  TStateBinding FInputView;
  TStateBinding FCX2LedView;
};
