#include "BuiltinRomImage.h"

namespace {
// Until the monitor program is assembled here, the image is erased ROM ($FF) with the vectors.
constexpr std::array<std::uint8_t, 8192> MakeImage() {
  std::array<std::uint8_t, 8192> image{};
  for (auto& b : image) b = 0xFF;
  constexpr std::uint16_t vectors[8] = {0xFFFF, 0xE7B6, 0xE7AA, 0xE76D, 0xE771, 0xE7A6, 0xE755, 0xE000};
  for (int i = 0; i < 8; ++i) {
    image[0x1FF0 + 2 * i] = static_cast<std::uint8_t>(vectors[i] >> 8);
    image[0x1FF1 + 2 * i] = static_cast<std::uint8_t>(vectors[i] & 0xFF);
  }
  return image;
}
}  // namespace

const std::array<std::uint8_t, 8192> BuiltinRomImage = MakeImage();
