// The Intel hex reader: the text reader and the line-list reader agree, and a text that is
// refused leaves memory exactly as it was.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "HexRig.h"
#include "IntelHex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static THexRig byText, byLines;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string before = byText.Snapshot();
  const bool loaded = ReadIntelHexText(text, *byText.Decoder);
  if (!loaded && byText.Snapshot() != before) std::abort();
  if (ReadIntelHex(SplitLines(text), *byLines.Decoder) != loaded) std::abort();
  if (byLines.Snapshot() != byText.Snapshot()) std::abort();
  return 0;
}
