#include "EditorControl.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexer.h>

#include <QFile>
#include <QFocusEvent>
#include <QSaveFile>
#include <QStringDecoder>

TEditorControl::TEditorControl(QWidget* parent) : QsciScintilla(parent) {
  setUtf8(true);
  ApplyDefaultFont();
  setMarginType(0, NumberMargin);
  setMarginLineNumbers(0, true);
  setMarginWidth(0, QStringLiteral("0000"));
  setMarginWidth(1, 0);
  setAutoIndent(true);
  setTabWidth(8);
  setIndentationsUseTabs(true);
  // The caret may stand beyond the end of a line, as in the original control.
  SendScintilla(SCI_SETVIRTUALSPACEOPTIONS, SCVS_USERACCESSIBLE | SCVS_RECTANGULARSELECTION);
  SendScintilla(SCI_SETSCROLLWIDTH, 256 * 8);
  // These keys belong to the window (F1 is help) or would insert odd characters.
  for (int key : {(Qt::SHIFT | Qt::Key_Backspace).toCombined(), (Qt::SHIFT | Qt::Key_Return).toCombined(), int(Qt::Key_F1)}) {
    for (QsciCommand* command : standardCommands()->commands()) {
      if (command->key() == key) command->setKey(0);
      if (command->alternateKey() == key) command->setAlternateKey(0);
    }
  }
  connect(this, &QsciScintilla::textChanged, this, &TEditorControl::Changed);
  connect(this, &QsciScintilla::selectionChanged, this, [this] { emit StatusChanged(scSelection); });
  connect(this, &QsciScintilla::modificationChanged, this, [this] { emit StatusChanged(scModified); });
  connect(this, &QsciScintilla::cursorPositionChanged, this,
          [this] { emit StatusChanged(scCaretX | scCaretY); });
}

void TEditorControl::ApplyDefaultFont() {
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::Monospace);
  // Scintilla sizes fonts by points: 13 and 11 pixels at 96 dpi.
  font.setPointSize(10);
  setFont(font);
  QFont gutter(font);
  gutter.setPointSize(8);
  setMarginsFont(gutter);
}

QStringList TEditorControl::Lines() const {
  QString all = text();
  if (all.isEmpty()) return {};
  if (all.endsWith('\n')) all.chop(1);
  if (all.endsWith('\r')) all.chop(1);
  QStringList lines = all.split('\n');
  for (QString& line : lines)
    if (line.endsWith('\r')) line.chop(1);
  return lines;
}

int TEditorControl::LineCount() const { return static_cast<int>(Lines().size()); }

void TEditorControl::ClearLines() {
  clear();
  SendScintilla(SCI_EMPTYUNDOBUFFER);
  setModified(false);
  emit StatusChanged(scAll);
}

void TEditorControl::LoadFromFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EFileError(("Cannot open file \"" + fileName + "\". " + file.errorString()).toStdString());
  const QByteArray data = file.readAll();
  if (file.error() != QFileDevice::NoError)
    throw EFileError(("Cannot read file \"" + fileName + "\". " + file.errorString()).toStdString());
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString content = utf8.decode(data);
  FLatin1 = utf8.hasError();
  if (FLatin1) content = QString::fromLatin1(data);
  const int firstBreak = content.indexOf('\n');
  setEolMode(firstBreak > 0 && content[firstBreak - 1] == '\r' ? EolWindows : EolUnix);
  setText(content);
  SendScintilla(SCI_EMPTYUNDOBUFFER);
  setModified(false);
  emit StatusChanged(scAll);
}

void TEditorControl::SaveToFile(const QString& fileName) {
  const QString content = text();
  const QByteArray data = FLatin1 ? content.toLatin1() : content.toUtf8();
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
    throw EFileError(("Cannot create file \"" + fileName + "\". " + file.errorString()).toStdString());
}

void TEditorControl::SetReadOnly(bool value) {
  setReadOnly(value);
  emit StatusChanged(scReadOnly);
}

void TEditorControl::SetInsertMode(bool value) {
  setOverwriteMode(!value);
  emit StatusChanged(scInsertMode);
}

long TEditorControl::PositionOf(QPoint caret) const {
  return const_cast<TEditorControl*>(this)->positionFromLineIndex(caret.y() - 1, caret.x() - 1);
}

QPoint TEditorControl::CaretOf(long position) const {
  int line = 0, index = 0;
  lineIndexFromPosition(static_cast<int>(position), &line, &index);
  return {index + 1, line + 1};
}

QPoint TEditorControl::CaretXY() const {
  int line = 0, index = 0;
  getCursorPosition(&line, &index);
  return {index + 1, line + 1};
}

void TEditorControl::SetCaretXY(QPoint caret) { setCursorPosition(caret.y() - 1, caret.x() - 1); }

QPoint TEditorControl::BlockBegin() const {
  auto* self = const_cast<TEditorControl*>(this);
  return CaretOf(self->SendScintilla(SCI_GETSELECTIONSTART));
}

QPoint TEditorControl::BlockEnd() const {
  auto* self = const_cast<TEditorControl*>(this);
  return CaretOf(self->SendScintilla(SCI_GETSELECTIONEND));
}

