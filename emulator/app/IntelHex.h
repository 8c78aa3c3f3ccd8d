#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TAddressDecoder;

// Intel HEX with data (00) and end (01) records, for files and the serial transfer.

// Writes the data to memory only when the whole text is valid up to its end record;
// lines without ":" are skipped, lines after the end record are not read.
bool ReadIntelHex(const std::vector<std::string>& lines, TAddressDecoder& decoder);
// The same on a whole text, line ends CR LF, LF or CR, without splitting it first.
bool ReadIntelHexText(std::string_view text, TAddressDecoder& decoder);

// A full 64 KB image takes under 200 KB; anything far larger is no image.
constexpr std::size_t MaxHexFileSize = 1 << 20;
enum class THexFileLoad { Loaded, Unreadable, Invalid };
// Only a regular file is read (a FIFO cannot hang the load); a larger file than
// MaxHexFileSize is Invalid. `reason`, when given, gets why a file is Unreadable, in German.
THexFileLoad LoadIntelHexFile(const std::string& path, TAddressDecoder& decoder,
                              std::string* reason = nullptr);

// Records of 16 bytes (the last holds the rest) for first..last inclusive, read with peek,
// followed by the end record.
std::vector<std::string> WriteIntelHex(TAddressDecoder& decoder, std::uint16_t first,
                                       std::uint16_t last);

// Splits a text at CR LF, LF or CR.
std::vector<std::string> SplitLines(const std::string& text);
