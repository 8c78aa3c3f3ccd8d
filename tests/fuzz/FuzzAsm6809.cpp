// The assembler on any source: no crash, and every error names its file and line.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Asm6809.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string source(reinterpret_cast<const char*>(data), size);
  TAsm6809 assembler;
  const bool ok = assembler.Assemble(source, "fuzz.asm");
  if (ok != assembler.GetErrors().empty()) std::abort();
  for (const TAsm6809::TError& error : assembler.GetErrors())
    if (error.Text().rfind("fuzz.asm:", 0) != 0 || error.Message.empty()) std::abort();
  return 0;
}
