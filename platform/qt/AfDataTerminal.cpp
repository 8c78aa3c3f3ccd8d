#include "AfDataTerminal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "AfDataDispatcher.h"
#include "ErrorHandler.h"
#include "SystemDialogs.h"

namespace {
// The log is a regular file, an existing one or a new one. It is opened without blocking, so
// that a FIFO or a device in its place is refused at once instead of freezing the window
// until a reader comes. A descriptor, or -1 with `why` set.
int OpenLogFile(const QString& name, QString& why) {
  const QByteArray path = QFile::encodeName(name);
  const int fd = ::open(path.constData(),
                        O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  struct stat info {};
  if (fd < 0) {
    const int error = errno;
    // A FIFO without a reader answers ENXIO.
    why = ::stat(path.constData(), &info) == 0 && !S_ISREG(info.st_mode)
              ? QStringLiteral("It is not a regular file.")
              : QString::fromLocal8Bit(std::strerror(error));
    return -1;
  }
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    why = QStringLiteral("It is not a regular file.");
    return -1;
  }
  return fd;
}
}  // namespace

TAfDataTerminal::TAfDataTerminal(QWidget* parent) : QAbstractScrollArea(parent) {
  QFont font(QStringLiteral("Courier"));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPixelSize(13);
  setFont(font);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setAutoFillBackground(true);
  viewport()->setBackgroundRole(QPalette::Base);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FLogTimer = new QTimer(this);
  connect(FLogTimer, &QTimer::timeout, this, [this] { FlushLog(true); });
  FCaretTimer = new QTimer(this);
  FCaretTimer->setInterval(530);
  connect(FCaretTimer, &QTimer::timeout, this, [this] {
    FCaretShown = !FCaretShown;
    viewport()->update();
  });
  UpdateScrollRange(false);
}

// No message box from a window that is going; its owner stops the logging first.
TAfDataTerminal::~TAfDataTerminal() { FlushLog(false); }

void TAfDataTerminal::SetDispatcher(TAfDataDispatcher* dispatcher) {
  if (FDispatcher) disconnect(FDispatcher, nullptr, this, nullptr);
  FDispatcher = dispatcher;
  if (!dispatcher) return;
  connect(dispatcher, &TAfDataDispatcher::DataReceived, this, &TAfDataTerminal::WriteReceived);
  connect(dispatcher, &TAfDataDispatcher::ClearRequested, this, &TAfDataTerminal::Clear);
}

void TAfDataTerminal::Clear() {
  FLines = QStringList{QString()};
  FRow = FColumn = 0;
  UpdateScrollRange(true);
  viewport()->update();
}

QString TAfDataTerminal::GetLine(int index) const {
  if (index < 0 || index >= FLines.size()) return {};
  QString line = FLines[index];
  while (line.endsWith(' ')) line.chop(1);
  return line;
}

void TAfDataTerminal::WriteReceived(const QByteArray& data) {
  for (const char c : data) Put(static_cast<unsigned char>(c));
  if (FLogging == TLogging::Append) FLogBuffer += data;
  UpdateScrollRange(true);
  viewport()->update();
}

void TAfDataTerminal::Put(unsigned char c) {
  switch (c) {
    case '\r': FColumn = 0; return;
    case '\n': NewLine(); return;
    case '\b':
      if (FColumn > 0) --FColumn;
      return;
    case '\t': FColumn = std::min(kColumns - 1, (FColumn / 8 + 1) * 8); return;
    default: break;
  }
  if (c < 0x20 || c == 0x7F) return;  // other control characters move nothing
  if (FColumn >= kColumns) {
    NewLine();
    FColumn = 0;
  }
  QString& line = FLines[FRow];
  if (line.size() <= FColumn) line.append(QString(FColumn - line.size() + 1, ' '));
  line[FColumn] = QChar(c);  // Latin-1: the byte is the code point
  ++FColumn;
}

void TAfDataTerminal::NewLine() {
  ++FRow;
  if (FRow == FLines.size()) FLines.append(QString());
  if (FLines.size() > kMaxLines) {
    FLines.removeFirst();
    --FRow;
  }
}

void TAfDataTerminal::SetLogFlushTime(int ms) {
  FLogFlushTime = ms;
  if (ms > 0)
    FLogTimer->setInterval(ms);
  else
    FLogTimer->stop();
  if (ms > 0 && FLogging == TLogging::Append) FLogTimer->start();
}

