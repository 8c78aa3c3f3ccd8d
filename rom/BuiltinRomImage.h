#pragma once
#include <array>
#include <cstdint>

// The monitor image used when the ROM image file cannot be read: $E000-$FFFF.
extern const std::array<std::uint8_t, 8192> BuiltinRomImage;
