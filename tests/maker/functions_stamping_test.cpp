// Enlargement, the placement block and its placement by keyboard and mouse.
#include <array>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "host/headless/scripted_machine.h"
#include "maker/functions/function_globals.h"
#include "maker/functions/library_reader.h"
#include "maker/functions/stamping.h"
#include "maker/shell/input.h"
#include "maker/shell/maker_globals.h"
#include "maker/shell/screen.h"

namespace {

// Four pixels share a byte, the leftmost in bits 7 and 6; for x = 6 the shift is 2. Lines are
// found through the offset table.
int pixel_of(const std::uint8_t* image, int x, int y) {
    return (image[maker::line_offset_table[y] + x / 4] >> (6 - 2 * (x % 4))) & 3;
}

// Bit (x, r) of the test graphic: a pattern whose rows and columns all differ.
bool graphic_bit(int x, int r) {
    // The remainder runs from 0 to 6 and the lowest three give a set bit. In row 0, x = 0 and x =
    // 3 (15 % 7 = 1) are set, while x = 1 (5) and x = 2 (3) are clear.
    return ((x * 5 + r * 3) % 7) < 3;
}

void put_test_graphic(int slot) {
    std::uint8_t* graphic = maker::picture_buffer + maker::page_graphics_offset + slot * 572;
    // Clears all four slots, not only the chosen one, because the loop below can only set bits. It
    // also leaves the other slots blank, so enlarging the wrong slot shows up.
    std::memset(maker::picture_buffer + maker::page_graphics_offset, 0, maker::page_graphics_size);
    for (int r = 0; r < 52; ++r)
        for (int x = 0; x < 88; ++x)
            if (graphic_bit(x, r))
                graphic[r * 11 + x / 8] |= std::uint8_t(0x80 >> (x % 8));
}

// The picture before placement: every pixel's colour from its position.
int picture_colour(int x, int y) {
    // A shift of one byte column (4 pixels) changes x / 3 by 1 or 2, and a shift of one line
    // changes the sum by 1. Either gives a different colour at every pixel, so misplaced picture
    // data is noticed.
    return (x / 3 + y) % 4;
}

void fill_picture() {
    // The pixels are ORed in, so the old picture has to be cleared first.
    std::memset(maker::picture_buffer, 0, 0x4000);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            maker::picture_buffer[maker::line_offset_table[y] + x / 4] |=
                std::uint8_t(picture_colour(x, y) << (6 - 2 * (x % 4)));
}

// limit_x is in byte columns and limit_y in lines: the furthest position at which the block still
// fits the 80 x 200 picture.
struct Size {
    int value, across, down, limit_x, limit_y;
};
// value is 3 * (across - 1) + (down - 1). Size 5 is 2 across and 3 down, so its limits are 80 - 2
// * 22 = 36 and 200 - 3 * 52 = 44.
constexpr Size sizes[] = {
    {0, 1, 1, 58, 148}, {1, 1, 2, 58, 96}, {2, 1, 3, 58, 44},
    {3, 2, 1, 36, 148}, {4, 2, 2, 36, 96}, {5, 2, 3, 36, 44},
    {6, 3, 1, 14, 148}, {7, 3, 2, 14, 96}, {8, 3, 3, 14, 44},
};

TEST(Enlargement, EverySizePixelByPixelAndItsBlock) {
    put_test_graphic(2);
    maker::selected_slot = 2;
    maker::foreground_colour = 1;
    maker::background_colour = 2;
    for (const Size& size : sizes) {
        SCOPED_TRACE("size " + std::to_string(size.value));
        // Fills with colour 3, which the graphic does not use here, so any pixel drawn outside the
        // image is counted as wrong. It has to come before the enlargement, which draws over it.
        maker::fill_background(0xFFFF);
        maker::set_explode_factors(std::uint16_t(size.value));
        ASSERT_EQ(maker::explode_across, size.across);
        ASSERT_EQ(maker::explode_down, size.down);
        maker::enlarge_graphic();
        // The enlarged image lands in background_buffer, yet later drawing must go to the screen
        // again.
        EXPECT_EQ(maker::draw_target, maker::DrawTarget::screen);
        const int width = 88 * size.across, height = 52 * size.down;
        int wrong = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                int expected = 3; // the fill, outside the image
                // A 0 bit takes the foreground colour 1 and a 1 bit the background colour 2.
                // Dividing maps back to the source: at 3 across, pixel 263 comes from column 87.
                if (x < width && y < height)
                    expected = graphic_bit(x / size.across, y / size.down) ? 2 : 1;
                wrong += pixel_of(maker::background_buffer, x, y) != expected;
            }
        }
        EXPECT_EQ(wrong, 0);

