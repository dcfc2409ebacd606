// The picker's previews: names in 11 cells whatever bytes they hold, and
// graphics doubled and inverted.
#include <cstring>

#include <gtest/gtest.h>

#include "host/headless/scripted_machine.h"
#include "maker/functions/image_picker.h"
#include "maker/shell/maker_globals.h"
#include "maker/shell/screen.h"

namespace {

TEST(PickerPreview, NamesTakeElevenCellsAndGraphicsAreDoubledAndInverted) {
    host::ScriptedMachine machine;
    machine.run([] {
        maker::enter_graphics_mode();
        std::memset(maker::screen_memory(), 0x1B, maker::screen_size);
        maker::text_background = 3;
        std::uint8_t* names = maker::picture_buffer + maker::page_names_offset;
        std::uint8_t* graphics = maker::picture_buffer + maker::page_graphics_offset;
        std::memset(names, 0, maker::page_names_size);
        std::memset(graphics, 0, maker::page_graphics_size);
        // Slot 1 (byte column 32, line 49): a name of 16 bytes with no zero,
        // holding a line break, the wide HOME glyph and a byte above 0x7F.
        const std::uint8_t odd_name[16] = {'A', 0x0D, 'B', 0x7E, 0xFF, 'C', 'D', 'E',
                                           'F', 'G',  'H', 'I',  'J',  'K', 'L', 'M'};
        std::memcpy(names + 16, odd_name, 16);
        graphics[572 + 0] = 0xB0;            // row 0: ink, paper, ink, ink, then paper
        graphics[572 + 51 * 11 + 10] = 0x01; // the last pixel of the last row
        maker::draw_preview(1);
    });
    const std::uint8_t* screen = maker::screen_memory();
    auto at = [&](int line, int byte) { return screen[maker::line_offset_table[line] + byte]; };
    // Cells 1, 3 and 4 (the line break, HOME, 0xFF) are blanks: white.
    for (int cell : {1, 3, 4})
        for (int line = 49; line < 57; ++line) {
            EXPECT_EQ(at(line, 32 + 2 * cell), 0xFF) << cell;
            EXPECT_EQ(at(line, 33 + 2 * cell), 0xFF) << cell;
        }
    // Nothing right of the eleventh cell, nor of the graphic, is touched.
    for (int line = 49; line < 57; ++line)
        EXPECT_EQ(at(line, 32 + 22), 0x1B);
    for (int line = 58; line < 110; ++line)
        EXPECT_EQ(at(line, 32 + 22), 0x1B);
    EXPECT_EQ(at(57, 32), 0x1B);
    EXPECT_EQ(at(110, 32), 0x1B);
    // Ink black, paper white, each bit two pixels wide.
    EXPECT_EQ(at(58, 32), 0x30);
    EXPECT_EQ(at(58, 33), 0xFF);
    EXPECT_EQ(at(58 + 51, 32 + 21), 0xFC);
    EXPECT_EQ(at(59, 32), 0xFF);
}

} // namespace
