// asm6809: assembles one MC6809 source into a raw image and/or a C++ definition of it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "Asm6809.h"
#include "AtomicFile.h"

namespace {

int Usage() {
  std::cerr << "usage: asm6809 [-o IMAGE] [--cpp FILE --name NAME [--include HEADER]] [--range "
               "FIRST-LAST]\n"
               "               [--fill BYTE] [--list FILE] SOURCE\n"
               "  numbers in hexadecimal, with or without $ or 0x\n";
  return 2;
}

bool ParseHex(std::string text, unsigned long limit, unsigned long& value) {
  if (!text.empty() && text[0] == '$') text.erase(0, 1);
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.erase(0, 2);
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtoul(text.c_str(), &end, 16);
  return *end == 0 && value <= limit;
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

std::string Hex4(std::uint32_t value) {
  const char* digits = "0123456789ABCDEF";
  std::string text = "$0000";
  for (int i = 4; i > 0; --i, value >>= 4) text[std::size_t(i)] = digits[value & 15];
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  std::string source, imagePath, cppPath, name = "Image", header, listPath;
  unsigned long first = 0, last = 0, fill = 0xFF;
  bool rangeGiven = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto next = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    std::string value;
    if (arg == "-o") {
      if (!next(imagePath)) return Usage();
    } else if (arg == "--cpp") {
      if (!next(cppPath)) return Usage();
    } else if (arg == "--name") {
      if (!next(name)) return Usage();
    } else if (arg == "--include") {
      if (!next(header)) return Usage();
    } else if (arg == "--list") {
      if (!next(listPath)) return Usage();
    } else if (arg == "--fill") {
      if (!next(value) || !ParseHex(value, 0xFF, fill)) return Usage();
    } else if (arg == "--range") {
      std::size_t dash = 0;
      if (!next(value) || (dash = value.find('-')) == std::string::npos ||
          !ParseHex(value.substr(0, dash), 0xFFFF, first) ||
          !ParseHex(value.substr(dash + 1), 0xFFFF, last) || last < first)
        return Usage();
      rangeGiven = true;
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else if (source.empty()) {
      source = arg;
    } else {
      return Usage();
    }
  }
  if (source.empty()) return Usage();

  TAsm6809 assembler;
  bool ok = assembler.AssembleFile(source);
  std::string errors = assembler.ErrorText();
  std::uint16_t usedFirst = 0, usedLast = 0;
  bool any = assembler.UsedRange(usedFirst, usedLast);
  if (ok && rangeGiven && any) {
    for (std::uint32_t a = 0; a < 65536; ++a)
      if (assembler.IsUsed(std::uint16_t(a)) && (a < first || a > last)) {
        errors += source + ": code at " + Hex4(a) + " lies outside the image range\n";
        ok = false;
        break;
      }
  }
  if (!rangeGiven) {
    first = usedFirst;
    last = usedLast;
  }
  if (ok && !any && !rangeGiven) {
    errors += TAsm6809::TError{source, assembler.GetLastLine(), "nothing assembled"}.Text() + "\n";
    ok = false;
  }
  if (!ok) {
    std::cerr << errors;
    return 1;
  }
  std::vector<std::uint8_t> image =
      assembler.Image(std::uint16_t(first), std::uint16_t(last), std::uint8_t(fill));
  bool written = true;
  if (!imagePath.empty()) written &= WriteFile(imagePath, std::string(image.begin(), image.end()));
  if (!cppPath.empty()) written &= WriteFile(cppPath, CppImageSource(image, name, header));
  if (!listPath.empty()) written &= WriteFile(listPath, assembler.Listing());
  if (!written) {
    std::cerr << "asm6809: cannot write the output\n";
    return 1;
  }
  return 0;
}
