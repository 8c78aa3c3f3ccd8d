#include "SeriellFrm.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <utility>

#include "ALed.h"
#include "FlScaledGraph.h"
#include "FlTxDGraph.h"
#include "GSwitch.h"
#include "SpeedBar.h"

namespace {
const char* const BaudTexts[16] = {"externer Takt", "50 Baud",   "75 Baud",   "109,92 Baud",
                                   "134,58 Baud",   "150 Baud",  "300 Baud",  "600 Baud",
                                   "1200 Baud",     "1800 Baud", "2400 Baud", "3600 Baud",
                                   "4800 Baud",     "7200 Baud", "9600 Baud", "19200 Baud"};
const char* const ParityTexts[4] = {"ungerade Parität", "gerade Parität", "Parität Konstant 1",
                                    "Parität Konstant 0"};

// A switch or LED above its name, with a line over the name (the lines are active low).
QWidget* Labelled(QWidget* control, const char* name, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(2, 0, 2, 0);
  column->setSpacing(1);
  column->addWidget(control, 0, Qt::AlignHCenter);
  auto* line = new QFrame(box);
  line->setFrameShape(QFrame::HLine);
  line->setFixedSize(24, 1);
  line->setStyleSheet("background: black");
  column->addWidget(line, 0, Qt::AlignHCenter);
  column->addWidget(new QLabel(name, box), 0, Qt::AlignHCenter);
  return box;
}

TALed* NewLed(QWidget* parent) { return NewLineLed(parent, QColor(0, 255, 0), QColor(0, 128, 0)); }

// Checked in the form.
TSwitch* NewSwitch(QWidget* parent) {
  TSwitch* s = NewLineSwitch(parent, QSize(27, 53), false);
  s->SetChecked(true);
  return s;
}
}  // namespace

TSeriellForm::TSeriellForm(QWidget* owner) : TDeviceForm(owner) {
  setAttribute(Qt::WA_DeleteOnClose);
  Build();
  Reset();
}

TSeriellForm::TSeriellForm(TR6551Module* module, std::uint16_t base)
    : TDeviceForm(nullptr), Module(module), Base(base) {
  Build();
  if (module) {
    DSRSwitch->SetSwitchState(&module->GetDSRSwitch());
    DCDSwitch->SetSwitchState(&module->GetDCDSwitch());
    CTSSwitch->SetSwitchState(&module->GetCTSSwitch());
    FloatingTxDGraph->SetTrace(&module->GetFloatingTxDGraph());
    RTSFloatingScaledGraph->SetTrace(&module->GetRTSFloatingScaledGraph());
    DTRFloatingScaledGraph->SetTrace(&module->GetDTRFloatingScaledGraph());
    FLamps = {&module->GetTxDLed(), &module->GetRxCLed(), &module->GetDTRLed(),
              &module->GetRTSLed()};
    // The lamps may change every few E cycles.
    for (std::size_t i = 0; i < FLamps.size(); ++i)
      FLampViews[i].Bind(FLamps[i], [this] { Note(LampsPart); });
  }
  Reset();
}

void TSeriellForm::Build() {
  // Named like the port and timer windows: the device and its chip.
  setWindowTitle("Serielle Schnittstelle (R6551)");
  TSpeedBar bar = NewSpeedBar(this);
  bar.Panel->setObjectName("SeriellSpeedBarPanel");
  AddSignalButtons(bar, QString::fromUtf8("Signaldatei serielle Schnittstelle (*.sia)"), "sia");
  PageControl1 = new QTabWidget(this);
  PageControl1->addTab(BuildRegisterPage(), "Register");
  PageControl1->addTab(BuildGraphPage(), "Oszilloskop");
  PageControl1->setCurrentIndex(1);
  bar.Column->addWidget(PageControl1);
  bar.Column->addWidget(NewStatusBar("SeriellStatusBar"));
  setFixedSize(QSize(543, 411).expandedTo(sizeHint()));

  FReceiveClockSync.setInterval(20);
  connect(&FReceiveClockSync, &QTimer::timeout, this, [this] { SyncReceiveClock(); });
  // The modem switches reach the ACIA through the states they show; the receive-clock
  // switch reaches nothing.
  connect(RadioGroupPegel, &QButtonGroup::idClicked, this, [this] { RadioGroupPegelClick(); });
  NameControls();
}

