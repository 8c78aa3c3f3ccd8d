#include "MainFrm.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTcpSocket>
#include <QTextDocument>
#include <QToolButton>
#include <algorithm>
#include <utility>

#include "ACIAAnschlussFrm.h"
#include "ActionMenuItem.h"
#include "AddrDecoder.h"
#include "CycleCounterPanel.h"
#include "EmulatorSettings.h"
#include "FileErrorTexts.h"
#include "IdleHandler.h"
#include "InfoFrm.h"
#include "IntelHex.h"
#include "KeybBtn.h"
#include "KeyboardInput.h"
#include "MessageMemoView.h"
#include "ModalDialogs.h"
#include "ProgramIcon.h"
#include "RemoteConnection.h"
#include "ResetPulsBreiteFrm.h"
#include "RunLoop.h"
#include "SafeSave.h"
#include "SerialHostPort.h"
#include "ServerAdresseFrm.h"
#include "SevenSegmFig.h"
#include "SpeichernUnterFrm.h"
#include "SystemDialogs.h"
#include "VomMikrorechnerFrm.h"
#include "ZumMikrorechnerFrm.h"

namespace zelto {

namespace {
constexpr int ClientWidth = 439;
constexpr int ClientHeight = 331;
constexpr int SpeedBarHeight = 30;
constexpr int StatusBarHeight = 20;
constexpr int RightColumnWidth = 330;
constexpr int DisplayHeight = 98;

const char* const HexFilter = "Intel Hex-Format (*.hex)";

QFrame* Bevel(QWidget* parent, int y) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  line->setGeometry(0, y, ClientWidth, 2);
  return line;
}
}  // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent), FMachine(FMachineOwner.get()) {
  // The form description: controls, machine, properties; handlers come after.
  CreateControls();
  CreateMenus();
  CreateSpeedButtons();
  CreateMachine();
  IRemoteHost& remoteHost = *this;
  FRemoteConnection = std::make_unique<TRemoteConnection>(remoteHost, *DataSocket, this);

  SetCycleCounter(0);
  SetCycleCounting(false);
  SetRunning(false);
  ReadSettings();
  TellInterruptedSaves();

  FIdle = new TIdleHandler(this);
  FIdle->SetOnIdle([this](bool& done) { ApplicationIdle(done); });
  FKeypadState.OnChanged = [this] { KeypadStateChanged(); };
  FKeyboardInput = std::make_unique<TKeyboardInput>(
      *this, [this](TKeypadKey key, bool down) { SetKeypadKeyDown(key, down); });

  layout()->setSizeConstraint(QLayout::SetFixedSize);
  adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

TMainForm::~TMainForm() {
  // The dialogs go first, as they came after the main window.
  FDialogs = {};
  FKeyboardInput.reset();
  FRemoteConnection->CloseNow();
  WriteSettings();
  FRemoteConnection.reset();
  // The decoder writes into the memo widget; the machine goes before the widgets do.
  FRunLoop.reset();
  FMachineOwner.reset();
}

void TMainForm::CreateDialogs() {
  TAddressDecoder* decoder = FMachine.AddressDecoder;
  FDialogs.InfoForm = std::make_unique<TInfoForm>(this);
  FDialogs.SpeichernUnterForm = std::make_unique<TSpeichernUnterForm>(this);
  FDialogs.ZumMikrorechnerForm = std::make_unique<TZumMikrorechnerForm>(this, decoder, FPortMap);
  FDialogs.VomMikrorechnerForm = std::make_unique<TVomMikrorechnerForm>(this, decoder, FPortMap);
  FRemoteConnection->CreateDialogs();
  FDialogs.ACIAAnschlussForm = std::make_unique<TACIAAnschlussForm>(this);
}

