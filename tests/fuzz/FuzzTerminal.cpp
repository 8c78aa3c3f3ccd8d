// The terminal view on any received bytes: the lines stay within the view's width and
// count, the caret on a line that exists, and a split of the bytes into several reads shows
// the same as one read.
#include <QCoreApplication>
#include <QImage>
#include <cstdint>
#include <cstdlib>

#include "AfDataTerminal.h"
#include "FuzzApplication.h"

namespace {
void CheckBounds(const TAfDataTerminal& terminal) {
  const int lines = terminal.LineCount();
  if (lines < 1 || lines > TAfDataTerminal::kMaxLines) std::abort();
  if (terminal.GetCurrentLine() < 0 || terminal.GetCurrentLine() >= lines) std::abort();
  for (int i = 0; i < lines; ++i)
    if (terminal.GetLine(i).size() > TAfDataTerminal::kColumns) std::abort();
  if (!terminal.GetLine(lines).isEmpty() || !terminal.GetLine(-1).isEmpty()) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NeedApplication();
  static TAfDataTerminal whole, split;
  if (size == 0) return 0;
  whole.Clear();
  split.Clear();
  // The first byte sets the size of the reads.
  const std::size_t chunk = std::size_t(data[0]) % 32 + 1;
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  whole.WriteReceived(bytes);
  CheckBounds(whole);
  for (qsizetype at = 0; at < bytes.size(); at += qsizetype(chunk)) {
    split.WriteReceived(bytes.mid(at, qsizetype(chunk)));
    CheckBounds(split);
  }
  if (split.LineCount() != whole.LineCount() || split.GetCurrentLine() != whole.GetCurrentLine())
    std::abort();
  for (int i = 0; i < whole.LineCount(); ++i)
    if (split.GetLine(i) != whole.GetLine(i)) std::abort();
  // Painting reads the lines and the caret too.
  if (data[0] & 0x80) {
    whole.resize(200, 120);
    QImage image(whole.size(), QImage::Format_RGB32);
    whole.render(&image);
  }
  // The scroll area's queued updates would pile up without an event loop.
  QCoreApplication::processEvents();
  return 0;
}
