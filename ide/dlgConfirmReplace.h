#pragma once
#include <QDialog>
#include <QLabel>
#include <QPushButton>

class TFramePlacement;

namespace Norbex {

// "Confirm replace": asks about one occurrence during a replace run. Its controls are named
// after their members.
class TConfirmReplaceDialog : public QDialog {
  Q_OBJECT
 public:
  // The dialog's results; closing the window gives none of them, which cancels too.
  enum TResult { mrCancel = 2, mrYes = 6, mrNo = 7, mrYesToAll = 10 };

  explicit TConfirmReplaceDialog(QWidget* owner);

  // Places the dialog beside the occurrence at (X, Y1..Y2) within `editorRect`, all in
  // screen coordinates, clear of the occurrence's line.
  void PrepareShow(const QRect& editorRect, int X, int Y1, int Y2, const QString& searchText);

 protected:
  // A button's letter works without Alt, as it does on the buttons of a Windows dialog.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The outer bounds' top left for the last occurrence asked about.
  QPoint PlaceFor(const QSize& outer) const;

  QLabel* lblConfirmation;
  QLabel* Image1;
  QPushButton* btnReplace;
  QPushButton* btnSkip;
  QPushButton* btnCancel;
  QPushButton* btnReplaceAll;

  QRect FEditorRect;
  int FX = 0, FY1 = 0, FY2 = 0;
  TFramePlacement* FPlacement;
};

}  // namespace Norbex