        // The block is cut from background_buffer, so it needs the enlargement done first.
        maker::cut_placement_block();
        const std::uint8_t* block = maker::picture_buffer + maker::placement_block_offset;
        // The block starts with two little-endian words: the width in bits, two per pixel, and the
        // height in lines. Size 8 gives 528 and 156.
        EXPECT_EQ(block[0] | block[1] << 8, 176 * size.across);
        EXPECT_EQ(block[2] | block[3] << 8, height);
        EXPECT_EQ(maker::block_limit_x, size.limit_x);
        EXPECT_EQ(maker::block_limit_y, size.limit_y);
        // Block rows follow the 4-byte header without gaps, 22 bytes for each 88 pixels, while the
        // buffer's lines are found through the offset table.
        const int row_bytes = 22 * size.across;
        for (int line = 0; line < height; ++line)
            ASSERT_EQ(std::memcmp(block + 4 + line * row_bytes,
                                  maker::background_buffer + maker::line_offset_table[line],
                                  std::size_t(row_bytes)),
                      0)
                << "line " << line;
    }
}

// Builds a 3 x 1 block (limits 14, 148) of a solid colour-1 graphic.
void prepare_placement() {
    maker::enter_graphics_mode();
    fill_picture();
    std::memset(maker::picture_buffer + maker::page_graphics_offset, 0, maker::page_graphics_size);
    maker::selected_slot = 0;
    maker::foreground_colour = 1; // all 0 bits: a solid block
    maker::background_colour = 2;
    maker::set_explode_factors(6);
    maker::fill_background(0xFFFF);
    maker::enlarge_graphic();
    maker::cut_placement_block();
}

// How many picture pixels differ from the start picture with a solid
// colour-1 block of 264 x 52 at (byte column bx, line by), or without one.
int picture_differences(int bx, int by, bool with_block) {
    // At the limits (14, 148) the block covers x 56 to 319 and y 148 to 199, flush with the right
    // and bottom edges.
    int wrong = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const bool inside =
                with_block && x >= 4 * bx && x < 4 * bx + 264 && y >= by && y < by + 52;
            wrong += pixel_of(maker::picture_buffer, x, y) != (inside ? 1 : picture_colour(x, y));
        }
    }
    return wrong;
}

// x and y are the expected final position in byte columns and lines; they do not matter when
// committed is false.
struct KeyboardCase {
    const char* script;
    bool committed;
    int x, y;
};

TEST(KeyboardPlacement, MovesClampsCommitsAndAbandons) {
    // Enter and Space commit, Esc abandons. Steps past an edge are lost: Right, Left, Left ends at
    // 0, and 20 Rights stop at 14. The keys a and Tab do not move the block.
    const KeyboardCase cases[] = {
        {"key Right x3\nkey Down x2\nkey Up\nkey Enter\n", true, 3, 1},
        {"key Right\nkey Left\nkey Left\nkey Up\nkey Space\n", true, 0, 0},
        {"key Right x20\nkey Down x150\nkey Enter\n", true, 14, 148},
        {"key Right x5\nkey Down x5\nkey Esc\n", false, 0, 0},
        {"key Right\nkey a\nkey Tab\nkey Enter\n", true, 1, 0},
    };
    for (const KeyboardCase& c : cases) {
        SCOPED_TRACE(c.script);
        host::ScriptedMachine machine(c.script);
        maker::mouse_in_use = false;
        // Starts as the opposite of the expected result, so a callback that never reached
        // place_block would fail.
        bool committed = !c.committed;
        EXPECT_EQ(machine.run([&] {
            prepare_placement();
            committed = maker::place_block();
        }),
                  0);
        EXPECT_EQ(committed, c.committed);
        if (c.committed) {
            EXPECT_EQ(maker::block_x, c.x);
            EXPECT_EQ(maker::block_y, c.y);
        }
        EXPECT_EQ(picture_differences(c.x, c.y, c.committed), 0);
        // The screen shows the picture either way.
        EXPECT_EQ(
            std::memcmp(maker::screen_memory(), maker::picture_buffer, maker::picture_copy_size),
            0);
    }
}

struct MouseCase {
    const char* script;
    bool committed;
    int x, y;
};

TEST(MousePlacement, FollowsThePointerClampedAndEndsByButton) {
    // A pointer x becomes a byte column by dividing by 4: 40 gives 10, while 200 gives 50 and is
    // held at 14. The y is used as it is, up to 148. The left button commits and the right one
    // abandons.
    const MouseCase cases[] = {
        {"mouse 40 50\nclick 40 50\n", true, 10, 50},
        {"mouse 200 50\nclick 200 50\n", true, 14, 50},
        {"mouse 319 199\nclick 319 199\n", true, 14, 148},
        {"mouse 40 20\nclick 40 20 right\n", false, 0, 0},
    };
    for (const MouseCase& c : cases) {
        SCOPED_TRACE(c.script);
        pc::MachineConfig config;
        config.mouse = pc::MouseSetup::present;
        host::ScriptedMachine machine(c.script, config);
        bool committed = !c.committed;
        EXPECT_EQ(machine.run([&] {
            prepare_placement();
            maker::mouse_in_use = maker::reset_mouse();
            maker::show_pointer();
            maker::read_mouse_state();
            committed = maker::place_block();
        }),
                  0);
        // The flag is a global that outlives this machine, so it is cleared before another case or
        // test starts without a mouse.
        maker::mouse_in_use = false;
        EXPECT_EQ(committed, c.committed);
        EXPECT_EQ(picture_differences(c.x, c.y, c.committed), 0);
    }
}

} // namespace
