// asm6809: assembles one MC6809 source into a raw image and/or a C++ definition of it.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <string>

#include "Asm6809.h"
#include "AtomicFile.h"
#include "NumberText.h"

namespace {

int Usage() {
  std::cerr << "usage: asm6809 [-o IMAGE] [--cpp FILE --name NAME [--include HEADER]] [--range "
               "FIRST-LAST]\n"
               "               [--fill BYTE] [--list FILE] [--] SOURCE\n"
               "  numbers in hexadecimal, with or without $ or 0x\n";
  return 2;
}

bool ParseHex(const std::string& text, unsigned long limit, unsigned long& value) {
  int number = 0;
  if (!TryStrToInt(text, number, 16) || number < 0 || static_cast<unsigned long>(number) > limit)
    return false;
  value = static_cast<unsigned long>(number);
  return true;
}

// Writes and closes; the close flushes, and only a clean close means the bytes are out.
bool WriteStream(const std::string& path, const std::string& data, std::ios::openmode mode) {
  std::ofstream out(path, std::ios::binary | mode);
  if (!out) return false;
  out.write(data.data(), std::streamsize(data.size()));
  out.close();
  return !out.fail();
}

// A file is replaced whole, so a failed run leaves no half-written output; anything else in
// its place (a pipe, a terminal) is written to as it is.
bool WriteFile(const std::string& path, const std::string& data) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    return WriteStream(path, data, std::ios::app);
  return WriteFileAtomically(path, data);
}

struct TOptions {
  std::string Source, ImagePath, CppPath, Name = "Image", Header, ListPath;
  unsigned long First = 0, Last = 0, Fill = 0xFF;
  bool RangeGiven = false;
};

bool ParseArguments(int argc, char** argv, TOptions& options) {
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    auto next = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    std::string value;
    if (optionsEnded || arg.empty() || arg[0] != '-') {
      if (!options.Source.empty()) return false;
      options.Source = arg;
    } else if (arg == "-o") {
      if (!next(options.ImagePath)) return false;
    } else if (arg == "--cpp") {
      if (!next(options.CppPath)) return false;
    } else if (arg == "--name") {
      if (!next(options.Name)) return false;
    } else if (arg == "--include") {
      if (!next(options.Header)) return false;
    } else if (arg == "--list") {
      if (!next(options.ListPath)) return false;
    } else if (arg == "--fill") {
      if (!next(value) || !ParseHex(value, 0xFF, options.Fill)) return false;
    } else if (arg == "--range") {
      std::size_t dash = 0;
      if (!next(value) || (dash = value.find('-')) == std::string::npos ||
          !ParseHex(value.substr(0, dash), 0xFFFF, options.First) ||
          !ParseHex(value.substr(dash + 1), 0xFFFF, options.Last) || options.Last < options.First)
        return false;
      options.RangeGiven = true;
    } else {
      return false;
    }
  }
  return !options.Source.empty();
}

int Assemble(TOptions options) {
  const std::string& source = options.Source;
  TAsm6809 assembler;
  assembler.SetKeepListing(!options.ListPath.empty());
  bool ok = assembler.AssembleFile(source);
  std::string errors = assembler.ErrorText();
  std::uint16_t usedFirst = 0, usedLast = 0;
  bool any = assembler.UsedRange(usedFirst, usedLast);
  if (ok && options.RangeGiven && any) {
    for (std::uint32_t a = 0; a < 65536; ++a)
      if (assembler.IsUsed(std::uint16_t(a)) && (a < options.First || a > options.Last)) {
        errors +=
            TAsm6809::TError{source, 0,
                             "code at $" + Hex4(std::uint16_t(a)) + " lies outside the image range"}
                .Text() +
            "\n";
        ok = false;
        break;
      }
  }
  if (!options.RangeGiven) {
    options.First = usedFirst;
    options.Last = usedLast;
  }
  if (ok && !any && !options.RangeGiven) {
    errors += TAsm6809::TError{source, assembler.GetLastLine(), "nothing assembled"}.Text() + "\n";
    ok = false;
  }
  if (!ok) {
    std::cerr << errors;
    return 1;
  }
  std::vector<std::uint8_t> image = assembler.Image(
      std::uint16_t(options.First), std::uint16_t(options.Last), std::uint8_t(options.Fill));
  bool written = true;
  if (!options.ImagePath.empty())
    written &= WriteFile(options.ImagePath, std::string(image.begin(), image.end()));
  if (!options.CppPath.empty())
    written &= WriteFile(options.CppPath, CppImageSource(image, options.Name, options.Header));
  if (!options.ListPath.empty()) written &= WriteFile(options.ListPath, assembler.Listing());
  if (!written) {
    std::cerr << "asm6809: cannot write the output\n";
    return 1;
  }
  return 0;
}

// Out of memory, neither the stack nor the first throw may need any more: a stack that cannot
// grow, or the unwinder's lazily bound symbols, would end the program with a crash instead of
// its message.
[[gnu::noinline]] void ReadyForOutOfMemory() {
  volatile char stack[256 * 1024];
  for (std::size_t i = 0; i < sizeof stack; i += 4096) stack[i] = 0;
  try {
    throw std::bad_alloc();
  } catch (const std::bad_alloc&) {}
}

}  // namespace

int main(int argc, char** argv) {
  ReadyForOutOfMemory();
  TOptions options;
  if (!ParseArguments(argc, argv, options)) return Usage();
  // The assembler's memory is freed by the time the message is written, so it gets out.
  try {
    return Assemble(options);
  } catch (const std::bad_alloc&) {
    std::cerr << TAsm6809::TError{options.Source, 0, "out of memory"}.Text() << "\n";
    return 1;
  }
}
