#include "dlgConfirmReplace.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QStyle>
#include <QVBoxLayout>

#include "DialogPlacement.h"
#include "uPartNames.h"

namespace Norbex {

TConfirmReplaceDialog::TConfirmReplaceDialog(QWidget* owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("Confirm replace"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  lblConfirmation = new QLabel;
  lblConfirmation->setWordWrap(true);
  Image1 = new QLabel;
  const int icon = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  Image1->setPixmap(
      style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(icon, icon));
  Image1->setAlignment(Qt::AlignTop);

  btnReplace = new QPushButton(QStringLiteral("&Yes"));
  btnReplace->setDefault(true);
  btnSkip = new QPushButton(QStringLiteral("&No"));
  btnCancel = new QPushButton(QStringLiteral("Cancel"));
  btnReplaceAll = new QPushButton(QStringLiteral("Yes to &all"));

  auto* top = new QHBoxLayout;
  top->addWidget(Image1);
  top->addWidget(lblConfirmation, 1);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {btnReplace, btnSkip, btnCancel, btnReplaceAll})
    buttons->addWidget(button);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(buttons);
  resize(328, 98);

  const std::pair<QPushButton*, int> results[] = {
      {btnReplace, mrYes}, {btnSkip, mrNo}, {btnCancel, mrCancel}, {btnReplaceAll, mrYesToAll}};
  for (const auto& [button, result] : results)
    connect(button, &QPushButton::clicked, this, [this, result = result] { done(result); });
  Norbex::NameParts({
      {lblConfirmation, "lblConfirmation"},
      {Image1, "Image1"},
      {btnReplace, "btnReplace"},
      {btnSkip, "btnSkip"},
      {btnCancel, "btnCancel"},
      {btnReplaceAll, "btnReplaceAll"},
  });
  FPlacement = new TFramePlacement(this, [this](const QSize& outer) -> std::optional<QPoint> {
    if (FEditorRect.isNull()) return std::nullopt;
    return PlaceFor(outer);
  });
}

void TConfirmReplaceDialog::PrepareShow(const QRect& editorRect, int X, int Y1, int Y2,
                                        const QString& searchText) {
  lblConfirmation->setText(QStringLiteral("Replace this occurence of \"%1\"?").arg(searchText));
  // Before its first showing the layout has not yet grown the dialog to fit: the size is
  // settled here.
  ensurePolished();
  if (layout()) layout()->activate();
  resize(size().expandedTo(minimumSizeHint()));
  FEditorRect = editorRect;
  FX = X;
  FY1 = Y1;
  FY2 = Y2;
  FPlacement->Place();
}

QPoint TConfirmReplaceDialog::PlaceFor(const QSize& outer) const {
  const int W = outer.width(), H = outer.height();
  const int w = FEditorRect.width(), h = FEditorRect.height();
  const int right = FEditorRect.x() + w;  // the first pixel beyond the rectangle
  int left;
  if (w <= W)
    left = FEditorRect.x() - (W - w) / 2;
  else
    left = FX + W > right ? right - W : FX;
  // Two thirds of the height, rounded to the nearest pixel.
  const int lowerThird = FEditorRect.y() + (2 * h + 1) / 3;
  const int top = FY2 > lowerThird ? FY1 - H - 4 : FY2 + 4;
  return {left, top};
}

void TConfirmReplaceDialog::keyPressEvent(QKeyEvent* event) {
  const bool plain = (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0;
  if (plain)
    for (QPushButton* button : {btnReplace, btnSkip, btnCancel, btnReplaceAll})
      if (QKeySequence::mnemonic(button->text()) ==
          QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(event->key())))) {
        event->accept();
        button->click();
        return;
      }
  QDialog::keyPressEvent(event);
}

}  // namespace Norbex
