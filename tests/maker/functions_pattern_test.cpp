// Clear Puzzle's patterns painted over the whole picture.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "host/headless/scripted_machine.h"
#include "maker/functions/clear_patterns.h"
#include "maker/shell/maker_globals.h"
#include "maker/shell/screen.h"

namespace {

// Reads one of four 2-bit pixels packed in a byte, the leftmost in the top bits. For x = 5 that is
// byte 1 of the line, shifted right by 4.
int pixel_of(const std::uint8_t* image, int x, int y) {
    return (image[maker::line_offset_table[y] + x / 4] >> (6 - 2 * (x % 4))) & 3;
}

TEST(ClearPatterns, EveryPatternCheckersTheWholePictureWithoutASeam) {
    // The ten unordered pairs of four colours; the first goes where x + y is even.
    constexpr int pairs[10][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 1},
                                  {1, 2}, {1, 3}, {2, 2}, {2, 3}, {3, 3}};
    host::ScriptedMachine machine;
    for (int p = 0; p < 10; ++p) {
        SCOPED_TRACE("pattern " + std::to_string(p));
        // 0x1B holds colours 0, 1, 2, 3 in turn, so an unpainted byte is wrong under every
        // pattern.
        std::memset(maker::picture_buffer, 0x1B, 0x4000);
        machine.run([&] {
            maker::enter_graphics_mode();
            maker::paint_pattern(p);
        });
        int wrong = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                wrong += pixel_of(maker::picture_buffer, x, y) != pairs[p][(x + y) % 2];
        EXPECT_EQ(wrong, 0);
    }
}

} // namespace
