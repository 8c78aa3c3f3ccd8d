#include "MemFrm.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "AddrDecoder.h"
#include "Beep.h"
#include "HexAddressEdit.h"
#include "NumberText.h"
#include "SpeedBar.h"
#include "StringGrid.h"
#include "SystemDialogs.h"
#include "WindowPlace.h"

namespace {
constexpr int DefaultColWidth = 26;
// Room around a cell's or panel's text.
constexpr int TextMargin = 10;

// Cell texts are shared, so a redraw copies no characters.
const QString& HexCellText(std::uint8_t value, bool breakpoint) {
  static const std::array<QString, 512> texts = [] {
    std::array<QString, 512> t;
    for (unsigned v = 0; v < 256; ++v) {
      t[v] = QString::asprintf("%02X", v);
      t[v + 256] = t[v] + "*";
    }
    return t;
  }();
  return texts[value + (breakpoint ? 256 : 0)];
}
const QString& BitCellText(bool bit, bool breakpoint) {
  static const QString texts[4] = {"0", "1", "0*", "1*"};
  return texts[(bit ? 1 : 0) + (breakpoint ? 2 : 0)];
}
QString HexWord(int value) { return QString::fromLatin1(Hex4(std::uint16_t(value))); }

QToolButton* SpeedButton(QWidget* parent, const QString& text, const QString& hint) {
  auto* button = new QToolButton(parent);
  button->setText(text);
  button->setToolTip(hint);
  button->setAutoRaise(true);
  button->setFixedSize(33, 33);
  return button;
}
}  // namespace

TMemForm::TMemForm(QWidget* owner) : QWidget(owner, Qt::Window) {
  Init("Speicherfenster", 0x0000, 0xFFFF, false);
}

TMemForm::TMemForm(TAddressDecoder* decoder, const std::string& caption, std::uint16_t first,
                   std::uint16_t last, bool binaryAllowed)
    : QWidget(nullptr, Qt::Window), Decoder(decoder) {
  Init(QString::fromStdString(caption), std::min(first, last), std::max(first, last),
       binaryAllowed);
}

