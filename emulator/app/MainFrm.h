#pragma once
#include <QMainWindow>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Component.h"
#include "DebugWindowFactory.h"
#include "DeviceWindowFactory.h"
#include "EmulatorSettings.h"
#include "KeybBtn.h"
#include "KeypadKeys.h"
#include "KeypadState.h"
#include "LabComputer.h"
#include "MachineViews.h"
#include "RemoteConnection.h"
#include "SerialPortMap.h"
#include "SystemDialogs.h"
#include "WindowSlot.h"

class QAction;
class QButtonGroup;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QStatusBar;
class TClientSocket;
class QToolButton;
class TACIAAnschlussForm;
class TActionMenuItem;
class TCycleCounterPanel;
class TIdleHandler;
class TInfoForm;
class TKeyboardInput;
class TMessageMemoView;
class TRunLoop;
class TSevenSegmentFigure;
class TSpeichernUnterForm;
class TVomMikrorechnerForm;
class TZumMikrorechnerForm;

namespace zelto {

// The emulator's main window: makes the machine and its controls and wires them to the units
// that drive them (run loop, cycle-counter panel, PC keyboard, remote connection, settings
// file); commands and Intel-hex files.
class TMainForm : public QMainWindow, private IRemoteHost {
  Q_OBJECT
 public:
  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  // The machine's devices, under their names (AddressDecoder, MC6809Module, ...).
  TLabComputer& Machine() { return FMachine; }
  const TLabComputer& Machine() const { return FMachine; }
  // Where the COM names lead, as the settings file says; the ACIA's port and the serial
  // transfer take it from here.
  TSerialPortMap& PortMap() { return FPortMap; }

  // The program's dialogs, made once after the main window (CreateDialogs) and kept, so that
  // their entries keep the last input. Until then the commands that show them do nothing.
  struct TDialogs {
    std::unique_ptr<TInfoForm> InfoForm;
    std::unique_ptr<TSpeichernUnterForm> SpeichernUnterForm;
    std::unique_ptr<TZumMikrorechnerForm> ZumMikrorechnerForm;
    std::unique_ptr<TVomMikrorechnerForm> VomMikrorechnerForm;
    std::unique_ptr<TACIAAnschlussForm> ACIAAnschlussForm;
  };
  void CreateDialogs();
  const TDialogs& Dialogs() const { return FDialogs; }

  // Run state, counter and reset.
  void ApplicationIdle(bool& done);
  void ResetSystem();
  bool GetRunning() const override;
  void SetRunning(bool value) override;
  std::uint16_t GetCycleCounter() const;
  void SetCycleCounter(std::uint16_t value);
  bool GetCycleCounting() const;
  void SetCycleCounting(bool on);
  TRunLoop& GetRunLoop() { return *FRunLoop; }
  // Device windows that are there and shown through their commands.
  std::size_t GetDeviceWindowCount() const;
  TRemoteConnection& GetRemoteConnection() { return *FRemoteConnection; }
  TMessageMemoView& GetMessageMemo() { return *FMessageMemo; }
  TKeyboardInput& GetKeyboardInput() { return *FKeyboardInput; }

  // Commands.
  void OeffnenMenuItemClick();
  void SpeichernUnterMenuItemClick();
  void BeendenMenuItemClick();
  void SystemStartenMenuItemClick();
  void SystemAnhaltenMenuItemClick();
  void SystemtaktZaehlenMenuItemClick();
  void TaktzaehlerZuruecksetzenMenuItemClick();
  void AkustischeStatusmeldMenuItemClick();
  void AusgabefeldLeerenMenuItemClick();
  void BreakpointsLoeschenMenuItemClick();
  void ProgrammspeicherLoeschenMenuItemClick();
  void ACIAAnschlussMenuItemClick();
  void InfoMenuItemClick();
  void ZumMikrorechnerMenuItemClick();
  void VomMikrorechnerMenuItemClick();
  void SetMenuItems(bool local);
  void SetSpeedButtons(bool enabled);

  // The text of status panel 0 (run state) or 1 (cycle counter).
  QString GetStatusText(int panel) const;

