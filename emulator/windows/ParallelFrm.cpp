#include "ParallelFrm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>

#include "ALed.h"
#include "GSwitch.h"
#include "PIAControl.h"
#include "SpeedBar.h"

TParallelForm::TParallelForm(QWidget* owner)
    : TDeviceForm(owner),
      FOwnState(std::make_unique<TParallelPortState>(Port)),
      FState(FOwnState.get()) {
  setAttribute(Qt::WA_DeleteOnClose);
  Build();
  Attach();
  Reset();
}

TParallelForm::TParallelForm(TMC6821Module* module, std::uint8_t port, std::uint16_t base)
    : TDeviceForm(nullptr),
      Module(module),
      Port(port),
      Base(base),
      FOwnState(module ? nullptr : std::make_unique<TParallelPortState>(port)),
      FState(module ? &module->GetPortState(port) : FOwnState.get()) {
  Build();
  Attach();
  Reset();
}

// The switches go with the widgets, after a state of the window's own.
TParallelForm::~TParallelForm() {
  CX1Switch->SetSwitchState(nullptr);
  CX2Switch->SetSwitchState(nullptr);
}

void TParallelForm::Build() {
  TSpeedBar bar = NewSpeedBar(this);
  bar.Panel->setObjectName("ParallelSpeedBarPanel");
  AddSignalButtons(bar, QString::fromUtf8("Signaldatei parallele Schnittstelle (*.pia)"), "pia");

  auto* switchPanel = new QWidget(this);
  switchPanel->setObjectName("SwitchPanel");
  auto* lines = new QGridLayout(switchPanel);
  lines->setHorizontalSpacing(8);
  const QColor red(255, 0, 0), maroon(128, 0, 0), lime(0, 255, 0), green(0, 128, 0);
  // Left to right PX7 .. PX0, then CX1 and CX2; switch and LED of a line share their place.
  for (int n = 7; n >= 0; --n) {
    const int col = 7 - n;
    SwitchTable[n] = NewLineSwitch(switchPanel, QSize(24, 49), true);
    LedTable[n] = NewLineLed(switchPanel, red, maroon);
    LedTable[n]->hide();
    PXLabel[n] = new QLabel(switchPanel);
    lines->addWidget(SwitchTable[n], 0, col, Qt::AlignHCenter);
    lines->addWidget(LedTable[n], 0, col, Qt::AlignCenter);
    lines->addWidget(PXLabel[n], 1, col, Qt::AlignHCenter);
  }
  lines->setColumnMinimumWidth(8, 12);
  CX1Switch = NewLineSwitch(switchPanel, QSize(24, 49), true);
  CX1Switch->SetOnColor(lime);
  CX1Switch->SetOffColor(green);
  CX2Switch = NewLineSwitch(switchPanel, QSize(24, 49), true);
  CX2Switch->SetOnColor(lime);
  CX2Switch->SetOffColor(green);
  CX2Led = NewLineLed(switchPanel, lime, green);
  CX2Led->SetValue(true);
  CX2Led->hide();
  CX1Label = new QLabel(switchPanel);
  CX2Label = new QLabel(switchPanel);
  lines->addWidget(CX1Switch, 0, 9, Qt::AlignHCenter);
  lines->addWidget(CX1Label, 1, 9, Qt::AlignHCenter);
  lines->addWidget(CX2Switch, 0, 10, Qt::AlignHCenter);
  lines->addWidget(CX2Led, 0, 10, Qt::AlignCenter);
  lines->addWidget(CX2Label, 1, 10, Qt::AlignHCenter);
  bar.Column->addWidget(switchPanel);

  auto* regPanel = new QWidget(this);
  regPanel->setObjectName("RegValuesPanel");
  auto* regs = new QGridLayout(regPanel);
  regs->setVerticalSpacing(2);
  int row = 0;
  const auto addRow = [&](QLabel*& name, QLabel** address, QLabel** hex, QLabel*& bin) {
    name = NewCourierLabel({}, regPanel);
    regs->addWidget(name, row, 0);
    if (address) regs->addWidget(*address = NewCourierLabel({}, regPanel), row, 1);
    if (hex) regs->addWidget(*hex = NewCourierLabel({}, regPanel), row, 2);
    regs->addWidget(bin = NewCourierLabel({}, regPanel), row, 3);
    ++row;
  };
  addRow(DDRXLabel, &DDRXAddressLabel, &DDRXHexValueLabel, DDRXBinValueLabel);
  addRow(DRXLabel, &DRXAddressLabel, &DRXHexValueLabel, DRXBinValueLabel);
  addRow(DRXLesenLabel, &DRXLesenAddressLabel, &DRXLesenHexValueLabel, DRXLesenBinValueLabel);
  addRow(CRXLabel, &CRXAddressLabel, &CRXHexValueLabel, CRXBinValueLabel);
  QLabel* eingaenge;
  QLabel* ausgaenge;
  addRow(eingaenge, nullptr, nullptr, EingaengeBinValueLabel);
  addRow(ausgaenge, nullptr, nullptr, AusgaengeBinValueLabel);
  eingaenge->setText("Eingänge:");
  ausgaenge->setText("Ausgänge:");
  bar.Column->addWidget(regPanel);
  bar.Column->addStretch();
  bar.Column->addWidget(NewStatusBar("ParallelStatusBar"));
  setFixedSize(QSize(345, 271).expandedTo(sizeHint()));
  NameControls();
}

