#pragma once
#include <QAbstractScrollArea>
#include <QByteArray>
#include <QFile>
#include <QPointer>
#include <QStringList>

class QTimer;
class TAfDataDispatcher;

// The terminal view: shows what the dispatcher receives (8-bit text as Latin-1, CR, LF,
// BS and TAB as a terminal moves its caret) and sends every typed key as one character.
class TAfDataTerminal : public QAbstractScrollArea {
  Q_OBJECT
 public:
  enum class TLogging { None, Append };
  static constexpr int kColumns = 80;
  static constexpr int kMaxLines = 1000;  // older lines are dropped

  explicit TAfDataTerminal(QWidget* parent = nullptr);
  ~TAfDataTerminal() override;

  void SetDispatcher(TAfDataDispatcher* dispatcher);
  void Clear();
  // Shows received bytes; the log gets them as they are.
  void WriteReceived(const QByteArray& data);

  int LineCount() const { return int(FLines.size()); }
  // The caret's line, counted from 0.
  int GetCurrentLine() const { return FRow; }
  // Trailing blanks removed; empty past the end.
  QString GetLine(int index) const;

  QString GetLogFileName() const { return FLogFileName; }
  void SetLogFileName(const QString& name) { FLogFileName = name; }
  int GetLogFlushTime() const { return FLogFlushTime; }
  void SetLogFlushTime(int ms);
  TLogging GetLogging() const { return FLogging; }
  // Append opens the log file (an error when it cannot be opened); None flushes and closes it.
  // A write that fails stops the logging with a message naming the file and the reason.
  void SetLogging(TLogging logging);
  void SetCaretBlinkTime(int ms);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  void Put(unsigned char c);
  void NewLine();
  // A failed write stops the logging, with a message box when `tell`.
  void FlushLog(bool tell);
  void UpdateScrollRange(bool follow);

  QPointer<TAfDataDispatcher> FDispatcher;
  QStringList FLines{QString()};
  int FRow = 0, FColumn = 0;
  QString FLogFileName = QStringLiteral("LOG.TXT");
  int FLogFlushTime = 0;
  TLogging FLogging = TLogging::None;
  QFile FLogFile;
  QByteArray FLogBuffer;
  QTimer* FLogTimer;
  QTimer* FCaretTimer;
  bool FCaretShown = false;
};
