#include "EditorControl.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexer.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStringDecoder>
#include <algorithm>
#include <vector>

namespace {
// The busy cursor while a replacement runs on without questions.
struct TWaitCursor {
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// A menu takes the focus for as long as it is open and gives it back.
bool IsMenu(const QWidget* widget) {
  return qobject_cast<const QMenuBar*>(widget) || qobject_cast<const QMenu*>(widget);
}

// The convention of a file's first line break; a file without one gets the platform's.
QsciScintilla::EolMode LineEndOf(const QByteArray& data) {
  const qsizetype at =
      std::find_if(data.begin(), data.end(), [](char c) { return c == '\r' || c == '\n'; }) -
      data.begin();
  if (at == data.size() || data[at] == '\n') return QsciScintilla::EolUnix;
  return at + 1 < data.size() && data[at + 1] == '\n' ? QsciScintilla::EolWindows
                                                      : QsciScintilla::EolMac;
}

// Bytes above $7F that are all UTF-8 sequences: a file of plain ASCII is no UTF-8 text, it
// takes the code page of everything else.
bool IsUtf8Text(const QByteArray& data) {
  if (std::all_of(data.begin(), data.end(), [](char c) { return uchar(c) < 0x80; })) return false;
  QStringDecoder utf8(QStringDecoder::Utf8);
  // Decoded only to learn whether the file is UTF-8: its own bytes go in, a byte order mark
  // included.
  const QString decoded = utf8.decode(data);
  return !utf8.hasError();
}

// An invisible marker on each line the user changed since the file was loaded.
constexpr int kEditedMarker = 24;
constexpr int kEditedMask = 1 << kEditedMarker;
}  // namespace

#include "RegularFile.h"
#include "SafeSave.h"
#include "SourceFileSize.h"
#include "Windows1252.h"

ECodePageLacks::ECodePageLacks(const QString& fileName, char32_t character)
    : EFileError(QStringLiteral("Cannot save file \"%1\". Windows-1252 has no character %2.")
                     .arg(fileName, CharacterCode(character))
                     .toStdString()),
      Character(character) {}

QString CharacterCode(char32_t character) {
  return QStringLiteral("U+%1").arg(uint(character), 4, 16, QLatin1Char('0')).toUpper();
}

TEditorControl::TEditorControl(QWidget* parent) : QsciScintilla(parent) {
  setUtf8(true);
  ApplyDefaultFont();
  setMarginType(0, NumberMargin);
  setMarginLineNumbers(0, true);
  setMarginWidth(1, 0);
  setAutoIndent(true);
  setTabWidth(8);
  setIndentationsUseTabs(true);
  // The caret may stand beyond the end of a line, as in the original control.
  SendScintilla(SCI_SETVIRTUALSPACEOPTIONS, SCVS_USERACCESSIBLE | SCVS_RECTANGULARSELECTION);
  SendScintilla(SCI_SETSCROLLWIDTH, 256 * 8);
  const int home = int(Qt::Key_Home), shiftHome = (Qt::SHIFT | Qt::Key_Home).toCombined(),
            altShiftHome = (Qt::ALT | Qt::SHIFT | Qt::Key_Home).toCombined();
  // These keys belong to the window (F1 is help) or would insert odd characters; the Home keys
  // are bound again below.
  for (int key :
       {(Qt::SHIFT | Qt::Key_Backspace).toCombined(), (Qt::SHIFT | Qt::Key_Return).toCombined(),
        int(Qt::Key_F1), home, shiftHome, altShiftHome}) {
    for (QsciCommand* command : standardCommands()->commands()) {
      if (command->key() == key) command->setKey(0);
      if (command->alternateKey() == key) command->setAlternateKey(0);
    }
  }
  // Home goes to column 1, not to the first non-blank character.
  const std::pair<QsciCommand::Command, int> homeKeys[] = {
      {QsciCommand::Home, home},
      {QsciCommand::HomeExtend, shiftHome},
      {QsciCommand::HomeRectExtend, altShiftHome}};
  for (const auto& [command, key] : homeKeys) standardCommands()->find(command)->setKey(key);
  connect(this, &QsciScintilla::textChanged, this, [this] {
    emit Changed();
    // Typing over a selection takes it away without a selection notice of its own.
    NoteSelection();
  });
  connect(this, &QsciScintilla::linesChanged, this, &TEditorControl::FitLineNumberMargin);
  SendScintilla(SCI_MARKERDEFINE, kEditedMarker, SC_MARK_EMPTY);
  connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
          [this](int position, int type, const char*, int length, int, int, int, int, int, int) {
            NoteEdit(position, type, length);
          });
  connect(this, &QsciScintilla::selectionChanged, this, [this] {
    FHadSelection = SelAvail();
    emit StatusChanged(scSelection);
  });
  connect(this, &QsciScintilla::modificationChanged, this,
          [this] { emit StatusChanged(scModified); });
  connect(this, &QsciScintilla::cursorPositionChanged, this, [this] {
    emit StatusChanged(scCaretX | scCaretY);
    NoteSelection();
  });
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // The focus lent to a menu came back, or went on from the menu to somewhere else.
    if (!FFocusLent || now == this || !now || IsMenu(now)) return;
    LeaveFocus();
  });
}

