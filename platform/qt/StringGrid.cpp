#include "StringGrid.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <utility>

class TStringGridModel : public QAbstractTableModel {
 public:
  explicit TStringGridModel(TStringGrid* grid) : QAbstractTableModel(grid), FGrid(grid) {}

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : FGrid->FRowCount - FGrid->HeaderRows();
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : FGrid->FColCount - FGrid->HeaderCols();
  }
  QVariant data(const QModelIndex& index, int role) const override {
    const int col = index.column() + FGrid->HeaderCols(), row = index.row() + FGrid->HeaderRows();
    if (role == Qt::DisplayRole) return FGrid->GetCell(col, row);
    if (role == Qt::BackgroundRole && FGrid->IsFixed(col, row)) return FGrid->palette().button();
    return {};
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return FGrid->GetCell(section + FGrid->HeaderCols(), 0);
    return FGrid->GetCell(0, section + FGrid->HeaderRows());
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    const int col = index.column() + FGrid->HeaderCols(), row = index.row() + FGrid->HeaderRows();
    return FGrid->IsFixed(col, row) ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  }
  void Reset(const std::function<void()>& change) {
    beginResetModel();
    change();
    endResetModel();
  }
  void CellChanged(int col, int row) {
    const int c = col - FGrid->HeaderCols(), r = row - FGrid->HeaderRows();
    if (r < 0)
      emit headerDataChanged(Qt::Horizontal, c, c);
    else if (c < 0)
      emit headerDataChanged(Qt::Vertical, r, r);
    else
      emit dataChanged(index(r, c), index(r, c), {Qt::DisplayRole});
  }

 private:
  TStringGrid* FGrid;
};

// Header text and sections keep out of a column's gap; the gap shows the empty header.
class TStringGridHeader : public QHeaderView {
 public:
  explicit TStringGridHeader(TStringGrid* grid) : QHeaderView(Qt::Horizontal, grid), FGrid(grid) {}

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
    const QRect gap = FGrid->GapOf(rect, logicalIndex);
    if (!gap.isEmpty()) {
      QStyleOptionHeader option;
      initStyleOption(&option);
      option.rect = gap;
      style()->drawControl(QStyle::CE_HeaderEmptyArea, &option, painter, this);
    }
    QHeaderView::paintSection(painter, FGrid->WithoutGap(rect, logicalIndex), logicalIndex);
  }

 private:
  TStringGrid* FGrid;
};

// A cell with a gap draws its text, highlight and focus left of it; the gap shows the
// background, also where the view has highlighted the whole section's width before.
class TStringGridDelegate : public QStyledItemDelegate {
 public:
  explicit TStringGridDelegate(TStringGrid* grid) : QStyledItemDelegate(grid), FGrid(grid) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const QRect gap = FGrid->GapOf(option.rect, index.column());
    if (gap.isEmpty()) return QStyledItemDelegate::paint(painter, option, index);
    const QWidget* viewport = FGrid->viewport();
    painter->fillRect(gap, viewport->palette().brush(viewport->backgroundRole()));
    QStyleOptionViewItem content(option);
    content.rect = FGrid->WithoutGap(option.rect, index.column());
    QStyledItemDelegate::paint(painter, content, index);
  }

 private:
  TStringGrid* FGrid;
};

TStringGrid::TStringGrid(QWidget* parent)
    : QTableView(parent), FModel(new TStringGridModel(this)), FEditor(new TMaskEdit(viewport())) {
  setHorizontalHeader(new TStringGridHeader(this));
  setItemDelegate(new TStringGridDelegate(this));
  setModel(FModel);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  horizontalHeader()->setHighlightSections(false);
  verticalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionsClickable(false);
  verticalHeader()->setSectionsClickable(false);
  horizontalHeader()->setMinimumSectionSize(8);
  FEditor->hide();
  FEditor->setFrame(false);
  FEditor->installEventFilter(this);
  FEditor->OnUserChange = [this] { EditorChanged(); };
  // The view's corner button stands where cell (0, 0) would be: it shows that cell's text.
  FCorner = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
  if (FCorner) FCorner->installEventFilter(this);
  Resize(5, 5);
  SetFixedCols(1);
  SetFixedRows(1);
}

TStringGrid::~TStringGrid() { FEditor->OnUserChange = nullptr; }

void TStringGrid::Resize(int cols, int rows) {
  cols = std::max(cols, 1);
  rows = std::max(rows, 1);
  if (cols == FColCount && rows == FRowCount) return;
  HideEditor();
  FModel->Reset([&] {
    std::vector<QString> cells(std::size_t(cols) * rows);
    for (int r = 0; r < std::min(rows, FRowCount); ++r)
      for (int c = 0; c < std::min(cols, FColCount); ++c)
        cells[std::size_t(r) * cols + c] = std::move(FCells[std::size_t(r) * FColCount + c]);
    FCells = std::move(cells);
    FColCount = cols;
    FRowCount = rows;
  });
  FCol = std::clamp(std::max(FCol, FFixedCols), 0, cols - 1);
  FRow = std::clamp(std::max(FRow, FFixedRows), 0, rows - 1);
  UpdateHeaders();
}