void TMainForm::CreateControls() {
  setObjectName("MainForm");
  setWindowTitle("Zelto - Quindra");
  setWindowIcon(ProgramIcon());
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);

  auto* client = new QWidget(this);
  client->setObjectName("ClientArea");
  client->setFixedSize(ClientWidth, ClientHeight);
  client->setToolTip("Steuerungsfenster");
  setCentralWidget(client);

  MainSpeedBarPanel = new QWidget(client);
  MainSpeedBarPanel->setObjectName("MainSpeedBarPanel");
  MainSpeedBarPanel->setGeometry(0, 0, ClientWidth, SpeedBarHeight);
  MainSpeedBarPanel->setToolTip("Schnellstartleiste");
  Bevel(MainSpeedBarPanel, 0);
  Bevel(MainSpeedBarPanel, SpeedBarHeight - 2);

  const int middleHeight = ClientHeight - SpeedBarHeight - StatusBarHeight;
  const int rightX = ClientWidth - RightColumnWidth;

  MessageMemo = new QPlainTextEdit(client);
  MessageMemo->setObjectName("MessageMemo");
  MessageMemo->setGeometry(0, SpeedBarHeight, rightX, middleHeight);
  MessageMemo->setReadOnly(true);
  MessageMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MessageMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  MessageMemo->setToolTip("Ausgabedeld für Statusmeldungen");
  // The memo is narrow: at the form's 11-pixel size and a narrower cut the messages' words fit
  // a line, so lines break between words.
  QFont memoFont = MessageMemo->font();
  memoFont.setPixelSize(11);
  memoFont.setStretch(82);
  MessageMemo->setFont(memoFont);
  MessageMemo->document()->setDocumentMargin(2);
  MessageMemo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  MessageMemo->setPlainText("Ausgabefeld für Statusmeldungen:\n");

  SevenSegmentDiplayPanel = new QWidget(client);
  SevenSegmentDiplayPanel->setObjectName("SevenSegmentDiplayPanel");
  SevenSegmentDiplayPanel->setGeometry(rightX, SpeedBarHeight, RightColumnWidth, DisplayHeight);
  SevenSegmentDiplayPanel->setAutoFillBackground(true);
  QPalette black = SevenSegmentDiplayPanel->palette();
  black.setColor(QPalette::Window, Qt::black);
  black.setColor(QPalette::WindowText, Qt::white);
  SevenSegmentDiplayPanel->setPalette(black);
  SevenSegmentDiplayPanel->setToolTip("7-Segment-Anzeige");

  KeyboardPanel = new QWidget(client);
  KeyboardPanel->setObjectName("KeyboardPanel");
  KeyboardPanel->setGeometry(rightX, SpeedBarHeight + DisplayHeight, RightColumnWidth,
                             middleHeight - DisplayHeight);
  KeyboardPanel->setAutoFillBackground(true);
  KeyboardPanel->setPalette(black);
  QFont keyFont = KeyboardPanel->font();
  keyFont.setBold(true);
  keyFont.setPixelSize(15);
  KeyboardPanel->setFont(keyFont);
  KeyboardPanel->setToolTip("Tastatur");
  CreateDisplay();
  CreateKeypad();

  MainStatusBar = new QStatusBar(client);
  MainStatusBar->setObjectName("MainStatusBar");
  MainStatusBar->setGeometry(0, ClientHeight - StatusBarHeight, ClientWidth, StatusBarHeight);
  MainStatusBar->setSizeGripEnabled(false);
  MainStatusBar->setToolTip("Statuszeile");
  StatusPanels[0] = new QLabel("System angehalten...", MainStatusBar);
  StatusPanels[0]->setFixedWidth(150);
  StatusPanels[1] = new QLabel("Takt: 0", MainStatusBar);
  StatusPanels[1]->setMinimumWidth(50);
  MainStatusBar->addWidget(StatusPanels[0]);
  MainStatusBar->addWidget(StatusPanels[1], 1);

  DataSocket = new TClientSocket(this);
  DataSocket->setObjectName("DataSocket");

  MainOpenDialog.Filter = HexFilter;
  MainOpenDialog.DefaultSuffix = "hex";
  MainSaveDialog.Save = true;
  MainSaveDialog.Filter = HexFilter;
  MainSaveDialog.DefaultSuffix = "hex";
  MainSaveDialog.ConfirmOverwrite = true;
}

QAction* TMainForm::AddItem(QMenu* menu, const char* name, const QString& caption,
                            std::function<void()> handler) {
  auto* item = menu->addAction(caption);
  item->setObjectName(name);
  if (handler) {
    connect(item, &QAction::triggered, this, [item, handler] {
      // Qt has already taken a checked item's mark away; the handler decides about it.
      if (item->isCheckable()) {
        QSignalBlocker quiet(item);
        item->setChecked(true);
      }
      handler();
    });
  }
  return item;
}

