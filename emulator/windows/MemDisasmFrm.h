#pragma once
#include <QWidget>
#include <cstdint>

#include "Disassembler.h"
#include "MachineViews.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class THexAddressEdit;

// Lists 2 KB of memory from a start address as MC6809 assembler text. The listing is a
// snapshot, renewed by the button or a new start address.
class TMemDisasmForm : public QWidget, public IDisasmWindow {
 public:
  // Without a decoder the window lists nothing.
  explicit TMemDisasmForm(QWidget* owner = nullptr);
  TMemDisasmForm(TAddressDecoder* decoder, std::uint16_t start);

  void Disassemble();
  void AktualisierenButtonClick() { Disassemble(); }
  std::uint16_t GetStartAddress() const { return StartAddress; }

  void ShowWindow() override { show(); }
  void HideWindow() override { hide(); }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // Each control is named after its member, as the form description names it.
  QWidget* SpeedBarPanel;
  QLabel* DisassembliereAbLabel;
  THexAddressEdit* DisassembliereAbMaskEdit;
  QPushButton* AktualisierenButton;
  QPlainTextEdit* DisassembliertMemo;

  void DisassembliereAbMaskEditChange(std::uint16_t address);

  std::uint16_t StartAddress = 0;
  TAddressDecoder* Decoder = nullptr;
  TDisassembler FDisassembler{nullptr};
};