void TStringGrid::SetFixedCols(int count) {
  FModel->Reset([&] { FFixedCols = count; });
  FCol = std::max(FCol, count);
  UpdateHeaders();
}

void TStringGrid::SetFixedRows(int count) {
  FModel->Reset([&] { FFixedRows = count; });
  FRow = std::max(FRow, count);
  UpdateHeaders();
}

void TStringGrid::UpdateHeaders() {
  horizontalHeader()->setVisible(HeaderRows());
  verticalHeader()->setVisible(HeaderCols());
  horizontalHeader()->setDefaultSectionSize(FDefaultColWidth);
  const QModelIndex current = IndexOf(FCol, FRow);
  if (current.isValid())
    selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
}

void TStringGrid::SetDefaultColWidth(int width) {
  FDefaultColWidth = width;
  horizontalHeader()->setDefaultSectionSize(width);
  if (HeaderCols()) verticalHeader()->setFixedWidth(width);
}

void TStringGrid::SetColWidth(int col, int width) {
  if (col < HeaderCols())
    verticalHeader()->setFixedWidth(width);
  else
    horizontalHeader()->resizeSection(col - HeaderCols(), width);
}

void TStringGrid::SetColGap(int col, int gap) {
  if (col < HeaderCols()) return;
  if (std::size_t(col) >= FColGaps.size()) FColGaps.resize(std::size_t(col) + 1, 0);
  FColGaps[std::size_t(col)] = std::max(gap, 0);
  horizontalHeader()->viewport()->update();
  viewport()->update();
}

int TStringGrid::GetColGap(int col) const {
  return col >= 0 && std::size_t(col) < FColGaps.size() ? FColGaps[std::size_t(col)] : 0;
}

QRect TStringGrid::WithoutGap(const QRect& section, int logicalIndex) const {
  QRect rect = section;
  rect.setWidth(std::max(0, section.width() - GetColGap(logicalIndex + HeaderCols())));
  return rect;
}

QRect TStringGrid::GapOf(const QRect& section, int logicalIndex) const {
  QRect rect = section;
  rect.setLeft(WithoutGap(section, logicalIndex).right() + 1);
  return rect;
}

QRect TStringGrid::visualRect(const QModelIndex& index) const {
  return index.isValid() ? WithoutGap(QTableView::visualRect(index), index.column())
                         : QTableView::visualRect(index);
}