void TParallelForm::Attach() {
  for (int n = 0; n < 8; ++n) {
    SwitchTable[n]->OnChecked = [this, n](TSwitch*) { FState->SetInputSwitch(n, true); };
    SwitchTable[n]->OnUnChecked = [this, n](TSwitch*) { FState->SetInputSwitch(n, false); };
  }
  CX1Switch->SetSwitchState(&FState->GetCX1SwitchState());
  CX2Switch->SetSwitchState(&FState->GetCX2SwitchState());
  // The line switches and the LED follow on the next repaint: a replay or a strobe may change
  // them every few E cycles.
  FInputView.Bind(&FState->GetInputSwitchesState(), [this] { Note(InputPart); });
  FCX2LedView.Bind(&FState->GetCX2LedState(), [this] { Note(CX2LedPart); });
}

std::uint8_t TParallelForm::DDR() const {
  return Module ? (Port == 1 ? Module->GetRegDDRA() : Module->GetRegDDRB()) : 0;
}
std::uint8_t TParallelForm::DR() const {
  return Module ? (Port == 1 ? Module->GetRegDRA() : Module->GetRegDRB()) : 0;
}
std::uint8_t TParallelForm::CR() const {
  return Module ? (Port == 1 ? Module->GetRegCRA() : Module->GetRegCRB()) : 0;
}

void TParallelForm::Reset() {
  // The PIA has reset its port state already: inputs off, CX1 and CX2 off without telling its
  // input setters, the CX2 LED on.
  if (FOwnState) FOwnState->Reset();
  const bool a = Port == 1;
  const QString x = a ? "A" : "B";
  setWindowTitle("Paralleler Port " + x + " (MC6821)");
  for (int n = 0; n < 8; ++n) PXLabel[n]->setText("P" + x + QString::number(n));
  CX1Label->setText("C" + x + "1");
  CX2Label->setText("C" + x + "2");
  const QString base = HexWord(Base);
  DDRXLabel->setText("DDR" + x);
  DDRXAddressLabel->setText("(" + base + ", CR" + x + "2=0):");
  DRXLabel->setText("DR" + x);
  DRXAddressLabel->setText("(" + base + ", CR" + x + "2=1):");
  DRXLesenLabel->setText("DR" + x + " lesen");
  DRXLesenAddressLabel->setText("(" + base + ", CR" + x + "2=1):");
  CRXLabel->setText("CR" + x);
  CRXAddressLabel->setText("(" + HexWord(std::uint16_t(Base + 1)) + "):");
  // What a window without a device shows; with one the PIA's register updates follow.
  for (QLabel* l : {DDRXHexValueLabel, DRXHexValueLabel, DRXLesenHexValueLabel, CRXHexValueLabel})
    l->setText("00");
  for (QLabel* l : {DDRXBinValueLabel, DRXBinValueLabel, DRXLesenBinValueLabel, CRXBinValueLabel,
                    EingaengeBinValueLabel})
    l->setText("00000000");
  AusgaengeBinValueLabel->setText("--------");
  // The switches follow the state; their handlers then find nothing to change.
  for (int n = 0; n < 8; ++n) {
    SwitchTable[n]->SetChecked(GetInputSwitches() & (1u << n));
    LedTable[n]->SetValue(false);
  }
  CX2Led->SetValue(FState->GetCX2Led());
  ResetSignalButtons();
  Note(DDRPart | DRPart | CRPart | InputPart | CX2LedPart);
}