void TMainForm::CreateMenus() {
  using M = TMainForm;
  using R = TRemoteConnection;
  using L = TLabComputer;
  const auto local = [this](void (M::*click)()) {
    return std::function<void()>([this, click] { (this->*click)(); });
  };
  const auto remote = [this](void (R::*click)()) {
    return std::function<void()>([this, click] { (FRemoteConnection.get()->*click)(); });
  };
  const auto memWindow = [this](L::TArea area, bool binary) {
    return std::function<void()>([this, area, binary] { ShowMemWindow(area, binary); });
  };
  constexpr TItemState Off = TItemState::Disabled, Checked = TItemState::Checked;
  constexpr TRemoteRule Kept = TRemoteRule::Kept, LocalOnly = TRemoteRule::LocalOnly;
  constexpr bool GapAfter = true, RunsHandler = true;
  const TCommandRow separator;
  struct TMenu {
    const char* Caption;
    std::vector<TCommandRow> Rows;
    // Items of its own after the rows.
    void (M::*CreateItems)(QMenu*) = nullptr;
  };
  // clang-format off
  const TMenu menus[] = {
      {"&Datei", {
          {"SpeicherbereichMenuItem", "-- Speicherbereich --", {}, Off},
          {"OeffnenMenuItem", "Ö&ffnen...", local(&M::OeffnenMenuItemClick), {}, LocalOnly,
           {"OeffnenSpeedButton", "Datei öffnen", "open", 0, false, RunsHandler}},
          {"SpeichernUnterMenuItem", "Speichern &unter...", local(&M::SpeichernUnterMenuItemClick),
           {}, LocalOnly,
           {"SpeichernUnterSpeedButton", "Datei speichern unter", "save", 1, GapAfter,
            RunsHandler}},
          separator,
          {"UebertragungMenuItem", "-- Übertragung --", {}, Off},
          {"ZumMikrorechnerMenuItem", "&zum Mikrorechner...",
           local(&M::ZumMikrorechnerMenuItemClick), {}, LocalOnly},
          {"VomMikrorechnerMenuItem", "&vom Mikrorechner...",
           local(&M::VomMikrorechnerMenuItemClick), {}, LocalOnly},
          separator,
          {"BeendenMenuItem", "&Beenden...", local(&M::BeendenMenuItemClick)},
      }},
      {"&Ansicht", {
          {"SpeicherfensterMenuItem", "&Speicherfenster", {}, {}, LocalOnly, {}, nullptr, {
              {"DisassembliertMenuItem", "&disassembliert...",
               [this] {
                 FMachine.AddressDecoder->ShowMemDisasmWindow(L::Area(L::ProgramMemory).Base);
               }, {}, Kept,
               {"DisassemblerAnzeigenSpeedButton", "Disassemblerfenster anzeigen", "disasm", 5,
                GapAfter}},
              {"GesamterSpeicherMenuItem", "&gesamter Speicher...",
               memWindow(L::WholeMemory, false)},
              separator,
              {"AnzeigeMenuItem", "&Anzeige...", memWindow(L::Display, true)},
              {"ParalleleSchnittstelleMenuItem", "paral. &Schnittstelle...",
               memWindow(L::Pia, true)},
              {"SerielleSchnittstelleMenuItem", "ser. S&chnittstelle...",
               memWindow(L::Acia, true)},
              {"ProgrammspeicherMenuItem", "&Programmspeicher...",
               memWindow(L::ProgramMemory, true), {}, Kept,
               {"SpeicherAnzeigenSpeedButton", "Programmspeicher anzeigen", "memory", 4}},
              {"ROMMenuItem", "&ROM...", memWindow(L::Rom, true)},
              {"TastaturMenuItem", "&Tastatur...", memWindow(L::Keypad, true)},
              {"TimerMenuItem", "T&imer...", memWindow(L::Timer, true), {}, LocalOnly},
              {"ZeroPageMenuItem", "&Zero Page...", memWindow(L::ZeroPage, true)},
           }},
      }, &M::CreateDeviceWindowItems},
      {"&Systemsteuerung", {
          {"SystemStartenMenuItem", "System &starten", local(&M::SystemStartenMenuItemClick), Off,
           TRemoteRule::LocalWhileStopped,
           {"SystemStartenSpeedButton", "System starten", "start", 2, false, RunsHandler},
           &M::SystemStartenMenuItem},
          {"SystemAnhaltenMenuItem", "System &anhalten", local(&M::SystemAnhaltenMenuItemClick),
           {}, TRemoteRule::LocalWhileRunning,
           {"SystemAnhaltenSpeedButton", "System anhalten", "stop", 3, GapAfter, RunsHandler},
           &M::SystemAnhaltenMenuItem},
          separator,
          {"AkustischeStatusmeldMenuItem", "A&kustische Statusmeldungen",
           local(&M::AkustischeStatusmeldMenuItemClick), Checked, LocalOnly, {},
           &M::AkustischeStatusmeldMenuItem},
          {"SystemtaktZaehlenMenuItem", "Systemtakt &zählen",
           local(&M::SystemtaktZaehlenMenuItemClick), {}, LocalOnly, {},
           &M::SystemtaktZaehlenMenuItem},
          separator,
          {"AusgabefeldLeerenMenuItem", "Ausgabefeld &leeren...",
           local(&M::AusgabefeldLeerenMenuItemClick), {}, LocalOnly},
          {"BreakpointsLoeschenMenuItem", "&Breakpoints löschen...",
           local(&M::BreakpointsLoeschenMenuItemClick), {}, LocalOnly},
          {"ProgrammspeicherLoeschenMenuItem", "&Programmspeicherinhalt löschen...",
           local(&M::ProgrammspeicherLoeschenMenuItemClick), {}, LocalOnly},
          {"TaktzaehlerZuruecksetzenMenuItem", "&Taktzähler zurücksetzen",
           local(&M::TaktzaehlerZuruecksetzenMenuItemClick), {}, LocalOnly},
          separator,
          {"ACIAAnschlussMenuItem", "ACIA mit ser. Schnittstelle verbinden ...",
           local(&M::ACIAAnschlussMenuItemClick)},
      }},
      {"&Remotesteuerung", {
          {"ServeradresseMenuItem", "&Serveradresse ...", remote(&R::ServeradresseMenuItemClick),
           {}, TRemoteRule::WhileUnconnected},
          separator,
          {"VerbindungAufbauenMenuItem", "Verbindung &aufbauen",
           remote(&R::VerbindungAufbauenMenuItemClick), {}, TRemoteRule::WhileUnconnected},
          {"VerbindungBeendenMenuItem", "Verbindung &beenden",
           remote(&R::VerbindungBeendenMenuItemClick), Off, TRemoteRule::RemoteOnly},
          separator,
          {"PulsbreiteMenuItem", "&Pulsbreite für Reset setzen ...",
           remote(&R::PulsbreiteMenuItemClick)},
          {"RemoterechnerZuruecksetzenMenuItem", "Remoterechner zu&rücksetzen",
           remote(&R::RemoterechnerZuruecksetzenMenuItemClick), Off, TRemoteRule::RemoteOnly},
      }},
      {"&Hilfe", {
          separator,
          {"InfoMenuItem", "Inf&o...", local(&M::InfoMenuItemClick)},
      }},
  };
  // clang-format on
  for (const TMenu& m : menus) {
    QMenu* menu = menuBar()->addMenu(m.Caption);
    if (!m.Rows.empty() && !m.Rows.front().Name) {
      menu->setSeparatorsCollapsible(false);
      // The style draws a first separator on the menu's frame, where it is lost: a margin
      // above moves it into sight.
      menu->setContentsMargins(0, 3, 0, 0);
    }
    AddRows(menu, m.Rows);
    if (m.CreateItems) (this->*m.CreateItems)(menu);
  }
}