  // Presses or releases one keypad key as the mouse would.
  void SetKeypadKeyDown(TKeypadKey key, bool down);
  // Where a keypad key that went down or up goes: into the keypad's matrix, or in remote
  // operation its release to the server.
  void KeypadKeyChanged(TKeypadKey key, bool down);
  void KeyboardButtonSpezF4ButtonDown();
  void KeyboardButtonSpezF4ButtonUp();
  void KeyboardButtonSpezCButtonUp();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // Controls of the form.
  QWidget* MainSpeedBarPanel;
  QWidget* SevenSegmentDiplayPanel;
  QWidget* KeyboardPanel;
  // FigureS0 .. FigureS7: index i is digit Si.
  std::array<TSevenSegmentFigure*, 8> SevenSegmentFigures;
  // By TKeypadKey.
  std::array<TKeyboardButton*, KeypadKeyCount> KeyboardButtons;
  TKeyboardButton* GetKeyboardButton(TKeypadKey key) const { return KeyboardButtons[int(key)]; }
  QPlainTextEdit* MessageMemo;
  QStatusBar* MainStatusBar;
  std::array<QLabel*, 2> StatusPanels;
  TClientSocket* DataSocket;
  // Kept for the program's run, so each starts in its last folder with its last name.
  SystemDialogs::TFileRequest MainOpenDialog;
  SystemDialogs::TFileRequest MainSaveDialog;

  // The items and buttons that code beyond their rows reaches; every other one is only its
  // row's (CreateMenus, CreateDeviceWindowItems).
  QAction* SystemStartenMenuItem;
  QAction* SystemAnhaltenMenuItem;
  QAction* AkustischeStatusmeldMenuItem;
  QAction* SystemtaktZaehlenMenuItem;
  QToolButton* SystemStartenSpeedButton;
  QToolButton* SystemAnhaltenSpeedButton;
  // Every speed button, left to right.
  std::vector<QToolButton*> FSpeedButtons;

  // Remote operation's view of the window.
  void SetRemoteMode(TRemoteMode mode) override;
  void SetStatusText(const QString& text) override;
  void ClearMemo() override;
  void AddMemoLine(const std::string& line) override;
  std::uint16_t GetDisplayBase() const override;
  void WriteDisplay(std::uint16_t address, std::uint8_t value) override;
  QString ChooseHexFileToOpen() override;
  QString ChooseHexFileToSave() override;
  // An existing file stays whole unless the new one is written completely.
  void SaveHexFile(const QString& fileName, const std::vector<std::string>& lines) override;
  // The server-address and connect items.
  void SetConnectItems(bool enabled);
  // Hides the device windows shown through their commands and all memory and disassembly
  // windows; shows again those device windows that the user has not shown or closed
  // meanwhile (a processor window is made anew).
  void HideLocalWindows();
  void RestoreLocalWindows();
  // Lets go of every matrix key that is down, where it went down.
  void ReleaseKeypadKeys();
  // Sends on the key that went down or up.
  void KeypadStateChanged();

