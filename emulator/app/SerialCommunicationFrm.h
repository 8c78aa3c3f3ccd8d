#pragma once
#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "SerialLine.h"
#include "SystemDialogs.h"

class QAbstractButton;
class QBoxLayout;
class QButtonGroup;
class QLabel;
class QPushButton;
class QToolButton;
class TAddressDecoder;
class TSerialPortMap;

// What the two serial-transfer dialogs share: the ports found at creation, the port
// buttons, the line settings and the transfer's message boxes. A port is open only during
// one transfer.
class TSerialCommunicationForm : public QDialog {
  Q_OBJECT
 public:
  // Wall-clock seconds and a pause; tests step a clock of their own.
  struct TClock {
    std::function<std::int64_t()> Seconds;
    std::function<void(int ms)> Sleep;
  };
  static TClock SystemClock();
  // 1200 baud, 8 data bits, no parity, 2 stop bits, DTR and RTS on, no flow control.
  static TSerialSettings LinkSettings();

  // The map must outlive the dialog.
  TSerialCommunicationForm(QWidget* parent, TAddressDecoder* decoder,
                           const TSerialPortMap& portMap);

  bool IsComPortAvailable(int index) const { return FComPortAvailable[std::size_t(index)]; }
  bool IsComPortFound() const { return FComPortFound; }
  void SetClock(TClock clock) { FClock = std::move(clock); }

  void ShowTransferSuccess();
  SystemDialogs::TResult ConfirmV24Connection();
  SystemDialogs::TResult ConfirmTransferStart();

 protected:
  QLabel* UebertragungsrichtungLabel = nullptr;
  QWidget* SchnittstellenPanel = nullptr;
  // COM1SpeedButton .. COM4SpeedButton.
  std::array<QToolButton*, 4> COMSpeedButtons{};
  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;

  // The direction label, "Schnittstelle" and the port panel, into the dialog's layout.
  void CreatePortPanel(QBoxLayout* layout, const QString& direction);
  // OK and Cancel at the foot of the layout.
  void CreateButtons(QBoxLayout* layout);
  // Pressed buttons for the ports found, the highest of them last.
  void SetPortButtons();
  // Index 0-3 of the pressed port button (COM4 when none is pressed).
  int GetChosenPort() const;
  // OK and Cancel as the dialog opens; the box when there is no port.
  void PrepareButtons(const QString& noPortLine);
  void SetTransferring(bool on);
  // Opens COM index+1 exclusively with the link's settings.
  bool OpenComPort(int index);
  void reject() override;

  std::array<bool, 4> FComPortAvailable{};
  // There, but this user may not open them.
  std::array<bool, 4> FComPortRefused{};
  bool FComPortFound = false;
  std::vector<std::string> FHexLines;
  TSerialLine FComHandle;
  TAddressDecoder* FDecoder;
  const TSerialPortMap& FPortMap;
  TClock FClock;
  bool FTransferring = false;
};

// The message of a failed transfer, for the receive and the send dialog.
QString TransferFailureText(bool send);