void TStringGrid::SetDefaultRowHeight(int height) {
  verticalHeader()->setDefaultSectionSize(height);
  verticalHeader()->setMinimumSectionSize(std::min(height, verticalHeader()->minimumSectionSize()));
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

QString TStringGrid::GetCell(int col, int row) const {
  if (col < 0 || row < 0 || col >= FColCount || row >= FRowCount) return {};
  return FCells[std::size_t(row) * FColCount + col];
}

void TStringGrid::SetCell(int col, int row, const QString& text) {
  if (col < 0 || row < 0 || col >= FColCount || row >= FRowCount) return;
  QString& cell = FCells[std::size_t(row) * FColCount + col];
  if (cell == text) return;
  cell = text;
  FModel->CellChanged(col, row);
  if (col == 0 && row == 0 && FCorner) FCorner->update();
}

QModelIndex TStringGrid::IndexOf(int col, int row) const {
  return FModel->index(row - HeaderRows(), col - HeaderCols());
}

bool TStringGrid::CellAt(const QPoint& pos, int& col, int& row) const {
  const QModelIndex index = indexAt(pos);
  // A click into a column's gap hits no cell.
  if (!index.isValid() || !visualRect(index).contains(pos)) return false;
  col = index.column() + HeaderCols();
  row = index.row() + HeaderRows();
  return true;
}

void TStringGrid::FocusCell(int col, int row) {
  if (col < FFixedCols || row < FFixedRows || col >= FColCount || row >= FRowCount) return;
  if (OnSelectCell && !OnSelectCell(col, row)) return;
  // The cell is current before the editor closes, as the class library has it.
  FCol = col;
  FRow = row;
  const QModelIndex index = IndexOf(col, row);
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  scrollTo(index);
  HideEditor();
}

void TStringGrid::SetEditorMode(bool open) {
  if (open)
    ShowEditor();
  else
    HideEditor();
}

void TStringGrid::ShowEditor() {
  if (FEditorMode || !FEditing || IsFixed(FCol, FRow)) return;
  FEditorMode = true;
  FEditCol = FCol;
  FEditRow = FRow;
  FOriginalText = GetCell(FCol, FRow);
  FEditorTouched = false;
  FEditor->SetEditMask(OnGetEditMask ? OnGetEditMask(FCol, FRow) : QString());
  FEditor->setText(FOriginalText);
  PlaceEditor();
  FEditor->show();
  FEditor->setFocus();
  FEditor->selectAll();
}

void TStringGrid::HideEditor() {
  if (!FEditorMode) return;
  FEditorMode = false;
  const bool hadFocus = FEditor->hasFocus();
  const int col = FEditCol, row = FEditRow;
  const QString text = FEditor->GetText();
  // Focus first: hiding the focused editor would pass the focus on as a Tab does, one cell on.
  if (hadFocus) setFocus();
  FEditor->hide();
  SetCell(col, row, text);
  // An editor the user typed nothing into commits nothing: behind a cell may sit an I/O
  // register, where a write transmits, loads a latch or clears a flag.
  if (OnSetEditText && std::exchange(FEditorTouched, false)) OnSetEditText(col, row, text);
}

void TStringGrid::EditorChanged() {
  if (!FEditorMode) return;
  FEditorTouched = true;
  const QString text = FEditor->GetText();
  SetCell(FEditCol, FEditRow, text);
  if (OnSetEditText) OnSetEditText(FEditCol, FEditRow, text);
}

void TStringGrid::PaintCorner() {
  QPainter painter(FCorner);
  QStyleOptionHeader option;
  option.initFrom(FCorner);
  option.rect = FCorner->rect();
  option.position = QStyleOptionHeader::OnlyOneSection;
  option.text = GetCell(0, 0);
  option.textAlignment = Qt::AlignCenter;
  style()->drawControl(QStyle::CE_Header, &option, &painter, FCorner);
}

void TStringGrid::PlaceEditor() { FEditor->setGeometry(visualRect(IndexOf(FCol, FRow))); }

void TStringGrid::scrollContentsBy(int dx, int dy) {
  QTableView::scrollContentsBy(dx, dy);
  if (FEditorMode) PlaceEditor();
}

void TStringGrid::keyPressEvent(QKeyEvent* event) {
  CursorAction action;
  switch (event->key()) {
    case Qt::Key_Up: action = MoveUp; break;
    case Qt::Key_Down: action = MoveDown; break;
    case Qt::Key_Tab: action = MoveNext; break;
    case Qt::Key_Backtab: action = MovePrevious; break;
    case Qt::Key_PageUp: action = MovePageUp; break;
    case Qt::Key_PageDown: action = MovePageDown; break;
    case Qt::Key_Left:
      if (FEditorMode) goto editor;
      action = MoveLeft;
      break;
    case Qt::Key_Right:
      if (FEditorMode) goto editor;
      action = MoveRight;
      break;
    case Qt::Key_Home:
      if (FEditorMode) goto editor;
      action = MoveHome;
      break;
    case Qt::Key_End:
      if (FEditorMode) goto editor;
      action = MoveEnd;
      break;
    case Qt::Key_F2:
    case Qt::Key_Return:
    case Qt::Key_Enter: SetEditorMode(!FEditorMode); return;
    default: goto editor;
  }
  {
    const QModelIndex target = moveCursor(action, event->modifiers());
    if (target.isValid()) FocusCell(target.column() + HeaderCols(), target.row() + HeaderRows());
    return;
  }
editor:
  // A key the open editor did not take comes back up to the grid: the editor had it already.
  if (FEditorMode && (FForwarding || FEditor->hasFocus())) {
    event->accept();
    return;
  }
  if (!FEditorMode && !event->text().isEmpty() && event->text()[0].isPrint() &&
      !IsAcceleratorKey(*event))
    ShowEditor();
  if (FEditorMode) {
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
    const bool forwarding = std::exchange(FForwarding, true);
    QApplication::sendEvent(FEditor, &copy);
    FForwarding = forwarding;
    return;
  }
  QTableView::keyPressEvent(event);
}

bool TStringGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FCorner && event->type() == QEvent::Paint) {
    PaintCorner();
    return true;
  }
  if (watched == FEditor && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Escape:
        FEditor->setText(FOriginalText);
        FEditorTouched = false;
        HideEditor();
        return true;
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
      case Qt::Key_Return:
      case Qt::Key_Enter: keyPressEvent(key); return true;
      default: break;
    }
  }
  if (watched == FEditor && event->type() == QEvent::FocusOut && FEditorMode) {
    // Focus that leaves the grid altogether commits the entry.
    QWidget* to = QApplication::focusWidget();
    if (to && to != this && to != FEditor) HideEditor();
  }
  return QTableView::eventFilter(watched, event);
}

void TStringGrid::mousePressEvent(QMouseEvent* event) {
  int col = 0, row = 0;
  if (CellAt(event->pos(), col, row)) FocusCell(col, row);
  setFocus();
}

void TStringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  int col = 0, row = 0;
  if (CellAt(event->pos(), col, row) && col == FCol && row == FRow) ShowEditor();
}