  // What remote operation does with a command's item (SetMenuItems, SetConnectItems).
  enum class TRemoteRule {
    Kept,
    // Off while a remote connection holds the local commands.
    LocalOnly,
    // On only while it does.
    RemoteOnly,
    // Local only, and given back only while the machine is stopped, or running.
    LocalWhileStopped,
    LocalWhileRunning,
    // The server-address and connect items: off from the connect to the end of the connection.
    WhileUnconnected,
  };
  // A speed button as the bar shows it; a wider gap may follow it.
  struct TSpeedButtonLook {
    const char* Name = nullptr;
    const char* Hint = nullptr;
    const char* Picture = nullptr;
    // Its place in the bar, from the left.
    int Place = 0;
    bool GapAfter = false;
    // Runs the command's handler itself; otherwise it chooses the item, as the user would.
    bool RunsHandler = false;
  };
  enum class TItemState { Enabled, Disabled, Checked };
  // One command: its menu item (no name: a separator; no handler: a heading), the item's state
  // in the form description, its remote rule and its speed button, if any. A row with
  // subrows is a submenu.
  struct TCommandRow {
    const char* Name = nullptr;
    const char* Caption = nullptr;
    std::function<void()> Click = {};
    TItemState State = TItemState::Enabled;
    TRemoteRule Remote = TRemoteRule::Kept;
    TSpeedButtonLook Button = {};  // no name: the command has none
    // The member that keeps the item, for code beyond the row.
    QAction* TMainForm::*Member = nullptr;
    std::vector<TCommandRow> Submenu = {};
  };
  // A command as its row made it.
  struct TCommand {
    QAction* Item;
    TRemoteRule Remote;
    TSpeedButtonLook Look;
    std::function<void()> Click;
    QToolButton* Button = nullptr;
  };
  // A processor, port, serial or timer window: the one row that gives it its menu item, its
  // remote rule, its speed button and the device's window slot, which keeps the window and the
  // item's check mark.
  struct TDeviceWindowRow {
    const char* ItemName;
    const char* Caption;
    bool SeparatorBefore;
    TRemoteRule Remote;
    TSpeedButtonLook Button;  // no name: the window has none
    IWindowSlot* Slot;
  };
  struct TDeviceWindowCommand {
    TDeviceWindowRow Row;
    QAction* Item;
    std::unique_ptr<TActionMenuItem> CheckMark;
    // Hidden for remote operation, to be shown again when it ends.
    bool HiddenForRemote = false;
  };

  // The settings file's values, with the COM names' devices, at the start; at the end what
  // the program keeps, a failure told with its reason.
  TEmulatorSettings::TValues GetSettings() const;
  void ReadSettings();
  void WriteSettings();
  // Saves that were stopped while they overwrote a file, once each.
  void TellInterruptedSaves();

  void CreateMachine();
  void CreateMenus();
  // The commands' buttons in the order of their places.
  void CreateSpeedButtons();
  QToolButton* AddSpeedButton(const TSpeedButtonLook& look, int& x);
  void CreateControls();
  void CreateDisplay();
  void CreateKeypad();
  void AddRows(QMenu* menu, const std::vector<TCommandRow>& rows);
  // "&Ansicht"'s device-window items, after its memory-window submenu.
  void CreateDeviceWindowItems(QMenu* menu);
  QAction* AddItem(QMenu* menu, const char* name, const QString& caption,
                   std::function<void()> handler = {});
  QToolButton* ButtonOf(const QAction* item) const;
  // Adds the item's command, in menu order.
  void AddCommand(QAction* item, TRemoteRule remote, const TSpeedButtonLook& look,
                  std::function<void()> click);
  // A new memory window over an area of the address map.
  void ShowMemWindow(TLabComputer::TArea area, bool binary);
  void ToggleDeviceWindow(TDeviceWindowCommand& command);
  void ShowError(const QString& caption, const QString& text);
  bool Confirm(const QString& caption, const QString& text);

  TSerialPortMap FPortMap;
  // Owner of every machine component; the machine is made on it.
  std::unique_ptr<TComponent> FMachineOwner = std::make_unique<TComponent>(nullptr);
  TLabComputer FMachine;
  TDialogs FDialogs;
  TKeypadState FKeypadState;
  // What KeypadStateChanged has sent on.
  TKeypadKeySet FKeysSent;
  TKeypadView FKeypadView;
  // Make the devices' windows; they outlive the machine.
  TDebugWindowFactory FDebugWindowFactory;
  TDeviceWindowFactory FDeviceWindowFactory;
  TMessageMemoView* FMessageMemo = nullptr;
  std::unique_ptr<TRunLoop> FRunLoop;
  TIdleHandler* FIdle = nullptr;
  QButtonGroup* FRunButtonGroup = nullptr;

  std::unique_ptr<TCycleCounterPanel> FCycleCounterPanel;
  // In menu order.
  std::vector<TCommand> FCommands;
  std::vector<TDeviceWindowCommand> FDeviceWindowCommands;
  std::unique_ptr<TRemoteConnection> FRemoteConnection;
  TRemoteMode FRemoteMode = TRemoteMode::Local;
  // The PC keyboard on the keypad.
  std::unique_ptr<TKeyboardInput> FKeyboardInput;
};

}  // namespace zelto