void TAfDataTerminal::SetLogging(TLogging logging) {
  if (logging == FLogging) return;
  if (logging == TLogging::None) {
    FlushLog(true);
    FLogTimer->stop();
    FLogFile.close();
    FLogging = logging;
    return;
  }
  QString why;
  const int fd = OpenLogFile(FLogFileName, why);
  // Unbuffered: what write() accepts is in the file.
  if (fd < 0 || !FLogFile.open(fd, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered,
                               QFileDevice::AutoCloseHandle)) {
    if (fd >= 0) {
      why = FLogFile.errorString();
      ::close(fd);
    }
    throw std::runtime_error(
        QStringLiteral("Cannot open file \"%1\". %2").arg(FLogFileName, why).toStdString());
  }
  FLogging = logging;
  if (FLogFlushTime > 0) FLogTimer->start(FLogFlushTime);
}

void TAfDataTerminal::FlushLog(bool tell) {
  if (FLogBuffer.isEmpty() || !FLogFile.isOpen()) return;
  // A short write is retried, so that a full disk comes back with the system's reason.
  qint64 done = 0;
  while (done < FLogBuffer.size()) {
    const qint64 n = FLogFile.write(FLogBuffer.constData() + done, FLogBuffer.size() - done);
    if (n <= 0) break;
    done += n;
  }
  const bool written = done == FLogBuffer.size();
  FLogBuffer.clear();
  if (written) return;
  // A log with a gap in it is no record: it stops, and the user learns why.
  const QString reason = FLogFile.errorString();
  FLogTimer->stop();
  FLogFile.close();
  FLogging = TLogging::None;
  if (!tell) return;
  SystemDialogs::TMessage message;
  message.Caption = QCoreApplication::applicationName();
  message.Text = QStringLiteral("Cannot write to the log file \"%1\". %2\nLogging has stopped.")
                     .arg(FLogFileName, reason);
  message.Icon = SystemDialogs::TIcon::Error;
  SystemDialogs::Message(this, message);
}

void TAfDataTerminal::SetCaretBlinkTime(int ms) { FCaretTimer->setInterval(ms); }

void TAfDataTerminal::keyPressEvent(QKeyEvent* event) {
  QString text = event->text();
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) text = QStringLiteral("\r");
  if (text.isEmpty() || !FDispatcher) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  event->accept();
  Guarded(this, [&] {
    for (const QChar c : text)
      if (c.unicode() <= 0xFF) FDispatcher->WriteChar(char(c.unicode()));
  });
}

// Tab is a character for the partner, not a way out of the view.
bool TAfDataTerminal::focusNextPrevChild(bool) { return false; }

void TAfDataTerminal::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  FCaretShown = true;
  FCaretTimer->start();
  viewport()->update();
}

void TAfDataTerminal::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  FCaretTimer->stop();
  FCaretShown = false;
  viewport()->update();
}

void TAfDataTerminal::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollRange(false);
}

void TAfDataTerminal::UpdateScrollRange(bool follow) {
  const int lineHeight = fontMetrics().height();
  const int visible = std::max(1, viewport()->height() / std::max(1, lineHeight));
  QScrollBar* bar = verticalScrollBar();
  bar->setRange(0, std::max(0, int(FLines.size()) - visible));
  bar->setPageStep(visible);
  // New data brings the caret into view.
  if (follow) bar->setValue(std::max(0, FRow - visible + 1));
  const int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('M'));
  QScrollBar* across = horizontalScrollBar();
  across->setRange(0, std::max(0, kColumns * charWidth + 2 * 2 - viewport()->width()));
  across->setPageStep(viewport()->width());
}

void TAfDataTerminal::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const QFontMetrics metrics = fontMetrics();
  const int lineHeight = metrics.height();
  const int charWidth = metrics.horizontalAdvance(QLatin1Char('M'));
  const int first = verticalScrollBar()->value();
  const int left = 2 - horizontalScrollBar()->value();
  painter.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
  for (int row = first; row < FLines.size(); ++row) {
    const int top = (row - first) * lineHeight;
    if (top > viewport()->height()) break;
    painter.drawText(left, top + metrics.ascent(), FLines[row]);
  }
  if (FCaretShown && hasFocus() && FRow >= first) {
    const int column = std::min(FColumn, kColumns - 1);
    painter.fillRect(left + column * charWidth, (FRow - first) * lineHeight + lineHeight - 2,
                     charWidth, 2, palette().color(QPalette::Text));
  }
}
