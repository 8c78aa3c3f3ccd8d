// The assembler on any source: no crash, and every error names its file and line in one
// printable line.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Asm6809.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string source(reinterpret_cast<const char*>(data), size);
  TAsm6809 assembler;
  const bool ok = assembler.Assemble(source, "fuzz.asm");
  if (ok != assembler.GetErrors().empty()) std::abort();
  for (const TAsm6809::TError& error : assembler.GetErrors()) {
    const std::string text = error.Text();
    if (text.rfind("fuzz.asm:", 0) != 0 || error.Message.empty()) std::abort();
    for (const char c : text)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
  }
  return 0;
}