void TMemForm::Init(const QString& caption, std::uint16_t first, std::uint16_t last,
                    bool binaryAllowed) {
  resize(296, 372);
  KeepPlaceWhenHidden(this);
  setWindowTitle(caption);
  const TSpeedBar speedBar = NewSpeedBar(this);
  QVBoxLayout* layout = speedBar.Column;
  SpeedBarPanel = speedBar.Panel;
  QHBoxLayout* bar = speedBar.Bar;
  bar->setContentsMargins(4, 2, 4, 2);
  BinaerSpeedButton = SpeedButton(SpeedBarPanel, "01", "binäre Speicherdarstellung");
  HexadezimalSpeedButton = SpeedButton(SpeedBarPanel, "Hex", "hexadezimale Speicherdarstellung");
  BreakpointSpeedButton = SpeedButton(SpeedBarPanel, "BP", "Breakpoint setzen / löschen");
  BinaerSpeedButton->setCheckable(true);
  HexadezimalSpeedButton->setCheckable(true);
  HexadezimalSpeedButton->setChecked(true);
  auto* group = new QButtonGroup(this);
  group->addButton(BinaerSpeedButton);
  group->addButton(HexadezimalSpeedButton);
  GeheZuLabel = new QLabel("&Gehe zu:", SpeedBarPanel);
  GeheZuMaskEdit = new THexAddressEdit(SpeedBarPanel);
  GeheZuMaskEdit->setFixedWidth(48);
  GeheZuLabel->setBuddy(GeheZuMaskEdit);
  GeheZuLabel->setToolTip("Adresse in Speichertabelle fokussieren");
  GeheZuMaskEdit->setToolTip("Adresse in Speichertabelle fokussieren");
  for (QWidget* w :
       {static_cast<QWidget*>(BinaerSpeedButton), static_cast<QWidget*>(HexadezimalSpeedButton),
        static_cast<QWidget*>(BreakpointSpeedButton), static_cast<QWidget*>(GeheZuLabel),
        static_cast<QWidget*>(GeheZuMaskEdit)})
    bar->addWidget(w);
  bar->addStretch();
  MemStringGrid = new TStringGrid(this);
  MemStringGrid->SetColCount(9);
  MemStringGrid->SetFixedCols(1);
  MemStringGrid->SetFixedRows(1);
  // The form's width assumes a narrower font: the widest cell, a byte with its breakpoint mark,
  // must fit whatever font the desktop gives.
  FColWidth =
      std::max(DefaultColWidth, MemStringGrid->fontMetrics().horizontalAdvance("DD*") + TextMargin);
  MemStringGrid->SetDefaultColWidth(FColWidth);
  MemStringGrid->SetDefaultRowHeight(20);
  MemStringGrid->SetEditing(true);
  MemStringGrid->setShowGrid(false);
  auto* status = new QStatusBar(this);
  status->setSizeGripEnabled(false);
  status->setToolTip(
      "fokussierte Adresse, deren Hex-Wert, deren Binärwert, deren Dezimalwert und "
      "deren Dezimalwert im Zweierkomplement");
  const int widths[5] = {55, 33, 73, 43, 50};
  const char* texts[5] = {"$0000", "$00", "00000000b", "0d", "+0 (2er-K.)"};
  const char* widest[5] = {"$DDDD", "$DD", "00000000b", "255d", "-128 (2er-K.)"};
  for (int i = 0; i < 5; ++i) {
    MemStatusBar[i] = new QLabel(texts[i], status);
    MemStatusBar[i]->setMinimumWidth(std::max(
        widths[i], MemStatusBar[i]->fontMetrics().horizontalAdvance(widest[i]) + TextMargin));
    status->addWidget(MemStatusBar[i]);
  }
  layout->addWidget(MemStringGrid);
  layout->addWidget(status);
  NameControls();

  FirstAddress = first;
  LastAddress = last;
  BinaerSpeedButton->setEnabled(binaryAllowed);
  HexadezimalSpeedButton->setEnabled(binaryAllowed);
  HexMode = true;
  Count = LastAddress - FirstAddress + 1;
  FValues.assign(std::size_t(Count), 0);
  FQueued.assign(std::size_t(Count), false);
  FRefresh.setSingleShot(true);
  FRefresh.setInterval(0);
  connect(&FRefresh, &QTimer::timeout, this, [this] { Flush(); });

  connect(BinaerSpeedButton, &QToolButton::clicked, this, [this] { SetHexMode(false); });
  connect(HexadezimalSpeedButton, &QToolButton::clicked, this, [this] { SetHexMode(true); });
  connect(BreakpointSpeedButton, &QToolButton::clicked, this,
          [this] { BreakpointSpeedButtonClick(); });
  GeheZuMaskEdit->OnAddress = [this](std::uint16_t a, const QString& t) {
    GeheZuMaskEditChange(a, t);
  };
  MemStringGrid->OnGetEditMask = [this](int, int) { return QString(HexMode ? ">AA" : "0"); };
  MemStringGrid->OnSelectCell = [this](int col, int row) {
    if (MemStringGrid->GetCell(col, row).isEmpty()) return false;
    ShowStatus(CellToAddress(col, row));
    return true;
  };
  MemStringGrid->OnSetEditText = [this](int col, int row, const QString& text) {
    MemStringGridSetEditText(col, row, text);
  };
  FillGrid();
  ShowStatus(FirstAddress);
  // Wide enough for eight bytes a row without a horizontal scroll bar.
  const int gridWidth = 2 * WideColWidth() + 7 * FColWidth + 2 * MemStringGrid->frameWidth() +
                        MemStringGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  resize(std::max(width(), gridWidth), height());
}

void TMemForm::NameControls() {
  const std::pair<QObject*, const char*> controls[] = {
      {SpeedBarPanel, "SpeedBarPanel"},
      {BinaerSpeedButton, "BinaerSpeedButton"},
      {HexadezimalSpeedButton, "HexadezimalSpeedButton"},
      {BreakpointSpeedButton, "BreakpointSpeedButton"},
      {GeheZuLabel, "GeheZuLabel"},
      {GeheZuMaskEdit, "GeheZuMaskEdit"},
      {MemStringGrid, "MemStringGrid"},
  };
  for (const auto& [control, name] : controls) control->setObjectName(name);
  for (std::size_t i = 0; i < MemStatusBar.size(); ++i)
    MemStatusBar[i]->setObjectName(QString("MemStatusBar%1").arg(i));
}

