#include "CPUFrm.h"

#include <QCloseEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "AddrDecoder.h"
#include "Beep.h"
#include "MC6809Mod.h"
#include "StringGrid.h"
#include "WindowPlace.h"

namespace {
bool IsByteRow(int row) { return row == 1 || row == 2 || row == 9 || row == 10; }
constexpr unsigned FlagsBit = 1u << 11;
// Trace image: the address of each row's (high) byte; D is A:B.
constexpr int TraceAddress[11] = {0, 0xF5, 0xF6, 0xF5, 0xFE, 0xF8, 0xFA, 0xFC, 0xF2, 0xF7, 0xF4};

TStringGrid* NewGrid(QTabWidget* pages, const char* name, const char* title, int cols, int rows,
                     int fixedCols, int fixedRows, int width, bool editing) {
  auto* grid = new TStringGrid(pages);
  grid->setObjectName(name);
  grid->SetColCount(cols);
  grid->SetRowCount(rows);
  grid->SetFixedCols(fixedCols);
  grid->SetFixedRows(fixedRows);
  grid->SetDefaultColWidth(width);
  grid->SetDefaultRowHeight(24);
  grid->SetEditing(editing);
  pages->addTab(grid, QString::fromUtf8(title));
  return grid;
}
}  // namespace

TCPUForm::TCPUForm(QWidget* owner) : QWidget(owner, Qt::Window) {
  resize(268, 372);
  setWindowTitle("CPU-Fenster (MC6809)");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  CPUWndPageControl = new QTabWidget(this);
  CPUWndPageControl->setObjectName("CPUWndPageControl");
  CPUWndPageControl->setFocusPolicy(Qt::NoFocus);
  // Every page's tab stays in sight: the window grows to the whole row of tabs.
  CPUWndPageControl->setUsesScrollButtons(false);
  CPUWndPageControl->setElideMode(Qt::ElideNone);
  layout->addWidget(CPUWndPageControl);
  QTabWidget* pages = CPUWndPageControl;
  RegStringGrid = NewGrid(pages, "RegStringGrid", "CPU-Register", 4, 11, 2, 1, 32, true);
  FlagsStringGrid = NewGrid(pages, "FlagsStringGrid", "Statusregister-Flags", 8, 3, 0, 2, 26, true);
  InterruptsStringGrid =
      NewGrid(pages, "InterruptsStringGrid", "Interrupt-Eingänge", 3, 4, 1, 1, 56, false);
  TraceStringGrid = NewGrid(pages, "TraceStringGrid", "Trace", 4, 11, 2, 1, 32, true);
  TraceTimer = new QTimer(this);
  TraceTimer->setObjectName("TraceTimer");
  TraceTimer->setInterval(500);
  FRefresh.setSingleShot(true);
  FRefresh.setInterval(0);
  InitGrids();

  const auto mask = [](int col, int row) {
    return QString(col == 2 ? (IsByteRow(row) ? ">AA" : ">AAAA")
                            : (IsByteRow(row) ? "990" : "99990"));
  };
  RegStringGrid->OnGetEditMask = mask;
  TraceStringGrid->OnGetEditMask = mask;
  FlagsStringGrid->OnGetEditMask = [](int, int) { return QString("0"); };
  RegStringGrid->OnSetEditText = [this](int c, int r, const QString& t) {
    RegStringGridSetEditText(RegStringGrid, c, r, t);
  };
  TraceStringGrid->OnSetEditText = [this](int c, int r, const QString& t) {
    RegStringGridSetEditText(TraceStringGrid, c, r, t);
  };
  FlagsStringGrid->OnSetEditText = [this](int c, int r, const QString& t) {
    FlagsStringGridSetEditText(c, r, t);
  };
  connect(TraceTimer, &QTimer::timeout, this, [this] { UpdateTrace(); });
  connect(&FRefresh, &QTimer::timeout, this, [this] { Flush(); });
  TraceTimer->start();
  FDirty = ~0u;
  Flush();
  UpdateTrace();
}

