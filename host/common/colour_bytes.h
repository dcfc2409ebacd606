// Colour numbers to the R, G, B bytes of their colours, as PPM and RGB PNG
// rows want them: one four-byte store a pixel, each colour's three bytes
// and a fourth that the next pixel overwrites.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace host {

class ColourBytes {
  public:
    // `colours` holds 1 to 256 0xRRGGBB values; numbers past the table wrap
    // around it (16 colours: number & 15, as a screen's four planes give).
    explicit ColourBytes(std::span<const std::uint32_t> colours) {
        for (std::size_t n = 0; n < bytes_.size() && !colours.empty(); ++n) {
            const std::uint32_t rgb = colours[n % colours.size()];
            bytes_[n] = {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                         static_cast<std::uint8_t>(rgb), 0};
        }
    }

    // Three bytes a pixel for `count` numbers into `out`.
    void write(const std::uint8_t* numbers, std::size_t count, std::uint8_t* out) const {
        if (count == 0)
            return;
        for (std::size_t i = 0; i + 1 < count; ++i, out += 3)
            std::memcpy(out, bytes_[numbers[i]].data(), 4);
        std::memcpy(out, bytes_[numbers[count - 1]].data(), 3);
    }

  private:
    std::array<std::array<std::uint8_t, 4>, 256> bytes_{};
};

} // namespace host