void TParallelForm::Redraw(unsigned parts) {
  const std::uint8_t ddr = DDR(), dr = DR();
  if (parts & DDRPart) {
    DDRXHexValueLabel->setText(HexByte(ddr));
    DDRXBinValueLabel->setText(Hex2Bin(ddr));
    for (int n = 7; n >= 0; --n) {
      const bool output = ddr & (1u << n);
      SwitchTable[n]->setVisible(!output);
      LedTable[n]->setVisible(output);
    }
  }
  if (parts & DRPart) {
    DRXHexValueLabel->setText(HexByte(dr));
    DRXBinValueLabel->setText(Hex2Bin(dr));
    // Hidden LEDs follow too.
    for (int n = 7; n >= 0; --n) LedTable[n]->SetValue(dr & (1u << n));
  }
  if (parts & CRPart) {
    const std::uint8_t cr = CR();
    SetCX2Shown(PIAControl::C2IsOutput(cr));
    CRXHexValueLabel->setText(HexByte(cr));
    CRXBinValueLabel->setText(Hex2Bin(cr));
  }
  if (parts & InputPart) {
    const std::uint8_t in = GetInputSwitches();
    for (int n = 0; n < 8; ++n) SwitchTable[n]->SetChecked(in & (1u << n));
  }
  if (parts & CX2LedPart) CX2Led->SetValue(FState->GetCX2Led());
  if (parts & (DDRPart | DRPart | InputPart)) UpdateDRXLesen();
  if (parts & (DDRPart | InputPart)) UpdateEingaenge();
  if (parts & (DDRPart | DRPart)) UpdateAusgaenge();
}

void TParallelForm::SetCX2Shown(bool output) {
  CX2Switch->setVisible(!output);
  CX2Led->setVisible(output);
}

void TParallelForm::UpdateDRXLesen() {
  const std::uint8_t in = GetInputSwitches();
  std::uint8_t value = in;
  if (Module) value = Port == 1 ? Module->GetDRAReadValue() : Module->GetDRBReadValue();
  DRXLesenHexValueLabel->setText(HexByte(value));
  DRXLesenBinValueLabel->setText(Hex2Bin(value));
}

void TParallelForm::UpdateEingaenge() {
  const std::uint8_t ddr = DDR(), in = GetInputSwitches();
  QString text;
  for (int n = 7; n >= 0; --n) text += ddr & (1u << n) ? '-' : (in & (1u << n) ? '1' : '0');
  EingaengeBinValueLabel->setText(text);
}

void TParallelForm::UpdateAusgaenge() {
  const std::uint8_t ddr = DDR(), dr = DR();
  QString text;
  for (int n = 7; n >= 0; --n) text += !(ddr & (1u << n)) ? '-' : (dr & (1u << n) ? '1' : '0');
  AusgaengeBinValueLabel->setText(text);
}

void TParallelForm::FormClose() {
  if (!Module) return;
  if (Port == 1)
    Module->HidePortAWnd();
  else
    Module->HidePortBWnd();
}

void TParallelForm::NameControls() {
  for (int n = 0; n < 8; ++n) {
    LedTable[n]->setObjectName(QString("PX%1Led").arg(n));
    SwitchTable[n]->setObjectName(QString("PX%1Switch").arg(n));
    PXLabel[n]->setObjectName(QString("PX%1Label").arg(n));
  }
  const std::pair<QObject*, const char*> controls[] = {
      {CX1Switch, "CX1Switch"},
      {CX2Switch, "CX2Switch"},
      {CX2Led, "CX2Led"},
      {CX1Label, "CX1Label"},
      {CX2Label, "CX2Label"},
      {DDRXLabel, "DDRXLabel"},
      {DRXLabel, "DRXLabel"},
      {DRXLesenLabel, "DRXLesenLabel"},
      {CRXLabel, "CRXLabel"},
      {DDRXAddressLabel, "DDRXAddressLabel"},
      {DRXAddressLabel, "DRXAddressLabel"},
      {DRXLesenAddressLabel, "DRXLesenAddressLabel"},
      {CRXAddressLabel, "CRXAddressLabel"},
      {DDRXHexValueLabel, "DDRXHexValueLabel"},
      {DRXHexValueLabel, "DRXHexValueLabel"},
      {DRXLesenHexValueLabel, "DRXLesenHexValueLabel"},
      {CRXHexValueLabel, "CRXHexValueLabel"},
      {DDRXBinValueLabel, "DDRXBinValueLabel"},
      {DRXBinValueLabel, "DRXBinValueLabel"},
      {DRXLesenBinValueLabel, "DRXLesenBinValueLabel"},
      {CRXBinValueLabel, "CRXBinValueLabel"},
      {EingaengeBinValueLabel, "EingaengeBinValueLabel"},
      {AusgaengeBinValueLabel, "AusgaengeBinValueLabel"},
  };
  for (const auto& [control, name] : controls) control->setObjectName(name);
}
