#include "TimerFrm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "FlGraph.h"
#include "GSwitch.h"

namespace {
QScrollBar* NewScrollBar(Qt::Orientation orientation, QWidget* parent, int pageStep,
                         const char* hint) {
  auto* bar = new QScrollBar(orientation, parent);
  bar->setRange(0, 0);
  bar->setPageStep(pageStep);
  bar->setToolTip(QString::fromUtf8(hint));
  return bar;
}
}  // namespace

TTimerForm::TTimerForm(QWidget* owner)
    : TDeviceForm(owner), FOwnZoom(std::make_unique<TZoomState>()), FZoom(FOwnZoom.get()) {
  setAttribute(Qt::WA_DeleteOnClose);
  Build();
  Reset();
}

TTimerForm::TTimerForm(TMC6840Module* module, std::uint8_t timer, std::uint16_t base)
    : TDeviceForm(nullptr),
      Module(module),
      Timer(timer),
      BaseAddress(base),
      FOwnZoom(module ? nullptr : std::make_unique<TZoomState>()),
      FZoom(module ? &module->GetZoom(timer) : FOwnZoom.get()) {
  Build();
  if (module) {
    OutFloatingGraph->SetTrace(&module->GetOutFloatingGraph(timer));
    IntFloatingGraph->SetTrace(&module->GetIntFloatingGraph(timer));
    GateSwitch->SetSwitchState(&module->GetGateSwitch(timer));
  }
  Reset();
}

