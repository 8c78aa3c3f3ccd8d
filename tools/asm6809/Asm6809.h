#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// A small two-pass assembler for the MC6809 in Motorola syntax, used at build time to turn
// the monitor's source into the built-in ROM image and by tests to assemble test programs.
class TAsm6809 {
 public:
  struct TError {
    std::string File;
    int Line = 0;
    std::string Message;
    // "file:line: message", or "file: message" for line 0, the file as a whole
    std::string Text() const;
  };

  // An assembly stops at the error after this many, with a last error that says so.
  static constexpr std::size_t MaxErrors = 100;

  // Assembles the whole source; returns false when there were errors.
  bool Assemble(const std::string& source, const std::string& fileName = "<source>");
  // Only a regular file no larger than the editor's limit is a source; anything else is one
  // error of the file that names the reason.
  bool AssembleFile(const std::string& path);

  const std::vector<TError>& GetErrors() const { return FErrors; }
  // All error lines, one per line.
  std::string ErrorText() const;
  bool IsUsed(std::uint16_t address) const { return FMemory[address] >= 0; }
  // The assembled byte, or `fill` where nothing was assembled.
  std::uint8_t GetByte(std::uint16_t address, std::uint8_t fill = 0xFF) const {
    return FMemory[address] >= 0 ? std::uint8_t(FMemory[address]) : fill;
  }
  // first .. last inclusive; unused bytes take `fill`.
  std::vector<std::uint8_t> Image(std::uint16_t first, std::uint16_t last, std::uint8_t fill) const;
  // Lowest and highest assembled address; false when nothing was assembled.
  bool UsedRange(std::uint16_t& first, std::uint16_t& last) const;
  // Value of a defined symbol; false when it is not defined.
  bool GetSymbol(const std::string& name, std::uint16_t& value) const;
  // The start address given by END, or -1.
  std::int32_t GetStartAddress() const { return FStart; }
  // The line the assembly ended at: the END line or the last line; 1 for an empty source.
  int GetLastLine() const { return FLineNumber > 0 ? FLineNumber : 1; }
  // A listing costs memory for every line, so it is made only when asked for before Assemble.
  void SetKeepListing(bool keep) { FKeepListing = keep; }
  // Address, bytes and text of every source line of the last pass.
  const std::string& Listing() const { return FListing; }

 private:
  struct TSymbol {
    std::int32_t Value = 0;
    // Statement at which pass 1 knew the value; a later one in pass 2 is a forward reference.
    int Pass1Statement = -1;
    bool Defined = false;
    bool DefinedThisPass = false;
  };
  struct TValue {
    std::int32_t Value = 0;
    bool Known = true;
    // Unknown in pass 1, so pass 2 must choose the same long form.
    bool Forward = false;
    bool Small() const { return Known && !Forward; }
  };
  struct TLine;
  class TExprParser;
  friend class TExprParser;

  void RunPass(int pass, std::string_view source);
  void Statement(const TLine& line);
  void Directive(const std::string& op, const TLine& line);
  bool Instruction(const std::string& op, const std::string& operand);
  void GeneralOperand(const struct TOpcodeInfo& info, const std::string& operand);
  void Indexed(const std::string& operand);
  void Branch(const struct TOpcodeInfo& info, const std::string& operand);
  void DefineLabel(const std::string& name, std::int32_t value);
  TValue Evaluate(const std::string& text);
  // A known value that names a memory location; an unknown one may still become one.
  static bool IsAddress(const TValue& v);
  TValue LookUp(const std::string& name);
  void Emit(std::uint8_t byte);
  void EmitWord(std::uint16_t word);
  // Abandons the line.
  void Error(const std::string& message);
  // A value that does not fit: the line keeps its size so later addresses stay right.
  void Report(const std::string& message);
  // Notes an error of pass 2 at the current line; past MaxErrors the assembly stops.
  void AddError(const std::string& message);

  std::array<std::int16_t, 65536> FMemory{};
  std::vector<TError> FErrors;
  std::map<std::string, TSymbol> FSymbols;
  std::string FFile;
  std::string FListing;
  bool FKeepListing = false;
  int FPass = 1;
  int FLineNumber = 0;
  int FStatement = 0;
  std::int32_t FPC = 0;
  std::int32_t FLineStart = 0;
  std::int32_t FDirectPage = 0;
  std::int32_t FStart = -1;
  bool FEnded = false;
  // Too many errors: no further line of this pass is assembled.
  bool FStopped = false;
  // Lines that failed in pass 1; whether pass 1 may stop on them, and whether it did.
  std::size_t FPass1Failures = 0;
  bool FPass1MayStop = true;
  bool FPass1Stopped = false;
  // Pass 2 met a symbol that no line defined.
  bool FUndefinedSeen = false;
  // Location counter after each line in pass 1.
  std::vector<std::int32_t> FLineEnds;
  std::vector<std::uint8_t> FLineBytes;
};

// A C++ source that defines `const std::array<std::uint8_t, N> name` from the bytes.
std::string CppImageSource(const std::vector<std::uint8_t>& image, const std::string& name,
                           const std::string& header);