void TMainForm::AddRows(QMenu* menu, const std::vector<TCommandRow>& rows) {
  for (const TCommandRow& row : rows) {
    if (!row.Name) {
      menu->addSeparator();
      continue;
    }
    QAction* item = nullptr;
    if (row.Submenu.empty()) {
      item = AddItem(menu, row.Name, row.Caption, row.Click);
    } else {
      QMenu* submenu = menu->addMenu(row.Caption);
      item = submenu->menuAction();
      item->setObjectName(row.Name);
      AddRows(submenu, row.Submenu);
    }
    if (row.State == TItemState::Disabled) item->setEnabled(false);
    if (row.State == TItemState::Checked) SetMenuItemChecked(item, true);
    if (row.Member) this->*row.Member = item;
    AddCommand(item, row.Remote, row.Button, row.Click);
  }
}

void TMainForm::AddCommand(QAction* item, TRemoteRule remote, const TSpeedButtonLook& look,
                           std::function<void()> click) {
  FCommands.push_back({item, remote, look, std::move(click)});
}

void TMainForm::CreateSpeedButtons() {
  std::vector<TCommand*> withButtons;
  for (TCommand& command : FCommands)
    if (command.Look.Name) withButtons.push_back(&command);
  std::sort(withButtons.begin(), withButtons.end(),
            [](const TCommand* a, const TCommand* b) { return a->Look.Place < b->Look.Place; });
  int x = 4;
  for (TCommand* command : withButtons) {
    command->Button = AddSpeedButton(command->Look, x);
    if (command->Look.RunsHandler)
      connect(command->Button, &QToolButton::clicked, this, command->Click);
    else
      connect(command->Button, &QToolButton::clicked, command->Item, &QAction::trigger);
  }
  SystemStartenSpeedButton = ButtonOf(SystemStartenMenuItem);
  SystemAnhaltenSpeedButton = ButtonOf(SystemAnhaltenMenuItem);
  SystemStartenSpeedButton->setCheckable(true);
  SystemAnhaltenSpeedButton->setCheckable(true);
  FRunButtonGroup = new QButtonGroup(this);
  FRunButtonGroup->setExclusive(true);
  FRunButtonGroup->addButton(SystemStartenSpeedButton, 1);
  FRunButtonGroup->addButton(SystemAnhaltenSpeedButton, 2);
  SystemStartenSpeedButton->setChecked(true);
}

QToolButton* TMainForm::ButtonOf(const QAction* item) const {
  const auto command = std::find_if(FCommands.begin(), FCommands.end(),
                                    [item](const TCommand& c) { return c.Item == item; });
  return command == FCommands.end() ? nullptr : command->Button;
}

QToolButton* TMainForm::AddSpeedButton(const TSpeedButtonLook& look, int& x) {
  auto* b = new QToolButton(MainSpeedBarPanel);
  b->setObjectName(look.Name);
  b->setToolTip(look.Hint);
  b->setIcon(SpeedButtonIcon(look.Picture));
  b->setIconSize(QSize(20, 20));
  b->setAutoRaise(true);
  b->setGeometry(x, 3, 24, 24);
  x += 24 + (look.GapAfter ? 10 : 0);
  FSpeedButtons.push_back(b);
  return b;
}

void TMainForm::CreateMachine() {
  TComponent* owner = FMachineOwner.get();
  FMessageMemo = new TMessageMemoView(owner, MessageMemo);
  FMachine.AddressDecoder->SetOutputMemo(FMessageMemo);
  for (int i = 0; i < TSevenSegmentModule::NumOfFigures; ++i)
    FMachine.SevenSegmentModule->SetFigure(i, SevenSegmentFigures[i]);
  TAddressDecoder* decoder = FMachine.AddressDecoder;
  FMachine.R6551Module->SetHostLine(std::make_unique<TSerialHostPort>(
      FPortMap, [decoder](const std::string& line) { decoder->ShowMessage(line); }));
  // The window factories have to be set before this: the devices make their windows while
  // they load.
  FMachine.AddressDecoder->SetWindowFactory(&FDebugWindowFactory);
  FMachine.MC6809Module->SetWindowFactory(&FDebugWindowFactory);
  FMachine.MC6821Module->SetPortWindowFactory(&FDeviceWindowFactory);
  FMachine.MC6840Module->SetTimerWindowFactory(&FDeviceWindowFactory);
  FMachine.R6551Module->SetSerialWindowFactory(&FDeviceWindowFactory);
  owner->LoadOwnedComponents();

  const auto clocked = FMachine.ClockedModules();
  FRunLoop = std::make_unique<TRunLoop>(*FMachine.AddressDecoder,
                                        std::vector<TMemoryModule*>(clocked.begin(), clocked.end()),
                                        FMachine.MC6809Module->RegPC);
  FCycleCounterPanel = std::make_unique<TCycleCounterPanel>(*StatusPanels[1], *FRunLoop);
  FRunLoop->OnReleaseBreak = [this] { FMachine.MC6821Module->SetCA1Input(true); };
  FRunLoop->OnRunningChanged = [this](bool running) {
    FRunButtonGroup->button(running ? 1 : 2)->setChecked(true);
    SystemStartenMenuItem->setEnabled(!running);
    SystemAnhaltenMenuItem->setEnabled(running);
    SetStatusText(running ? "System gestartet..." : "System angehalten...");
    FMachine.KeyboardModule->SetPacedByReads(running);
    if (running && FIdle) FIdle->Wake();
    if (!running) FCycleCounterPanel->Stopped();
  };
  FRunLoop->OnCycleCounterChanged = [this](std::uint16_t) { FCycleCounterPanel->CounterChanged(); };
}