TCPUForm::TCPUForm(TAddressDecoder* decoder, TMC6809Module* module, TWindowPlace* place)
    : TCPUForm(nullptr) {
  if (place) place->Keep(this, CPUWndPageControl);
  Decoder = decoder;
  Module = module;
  if (module) {
    FRegs = {0,
             module->GetRegA(),
             module->GetRegB(),
             module->GetRegD(),
             module->RegPC,
             module->RegX,
             module->RegY,
             module->RegU,
             module->RegS,
             module->RegDP,
             module->RegCC};
    FInputs = {module->FIRQInputLevel, module->IRQInputLevel, module->NMIInputLevel};
  }
  FDirty = ~0u;
  Flush();
  UpdateTrace();
  show();
}

void TCPUForm::InitGrids() {
  static const char* const names[11] = {"Reg.", "A", "B", "D",  "PC", "X",
                                        "Y",    "U", "S", "DP", "CC"};
  for (TStringGrid* g : {RegStringGrid, TraceStringGrid}) {
    g->SetCell(1, 0, "Bits");
    g->SetCell(2, 0, "Wert (hex)");
    g->SetCell(3, 0, "Wert (dez)");
    for (int row = 0; row <= 10; ++row) {
      g->SetCell(0, row, names[row]);
      if (row) g->SetCell(1, row, IsByteRow(row) ? "8" : "16");
    }
    g->SetColWidth(2, 64);
    g->SetColWidth(3, 64);
  }
  static const char flags[] = "EFHINZVC";
  for (int col = 0; col < 8; ++col) {
    FlagsStringGrid->SetCell(col, 0, QString::number(7 - col));
    FlagsStringGrid->SetCell(col, 1, QString(QChar(flags[col])));
  }
  InterruptsStringGrid->SetCell(0, 0, "Eingang");
  InterruptsStringGrid->SetCell(1, 0, "Pegel");
  InterruptsStringGrid->SetCell(2, 0, "Interruptanfrage");
  InterruptsStringGrid->SetCell(0, 1, "FIRQ");
  InterruptsStringGrid->SetCell(0, 2, "IRQ");
  InterruptsStringGrid->SetCell(0, 3, "NMI");
  InterruptsStringGrid->SetColWidth(2, 112);
}

void TCPUForm::Note(int row, std::uint16_t value) {
  FRegs[row] = value;
  FDirty |= 1u << row;
  if (row == 10) FDirty |= FlagsBit;
  if (isVisible() && !FRefresh.isActive()) FRefresh.start();
}

void TCPUForm::NoteInput(int input, std::uint8_t level) {
  FInputs[input] = level;
  FDirty |= 1u << (12 + input);
  if (isVisible() && !FRefresh.isActive()) FRefresh.start();
}

void TCPUForm::UpdateRegA(std::uint8_t value) {
  Note(1, value);
  if (Module) Note(3, Module->GetRegD());
}
void TCPUForm::UpdateRegB(std::uint8_t value) {
  Note(2, value);
  if (Module) Note(3, Module->GetRegD());
}
void TCPUForm::UpdateRegD(std::uint16_t value) {
  Note(3, value);
  Note(1, value >> 8);
  Note(2, value & 0xFF);
}

void TCPUForm::WriteRegRow(TStringGrid* grid, int row, std::uint16_t value) {
  if (!grid->IsEditing(2, row))
    grid->SetCell(2, row, QString::asprintf(IsByteRow(row) ? "%02X" : "%04X", unsigned(value)));
  if (!grid->IsEditing(3, row)) grid->SetCell(3, row, QString::number(value));
}

void TCPUForm::Flush() {
  FRefresh.stop();
  for (int row = 1; row <= 10; ++row)
    if (FDirty & (1u << row)) WriteRegRow(RegStringGrid, row, FRegs[row]);
  if (FDirty & FlagsBit)
    for (int col = 0; col < 8; ++col)
      if (!FlagsStringGrid->IsEditing(col, 2))
        FlagsStringGrid->SetCell(col, 2, FRegs[10] & (0x80 >> col) ? "1" : "0");
  for (int i = 0; i < 3; ++i) {
    if (!(FDirty & (1u << (12 + i)))) continue;
    InterruptsStringGrid->SetCell(1, i + 1, FInputs[i] == 1 ? "high" : "low");
    InterruptsStringGrid->SetCell(2, i + 1, FInputs[i] == 1 ? "nein" : "ja");
  }
  FDirty = 0;
}