void TTimerForm::Build() {
  // Close-set, so that the window keeps the size of its form.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  column->setSpacing(4);
  auto* graphsPanel = new QWidget(this);
  auto* graphs = new QGridLayout(graphsPanel);
  graphs->setContentsMargins(0, 0, 0, 0);
  graphs->setSpacing(3);
  const auto addGraph = [&](int row, const char* name, const char* hint) {
    auto* graph = new TFloatingGraph(graphsPanel);
    graph->setFixedSize(361, 33);
    graph->setToolTip(QString::fromUtf8(hint));
    graph->SetDelay(9000);
    graph->SetShowCycles(true);
    graph->setEnabled(false);
    auto* label = NewCourierLabel(name, graphsPanel);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    auto* levels = new QVBoxLayout;
    levels->setSpacing(0);
    levels->addWidget(NewCourierLabel("1", graphsPanel));
    levels->addWidget(NewCourierLabel("0", graphsPanel));
    graphs->addWidget(label, row, 0);
    graphs->addLayout(levels, row, 1);
    graphs->addWidget(graph, row, 2);
    return graph;
  };
  OutFloatingGraph = addGraph(0, "out", "Pegel des Timerausgangs");
  IntFloatingGraph = addGraph(1, "int", "Interrupt-Flag dieses Timers im Statusregister");

  GraphSwitch = NewLineSwitch(graphsPanel, QSize(24, 49), true);
  GraphSwitch->SetOnColor(QColor(0, 255, 0));
  GraphSwitch->SetOffColor(QColor(0, 128, 0));
  GraphSwitch->setToolTip(QString::fromUtf8(
      "Schalter für Aufzeichnung: an -> Oszillogrammsignale werden aufgezeichnet / aus -> "
      "aufgezeichnete Signale können betrachtet werden"));
  auto* recordColumn = new QVBoxLayout;
  recordColumn->addWidget(NewCourierLabel("an", graphsPanel), 0, Qt::AlignHCenter);
  recordColumn->addWidget(GraphSwitch, 0, Qt::AlignHCenter);
  recordColumn->addWidget(NewCourierLabel("aus", graphsPanel), 0, Qt::AlignHCenter);
  graphs->addLayout(recordColumn, 0, 3, 2, 1);

  GraphVertScrollBar = NewScrollBar(
      Qt::Vertical, graphsPanel, 4,
      "Leiste für das Hineinzoomen in den Graphen (der Zoomfaktor wird nach unten größer)");
  GraphVertScrollBar->setRange(TZoomState::MinPosition, TZoomState::MaxPosition);
  GraphVertScrollBar->setValue(TZoomState::OneToOne);
  graphs->addWidget(GraphVertScrollBar, 0, 4, 3, 1);
  ZoomLabel = new QLabel("Zoom: 1x", graphsPanel);
  ZoomLabel->setAlignment(Qt::AlignCenter);
  ZoomLabel->setToolTip("Zoomfaktor der Graphen");
  // "Zoom: 1/32768x" takes two lines.
  ZoomLabel->setWordWrap(true);
  ZoomLabel->setMinimumWidth(66);
  graphs->addWidget(ZoomLabel, 2, 3, 2, 1);

  GraphHorizScrollBar =
      NewScrollBar(Qt::Horizontal, graphsPanel, 10,
                   "Leiste für das grobe horizontale Scrolling durch den Graphen");
  GraphHorizScrollBar->setEnabled(false);
  GraphFineHorizScrollBar =
      NewScrollBar(Qt::Horizontal, graphsPanel, 10,
                   "Leiste für das feine horizontale Scrolling durch den Graphen");
  graphs->addWidget(NewCourierLabel("Grob:", graphsPanel), 2, 0, 1, 2);
  graphs->addWidget(GraphHorizScrollBar, 2, 2);
  graphs->addWidget(NewCourierLabel("Fein:", graphsPanel), 3, 0, 1, 2);
  graphs->addWidget(GraphFineHorizScrollBar, 3, 2);
  column->addWidget(graphsPanel);

  auto* lower = new QHBoxLayout;
  auto* gatePanel = new QWidget(this);
  auto* gate = new QVBoxLayout(gatePanel);
  gate->setContentsMargins(0, 0, 0, 0);
  gate->setSpacing(1);
  auto* gateName = NewCourierLabel("gate", gatePanel);
  QFont bold = gateName->font();
  bold.setBold(true);
  gateName->setFont(bold);
  GateSwitch = NewLineSwitch(gatePanel, QSize(24, 49), true);
  gate->addWidget(gateName, 0, Qt::AlignHCenter);
  gate->addWidget(NewCourierLabel("high", gatePanel), 0, Qt::AlignHCenter);
  gate->addWidget(GateSwitch, 0, Qt::AlignHCenter);
  gate->addWidget(NewCourierLabel("low", gatePanel), 0, Qt::AlignHCenter);
  lower->addWidget(gatePanel);

  auto* regPanel = new QWidget(this);
  auto* regs = new QGridLayout(regPanel);
  regs->setContentsMargins(0, 0, 0, 0);
  const auto addRow = [&](int row, QLabel*& name, QLabel*& hex, QLabel*& bin, const char* h,
                          const char* b) {
    regs->addWidget(name = NewCourierLabel({}, regPanel), row, 0);
    regs->addWidget(hex = NewCourierLabel(h, regPanel), row, 1);
    regs->addWidget(bin = NewCourierLabel(b, regPanel), row, 2);
  };
  addRow(0, CRLabel, CRHexValueLabel, CRBinValueLabel, "01", "00000001");
  addRow(1, SRLabel, SRHexValueLabel, SRBinValueLabel, "00", "00000000");
  addRow(2, LatchMSBLabel, LatchMSBHexValueLabel, LatchMSBBinValueLabel, "FF", "11111111");
  addRow(3, LatchLSBLabel, LatchLSBHexValueLabel, LatchLSBBinValueLabel, "FF", "11111111");
  lower->addWidget(regPanel, 1);
  column->addLayout(lower);
  setFixedSize(QSize(495, 263).expandedTo(sizeHint()));

  // Handlers last, so that the settings above fire nothing.
  GraphSwitch->OnChecked = [this](TSwitch*) { GraphSwitchChecked(); };
  GraphSwitch->OnUnChecked = [this](TSwitch*) { GraphSwitchUnChecked(); };
  FZoomView.Bind(FZoom, [this] { ShowZoom(); });
  // Only the user's moves: the window's own settings go through signal blockers.
  connect(GraphVertScrollBar, &QScrollBar::valueChanged, this,
          &TTimerForm::GraphVertScrollBarScroll);
  connect(GraphHorizScrollBar, &QScrollBar::valueChanged, this,
          &TTimerForm::GraphHorizScrollBarScroll);
  connect(GraphFineHorizScrollBar, &QScrollBar::valueChanged, this,
          &TTimerForm::GraphFineHorizScrollBarScroll);
  NameControls();
}