void TMainForm::CreateDeviceWindowItems(QMenu* menu) {
  TLabComputer& m = FMachine;
  // In menu order. Hiding the processor window destroys it.
  constexpr bool Separated = true, Joined = false;
  constexpr TRemoteRule Kept = TRemoteRule::Kept, LocalOnly = TRemoteRule::LocalOnly;
  // clang-format off
  const TDeviceWindowRow rows[] = {
      {"CPUFensterMenuItem", "&CPU-Fenster...", Separated, LocalOnly,
       {"CPUFensterAnzeigenSpeedButton", "CPU-Fenster anzeigen/ausblenden", "cpu", 6},
       &m.MC6809Module->GetCPUWndSlot()},
      {"ParallelerPortAMenuItem", "Paralleler Port &A...", Separated, LocalOnly,
       {"ParallelenPortAAnzSpeedButton", "Parallelen Port A anzeigen/ausblenden", "porta", 7},
       &m.MC6821Module->GetPortAWndSlot()},
      {"ParallelerPortBMenuItem", "Paralleler Port &B...", Joined, LocalOnly,
       {"ParallelenPortBAnzSpeedButton", "Parallelen Port B anzeigen/ausblenden", "portb", 8},
       &m.MC6821Module->GetPortBWndSlot()},
      {"ACIAMenuItem", "AC&IA ...", Separated, Kept,
       {},
       &m.R6551Module->GetSerialWndSlot()},
      {"Timer1MenuItem", "Timer &1...", Separated, LocalOnly,
       {"Timer1AnzeigenSpeedButton", "Timer 1 anzeigen/ausblenden", "timer1", 9},
       &m.MC6840Module->GetTimer1WndSlot()},
      {"Timer2MenuItem", "Timer &2...", Joined, LocalOnly,
       {"Timer2AnzeigenSpeedButton", "Timer 2 anzeigen/ausblenden", "timer2", 10},
       &m.MC6840Module->GetTimer2WndSlot()},
      {"Timer3MenuItem", "Timer &3...", Joined, LocalOnly,
       {"Timer3AnzeigenSpeedButton", "Timer 3 anzeigen/ausblenden", "timer3", 11},
       &m.MC6840Module->GetTimer3WndSlot()},
  };
  // clang-format on
  FDeviceWindowCommands.reserve(std::size(rows));
  for (const TDeviceWindowRow& row : rows) {
    if (row.SeparatorBefore) menu->addSeparator();
    const std::size_t index = FDeviceWindowCommands.size();
    const auto toggle = [this, index] { ToggleDeviceWindow(FDeviceWindowCommands[index]); };
    QAction* item = AddItem(menu, row.ItemName, row.Caption, toggle);
    FDeviceWindowCommands.push_back({row, item, std::make_unique<TActionMenuItem>(item)});
    AddCommand(item, row.Remote, row.Button, toggle);
  }
}

void TMainForm::CreateDisplay() {
  constexpr int digitWidth = 40, digitHeight = 56, labelHeight = 14;
  const int left = (RightColumnWidth - 8 * digitWidth) / 2;
  const int digitTop = 4 + labelHeight + 2;
  const std::uint16_t base = TLabComputer::Area(TLabComputer::Display).Base;
  // Left to right S7 .. S0.
  for (int i = 0; i < 8; ++i) {
    const int digit = 7 - i;
    auto* figure = new TSevenSegmentFigure(SevenSegmentDiplayPanel);
    figure->setObjectName(QString("SevenSegmentFigureS%1").arg(digit));
    figure->setGeometry(left + i * digitWidth, digitTop, digitWidth, digitHeight);
    figure->setToolTip(QString("Anzeigenstelle S%1 ($%2 / $%3)")
                           .arg(digit)
                           .arg(QString::fromStdString(Hex4(std::uint16_t(base + digit))))
                           .arg(QString::fromStdString(Hex4(std::uint16_t(base + 8 + digit)))));
    SevenSegmentFigures[digit] = figure;
    auto* label = new QLabel(QString("S%1").arg(digit), SevenSegmentDiplayPanel);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(left + i * digitWidth, digitTop + digitHeight + 2, digitWidth, labelHeight);
  }
  const struct {
    const char* Caption;
    int FirstColumn, Columns;
  } groups[] = {{"Op.-Feld", 0, 2}, {"Adreßfeld", 2, 4}, {"Datenfeld", 6, 2}};
  for (const auto& g : groups) {
    auto* label = new QLabel(g.Caption, SevenSegmentDiplayPanel);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(left + g.FirstColumn * digitWidth, 4, g.Columns * digitWidth, labelHeight);
  }
}

namespace {
QString KeyHint(const TKeypadKeyDef& def) {
  if (def.Kind == TKeypadKeyKind::Special)
    return QString("Spezialtaste %1 (\"%2\")").arg(def.HintName, def.Function);
  static const char* const lines[] = {"X1", "X2", "X4", "X8"};
  const std::uint16_t row =
      std::uint16_t(TLabComputer::Area(TLabComputer::Keypad).Base + def.Position);
  const QString where =
      QString("($%1 / %2)").arg(QString::fromStdString(Hex4(row))).arg(lines[def.Value]);
  if (def.Kind == TKeypadKeyKind::Data) return QString("Datentaste %1 %2").arg(def.HintName, where);
  return QString("Funktionstaste %1 %2 (\"%3\")").arg(def.HintName, where, def.Function);
}
}  // namespace

