// Windows and dialogs: geometry and its limits, the character wrap, the
// standard buttons, run_dialog under keyboard and mouse, erasing a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maker/shell/maker_globals.h"
#include "maker/shell/screen.h"
#include "maker/shell/shapes.h"
#include "maker/shell/shell.h"
#include "maker/shell/windows.h"
#include "tests/maker/shell_support.h"

using namespace maker;
using shell_test::ShellMachine;

namespace {

// The bytes of a character cell as draw_char paints it in colour 0 on white.
bool cell_shows(ShellMachine& pc, char code, unsigned x_byte, unsigned line) {
    // A glyph row is two bytes of 2-bit pixels with ink as 11. Colour 0 on white turns that round,
    // so the expected byte is the glyph's complement: 0xF0 in the font shows as 0x0F. The cast
    // back to eight bits matters, because ~ works on int and its high bits would make the
    // comparison fail for every byte.
    const Shape& glyph = font_glyph(static_cast<std::uint8_t>(code));
    for (int r = 0; r < 8; ++r)
        for (int k = 0; k < 2; ++k)
            if (pc.byte_at(x_byte + k, line + r) !=
                static_cast<std::uint8_t>(~glyph.rows[2 * r + k]))
                return false;
    return true;
}

// The expected values follow x / 2 + 1 for the first column and y / 8 for the top row, with the
// remainders kept as byte_offset and line_offset. Window {20, 70, 20, 6} gives column 20 / 2 + 1 =
// 11, row 70 / 8 = 8 and line offset 6. The right limit is first column + width - 2, cut at 38,
// and the bottom limit is top row + height - 1, cut at 23.
TEST(ShellWindow, GeometryKeepsTextInsideTheScreenLimits) {
    struct Case {
        std::uint16_t x, y, width, height;
        std::uint16_t first_column, byte_offset, right_limit, reduced_width;
        std::uint16_t top_row, line_offset, bottom_limit, reduced_height;
    };
    // In the third window 36 + 10 - 2 = 44 is cut to 38, and the width shrinks with it to 38 - 36
    // + 2 = 4. Its rows would end at 20 + 10 - 1 = 29, so the height becomes 23 - 20 + 1 = 4.
    const Case cases[] = {
        {1, 15, 39, 22, 1, 1, 38, 39, 1, 7, 22, 22},     // the help window
        {20, 70, 20, 6, 11, 0, 29, 20, 8, 6, 13, 6},     // the quit window
        {70, 160, 10, 10, 36, 0, 38, 4, 20, 0, 23, 4},   // cut at both limits
        {74 - 2, 168, 3, 3, 37, 0, 38, 3, 21, 0, 23, 3}, // the last window accepted
    };
    ShellMachine pc;
    for (const Case& c : cases) {
        const WindowRecord window = {c.x, c.y, c.width, c.height, "", nullptr, 0, nullptr};
        ASSERT_TRUE(draw_window(window)) << c.x;
        EXPECT_EQ(dialog.first_column, c.first_column) << c.x;
        EXPECT_EQ(dialog.byte_offset, c.byte_offset) << c.x;
        EXPECT_EQ(dialog.right_limit, c.right_limit) << c.x;
        EXPECT_EQ(dialog.width, c.reduced_width) << c.x;
        EXPECT_EQ(dialog.top_row, c.top_row) << c.x;
        EXPECT_EQ(dialog.line_offset, c.line_offset) << c.x;
        EXPECT_EQ(dialog.bottom_limit, c.bottom_limit) << c.x;
        EXPECT_EQ(dialog.height, c.reduced_height) << c.x;
    }
    // A refused window must leave the frame buffer as it was. The varied bytes make a stray write
    // visible, which a cleared screen could hide.
    pc.fill_screen_with_counting_bytes();
    const auto before = pc.screen_copy();
    EXPECT_FALSE(draw_window({74, 20, 3, 3, "x", nullptr, ok_buttons, nullptr})); // first column 38
    EXPECT_FALSE(draw_window({10, 176, 3, 3, "x", nullptr, ok_buttons, nullptr})); // top row 22
    EXPECT_EQ(pc.screen_copy(), before);
}

TEST(ShellWindow, ThirtySevenCharactersFillAHelpRowAndTheNextWraps) {
    ShellMachine pc;
    // Set after the machine is built, since its constructor puts the shell's globals back.
    // cell_shows expects exactly this pair of colours.
    text_background = 3;
    text_colour = 0;
    // 36 A's and the Z fill the 37 columns, so B is the first character to wrap. The literals are
    // kept apart on purpose: written as one, "\x03C" would be read as the single character 0x3C.
    const std::string text = std::string(36, 'A') + "Z" + "B" +
                             "\x0D"
                             "\x03"
                             "C";
    const WindowRecord window = {1, 15, 39, 22, text.c_str(), nullptr, 0, nullptr};
    ASSERT_TRUE(draw_window(window));
    // Row 2 (line 23) holds columns 1-37; the 38th character starts row 3.
    EXPECT_TRUE(cell_shows(pc, 'Z', 2 * 37 + 1, 23));
    EXPECT_TRUE(cell_shows(pc, 'B', 2 * 1 + 1, 31));
    EXPECT_FALSE(cell_shows(pc, 'B', 2 * 38 + 1, 23));
    // The colour code takes no room: 'C' in colour 2 at the start of row 4.
    const Shape& c = font_glyph('C');
    // Masking the ink with 0xAA turns each 11 pair into 10, colour 2, and the complement turns
    // each 00 pair into 11, the background. Just the left byte of the cell is compared, at byte 2
    // * 1 + 1 = 3.
    for (int r = 0; r < 8; ++r)
        EXPECT_EQ(pc.byte_at(3, 39 + r),
                  static_cast<std::uint8_t>((c.rows[2 * r] & 0xAA) | (~c.rows[2 * r] & 0xFF)));
    EXPECT_EQ(text_colour, 0); // set back after the text
}

TEST(ShellWindow, TextReachingTheBottomLimitIsDropped) {
    ShellMachine pc;
    text_background = 3;
    text_colour = 0;
    std::string text;
    // Six lines are offered to a window with room for two. Its top row is 80 / 8 = 10 and its
    // bottom limit 10 + 4 - 1 = 13, so rows 11 and 12 take text and the other four lines are
    // dropped.
    for (int i = 0; i < 6; ++i)
        text += "X\x0D";
    draw_window({10, 80, 10, 4, text.c_str(), nullptr, 0, nullptr}); // rows 11-12 hold text
    EXPECT_TRUE(cell_shows(pc, 'X', 12, 88));
    EXPECT_TRUE(cell_shows(pc, 'X', 12, 96));
    EXPECT_FALSE(cell_shows(pc, 'X', 12, 104)); // the frame's bottom row is left alone
}

// Windows with standard buttons pass no button table; draw_window works out the records and leaves
// them in the global dialog. OK lands in column 11 + 10 - 3 = 18.
TEST(ShellWindow, StandardButtonsArePlacedFromTheWindowSize) {
    ShellMachine pc;
    draw_window({20, 70, 20, 6, "", nullptr, ok_buttons, nullptr});
    ASSERT_EQ(dialog.button_count, 1);
    EXPECT_EQ(dialog.buttons[0].column, 11 + 20 / 2 - 3);
    EXPECT_EQ(dialog.buttons[0].row, 8 + 4);
    EXPECT_EQ(std::string(dialog.buttons[0].text), " OK ");

    // Drawing again replaces the earlier button list, so the count is 2 and not 3. Width 39 is
    // halved and quartered with integer division: the columns are 1 + 9 - 2 = 8 and 1 + 19 + 9 - 4
    // = 25.
    draw_window(help_window);
    ASSERT_EQ(dialog.button_count, 2);
    EXPECT_EQ(dialog.buttons[0].column, 1 + 39 / 4 - 2);
    EXPECT_EQ(dialog.buttons[1].column, 1 + 39 / 2 + 39 / 4 - 4);
    EXPECT_EQ(dialog.buttons[1].value, cancel_value);
    EXPECT_EQ(std::string(dialog.buttons[1].text), " Cancel ");
}

TEST(ShellWindow, FramedButtonsHaveThinFramesWithTheirCornersLeftAlone) {
    ShellMachine pc;
    // Column and row count from the window's own first column and top row, here 6 and 10. Button 0
    // thus starts in column 8 and row 12, and button 1 in column 14, pixel 112. The seventh value
    // is what turns the frame on.
    const ButtonRecord buttons[] = {{2, 2, 5, 1, "", 7, 1, nullptr},
                                    {8, 2, 5, 1, "", 8, 0, nullptr}};
    draw_window({10, 80, 20, 6, "", nullptr, 2, buttons});
    // Button 0: columns 8-12 (pixels 64-103), lines 96-103.
    EXPECT_EQ(pc.pixel(64, 94), 0);
    EXPECT_EQ(pc.pixel(103, 105), 0);
    EXPECT_EQ(pc.pixel(63, 95), 0);
    EXPECT_EQ(pc.pixel(104, 104), 0);
    EXPECT_EQ(pc.pixel(63, 94), 3); // corner
    EXPECT_EQ(pc.pixel(104, 105), 3);
    // Button 1 has no frame.
    EXPECT_EQ(pc.pixel(120, 94), 3);
    EXPECT_EQ(pc.pixel(111, 100), 3);
}

TEST(ShellWindow, HitTestUsesWholeTextColumnsEvenInAnOddWindow) {
    ShellMachine pc;
    const ButtonRecord buttons[] = {{2, 2, 5, 1, "", 0, 1, nullptr}};
    // x = 11 gives the same first column as x = 10, 11 / 2 + 1 = 6, plus a byte offset of 1.
    // Drawing follows the offset, but the hit test does not.
    draw_window({11, 80, 20, 6, "", nullptr, 1, buttons}); // odd x: drawn four pixels right
    struct Probe {
        std::uint16_t x, y; // on the driver's scale: x 0-639
        int hit;
    };
    // A text column is 16 units wide on this scale, so columns 8-12 run from 128 to 207, and 208
    // is already a miss. Vertically the hit area takes in the two lines above and below the cells,
    // 94-105.
    const Probe probes[] = {
        {16 * 8, 100, 0},         {16 * 12 + 15, 100, 0},
        {16 * 13, 100, no_index}, {16 * 7 + 15, 100, no_index},
        {16 * 10, 94, 0},         {16 * 10, 93, no_index},
        {16 * 10, 105, 0},        {16 * 10, 106, no_index},
    };
    for (const Probe& p : probes) {
        mouse_x = p.x;
        mouse_y = p.y;
        EXPECT_EQ(hit_test_button(), p.hit) << p.x << "," << p.y;
    }
    // The highlight covers the button's bytes shifted by one.
    const auto before = pc.screen_copy();
    invert_button(0);
    EXPECT_EQ(pc.byte_at(2 * 8 + 1, 95),
              static_cast<std::uint8_t>(~before[line_offset_table[95] + 17]));
    EXPECT_EQ(pc.byte_at(2 * 8, 95), before[line_offset_table[95] + 16]);
    EXPECT_EQ(pc.byte_at(2 * 13, 104),
              static_cast<std::uint8_t>(~before[line_offset_table[104] + 26]));
    EXPECT_EQ(pc.byte_at(2 * 13, 105), before[line_offset_table[105] + 26]);
    invert_button(0);
    EXPECT_EQ(pc.screen_copy(), before);
}

// Kept at file scope because a button's action is a plain function that can't capture a local. A
// test using it has to clear it first.
std::vector<std::uint16_t> action_values;
void record_action(std::uint16_t value) {
    action_values.push_back(value);
}

// The first value is the column inside the window, whose first column is 6, so the buttons start
// in columns 7, 13 and 19. B alone has an action; choosing A or C ends the dialog with its value.
const ButtonRecord three_buttons[] = {
    {1, 2, 4, 1, " A", 10, 1, nullptr},
    {7, 2, 4, 1, " B", 11, 1, record_action},
    {13, 2, 4, 1, " C", 12, 1, nullptr},
};
const WindowRecord three_button_window = {10, 80, 20, 6, "Choose", nullptr, 3, three_buttons};

TEST(ShellDialog, KeyboardMovesTheHighlightAndEnterChooses) {
    struct Case {
        const char* script;
        std::uint16_t value;
    };
    // The highlight starts on A, as a lone Enter returns 10. In the fifth script it goes A, B, C,
    // B, A, so the arrow keys step through the same ring as Tab.
    const Case cases[] = {
        {"key Enter\n", 10},
        {"key Tab\nkey Tab\nkey Enter\n", 12},
        {"key Tab\nkey Tab\nkey Tab\nkey Enter\n", 10}, // after the last comes the first
        {"key Up\nkey Enter\n", 12},                    // before the first the last
        {"key Down\nkey Right\nkey Left\nkey Left\nkey Enter\n", 10},
        {"key Esc\nkey x\nkey F1\nkey Enter\n", 10}, // other keys are ignored
    };
    for (const Case& c : cases) {
        ShellMachine pc(c.script);
        // 99 is the value of no button here, so a dialog that ended without a result would show.
        std::uint16_t value = 99;
        EXPECT_EQ(pc.run([&] { value = run_dialog(three_button_window, true); }), 0) << c.script;
        EXPECT_EQ(value, c.value) << c.script;
    }
}

TEST(ShellDialog, AnActionKeepsTheDialogOpenOnItsButton) {
    // Tab moves to B, where two Enters run its action twice with 11. One more Tab is enough to
    // reach C, which shows that the highlight stayed on B after each action.
    ShellMachine pc("key Tab\nkey Enter\nkey Enter\nkey Tab\nkey Enter\n");
    action_values.clear();
    std::uint16_t value = 99;
    pc.run([&] { value = run_dialog(three_button_window, true); });
    EXPECT_EQ(action_values, (std::vector<std::uint16_t>{11, 11}));
    EXPECT_EQ(value, 12);
}

TEST(ShellDialog, AWindowWithoutButtonsEndsOnAnyKey) {
    ShellMachine pc("key Left\n");
    std::uint16_t value = 99;
    EXPECT_EQ(pc.run([&] { value = run_dialog(title_window, true); }), 0);
    EXPECT_EQ(value, 1);
}

TEST(ShellDialog, MousePressDragAndReleaseRules) {
    // Button A covers pixels 56-87, B 104-135, C 152-183, on lines 96-103.
    struct Case {
        const char* script;
        std::uint16_t value;
    };
    // Pixel 95 lies in the gap between A and B. Going straight from A to B keeps A as the choice,
    // while passing through the gap lets go of it: a release there chooses nothing, and a later
    // move onto C with the button still down makes C the choice.
    const Case cases[] = {
        {"click 70 100\n", 10},
        {"mouse 70 100\npress left\nmouse 120 100\nrelease left\n",
         10}, // dragged across: the first
        {"mouse 70 100\npress left\nmouse 95 100\nrelease left\nclick 160 100\n",
         12}, // off all: nothing
        {"mouse 70 100\npress left\nmouse 95 100\nmouse 165 100\nrelease left\n", 12},
        {"click 95 60\nmouse 70 100\npress left\nrelease left\n", 10},
    };
    for (const Case& c : cases) {
        ShellMachine pc(c.script);
        std::uint16_t value = 99;
        EXPECT_EQ(pc.run([&] {
            reset_mouse();
            mouse_in_use = true;
            value = run_dialog(three_button_window, true);
            mouse_in_use = false;
        }),
                  0)
            << c.script;
        EXPECT_EQ(value, c.value) << c.script;
    }
}

TEST(ShellDialog, UnderMouseControlAWindowWithoutButtonsEndsOnRelease) {
    ShellMachine pc("key Enter\nclick 10 190\n");
    std::uint16_t value = 99;
    pc.run([&] {
        reset_mouse();
        mouse_in_use = true;
        value = run_dialog(title_window, true);
        mouse_in_use = false;
    });
    EXPECT_EQ(value, 1);
}

TEST(ShellDialog, RestoringTheWindowAreaBringsBackTheScreen) {
    // Tab goes to the second button, so the dialog has also drawn and moved a highlight before the
    // area is put back. restore_window_area has to come after run_dialog, which is what covers the
    // area.
    ShellMachine pc("key Tab\nkey Enter\n");
    pc.fill_screen_with_counting_bytes();
    const auto before = pc.screen_copy();
    std::uint16_t value = 99;
    pc.run([&] {
        value = run_dialog(quit_window, true);
        restore_window_area();
    });
    EXPECT_EQ(value, 1); // " No"
    EXPECT_EQ(pc.screen_copy(), before);
}

TEST(ShellDialog, MessageBoxesDrawTheirIcons) {
    ShellMachine pc("key Enter\n");
    std::uint16_t value = 99;
    pc.run([&] { value = run_dialog(io_error_window, true); });
    EXPECT_EQ(value, ok_value);
    const Shape& icon = shape_table(error_icon);
    EXPECT_EQ(pc.byte_at(27, 85), icon.rows[0]);
    EXPECT_EQ(pc.byte_at(32, 97), icon.rows[12 * 6 + 5]);
}

TEST(ShellDialog, TheWaitBoxReturnsAtOnceWithoutReadingInput) {
    ShellMachine pc("key Enter\n");
    std::uint16_t value = 99;
    KeyCode key = no_key;
    pc.run([&] {
        value = run_dialog(wait_window, true);
        // Reading a key afterwards proves that the Enter was still waiting. Had run_dialog taken
        // it, the script would have no key left to give.
        key = read_key(true);
    });
    EXPECT_EQ(value, 1);
    EXPECT_EQ(key, key_enter);
    EXPECT_EQ(pc.byte_at(17, 85), shape_table(busy_icon).rows[0]);
}

} // namespace