QWidget* TSeriellForm::BuildRegisterPage() {
  auto* page = new QWidget;
  page->setObjectName("RegisterTabSheet");
  auto* column = new QVBoxLayout(page);
  auto* regs = new QGridLayout;
  regs->setVerticalSpacing(0);
  int row = 0;
  const auto addRow = [&](const char* name, QLabel*& hex, QLabel*& bin, const char* binText,
                          std::initializer_list<const char*> bitNames) {
    regs->addWidget(NewCourierLabel(name, page), row, 0, Qt::AlignTop);
    regs->addWidget(hex = NewCourierLabel("00", page), row, 1, Qt::AlignTop);
    regs->addWidget(bin = NewCourierLabel(binText, page), row, 2, Qt::AlignTop);
    ++row;
    for (const char* names : bitNames) regs->addWidget(NewCourierLabel(names, page), row++, 2);
  };
  addRow("TDR (F008):", TDRHexValueLabel, TDRBinValueLabel, "00000000", {});
  addRow("RDR (F008):", RDRHexValueLabel, RDRBinValueLabel, "00000000", {});
  const char* spaced = "0  0  0  0  0  0  0  0";
  addRow(
      "SR  (F009):", SRHexValueLabel, SRBinValueLabel, spaced,
      {"I  /  /  T  R  O  F  P", "R  D  D  D  D  V  E  E", "Q  S  C  R  R  R", "   R  D  E  E  N"});
  addRow("COM (F00A):", COMHexValueLabel, COMBinValueLabel, spaced,
         {"P  P  P  R  T  T  I  D", "M  M  M  E  I  I  R  T", "C  C  E  M  C  C  D  R",
          "1  0        1  0"});
  addRow("CON (F00B):", CONHexValueLabel, CONBinValueLabel, spaced,
         {"S  W  W  R  S  S  S  S", "B  L  L  C  B  B  B  B", "N  1  0  S  R  R  R  R",
          "            3  2  1  0"});
  auto* upper = new QHBoxLayout;
  upper->addLayout(regs);

  auto* labelPanel = new QWidget(page);
  labelPanel->setObjectName("LabelPanel");
  auto* labels = new QVBoxLayout(labelPanel);
  BaudrateLabel = new QLabel("externer Takt", labelPanel);
  StartbitLabel = new QLabel("1 Startbit", labelPanel);
  WordLenLabel = new QLabel("8 Bit Wortlänge", labelPanel);
  ParityLabel = new QLabel("Parität konstant 1", labelPanel);
  StopBitLabel = new QLabel("1½ Stopbits", labelPanel);
  for (QLabel* l : {BaudrateLabel, StartbitLabel, WordLenLabel, ParityLabel, StopBitLabel})
    labels->addWidget(l);
  labels->setContentsMargins(0, 0, 0, 0);
  // Format, switches and LEDs beside the registers: below them the window would outgrow its
  // size.
  auto* right = new QVBoxLayout;
  right->addWidget(labelPanel);
  upper->addLayout(right);
  column->addLayout(upper);

  auto* lower = new QHBoxLayout;
  auto* switchPanel = new QWidget(page);
  switchPanel->setObjectName("SwitchPanel");
  auto* switches = new QHBoxLayout(switchPanel);
  switches->setContentsMargins(0, 0, 0, 0);
  switches->setSpacing(2);
  DSRSwitch = NewSwitch(switchPanel);
  DCDSwitch = NewSwitch(switchPanel);
  CTSSwitch = NewSwitch(switchPanel);
  RxCSwitch = NewSwitch(switchPanel);
  RxCLed = NewLed(switchPanel);
  switches->addWidget(Labelled(DSRSwitch, "DSR", switchPanel));
  switches->addWidget(Labelled(DCDSwitch, "DCD", switchPanel));
  switches->addWidget(Labelled(CTSSwitch, "CTS", switchPanel));
  // The receive-clock switch is replaced by its LED once the registers are first written.
  auto* rxc = new QWidget(switchPanel);
  auto* rxcStack = new QGridLayout(rxc);
  rxcStack->setContentsMargins(0, 0, 0, 0);
  rxcStack->addWidget(RxCLed, 0, 0, Qt::AlignCenter);
  rxcStack->addWidget(RxCSwitch, 0, 0, Qt::AlignCenter);
  switches->addWidget(Labelled(rxc, "RxC", switchPanel));
  lower->addWidget(switchPanel);
  lower->addStretch();
  auto* ledPanel = new QWidget(page);
  ledPanel->setObjectName("LEDPanel");
  auto* leds = new QHBoxLayout(ledPanel);
  leds->setContentsMargins(0, 0, 0, 0);
  leds->setSpacing(2);
  TxDLed = NewLed(ledPanel);
  DTRLed = NewLed(ledPanel);
  RTSLed = NewLed(ledPanel);
  leds->addWidget(Labelled(TxDLed, "TxD", ledPanel));
  leds->addWidget(Labelled(DTRLed, "DTR", ledPanel));
  leds->addWidget(Labelled(RTSLed, "RTS", ledPanel));
  lower->addWidget(ledPanel);
  right->addLayout(lower);
  right->addStretch();
  QFont courier("Courier");
  courier.setStyleHint(QFont::TypeWriter);
  page->setFont(courier);
  return page;
}