void TMainForm::CreateKeypad() {
  constexpr int key = 25, gap = 8, blockGap = 20;
  const int leftWidth = 4 * key + 3 * gap, rightWidth = 2 * key + gap;
  const int left = (RightColumnWidth - leftWidth - blockGap - rightWidth) / 2;
  const int top = (KeyboardPanel->height() - (5 * key + 4 * gap)) / 2;
  for (const TKeypadKeyDef& def : KeypadKeyDefs()) {
    auto* button = new TKeyboardButton(KeyboardPanel);
    button->setObjectName(def.Name);
    button->SetCaption(def.Caption);
    button->SetColor(def.Kind == TKeypadKeyKind::Data       ? QColor(0xC0, 0xC0, 0xC0)
                     : def.Kind == TKeypadKeyKind::Function ? QColor(0x80, 0x80, 0x80)
                     : def.Key == TKeypadKey::SpezF4        ? QColor(0x00, 0x80, 0x80)
                                                            : QColor(0xFF, 0x00, 0x00));
    button->setToolTip(KeyHint(def));
    const int x = left + (def.RightBlock ? leftWidth + blockGap : 0) + def.Column * (key + gap);
    button->setGeometry(x, top + def.Row * (key + gap), key, key);
    button->SetKeypadKey(&FKeypadState, def.Key);
    KeyboardButtons[int(def.Key)] = button;
  }
  FKeypadView.Bind(&FKeypadState, KeyboardButtons);
}

// ---- run state ------------------------------------------------------------------------

void TMainForm::ApplicationIdle(bool& done) { done = FRunLoop->ApplicationIdle(); }
void TMainForm::ResetSystem() { FRunLoop->ResetSystem(); }
bool TMainForm::GetRunning() const { return FRunLoop->GetRunning(); }
void TMainForm::SetRunning(bool value) { FRunLoop->SetRunning(value); }
std::uint16_t TMainForm::GetCycleCounter() const { return FRunLoop->GetCycleCounter(); }
void TMainForm::SetCycleCounter(std::uint16_t value) { FRunLoop->SetCycleCounter(value); }

bool TMainForm::GetCycleCounting() const { return FCycleCounterPanel->GetCounting(); }
void TMainForm::SetCycleCounting(bool on) { FCycleCounterPanel->SetCounting(on); }

// ---- settings -------------------------------------------------------------------------

TEmulatorSettings::TValues TMainForm::GetSettings() const {
  const TRemoteConnection& remote = *FRemoteConnection;
  return {remote.GetServerHost(), remote.GetServerPort(), remote.GetResetPulseWidth(),
          GetRunning()};
}

void TMainForm::ReadSettings() {
  const TEmulatorSettings::TValues values = TEmulatorSettings::Read(GetSettings());
  TRemoteConnection& remote = *FRemoteConnection;
  remote.SetServerHost(values.ServerHost);
  remote.SetServerPort(values.ServerPort);
  remote.SetResetPulseWidth(values.ResetPulseWidth);
  SetRunning(values.Running);
  TEmulatorSettings::ReadPortMap(FPortMap);
}

void TMainForm::WriteSettings() {
  if (const std::optional<QString> reason = TEmulatorSettings::Write(GetSettings()))
    ShowError(SaveErrorCaption, TEmulatorSettings::WriteFailureText(*reason));
}

void TMainForm::TellInterruptedSaves() {
  const std::vector<TInterruptedSave> saves = TakeInterruptedSaves();
  if (!saves.empty())
    ShowError("Speichern unterbrochen!", QString::fromStdString(InterruptedSavesText(saves)));
}

// ---- commands -------------------------------------------------------------------------

void TMainForm::ShowError(const QString& caption, const QString& text) {
  SystemDialogs::Message(this, {caption, text, SystemDialogs::TButtons::Ok});
}

bool TMainForm::Confirm(const QString& caption, const QString& text) {
  return SystemDialogs::Message(this, {caption, text, SystemDialogs::TButtons::YesNo}) ==
         SystemDialogs::TResult::Yes;
}

QString TMainForm::ChooseHexFileToOpen() { return SystemDialogs::ChooseFile(this, MainOpenDialog); }

QString TMainForm::ChooseHexFileToSave() { return SystemDialogs::ChooseFile(this, MainSaveDialog); }

void TMainForm::SaveHexFile(const QString& fileName, const std::vector<std::string>& lines) {
  QByteArray text;
  for (const std::string& line : lines) text += QByteArray::fromStdString(line) + "\r\n";
  TFileResult failure;
  if (!SaveFileSafely(fileName, text, &failure))
    ShowError(SaveErrorCaption,
              QString::fromStdString(SaveErrorText(fileName.toStdString(), failure)));
}

void TMainForm::OeffnenMenuItemClick() {
  const QString fileName = ChooseHexFileToOpen();
  if (fileName.isEmpty()) return;
  std::string reason;
  const THexFileLoad load = LoadIntelHexFile(QFile::encodeName(fileName).toStdString(),
                                             *FMachine.AddressDecoder, &reason);
  if (load == THexFileLoad::Unreadable)
    ShowError(LoadErrorCaption,
              QString::fromStdString(HexLoadErrorText(fileName.toStdString(), reason)));
  else if (load == THexFileLoad::Invalid)
    ShowError(LoadErrorCaption, QString::fromStdString(HexFormatErrorText(fileName.toStdString())));
}