void TTimerForm::ShowZoom() {
  const std::uint16_t mul = GetZoomMultiplier(), div = GetZoomDivisor();
  ZoomLabel->setText("Zoom: " + (div == 1 ? QString::number(mul) : "1/" + QString::number(div)) +
                     "x");
  {
    const QSignalBlocker v(GraphVertScrollBar);
    GraphVertScrollBar->setValue(FZoom->GetPosition());
  }
  // The graphs draw the newest history at this scale from their next refresh.
  OutFloatingGraph->SetScale(mul, div);
  IntFloatingGraph->SetScale(mul, div);
}

void TTimerForm::Reset() {
  const auto a = [this](int n) { return HexWord(std::uint16_t(BaseAddress + n)); };
  setWindowTitle(QString("Timer %1 (MC6840)").arg(Timer));
  switch (Timer) {
    case 2:
      CRLabel->setText("CR#2 (" + a(1) + "):");
      LatchMSBLabel->setText("Latch MSB (" + a(4) + "):");
      LatchLSBLabel->setText("Latch LSB (" + a(5) + "):");
      break;
    case 3:
      CRLabel->setText("CR#3 (" + a(0) + ", CR#2 Bit 0 = 0):");
      LatchMSBLabel->setText("Latch MSB (" + a(6) + "):");
      LatchLSBLabel->setText("Latch LSB (" + a(7) + "):");
      break;
    default:
      CRLabel->setText("CR#1 (" + a(0) + ", CR#2 Bit 0 = 1):");
      LatchMSBLabel->setText("Latch MSB (" + a(2) + "):");
      LatchLSBLabel->setText("Latch LSB (" + a(3) + "):");
      break;
  }
  SRLabel->setText("SR (" + a(1) + "):");
  GraphSwitch->SetChecked(false);
  if (Module) Module->ClearGraphs(Timer);
  OutFloatingGraph->Clear();
  IntFloatingGraph->Clear();
  {
    const QSignalBlocker h(GraphHorizScrollBar), f(GraphFineHorizScrollBar);
    GraphHorizScrollBar->setRange(0, 0);
    GraphFineHorizScrollBar->setRange(0, 0);
  }
  SetZoom(TZoomState::OneToOne);
  GateSwitch->SetChecked(false);
}

void TTimerForm::Redraw(unsigned parts) {
  const auto show = [](QLabel* hex, QLabel* bin, std::uint8_t value) {
    hex->setText(HexByte(value));
    bin->setText(Hex2Bin(value));
  };
  if (parts & CRPart) show(CRHexValueLabel, CRBinValueLabel, FCR);
  if (parts & SRPart) show(SRHexValueLabel, SRBinValueLabel, FSR);
  if (parts & MSBPart) show(LatchMSBHexValueLabel, LatchMSBBinValueLabel, FLatchMSB);
  if (parts & LSBPart) show(LatchLSBHexValueLabel, LatchLSBBinValueLabel, FLatchLSB);
}

void TTimerForm::GraphSwitchChecked() {
  if (Module) Module->SetRecording(Timer, true);
  OutFloatingGraph->Clear();
  IntFloatingGraph->Clear();
  OutFloatingGraph->setEnabled(true);
  IntFloatingGraph->setEnabled(true);
  GraphHorizScrollBar->setEnabled(false);
  GraphFineHorizScrollBar->setEnabled(false);
}

std::uint32_t TTimerForm::PartialFineMaximum() const {
  return OutFloatingGraph->GetSavedCycles() / CyclesPerStep -
         std::uint32_t(GraphHorizScrollBar->maximum()) * 0x8000u;
}

int TTimerForm::FineLargeChange(int zoomPosition) const {
  return OutFloatingGraph->width() / zoomPosition / int(CyclesPerStep);
}