QWidget* TSeriellForm::BuildGraphPage() {
  auto* page = new QWidget;
  page->setObjectName("OszilloskopTabSheet");
  auto* grid = new QGridLayout(page);
  FloatingTxDGraph = new TFloatingTxDGraph(page);
  FloatingTxDGraph->setFixedSize(457, 73);
  RTSFloatingScaledGraph = new TFloatingScaledGraph(page);
  RTSFloatingScaledGraph->setFixedSize(457, 41);
  DTRFloatingScaledGraph = new TFloatingScaledGraph(page);
  DTRFloatingScaledGraph->setFixedSize(457, 41);
  grid->addWidget(new QLabel("RxD", page), 0, 0, Qt::AlignTop);
  grid->addWidget(FloatingTxDGraph, 0, 1);
  grid->addWidget(new QLabel("/RTS", page), 1, 0);
  grid->addWidget(RTSFloatingScaledGraph, 1, 1);
  grid->addWidget(new QLabel("/DTR", page), 2, 0);
  grid->addWidget(DTRFloatingScaledGraph, 2, 1);
  auto* pegel = new QGroupBox("Pegel", page);
  auto* items = new QHBoxLayout(pegel);
  RadioGroupPegel = new QButtonGroup(pegel);
  auto* acia = new QRadioButton("ACIA Pegel anzeigen", pegel);
  auto* line = new QRadioButton("Leitungspegel anzeigen", pegel);
  acia->setChecked(true);
  RadioGroupPegel->addButton(acia, 0);
  RadioGroupPegel->addButton(line, 1);
  items->addWidget(acia);
  items->addWidget(line);
  grid->addWidget(pegel, 3, 1);
  Button1 = new QPushButton("Werte manuell vorgeben", page);
  Button1->setEnabled(false);
  grid->addWidget(Button1, 4, 1, Qt::AlignLeft);
  grid->setRowStretch(5, 1);
  return page;
}

void TSeriellForm::UpdateGraph(TFloatingScaledGraph* graph, bool lineLevels) {
  graph->SetInverted(lineLevels);
  graph->SetTopText(lineLevels ? "+12 V" : "+5 V");
  graph->SetBottomText(lineLevels ? "-12 V" : "0 V");
}

void TSeriellForm::RadioGroupPegelClick() {
  LevelMode = RadioGroupPegel->checkedId() == 1 ? 1 : 0;
  for (TFloatingScaledGraph* g : {static_cast<TFloatingScaledGraph*>(FloatingTxDGraph),
                                  RTSFloatingScaledGraph, DTRFloatingScaledGraph}) {
    UpdateGraph(g, LevelMode == 1);
    g->DrawSavedValues(0x7FFFFFFF, 1, 1);
  }
}

void TSeriellForm::Reset() {
  // The ACIA has switched DSR, DCD and CTS on and emptied the traces already.
  for (TSwitch* s : {DSRSwitch, DCDSwitch, CTSSwitch}) s->SetChecked(true);
  RxCSwitch->SetChecked(false);
  ResetSignalButtons();
  const bool lineLevels = RadioGroupPegel->checkedId() == 1;
  for (TFloatingScaledGraph* g : {static_cast<TFloatingScaledGraph*>(FloatingTxDGraph),
                                  RTSFloatingScaledGraph, DTRFloatingScaledGraph}) {
    g->Clear();
    UpdateGraph(g, lineLevels);
    g->SetShowCycles(false);
  }
  for (QLabel* l :
       {TDRHexValueLabel, RDRHexValueLabel, SRHexValueLabel, COMHexValueLabel, CONHexValueLabel})
    l->setText("00");
  TDRBinValueLabel->setText(Hex2Bin(0));
  RDRBinValueLabel->setText(Hex2Bin(0));
  for (QLabel* l : {SRBinValueLabel, COMBinValueLabel, CONBinValueLabel})
    l->setText(Hex2Bin(0, "  "));
}

