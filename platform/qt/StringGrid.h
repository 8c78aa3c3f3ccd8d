#pragma once
#include <QString>
#include <QTableView>
#include <functional>
#include <vector>

#include "MaskEdit.h"

class QAbstractButton;
class TStringGridModel;

// The class library's string grid: cells addressed (column, row) with fixed rows and columns
// among them, a current cell, and an in-place cell editor with an edit mask. The edit handler
// runs on every change of the editor's text while it is open (GetEditorMode true) and once
// more when it closes (GetEditorMode false), unless the user changed nothing in it (or
// pressed Escape); closing stores the editor's text in the cell.
// A single fixed row or column is shown as the view's header, so it stays in sight.
class TStringGrid : public QTableView {
 public:
  explicit TStringGrid(QWidget* parent = nullptr);
  ~TStringGrid() override;

  int GetColCount() const { return FColCount; }
  int GetRowCount() const { return FRowCount; }
  void SetColCount(int count) { Resize(count, FRowCount); }
  void SetRowCount(int count) { Resize(FColCount, count); }
  int GetFixedCols() const { return FFixedCols; }
  int GetFixedRows() const { return FFixedRows; }
  void SetFixedCols(int count);
  void SetFixedRows(int count);
  void SetDefaultColWidth(int width);
  int GetDefaultColWidth() const { return FDefaultColWidth; }
  void SetColWidth(int col, int width);
  // The last gap pixels of the column's width stay empty: its header text, cells, highlight and
  // editor take the rest, so a wider column reads as a gap after an ordinary one. The fixed
  // column shown as the row header takes no gap.
  void SetColGap(int col, int gap);
  int GetColGap(int col) const;
  void SetDefaultRowHeight(int height);
  // Whether cells may be edited (the editing option).
  void SetEditing(bool on) { FEditing = on; }

  QString GetCell(int col, int row) const;
  void SetCell(int col, int row, const QString& text);

  int GetCol() const { return FCol; }
  int GetRow() const { return FRow; }
  void SetCol(int col) { FocusCell(col, FRow); }
  void SetRow(int row) { FocusCell(FCol, row); }
  // Moves the current cell when OnSelectCell allows it, then closes the editor.
  void FocusCell(int col, int row);

  bool GetEditorMode() const { return FEditorMode; }
  void SetEditorMode(bool open);
  // True for the current cell while its editor is open: updates must leave it alone.
  bool IsEditing(int col, int row) const {
    return FEditorMode && col == FEditCol && row == FEditRow;
  }
  TMaskEdit* GetInplaceEditor() const { return FEditor; }
  // A cell's drawn part, without its column's gap.
  QRect visualRect(const QModelIndex& index) const override;

  std::function<QString(int col, int row)> OnGetEditMask;
  std::function<void(int col, int row, const QString& text)> OnSetEditText;
  // False refuses the cell.
  std::function<bool(int col, int row)> OnSelectCell;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class TStringGridModel;
  friend class TStringGridHeader;
  friend class TStringGridDelegate;
  void Resize(int cols, int rows);
  void UpdateHeaders();
  bool IsFixed(int col, int row) const { return col < FFixedCols || row < FFixedRows; }
  int HeaderRows() const { return FFixedRows == 1 ? 1 : 0; }
  int HeaderCols() const { return FFixedCols == 1 ? 1 : 0; }
  QModelIndex IndexOf(int col, int row) const;
  bool CellAt(const QPoint& pos, int& col, int& row) const;
  void ShowEditor();
  void HideEditor();
  void PlaceEditor();
  void EditorChanged();
  void PaintCorner();
  // The part of a section of the horizontal header, or of a cell below it, left of the gap.
  QRect WithoutGap(const QRect& section, int logicalIndex) const;
  // The gap's part of the same rectangle; empty without a gap.
  QRect GapOf(const QRect& section, int logicalIndex) const;

  TStringGridModel* FModel;
  TMaskEdit* FEditor;
  QAbstractButton* FCorner = nullptr;
  std::vector<QString> FCells;
  // By column; columns beyond its end have no gap.
  std::vector<int> FColGaps;
  int FColCount = 0, FRowCount = 0, FFixedCols = 0, FFixedRows = 0;
  int FDefaultColWidth = 64;
  int FCol = 0, FRow = 0;
  // The cell whose editor is open; the current cell moves before the editor closes.
  int FEditCol = 0, FEditRow = 0;
  bool FEditing = false;
  bool FEditorMode = false;
  QString FOriginalText;
  // The user changed the editor's text since it opened.
  bool FEditorTouched = false;
  // A key is on its way from the grid to the editor.
  bool FForwarding = false;
};
