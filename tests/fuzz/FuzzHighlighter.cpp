// The highlighter's scanner on any text, line by line with the range carried on: every
// line ends, and its tokens follow each other without gaps up to the line's end (a NUL ends
// a line for the scanner, as it did for the class library's).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "SynHighlighterHC11.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TSynHC11Syn highlighter;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  highlighter.ResetRange();
  for (int number = 0; !text.empty(); ++number) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    std::size_t pos = 0, steps = 0;
    for (highlighter.SetLine(line, number); !highlighter.GetEol(); highlighter.Next()) {
      if (++steps > line.size() + 1) std::abort();
      if (std::size_t(highlighter.GetTokenPos()) != pos || highlighter.GetTokenView().empty())
        std::abort();
      pos += highlighter.GetTokenView().size();
    }
    if (pos != std::min(line.find('\0'), line.size())) std::abort();
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return 0;
}