void TCPUForm::UpdateTrace() {
  if (!isVisible() && Module) return;
  const auto peek = [this](int a) {
    return Decoder ? Decoder->GetValue(std::uint16_t(a), true) : 0;
  };
  for (int row = 1; row <= 10; ++row) {
    const int a = TraceAddress[row];
    WriteRegRow(TraceStringGrid, row, IsByteRow(row) ? peek(a) : peek(a) * 256 + peek(a + 1));
  }
}

bool TCPUForm::ParseCell(int col, int row, const QString& text, unsigned& value) const {
  int v = 0;
  if (col == 2) {
    if (!TryStrToInt("0x" + text, v)) return false;
  } else {
    QString trimmed = text;
    while (trimmed.endsWith(' ')) trimmed.chop(1);
    if (!TryStrToInt(trimmed, v)) return false;
  }
  if (v < 0 || v > (IsByteRow(row) ? 0xFF : 0xFFFF)) return false;
  value = unsigned(v);
  return true;
}

void TCPUForm::RegStringGridSetEditText(TStringGrid* grid, int col, int row, const QString& text) {
  if (grid->GetEditorMode()) {
    if (col != 2 || text.trimmed().isEmpty()) return;
    int v = 0;
    if (TryStrToInt("0x" + text, v))
      grid->FocusCell(3, row);
    else if (!text.contains(' '))
      MessageBeep(0);
    return;
  }
  unsigned value = 0;
  const bool ok = ParseCell(col, row, text, value);
  if (grid == TraceStringGrid) {
    if (ok) WriteTrace(row, value);
    return;
  }
  if (ok && Module) {
    SetRegister(row, value);
    Flush();
    return;
  }
  if (ok) return;
  const std::uint16_t old = Module ? FRegs[row] : 0;
  grid->SetCell(col, row,
                col == 2 ? QString::asprintf(IsByteRow(row) ? "%02X" : "%04X", unsigned(old))
                         : QString::number(old));
}

void TCPUForm::SetRegister(int row, unsigned v) {
  TMC6809Module* m = Module;
  switch (row) {
    case 1: m->SetRegA(std::uint8_t(v)); break;
    case 2: m->SetRegB(std::uint8_t(v)); break;
    case 3: m->SetRegD(std::uint16_t(v)); break;
    case 4: m->SetRegPC(std::uint16_t(v)); break;
    case 5: m->SetRegX(std::uint16_t(v)); break;
    case 6: m->SetRegY(std::uint16_t(v)); break;
    case 7: m->SetRegU(std::uint16_t(v)); break;
    case 8: m->SetRegS(std::uint16_t(v)); break;
    case 9: m->SetRegDP(std::uint8_t(v)); break;
    case 10: m->SetRegCC(std::uint8_t(v)); break;
    default: break;
  }
}

void TCPUForm::WriteTrace(int row, unsigned value) {
  if (!Decoder) return;
  const std::uint16_t a = std::uint16_t(TraceAddress[row]);
  if (IsByteRow(row)) {
    Decoder->SetValue(a, std::uint8_t(value));
    return;
  }
  Decoder->SetValue(a, std::uint8_t(value >> 8));
  Decoder->SetValue(std::uint16_t(a + 1), std::uint8_t(value));
}

void TCPUForm::FlagsStringGridSetEditText(int col, int row, const QString& text) {
  const bool bit = text == "0" || text == "1";
  if (FlagsStringGrid->GetEditorMode()) {
    if (bit)
      FlagsStringGrid->FocusCell(col < 7 ? col + 1 : 0, row);
    else if (!text.contains(' '))
      MessageBeep(0);
    return;
  }
  if (bit && Module) {
    std::uint8_t cc = 0;
    for (int c = 0; c < 8; ++c)
      if (FlagsStringGrid->GetCell(c, 2) == "1") cc |= std::uint8_t(0x80 >> c);
    Module->SetRegCC(cc);
    Flush();
  } else if (!bit && Module) {
    FDirty |= FlagsBit;
    Flush();
  } else if (!bit) {
    FlagsStringGrid->SetCell(col, row, "0");
  }
}

void TCPUForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Flush();
  UpdateTrace();
}

void TCPUForm::closeEvent(QCloseEvent* event) {
  TraceTimer->stop();
  FRefresh.stop();
  if (Module) Module->StateWndClosed();
  Module = nullptr;
  Decoder = nullptr;
  event->accept();
  deleteLater();
}
