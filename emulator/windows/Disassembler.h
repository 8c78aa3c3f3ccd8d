#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TAddressDecoder;
class TDisassembler;
struct TDisasmEntry;

// Formats one instruction's text into the disassembler's Line and returns how many bytes
// the listing advances. `address` is that of the opcode handed over (after a prefix on
// pages 2 and 3); `pad` fills the columns that a prefix takes on the other pages.
using TDisasmFormatter = std::int32_t (*)(TDisassembler* disassembler, const TDisasmEntry* entry,
                                          std::uint8_t opcode, const char* pad,
                                          std::int32_t address);

struct TDisasmEntry {
  const char* Mnemonic;  // upper case, padded to five characters; "?????" when undefined
  std::int32_t Cycles;   // data-sheet base count; not used for the listing
  std::int32_t Length;   // with prefix and postbyte, without an indexed offset
  TDisasmFormatter Format;
  std::int32_t Reserved;
};

using TDisasmTable = std::array<TDisasmEntry, 256>;
extern const TDisasmTable DisasmPage1Table;
extern const TDisasmTable DisasmPage2Table;
extern const TDisasmTable DisasmPage3Table;

// A table-driven MC6809 disassembler that reads memory through the decoder with the peek
// flag, so listing changes no device's state.
class TDisassembler {
 public:
  explicit TDisassembler(TAddressDecoder* decoder) : FDecoder(decoder) {}

  TAddressDecoder* GetDecoder() const { return FDecoder; }
  // The byte at a bus address; addresses past $FFFF wrap to $0000.
  std::uint8_t ReadByte(std::int32_t address) const;
  // Sets Line to the instruction at `address` ("0400: 86 12 ...") and returns its length.
  std::int32_t DisassembleLine(std::int32_t address);
  // Up to 2 KB from `start`; the last instruction may reach past it, and the listing stops
  // after the instruction that covers $FFFF.
  std::vector<std::string> Disassemble(std::uint16_t start);

  // printf-style into FormatBuffer, then appended to Line.
  [[gnu::format(printf, 2, 3)]] void Append(const char* format, ...);

  std::string Line;
  char FormatBuffer[80] = {};

 private:
  TAddressDecoder* FDecoder;
};