void TEditorControl::SetBlock(QPoint begin, QPoint end) {
  setSelection(begin.y() - 1, begin.x() - 1, end.y() - 1, end.x() - 1);
}

bool TEditorControl::CanPaste() const {
  return const_cast<TEditorControl*>(this)->SendScintilla(SCI_CANPASTE) != 0;
}

void TEditorControl::SetHighlighter(QsciLexer* highlighter) {
  if (highlighter == lexer()) return;
  if (highlighter) {
    // A highlighter chooses colours and styles; the face and size stay the editor's.
    const QFont editorFont = font();
    for (int style = 0; style < 128; ++style) {
      if (highlighter->description(style).isEmpty()) continue;
      QFont styled = highlighter->font(style);
      styled.setFamily(editorFont.family());
      styled.setStyleHint(QFont::Monospace);
      styled.setPointSize(editorFont.pointSize());
      highlighter->setFont(styled, style);
    }
  }
  setLexer(highlighter);
  // Without a highlighter the control falls back to its plain default font.
  if (!highlighter) ApplyDefaultFont();
}

int TEditorControl::SearchReplace(const QString& search, const QString& replace, TSearchOptions options) {
  if (search.isEmpty()) return 0;
  const QByteArray needle = search.toUtf8();
  const QByteArray replacement = replace.toUtf8();
  int flags = 0;
  if (options & ssoMatchCase) flags |= SCFIND_MATCHCASE;
  if (options & ssoWholeWord) flags |= SCFIND_WHOLEWORD;
  SendScintilla(SCI_SETSEARCHFLAGS, flags);
  const bool backwards = options & ssoBackwards;
  const long length = SendScintilla(SCI_GETLENGTH);
  long scopeStart = 0, scopeEnd = length;
  if ((options & ssoSelectedOnly) && hasSelectedText()) {
    scopeStart = SendScintilla(SCI_GETSELECTIONSTART);
    scopeEnd = SendScintilla(SCI_GETSELECTIONEND);
  } else if (!(options & ssoEntireScope)) {
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    (backwards ? scopeEnd : scopeStart) = caret;
  }
  const bool replacing = options & ssoReplace;
  bool prompt = replacing && (options & ssoPrompt) && OnReplaceText;
  int found = 0;
  long pos = backwards ? scopeEnd : scopeStart;
  if (replacing) beginUndoAction();
  for (;;) {
    if (backwards)
      SendScintilla(SCI_SETTARGETRANGE, pos, scopeStart);
    else
      SendScintilla(SCI_SETTARGETRANGE, pos, scopeEnd);
    const long at = SendScintilla(SCI_SEARCHINTARGET, needle.size(), needle.constData());
    if (at < 0) break;
    const long end = SendScintilla(SCI_GETTARGETEND);
    ++found;
    SendScintilla(SCI_SETSEL, backwards ? end : at, backwards ? at : end);
    if (!replacing) break;
    TReplaceAction action = TReplaceAction::raReplace;
    if (prompt) {
      const QPoint where = CaretOf(at);
      action = OnReplaceText(search, replace, where.y(), where.x());
    }
    if (action == TReplaceAction::raCancel) break;
    if (action == TReplaceAction::raReplaceAll) prompt = false;
    if (action == TReplaceAction::raSkip) {
      pos = backwards ? at : end;
      continue;
    }
    SendScintilla(SCI_SETTARGETRANGE, at, end);
    SendScintilla(SCI_REPLACETARGET, replacement.size(), replacement.constData());
    const long delta = replacement.size() - (end - at);
    if (!backwards) {
      scopeEnd += delta;
      pos = end + delta;
    } else {
      pos = at;
      scopeEnd += delta;
    }
    SendScintilla(SCI_SETSEL, backwards ? at : at + replacement.size(), backwards ? at + replacement.size() : at);
    if (!(options & ssoReplaceAll) && action != TReplaceAction::raReplaceAll) break;
  }
  if (replacing) endUndoAction();
  return found;
}

QPoint TEditorControl::RowColumnToPixels(QPoint caret) const {
  auto* self = const_cast<TEditorControl*>(this);
  const long pos = PositionOf(caret);
  return {static_cast<int>(self->SendScintilla(SCI_POINTXFROMPOSITION, 0, pos)),
          static_cast<int>(self->SendScintilla(SCI_POINTYFROMPOSITION, 0, pos))};
}

int TEditorControl::LineHeight() const {
  return static_cast<int>(const_cast<TEditorControl*>(this)->SendScintilla(SCI_TEXTHEIGHT, 0));
}

void TEditorControl::focusInEvent(QFocusEvent* event) {
  QsciScintilla::focusInEvent(event);
  emit Entered();
}

void TEditorControl::focusOutEvent(QFocusEvent* event) {
  QsciScintilla::focusOutEvent(event);
  // Opening a menu keeps the control the window's focus; only a real move leaves it.
  if (event->reason() != Qt::PopupFocusReason) emit Exited();
}

void TEditorControl::keyPressEvent(QKeyEvent* event) {
  const bool toggles = event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier;
  QsciScintilla::keyPressEvent(event);
  if (toggles) emit StatusChanged(scInsertMode);
}