int TMemForm::CellToAddress(int col, int row) const {
  return HexMode ? FirstAddress + 8 * (row - 1) + (col - 1) : FirstAddress + row - 1;
}
int TMemForm::AddressToCol(int address) const {
  return HexMode ? (address - FirstAddress) % 8 + 1 : 1;
}
int TMemForm::AddressToRow(int address) const {
  return HexMode ? (address - FirstAddress) / 8 + 1 : address - FirstAddress + 1;
}

bool TMemForm::IsBreakpoint(int address) const {
  return Decoder && Decoder->GetBreakpoint(std::uint16_t(address));
}
std::uint8_t TMemForm::Peek(int address) const {
  return Decoder ? Decoder->GetValue(std::uint16_t(address), true) : 0xFF;
}

// The byte's cells, except the one whose editor is open.
void TMemForm::WriteByteCells(int address, std::uint8_t value, bool breakpoint) {
  const int row = AddressToRow(address);
  if (HexMode) {
    const int col = AddressToCol(address);
    if (!MemStringGrid->IsEditing(col, row))
      MemStringGrid->SetCell(col, row, HexCellText(value, breakpoint));
    return;
  }
  for (int col = 1; col <= 8; ++col)
    if (!MemStringGrid->IsEditing(col, row))
      MemStringGrid->SetCell(col, row, BitCellText(value & (0x100 >> col), breakpoint));
}

void TMemForm::FillGrid() {
  const int oldCol = MemStringGrid->GetCol(), oldRow = MemStringGrid->GetRow();
  TStringGrid* g = MemStringGrid;
  g->SetRowCount(HexMode ? (Count + 7) / 8 + 1 : Count + 1);
  g->SetColWidth(0, WideColWidth());
  g->SetColWidth(4, WideColWidth());
  g->SetColGap(4, WideColWidth() - FColWidth);
  g->SetCell(0, 0, HexMode ? "Byte" : "Bit");
  for (int col = 1; col <= 8; ++col)
    g->SetCell(col, 0, QString::number(HexMode ? col - 1 : 8 - col));
  for (int row = 1; row < g->GetRowCount(); ++row)
    g->SetCell(0, row, HexWord(FirstAddress + (HexMode ? 8 * (row - 1) : row - 1)));
  for (int a = FirstAddress; a <= LastAddress; ++a) {
    // Without a decoder the binary grid shows $FF without marks, as the hex grid shows "FF".
    WriteByteCells(a, Peek(a), IsBreakpoint(a));
  }
  if (HexMode) {
    for (int a = LastAddress + 1; AddressToCol(a) != 1; ++a)
      g->SetCell(AddressToCol(a), AddressToRow(a), QString());
    g->FocusCell((oldRow - 1) % 8 + 1, (oldRow - 1) / 8 + 1);
  } else {
    g->FocusCell(1, (oldRow - 1) * 8 + oldCol);
  }
}

void TMemForm::SetHexMode(bool hex) {
  if (hex == HexMode) return;
  MemStringGrid->SetEditorMode(false);
  HexMode = hex;
  (hex ? HexadezimalSpeedButton : BinaerSpeedButton)->setChecked(true);
  FillGrid();
}

void TMemForm::ShowStatus(int address) {
  const std::uint8_t v = Peek(address);
  MemStatusBar[0]->setText("$" + HexWord(address));
  MemStatusBar[1]->setText(QString::asprintf("$%02X", v));
  QString bits;
  for (int bit = 7; bit >= 0; --bit) bits += (v >> bit) & 1 ? '1' : '0';
  MemStatusBar[2]->setText(bits + "b");
  MemStatusBar[3]->setText(QString::number(v) + "d");
  const QString signedText =
      v & 0x80 ? "-" + QString::number(std::uint8_t(~v + 1)) : "+" + QString::number(v);
  MemStatusBar[4]->setText(signedText + " (2er-K.)");
}

QString TMemForm::GetStatusText(int panel) const { return MemStatusBar[panel]->text(); }

void TMemForm::MemStringGridSetEditText(int col, int row, const QString& text) {
  TStringGrid* g = MemStringGrid;
  if (!g->GetEditorMode()) return Commit(col, row, text);
  bool complete = false;
  if (HexMode) {
    if (text == "  ") return;
    int value = 0;
    complete = TryStrToInt("0x" + text, value);
  } else {
    complete = text == "0" || text == "1";
  }
  if (!complete) {
    if (!text.contains(' ')) MessageBeep(0);
    return;
  }
  if (col < 8 && !g->GetCell(col + 1, row).isEmpty())
    g->FocusCell(col + 1, row);
  else
    g->FocusCell(1, row + 1 < g->GetRowCount() ? row + 1 : row);
}