void TSeriellForm::Redraw(unsigned parts) {
  const auto peek = [this](std::uint8_t (TR6551Module::*get)() const) {
    return Module ? (Module->*get)() : std::uint8_t(0);
  };
  const auto show = [](QLabel* hex, QLabel* bin, std::uint8_t value, const char* separator) {
    hex->setText(HexByte(value));
    bin->setText(Hex2Bin(value, separator));
  };
  if (parts & TDRPart) show(TDRHexValueLabel, TDRBinValueLabel, peek(&TR6551Module::PeekTDR), "");
  if (parts & RDRPart) show(RDRHexValueLabel, RDRBinValueLabel, peek(&TR6551Module::PeekRDR), "");
  if (parts & SRPart) show(SRHexValueLabel, SRBinValueLabel, peek(&TR6551Module::PeekSR), "  ");
  const std::uint8_t com = peek(&TR6551Module::PeekCOM), con = peek(&TR6551Module::PeekCON);
  if (parts & COMPart) show(COMHexValueLabel, COMBinValueLabel, com, "  ");
  if (parts & CONPart) show(CONHexValueLabel, CONBinValueLabel, con, "  ");
  const unsigned format = parts & std::exchange(FFormatNoted, 0);
  const ACIARegisters::TLineFormat line = ACIARegisters::LineFormat(com, con);
  if (format & COMPart)
    ParityLabel->setText(line.Parity ? ParityTexts[int(line.ParityMode)] : "keine Parität");
  if (format & CONPart) {
    BaudrateLabel->setText(BaudTexts[ACIARegisters::RateSelect(con)]);
    WordLenLabel->setText(QString::number(line.DataBits) + " Bit Wortlänge");
    StopBitLabel->setText(line.StopHalfBits == 3   ? "1½ Stopbits"
                          : line.StopHalfBits == 4 ? "2 Stopbits"
                                                   : "1 Stopbit");
    // Nothing shows the receive-clock switch again.
    RxCSwitch->hide();
  }
  if ((parts & LampsPart) && Module) {
    // Read as they are: asking for the receive clock here would note the lamps again.
    TALed* leds[] = {TxDLed, RxCLed, DTRLed, RTSLed};
    for (std::size_t i = 0; i < FLamps.size(); ++i) leds[i]->SetValue(FLamps[i]->GetValue());
  }
}

void TSeriellForm::SyncReceiveClock() {
  if (Module) Module->GetRxCLed();
}

void TSeriellForm::FormShow() {
  SyncReceiveClock();
  FReceiveClockSync.start();
}

void TSeriellForm::FormHide() { FReceiveClockSync.stop(); }

void TSeriellForm::FormClose() {
  if (!Module) return;
  Module->HideSerialWnd();
}

void TSeriellForm::NameControls() {
  const std::pair<QObject*, const char*> controls[] = {
      {PageControl1, "PageControl1"},
      {TDRHexValueLabel, "TDRHexValueLabel"},
      {RDRHexValueLabel, "RDRHexValueLabel"},
      {COMHexValueLabel, "COMHexValueLabel"},
      {CONHexValueLabel, "CONHexValueLabel"},
      {TDRBinValueLabel, "TDRBinValueLabel"},
      {RDRBinValueLabel, "RDRBinValueLabel"},
      {COMBinValueLabel, "COMBinValueLabel"},
      {CONBinValueLabel, "CONBinValueLabel"},
      {BaudrateLabel, "BaudrateLabel"},
      {StartbitLabel, "StartbitLabel"},
      {WordLenLabel, "WordLenLabel"},
      {ParityLabel, "ParityLabel"},
      {StopBitLabel, "StopBitLabel"},
      {DSRSwitch, "DSRSwitch"},
      {DCDSwitch, "DCDSwitch"},
      {CTSSwitch, "CTSSwitch"},
      {RxCSwitch, "RxCSwitch"},
      {RxCLed, "RxCLed"},
      {TxDLed, "TxDLed"},
      {DTRLed, "DTRLed"},
      {RTSLed, "RTSLed"},
      {FloatingTxDGraph, "FloatingTxDGraph"},
      {RTSFloatingScaledGraph, "RTSFloatingScaledGraph"},
      {DTRFloatingScaledGraph, "DTRFloatingScaledGraph"},
      {RadioGroupPegel, "RadioGroupPegel"},
      {Button1, "Button1"},
  };
  for (const auto& [control, name] : controls) control->setObjectName(name);
}