void TMainForm::SpeichernUnterMenuItemClick() {
  if (!FDialogs.SpeichernUnterForm ||
      ModalDialogs::Execute(*FDialogs.SpeichernUnterForm) != QDialog::Accepted)
    return;
  const QString startText = FDialogs.SpeichernUnterForm->GetStartText();
  const QString endText = FDialogs.SpeichernUnterForm->GetEndText();
  const std::optional<TAddressRange> range = ParseAddressRange(startText, endText);
  if (!range) {
    ShowError("Fehlerhafte Eingabewerte!", AddressRangeErrorText(startText, endText));
    return;
  }
  const QString fileName = ChooseHexFileToSave();
  if (fileName.isEmpty()) return;
  SaveHexFile(fileName, WriteIntelHex(*FMachine.AddressDecoder, range->First, range->Last));
}

void TMainForm::BeendenMenuItemClick() { close(); }
void TMainForm::SystemStartenMenuItemClick() { SetRunning(true); }
void TMainForm::SystemAnhaltenMenuItemClick() { SetRunning(false); }

void TMainForm::SystemtaktZaehlenMenuItemClick() {
  SetMenuItemChecked(SystemtaktZaehlenMenuItem, !SystemtaktZaehlenMenuItem->isChecked());
  SetCycleCounting(SystemtaktZaehlenMenuItem->isChecked());
}

void TMainForm::TaktzaehlerZuruecksetzenMenuItemClick() { SetCycleCounter(0); }

void TMainForm::AkustischeStatusmeldMenuItemClick() {
  SetMenuItemChecked(AkustischeStatusmeldMenuItem, !AkustischeStatusmeldMenuItem->isChecked());
  FMachine.AddressDecoder->AcousticStatusMessages =
      AkustischeStatusmeldMenuItem->isChecked() ? 1 : 0;
}

void TMainForm::AusgabefeldLeerenMenuItemClick() {
  if (Confirm("Ausgabefeld leeren?",
              "Soll der im Ausgabefeld für Statusmeldungen enthaltene Text gelöscht werden?"))
    ClearMemo();
}

void TMainForm::BreakpointsLoeschenMenuItemClick() {
  if (!Confirm("Breakpoints löschen?",
               "Sollen alle von Ihnen gesetzten Breakpoints wirklich gelöscht werden?"))
    return;
  for (unsigned address = 0; address <= 0xFFFF; ++address)
    FMachine.AddressDecoder->SetBreakpoint(std::uint16_t(address), false);
}

void TMainForm::ProgrammspeicherLoeschenMenuItemClick() {
  const TBusArea& program = TLabComputer::Area(TLabComputer::ProgramMemory);
  if (!Confirm("Programmspeicherinhalt löschen?",
               QString("Soll der Inhalt des Programmspeichers ($%1 - $%2) wirklich gelöscht "
                       "werden?\nSie verlieren dadurch alle von Ihnen eingegebenen Programme!")
                   .arg(QString::fromStdString(Hex4(program.Base)),
                        QString::fromStdString(Hex4(program.Last())))))
    return;
  ResetSystem();
  for (unsigned address = program.Base; address <= program.Last(); ++address)
    FMachine.AddressDecoder->SetValue(std::uint16_t(address), 0);
}

void TMainForm::ACIAAnschlussMenuItemClick() {
  if (!FDialogs.ACIAAnschlussForm) return;
  FDialogs.ACIAAnschlussForm->Prefill(FMachine.R6551Module->GetConnectedPort());
  if (ModalDialogs::Execute(*FDialogs.ACIAAnschlussForm) == QDialog::Accepted)
    FMachine.R6551Module->SetConnectedPort(
        std::uint8_t(FDialogs.ACIAAnschlussForm->GetChosenPort()));
}

void TMainForm::InfoMenuItemClick() {
  if (FDialogs.InfoForm) ModalDialogs::Execute(*FDialogs.InfoForm);
}

void TMainForm::ZumMikrorechnerMenuItemClick() {
  if (FDialogs.ZumMikrorechnerForm &&
      FDialogs.ZumMikrorechnerForm->ConfirmV24Connection() == SystemDialogs::TResult::Ok)
    ModalDialogs::Execute(*FDialogs.ZumMikrorechnerForm);
}

void TMainForm::VomMikrorechnerMenuItemClick() {
  if (FDialogs.VomMikrorechnerForm &&
      FDialogs.VomMikrorechnerForm->ConfirmV24Connection() == SystemDialogs::TResult::Ok)
    ModalDialogs::Execute(*FDialogs.VomMikrorechnerForm);
}

void TMainForm::ShowMemWindow(TLabComputer::TArea area, bool binary) {
  const TBusArea& a = TLabComputer::Area(area);
  FMachine.AddressDecoder->ShowMemWindow(std::string("Speicherfenster (") + a.Caption + ")", a.Base,
                                         a.Last(), binary);
}

void TMainForm::ToggleDeviceWindow(TDeviceWindowCommand& command) {
  // Whatever the user does with a window meanwhile, remote operation leaves it so.
  command.HiddenForRemote = false;
  if (command.Row.Slot->IsChecked())
    command.Row.Slot->Hide();
  else
    command.Row.Slot->Show(command.CheckMark.get());
}

void TMainForm::HideLocalWindows() {
  for (TDeviceWindowCommand& command : FDeviceWindowCommands) {
    command.HiddenForRemote = command.Row.Slot->HasWindow() && command.Row.Slot->IsChecked();
    if (command.HiddenForRemote) command.Row.Slot->Hide();
  }
  FMachine.AddressDecoder->HideAllMemWnd();
  FMachine.AddressDecoder->HideAllMemDisasmWnd();
}

void TMainForm::RestoreLocalWindows() {
  FMachine.AddressDecoder->ShowAllMemDisasmWnd();
  FMachine.AddressDecoder->ShowAllMemWnd();
  for (TDeviceWindowCommand& command : FDeviceWindowCommands)
    if (std::exchange(command.HiddenForRemote, false) && !command.Row.Slot->IsChecked())
      command.Row.Slot->Show(command.CheckMark.get());
}