void TMemForm::Commit(int col, int row, const QString& text) {
  const int address = CellToAddress(col, row);
  const bool breakpoint = IsBreakpoint(address);
  int value = 0;
  if (HexMode && TryStrToInt("0x" + text, value)) {
    if (!Decoder) return;
    Decoder->SetValue(std::uint16_t(address), std::uint8_t(value));
    if (!MemStringGrid->GetCell(col, row).contains('*') && breakpoint) ValueChanged(address, value);
  } else if (HexMode) {
    WriteByteCells(address, Peek(address), breakpoint);
  } else if (text == "0" || text == "1") {
    if (!Decoder) return;
    std::uint8_t byte = 0;
    for (int c = 1; c <= 8; ++c)
      if (MemStringGrid->GetCell(c, row).startsWith('1')) byte |= std::uint8_t(0x100 >> c);
    Decoder->SetValue(std::uint16_t(address), byte);
    if (!MemStringGrid->GetCell(col, row).contains('*') && breakpoint) ValueChanged(address, byte);
  } else if (Decoder) {
    WriteByteCells(address, Peek(address), breakpoint);
  } else {
    MemStringGrid->SetCell(col, row, "1");
  }
}

void TMemForm::BreakpointSpeedButtonClick() {
  const int address = CellToAddress(MemStringGrid->GetCol(), MemStringGrid->GetRow());
  if (Decoder)
    Decoder->SetBreakpoint(std::uint16_t(address), !Decoder->GetBreakpoint(std::uint16_t(address)));
}

void TMemForm::GeheZuMaskEditChange(std::uint16_t address, const QString& text) {
  if (address < FirstAddress || address > LastAddress) {
    SystemDialogs::Message(
        this, {"Fehlerhafter Eingabewert!", "Die von Ihnen eingegebene Adresse ($" + text +
                                                ") liegt außerhalb des von diesem Speicherfenster "
                                                "dargestellten Speicherbereichs ($" +
                                                HexWord(FirstAddress) + " - $" +
                                                HexWord(LastAddress) + ")!"});
    return;
  }
  // One move to the cell: column first could land on an empty cell of the last row.
  MemStringGrid->FocusCell(AddressToCol(address), AddressToRow(address));
  MemStringGrid->setFocus();
}

void TMemForm::ValueChanged(std::uint16_t address, std::uint8_t value) {
  if (address < FirstAddress || address > LastAddress) return;
  if (!isVisible()) {
    FStale = true;
    return;
  }
  const std::size_t index = address - FirstAddress;
  FValues[index] = value;
  if (FQueued[index]) return;
  FQueued[index] = true;
  FPending.push_back(address);
  if (!FRefresh.isActive()) FRefresh.start();
}

void TMemForm::Flush() {
  FRefresh.stop();
  const int focused = CellToAddress(MemStringGrid->GetCol(), MemStringGrid->GetRow());
  for (const std::uint16_t address : FPending) {
    const std::size_t index = address - FirstAddress;
    FQueued[index] = false;
    if (address == focused) ShowStatus(address);
    WriteByteCells(address, FValues[index], IsBreakpoint(address));
  }
  FPending.clear();
}

void TMemForm::BreakpointChanged(std::uint16_t address, bool set) {
  if (address < FirstAddress || address > LastAddress || !Decoder) return;
  if (!isVisible()) {
    FStale = true;
    return;
  }
  WriteByteCells(address, Peek(address), set);
}

void TMemForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (std::exchange(FStale, false)) RewriteAll();
}

// Every cell from the bus; changes noted before are older than that.
void TMemForm::RewriteAll() {
  for (const std::uint16_t address : FPending) FQueued[address - FirstAddress] = false;
  FPending.clear();
  FRefresh.stop();
  for (int a = FirstAddress; a <= LastAddress; ++a) WriteByteCells(a, Peek(a), IsBreakpoint(a));
  ShowStatus(CellToAddress(MemStringGrid->GetCol(), MemStringGrid->GetRow()));
}

void TMemForm::closeEvent(QCloseEvent* event) {
  if (Decoder) Decoder->RemoveMemWndPtr(this);
  event->accept();
  deleteLater();
}
