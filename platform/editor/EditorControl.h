#pragma once
#include <Qsci/qsciscintilla.h>

#include <QPoint>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <stdexcept>

// What changed in the editor's state, as its status-change notification reports it.
enum TStatusChange : unsigned {
  scAll = 1u << 0,
  scCaretX = 1u << 1,
  scCaretY = 1u << 2,
  scInsertMode = 1u << 3,
  scModified = 1u << 4,
  scSelection = 1u << 5,
  scReadOnly = 1u << 6,
};
using TStatusChanges = unsigned;

// Options of one search-and-replace call.
enum TSearchOption : unsigned {
  ssoMatchCase = 1u << 0,
  ssoWholeWord = 1u << 1,
  ssoBackwards = 1u << 2,
  ssoEntireScope = 1u << 3,
  ssoSelectedOnly = 1u << 4,
  ssoReplace = 1u << 5,
  ssoReplaceAll = 1u << 6,
  ssoPrompt = 1u << 7,
};
using TSearchOptions = unsigned;

// The answer to a replacement prompt.
enum class TReplaceAction { raCancel, raSkip, raReplace, raReplaceAll };

// A file could not be read or written.
class EFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The text holds a character that the file's code page lacks; nothing was written.
class ECodePageLacks : public EFileError {
 public:
  ECodePageLacks(const QString& fileName, char32_t character);
  char32_t Character;
};

// "U+20AC": a character's code as people look it up.
QString CharacterCode(char32_t character);

// How a file's characters are stored. Sources are Windows-1252, which the board's terminal and
// the lab's Windows editors speak; only a file read as UTF-8 (one that holds UTF-8 sequences)
// stays UTF-8.
enum class TFileEncoding { Utf8, Windows1252 };

// The source editor control: Scintilla with the behaviour the IDE relies on of its
// original control. Caret and block positions are (column, line), both from 1.
class TEditorControl : public QsciScintilla {
  Q_OBJECT
 public:
  explicit TEditorControl(QWidget* parent = nullptr);

  QStringList Lines() const;
  int LineCount() const;
  // True when every line is empty (also for no text); stops at the first character.
  bool AllLinesEmpty() const;
  void ClearLines();
  // Keeps every byte of the file, NUL bytes too, and its encoding and line ends (CR LF, CR or
  // LF) for the next save.
  // Only a regular file of at most MaxSourceFileSize bytes is read.
  void LoadFromFile(const QString& fileName);
  // Writes the text, its last line ended like the others (the loaded file's convention), to
  // a temporary file beside the target, then renames it. A character that the encoding lacks
  // is never replaced: ECodePageLacks, and nothing is written. Saved in another encoding, the
  // text keeps that one from then on.
  void SaveToFile(const QString& fileName) { SaveToFile(fileName, FEncoding); }
  void SaveToFile(const QString& fileName, TFileEncoding encoding);
  TFileEncoding GetFileEncoding() const { return FEncoding; }
  // Blanks (spaces, tabs) at the end of a line that was edited are not saved; the lines as
  // loaded are saved as they came.
  bool GetTrimTrailingSpaces() const { return FTrimTrailingSpaces; }
  void SetTrimTrailingSpaces(bool value) { FTrimTrailingSpaces = value; }

  bool GetModified() const { return isModified(); }
  void SetModified(bool value) { setModified(value); }
  bool GetReadOnly() const { return isReadOnly(); }
  void SetReadOnly(bool value);
  bool GetInsertMode() const { return !overwriteMode(); }
  void SetInsertMode(bool value);
  QPoint CaretXY() const;
  void SetCaretXY(QPoint caret);
  // Asks Scintilla itself: the flag QScintilla keeps misses a selection typed over.
  bool SelAvail() const;
  QPoint BlockBegin() const;
  QPoint BlockEnd() const;
  void SetBlock(QPoint begin, QPoint end);

  void CopyToClipboard() { copy(); }
  void CutToClipboard() { cut(); }
  void PasteFromClipboard() { paste(); }
  void Undo() { undo(); }
  void Redo() { redo(); }
  void SelectAll() { selectAll(true); }
  void SetSelText(const QString& text) { replaceSelectedText(text); }
  bool CanUndo() const { return isUndoAvailable(); }
  bool CanRedo() const { return isRedoAvailable(); }
  bool CanPaste() const;

  QsciLexer* Highlighter() const { return lexer(); }
  void SetHighlighter(QsciLexer* highlighter);

  // Finds (and with ssoReplace replaces) `search`; answers the number of occurrences found.
  int SearchReplace(const QString& search, const QString& replace, TSearchOptions options);
  QPoint RowColumnToPixels(QPoint caret) const;
  int LineHeight() const;
  // Asked for each occurrence while ssoPrompt is set: search text, replacement, line, column.
  std::function<TReplaceAction(const QString&, const QString&, int, int)> OnReplaceText;
  // How often the whole text was walked or copied (lines, emptiness, saving): work that must
  // never be done once per edit.
  long WholeTextPasses() const { return FWholeTextPasses; }

 signals:
  void Entered();
  void Exited();
  void Changed();
  void StatusChanged(TStatusChanges changes);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The document's bytes (UTF-8) with their length: NUL bytes stay in.
  QByteArray DocumentBytes() const;
  QByteArray SavedBytes() const;
  void NoteEdit(int position, int type, int length);
  // A new text starts at 1:1 with no column remembered from the old one.
  void ForgetGoalColumn();
  long PositionOf(QPoint caret) const;
  QPoint CaretOf(long position) const;
  // Replaces every further occurrence from `pos` to `limit` without asking; answers how
  // many, and leaves the selection to set for the last one.
  int ReplaceRest(const QByteArray& needle, const QByteArray& replacement, long pos, long limit,
                  bool backwards, long& selAnchor, long& selCaret);
  void ApplyDefaultFont();
  QFont GutterFont() const;
  void ApplyGutterFont();
  // The line-number margin fits the largest line number, with room for three digits at least.
  void FitLineNumberMargin();
  // Reports a selection that appeared or went, whatever made it do so.
  void NoteSelection();
  void LeaveFocus();

  TFileEncoding FEncoding = TFileEncoding::Windows1252;
  bool FTrimTrailingSpaces = false;
  // A file is being loaded: its lines are no edits.
  bool FLoading = false;
  int FMarginDigits = 0;
  bool FHadSelection = false;
  // The focus went to a menu (by mouse, Alt or F10), which gives it back.
  bool FFocusLent = false;
  mutable long FWholeTextPasses = 0;
};