std::size_t TMainForm::GetDeviceWindowCount() const {
  return std::size_t(std::count_if(FDeviceWindowCommands.begin(), FDeviceWindowCommands.end(),
                                   [](const TDeviceWindowCommand& c) {
                                     return c.Row.Slot->HasWindow() && c.Row.Slot->IsChecked();
                                   }));
}

void TMainForm::SetMenuItems(bool local) {
  const bool running = GetRunning();
  for (const TCommand& command : FCommands) {
    switch (command.Remote) {
      case TRemoteRule::LocalOnly: command.Item->setEnabled(local); break;
      case TRemoteRule::RemoteOnly: command.Item->setEnabled(!local); break;
      // Given back only where it fits the run state; otherwise it keeps its state.
      case TRemoteRule::LocalWhileStopped:
        if (!local || !running) command.Item->setEnabled(local);
        break;
      case TRemoteRule::LocalWhileRunning:
        if (!local || running) command.Item->setEnabled(local);
        break;
      case TRemoteRule::Kept:
      case TRemoteRule::WhileUnconnected: break;
    }
  }
}

void TMainForm::SetSpeedButtons(bool enabled) {
  for (QToolButton* button : FSpeedButtons) button->setEnabled(enabled);
}

void TMainForm::SetConnectItems(bool enabled) {
  for (const TCommand& command : FCommands)
    if (command.Remote == TRemoteRule::WhileUnconnected) command.Item->setEnabled(enabled);
}

QString TMainForm::GetStatusText(int panel) const { return StatusPanels[panel]->text(); }
void TMainForm::SetStatusText(const QString& text) { StatusPanels[0]->setText(text); }

void TMainForm::SetRemoteMode(TRemoteMode mode) {
  if (mode == FRemoteMode) return;
  const bool remote = mode == TRemoteMode::Remote;
  // A key goes up where it went down.
  if (remote != (FRemoteMode == TRemoteMode::Remote)) ReleaseKeypadKeys();
  const TRemoteMode before = std::exchange(FRemoteMode, mode);
  if (before == TRemoteMode::Local) {
    SetConnectItems(false);
    SetSpeedButtons(false);
  }
  if (remote) {
    HideLocalWindows();
    SetMenuItems(false);
  } else if (mode == TRemoteMode::Local) {
    SetSpeedButtons(true);
    if (before == TRemoteMode::Remote) SetMenuItems(true);
    SetConnectItems(true);
    if (before == TRemoteMode::Remote) RestoreLocalWindows();
  }
}

void TMainForm::ClearMemo() { FMessageMemo->Clear(); }
void TMainForm::AddMemoLine(const std::string& line) { FMachine.AddressDecoder->AddMemoLine(line); }

std::uint16_t TMainForm::GetDisplayBase() const {
  return FMachine.SevenSegmentModule->GetBaseAddress();
}
void TMainForm::WriteDisplay(std::uint16_t address, std::uint8_t value) {
  FMachine.AddressDecoder->SetValue(address, value);
}

// ---- keyboard -------------------------------------------------------------------------

void TMainForm::SetKeypadKeyDown(TKeypadKey key, bool down) { FKeypadState.SetKeyDown(key, down); }

void TMainForm::KeypadStateChanged() {
  const TKeypadKeySet keys = FKeypadState.GetValue();
  for (const TKeypadKeyDef& def : KeypadKeyDefs()) {
    const std::size_t i = std::size_t(def.Key);
    if (keys[i] == FKeysSent[i]) continue;
    FKeysSent[i] = keys[i];
    if (def.InMatrix)
      KeypadKeyChanged(def.Key, keys[i]);
    else if (def.Key == TKeypadKey::SpezF4)
      keys[i] ? KeyboardButtonSpezF4ButtonDown() : KeyboardButtonSpezF4ButtonUp();
    else if (!keys[i])
      KeyboardButtonSpezCButtonUp();
  }
}

void TMainForm::KeypadKeyChanged(TKeypadKey key, bool down) {
  if (FRemoteMode == TRemoteMode::Remote) {
    // The server hears of releases only.
    if (!down) FRemoteConnection->RemoteKeyReleased(key);
    return;
  }
  const TKeypadKeyDef& def = KeypadKeyDef(key);
  if (down)
    FMachine.KeyboardModule->KeyPressed(def.Position, def.Value);
  else
    FMachine.KeyboardModule->KeyReleased(def.Position, def.Value);
}

void TMainForm::ReleaseKeypadKeys() {
  // Break and Clear act the same in either mode.
  for (const TKeypadKeyDef& def : KeypadKeyDefs())
    if (def.InMatrix) FKeypadState.SetKeyDown(def.Key, false);
}

void TMainForm::KeyboardButtonSpezF4ButtonDown() { FMachine.MC6821Module->SetCA1Input(false); }
void TMainForm::KeyboardButtonSpezF4ButtonUp() { FMachine.MC6821Module->SetCA1Input(true); }

void TMainForm::KeyboardButtonSpezCButtonUp() {
  ClearMemo();
  if (FRemoteConnection->IsActive())
    FRemoteConnection->RemoterechnerZuruecksetzenMenuItemClick();
  else
    ResetSystem();
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // The run state saved as the program ends is the local one.
  FRemoteConnection->CloseNow();
  event->accept();
  // Closing the main window ends the program, whatever other windows are open.
  QCoreApplication::quit();
}

}  // namespace zelto
