#include "MessageMemoView.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

TMessageMemoView::TMessageMemoView(TComponent* owner, QPlainTextEdit* edit)
    : TMessageMemo(owner), FEdit(edit) {
  // Every append and every dropped first line would stay on the undo stack for ever.
  FEdit->setUndoRedoEnabled(false);
  FLineCount = FEdit->document()->isEmpty() ? 0 : FEdit->document()->blockCount();
}

void TMessageMemoView::DeleteLine(int index) {
  if (index < 0 || index >= FLineCount) return;
  QTextDocument* doc = FEdit->document();
  if (FLineCount == 1) {
    doc->clear();
  } else {
    QTextCursor cursor(doc->findBlockByNumber(index));
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    // Take the line end with it: the following one for line 0, the preceding one otherwise.
    if (index + 1 < FLineCount)
      cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    else {
      cursor.movePosition(QTextCursor::StartOfBlock);
      cursor.movePosition(QTextCursor::PreviousCharacter);
      cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    }
    cursor.removeSelectedText();
  }
  --FLineCount;
}

void TMessageMemoView::Append(const QString& line) {
  if (FLineCount == 0)
    FEdit->setPlainText(line);
  else
    FEdit->appendPlainText(line);
  ++FLineCount;
  FEdit->verticalScrollBar()->setValue(FEdit->verticalScrollBar()->maximum());
}

void TMessageMemoView::Clear() {
  FEdit->clear();
  FLineCount = 0;
}

QString TMessageMemoView::GetLine(int index) const {
  if (index < 0 || index >= FLineCount) return {};
  return FEdit->document()->findBlockByNumber(index).text();
}
