#include "dlgConfirmReplace.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

namespace Norbex {

TConfirmReplaceDialog* ConfirmReplaceDialog = nullptr;

TConfirmReplaceDialog::TConfirmReplaceDialog(QWidget* owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("Confirm replace"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  lblConfirmation = new QLabel;
  lblConfirmation->setWordWrap(true);
  Image1 = new QLabel;
  const int icon = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(icon, icon));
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
  for (QPushButton* button : {btnReplace, btnSkip, btnCancel, btnReplaceAll}) buttons->addWidget(button);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(buttons);
  resize(328, 98);

  const std::pair<QPushButton*, int> results[] = {
      {btnReplace, mrYes}, {btnSkip, mrNo}, {btnCancel, mrCancel}, {btnReplaceAll, mrYesToAll}};
  for (const auto& [button, result] : results)
    connect(button, &QPushButton::clicked, this, [this, result = result] { done(result); });
}

TConfirmReplaceDialog::~TConfirmReplaceDialog() {
  if (ConfirmReplaceDialog == this) ConfirmReplaceDialog = nullptr;
}

void TConfirmReplaceDialog::PrepareShow(const QRect& editorRect, int X, int Y1, int Y2, const QString& searchText) {
  lblConfirmation->setText(QStringLiteral("Replace this occurence of \"%1\"?").arg(searchText));
  const QSize outer = frameGeometry().size();
  const int W = outer.width(), H = outer.height();
  const int w = editorRect.width(), h = editorRect.height();
  const int right = editorRect.x() + w;  // the first pixel beyond the rectangle
  int left;
  if (w <= W)
    left = editorRect.x() - (W - w) / 2;
  else
    left = X + W > right ? right - W : X;
  // Two thirds of the height, rounded to the nearest pixel.
  const int lowerThird = editorRect.y() + (2 * h + 1) / 3;
  const int top = Y2 > lowerThird ? Y1 - H - 4 : Y2 + 4;
  move(left, top);
}

}  // namespace Norbex