bool TEditorControl::SelAvail() const {
  return const_cast<TEditorControl*>(this)->SendScintilla(SCI_GETSELECTIONEMPTY) == 0;
}

void TEditorControl::NoteSelection() {
  if (SelAvail() == FHadSelection) return;
  FHadSelection = !FHadSelection;
  emit StatusChanged(scSelection);
}

void TEditorControl::FitLineNumberMargin() {
  int digits = 1;
  for (int n = lines(); n >= 10; n /= 10) ++digits;
  digits = std::max(3, digits);
  if (digits == FMarginDigits) return;
  FMarginDigits = digits;
  // One digit more than needed gives the numbers room from the text.
  setMarginWidth(0, QString(digits + 1, QLatin1Char('0')));
}

void TEditorControl::ApplyDefaultFont() {
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::Monospace);
  // Scintilla sizes fonts by points: 13 and 11 pixels at 96 dpi.
  font.setPointSize(10);
  setFont(font);
  ApplyGutterFont();
}

QFont TEditorControl::GutterFont() const {
  QFont gutter(font());
  gutter.setPointSize(8);
  return gutter;
}

void TEditorControl::ApplyGutterFont() {
  setMarginsFont(GutterFont());
  // The margin's width depends on its font.
  FMarginDigits = 0;
  FitLineNumberMargin();
}

QByteArray TEditorControl::DocumentBytes() const {
  auto* self = const_cast<TEditorControl*>(this);
  const long length = self->SendScintilla(SCI_GETLENGTH);
  return QByteArray(static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER)),
                    length);
}

void TEditorControl::NoteEdit(int position, int type, int length) {
  if (FLoading || !(type & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT))) return;
  const long first = SendScintilla(SCI_LINEFROMPOSITION, position);
  const long last =
      type & SC_MOD_INSERTTEXT ? SendScintilla(SCI_LINEFROMPOSITION, position + length) : first;
  for (long line = first; line <= last; ++line)
    if (!(SendScintilla(SCI_MARKERGET, line) & kEditedMask))
      SendScintilla(SCI_MARKERADD, line, kEditedMarker);
}

QByteArray TEditorControl::SavedBytes() const {
  const QByteArray all = DocumentBytes();
  if (!FTrimTrailingSpaces) return all;
  auto* self = const_cast<TEditorControl*>(this);
  QByteArray saved;
  saved.reserve(all.size());
  long copied = 0;
  for (long line = self->SendScintilla(SCI_MARKERNEXT, 0, kEditedMask); line >= 0;
       line = self->SendScintilla(SCI_MARKERNEXT, line + 1, kEditedMask)) {
    const long begin = self->SendScintilla(SCI_POSITIONFROMLINE, line);
    const long end = self->SendScintilla(SCI_GETLINEENDPOSITION, line);
    qsizetype keep = end;
    while (keep > begin && (all.at(keep - 1) == ' ' || all.at(keep - 1) == '\t')) --keep;
    saved.append(all.constData() + copied, keep - copied);
    copied = end;
  }
  saved.append(all.constData() + copied, all.size() - copied);
  return saved;
}

QStringList TEditorControl::Lines() const {
  ++FWholeTextPasses;
  QString all = QString::fromUtf8(DocumentBytes());
  if (all.isEmpty()) return {};
  if (all.endsWith('\n')) all.chop(1);
  if (all.endsWith('\r')) all.chop(1);
  QStringList lines = all.split('\n');
  for (QString& line : lines)
    if (line.endsWith('\r')) line.chop(1);
  return lines;
}

int TEditorControl::LineCount() const { return static_cast<int>(Lines().size()); }

bool TEditorControl::AllLinesEmpty() const {
  auto* self = const_cast<TEditorControl*>(this);
  ++FWholeTextPasses;
  const long count = self->SendScintilla(SCI_GETLINECOUNT);
  for (long line = 0; line < count; ++line)
    if (self->SendScintilla(SCI_POSITIONFROMLINE, line) !=
        self->SendScintilla(SCI_GETLINEENDPOSITION, line))
      return false;
  return true;
}

void TEditorControl::ClearLines() {
  clear();
  FEncoding = TFileEncoding::Windows1252;
  ForgetGoalColumn();
  SendScintilla(SCI_MARKERDELETEALL, kEditedMarker);
  SendScintilla(SCI_EMPTYUNDOBUFFER);
  setModified(false);
  emit StatusChanged(scAll);
}

