#pragma once
#include <cstdint>
#include <string>
#include <vector>

class TAddressDecoder;

// Intel HEX with data (00) and end (01) records, for files and the serial transfer.

// Writes the data to memory only when the whole text is valid up to its end record;
// lines without ":" are skipped, lines after the end record are not read.
bool ReadIntelHex(const std::vector<std::string>& lines, TAddressDecoder& decoder);

// Records of 16 bytes (the last holds the rest) for first..last inclusive, read with peek,
// followed by the end record.
std::vector<std::string> WriteIntelHex(TAddressDecoder& decoder, std::uint16_t first,
                                       std::uint16_t last);

// Splits a text at CR LF, LF or CR.
std::vector<std::string> SplitLines(const std::string& text);