void TTimerForm::GraphSwitchUnChecked() {
  if (Module) Module->SetRecording(Timer, false);
  OutFloatingGraph->setEnabled(false);
  IntFloatingGraph->setEnabled(false);
  GraphHorizScrollBar->setEnabled(true);
  GraphFineHorizScrollBar->setEnabled(true);
  {
    const QSignalBlocker h(GraphHorizScrollBar), f(GraphFineHorizScrollBar);
    GraphFineHorizScrollBar->setValue(0);
    GraphHorizScrollBar->setValue(0);
    const std::uint32_t coarse = OutFloatingGraph->GetSavedCycles() / (0x8000u * CyclesPerStep);
    GraphHorizScrollBar->setRange(0, int(coarse));
    GraphHorizScrollBar->setValue(int(coarse));
    const std::uint32_t fine = PartialFineMaximum();
    GraphFineHorizScrollBar->setRange(0, int(fine));
    GraphFineHorizScrollBar->setValue(int(fine));
    GraphFineHorizScrollBar->setPageStep(FineLargeChange(GraphVertScrollBar->value()));
  }
  DrawSaved(EndCycle(GraphHorizScrollBar->value(), GraphFineHorizScrollBar->value()));
}

void TTimerForm::GraphHorizScrollBarScroll(int position) {
  {
    const QSignalBlocker f(GraphFineHorizScrollBar);
    GraphFineHorizScrollBar->setMaximum(
        position == GraphHorizScrollBar->maximum() ? int(PartialFineMaximum()) : 0x7FFF);
  }
  DrawSaved(EndCycle(std::uint32_t(position), GraphFineHorizScrollBar->value()));
}

void TTimerForm::GraphFineHorizScrollBarScroll(int position) {
  DrawSaved(EndCycle(GraphHorizScrollBar->value(), std::uint32_t(position)));
}

void TTimerForm::GraphVertScrollBarScroll(int position) {
  SetZoom(position);
  GraphFineHorizScrollBar->setPageStep(FineLargeChange(position));
  // While recording the new scale shows with the next refresh.
  if (!GraphSwitch->GetChecked())
    DrawSaved(EndCycle(GraphHorizScrollBar->value(), GraphFineHorizScrollBar->value()));
}

void TTimerForm::DrawSaved(std::uint32_t endCycle) {
  OutFloatingGraph->DrawSavedValues(endCycle, GetZoomMultiplier(), GetZoomDivisor());
  IntFloatingGraph->DrawSavedValues(endCycle, GetZoomMultiplier(), GetZoomDivisor());
}

void TTimerForm::FormShow() { GraphSwitch->SetChecked(true); }

void TTimerForm::FormHide() { GraphSwitch->SetChecked(false); }

void TTimerForm::FormClose() {
  if (!Module) return;
  switch (Timer) {
    case 1: Module->HideTimer1Wnd(); break;
    case 2: Module->HideTimer2Wnd(); break;
    default: Module->HideTimer3Wnd(); break;
  }
}

void TTimerForm::NameControls() {
  const std::pair<QObject*, const char*> controls[] = {
      {SRHexValueLabel, "SRHexValueLabel"},
      {SRBinValueLabel, "SRBinValueLabel"},
      {OutFloatingGraph, "OutFloatingGraph"},
      {IntFloatingGraph, "IntFloatingGraph"},
      {GraphSwitch, "GraphSwitch"},
      {ZoomLabel, "ZoomLabel"},
      {GraphVertScrollBar, "GraphVertScrollBar"},
      {GraphHorizScrollBar, "GraphHorizScrollBar"},
      {GraphFineHorizScrollBar, "GraphFineHorizScrollBar"},
      {GateSwitch, "GateSwitch"},
      {CRLabel, "CRLabel"},
      {SRLabel, "SRLabel"},
      {LatchMSBLabel, "LatchMSBLabel"},
      {LatchLSBLabel, "LatchLSBLabel"},
      {CRHexValueLabel, "CRHexValueLabel"},
      {LatchMSBHexValueLabel, "LatchMSBHexValueLabel"},
      {LatchLSBHexValueLabel, "LatchLSBHexValueLabel"},
      {CRBinValueLabel, "CRBinValueLabel"},
      {LatchMSBBinValueLabel, "LatchMSBBinValueLabel"},
      {LatchLSBBinValueLabel, "LatchLSBBinValueLabel"},
  };
  for (const auto& [control, name] : controls) control->setObjectName(name);
}