void TEditorControl::LoadFromFile(const QString& fileName) {
  // A FIFO or a device given as a source must not hang the editor.
  std::string bytes;
  const TFileResult read =
      ReadRegularFile(QFile::encodeName(fileName).toStdString(), bytes, MaxSourceFileSize);
  if (!read.IsOk())
    throw EFileError("Cannot open file \"" + fileName.toStdString() + "\". " +
                     EnglishFileReason(read) + ".");
  const QByteArray data = QByteArray::fromStdString(bytes);
  FEncoding = IsUtf8Text(data) ? TFileEncoding::Utf8 : TFileEncoding::Windows1252;
  const QByteArray text =
      FEncoding == TFileEncoding::Windows1252 ? Windows1252::ToUtf8(data) : data;
  setEolMode(LineEndOf(data));
  const bool readOnly = isReadOnly();
  if (readOnly) setReadOnly(false);
  FLoading = true;
  // The text goes in with its length: a NUL byte must not end it.
  SendScintilla(SCI_CLEARALL);
  SendScintilla(SCI_APPENDTEXT, text.size(), text.constData());
  FLoading = false;
  SendScintilla(SCI_MARKERDELETEALL, kEditedMarker);
  ForgetGoalColumn();
  if (readOnly) setReadOnly(true);
  SendScintilla(SCI_EMPTYUNDOBUFFER);
  setModified(false);
  emit StatusChanged(scAll);
}

void TEditorControl::SaveToFile(const QString& fileName, TFileEncoding encoding) {
  ++FWholeTextPasses;
  QByteArray text = SavedBytes();
  // The last line ends with its line break like every other, as assemblers expect.
  if (!text.isEmpty() && !text.endsWith('\n') && !text.endsWith('\r'))
    text += eolMode() == EolWindows ? "\r\n" : eolMode() == EolMac ? "\r" : "\n";
  QByteArray data;
  if (encoding == TFileEncoding::Utf8) {
    data = std::move(text);
  } else if (char32_t missing = 0; !Windows1252::FromUtf8(text, data, missing)) {
    throw ECodePageLacks(fileName, missing);
  }
  // A file that is there is written, not created, whatever became of it.
  const bool exists = QFileInfo::exists(fileName);
  TFileResult failure;
  if (!SaveFileSafely(fileName, data, &failure))
    throw EFileError(((exists ? "Cannot write file \"" : "Cannot create file \"") + fileName +
                      "\". " + EnglishReason(failure) + ".")
                         .toStdString());
  FEncoding = encoding;
}

void TEditorControl::ForgetGoalColumn() {
  // Up and Down keep to the column remembered from the old text unless told otherwise.
  SendScintilla(SCI_GOTOPOS, 0);
  SendScintilla(SCI_CHOOSECARETX);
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
  // Scintilla answers for the document alone; the clipboard must hold text as well.
  if (const_cast<TEditorControl*>(this)->SendScintilla(SCI_CANPASTE) == 0) return false;
  const QMimeData* data = QApplication::clipboard()->mimeData();
  return data && data->hasText() && !data->text().isEmpty();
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
  // Without a highlighter the control falls back to its plain default font; with one the
  // margin took the highlighter's font.
  if (!highlighter)
    ApplyDefaultFont();
  else
    ApplyGutterFont();
}

int TEditorControl::SearchReplace(const QString& search, const QString& replace,
                                  TSearchOptions options) {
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
  if ((options & ssoSelectedOnly) && SelAvail()) {
    scopeStart = SendScintilla(SCI_GETSELECTIONSTART);
    scopeEnd = SendScintilla(SCI_GETSELECTIONEND);
  } else if (!(options & ssoEntireScope)) {
    // A search goes on past the selected occurrence, whichever end of it the caret is at, so
    // that Find Next and Find Previous never find the same one again; a replace run starts at
    // the caret.
    const bool pastSelection = !(options & ssoReplace);
    if (backwards)
      scopeEnd = SendScintilla(pastSelection ? SCI_GETSELECTIONSTART : SCI_GETCURRENTPOS);
    else
      scopeStart = SendScintilla(pastSelection ? SCI_GETSELECTIONEND : SCI_GETCURRENTPOS);
  }
  const bool replacing = options & ssoReplace;
  bool all = options & ssoReplaceAll;
  bool prompt = replacing && (options & ssoPrompt) && OnReplaceText;
  int found = 0;
  long pos = backwards ? scopeEnd : scopeStart;
  // The occurrence last found or its replacement, selected when the run ends. Only a
  // question needs each occurrence selected on its way.
  long selAnchor = -1, selCaret = -1;
  auto select = [&](long begin, long end) {
    selAnchor = backwards ? end : begin;
    selCaret = backwards ? begin : end;
  };
  if (replacing) beginUndoAction();
  for (;;) {
    if (replacing && all && !prompt) {
      found += ReplaceRest(needle, replacement, pos, backwards ? scopeStart : scopeEnd, backwards,
                           selAnchor, selCaret);
      break;
    }
    SendScintilla(SCI_SETTARGETRANGE, pos, backwards ? scopeStart : scopeEnd);
    const long at = SendScintilla(SCI_SEARCHINTARGET, needle.size(), needle.constData());
    if (at < 0) break;
    const long end = SendScintilla(SCI_GETTARGETEND);
    ++found;
    select(at, end);
    if (!replacing) break;
    TReplaceAction action = TReplaceAction::raReplace;
    if (prompt) {
      SendScintilla(SCI_SETSEL, selAnchor, selCaret);
      const QPoint where = CaretOf(at);
      action = OnReplaceText(search, replace, where.y(), where.x());
    }
    if (action == TReplaceAction::raCancel) break;
    if (action == TReplaceAction::raReplaceAll) {
      prompt = false;
      all = true;
    }
    if (action == TReplaceAction::raSkip) {
      pos = backwards ? at : end;
      continue;
    }
    SendScintilla(SCI_SETTARGETRANGE, at, end);
    SendScintilla(SCI_REPLACETARGET, replacement.size(), replacement.constData());
    const long delta = replacement.size() - (end - at);
    scopeEnd += delta;
    pos = backwards ? at : end + delta;
    select(at, at + replacement.size());
    if (!all) break;
  }
  if (replacing) endUndoAction();
  if (selAnchor >= 0) SendScintilla(SCI_SETSEL, selAnchor, selCaret);
  return found;
}

int TEditorControl::ReplaceRest(const QByteArray& needle, const QByteArray& replacement, long pos,
                                long limit, bool backwards, long& selAnchor, long& selCaret) {
  TWaitCursor busy;
  // Every change costs Scintilla and QScintilla work in proportion to the text, so the
  // occurrences are found first and replaced in one change of the span they cover.
  std::vector<std::pair<long, long>> hits;
  for (;;) {
    SendScintilla(SCI_SETTARGETRANGE, pos, limit);
    const long at = SendScintilla(SCI_SEARCHINTARGET, needle.size(), needle.constData());
    if (at < 0) break;
    const long end = SendScintilla(SCI_GETTARGETEND);
    hits.emplace_back(at, end);
    pos = backwards ? at : end;
  }
  if (hits.empty()) return 0;
  if (backwards) std::reverse(hits.begin(), hits.end());
  const long from = hits.front().first, to = hits.back().second;
  const char* original =
      reinterpret_cast<const char*>(SendScintilla(SCI_GETRANGEPOINTER, from, to - from));
  QByteArray text;
  text.reserve(to - from +
               qsizetype(hits.size()) * std::max<qsizetype>(0, replacement.size() - needle.size()));
  long copied = from;
  for (const auto& [at, end] : hits) {
    text.append(original + (copied - from), at - copied);
    text.append(replacement);
    copied = end;
  }
  SendScintilla(SCI_SETTARGETRANGE, from, to);
  SendScintilla(SCI_REPLACETARGET, text.size(), text.constData());
  // The run ends on the replacement it made last: the lowest one going backward.
  const long last = backwards ? from : from + text.size() - replacement.size();
  selAnchor = backwards ? last + replacement.size() : last;
  selCaret = backwards ? last : last + replacement.size();
  return int(hits.size());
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
  FFocusLent = false;
  emit Entered();
}

void TEditorControl::focusOutEvent(QFocusEvent* event) {
  QsciScintilla::focusOutEvent(event);
  // A menu, opened by mouse or from the keyboard, only borrows the focus; only a real move
  // to another control leaves the editor.
  if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::MenuBarFocusReason) {
    FFocusLent = true;
    return;
  }
  LeaveFocus();
}

void TEditorControl::LeaveFocus() {
  FFocusLent = false;
  emit Exited();
}

void TEditorControl::keyPressEvent(QKeyEvent* event) {
  // Alt with a letter that no menu takes is no typing: the letter stays out of the text.
  const Qt::KeyboardModifiers mods = event->modifiers();
  if ((mods & Qt::AltModifier) && !(mods & Qt::ControlModifier) && !event->text().isEmpty() &&
      event->text().at(0).isPrint()) {
    event->ignore();
    return;
  }
  const bool toggles = event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier;
  // The indent comes after the line break as an edit of its own: one undo takes both.
  const bool lineBreak = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (lineBreak) beginUndoAction();
  QsciScintilla::keyPressEvent(event);
  if (lineBreak) endUndoAction();
  if (toggles) emit StatusChanged(scInsertMode);
}
