/*
 * Turns the selected graphic into an enlarged two-colour block and lets the user place it on the
 * picture by mouse or keyboard. The dialogs set the enlargement factors and colours; the graphic
 * is then plotted into the background buffer, cut out as a compact block in picture_buffer and
 * drawn from there at block_x, block_y. Those steps depend on each other in that order, since the
 * cut also sets the position limits. While the block moves, only the screen changes. Committing
 * copies the screen into the picture, and abandoning copies the picture back to the screen.
 */
#include "maker/functions/stamping.h"

#include <algorithm>
#include <cstring>

#include "maker/functions/function_globals.h"
#include "maker/functions/library_reader.h"
#include "maker/shell/input.h"
#include "maker/shell/maker_globals.h"
#include "maker/shell/screen.h"
#include "maker/shell/shapes.h"
#include "platform/pc.h"

namespace maker {

namespace {

// Each value packs both factors as 3 * (across - 1) + (down - 1), and the label reads across x
// down. set_explode_factors unpacks it, so the order of the values matters.
const ButtonRecord size_buttons[] = {
    {.column = 6, .row = 3, .width = 5, .height = 1, .text = " 1x1", .value = 0, .framed = 1},
    {.column = 16, .row = 3, .width = 5, .height = 1, .text = " 1x2", .value = 1, .framed = 1},
    {.column = 26, .row = 3, .width = 5, .height = 1, .text = " 1x3", .value = 2, .framed = 1},
    {.column = 6, .row = 5, .width = 5, .height = 1, .text = " 2x1", .value = 3, .framed = 1},
    {.column = 16, .row = 5, .width = 5, .height = 1, .text = " 2x2", .value = 4, .framed = 1},
    {.column = 26, .row = 5, .width = 5, .height = 1, .text = " 2x3", .value = 5, .framed = 1},
    {.column = 6, .row = 7, .width = 5, .height = 1, .text = " 3x1", .value = 6, .framed = 1},
    {.column = 16, .row = 7, .width = 5, .height = 1, .text = " 3x2", .value = 7, .framed = 1},
    {.column = 26, .row = 7, .width = 5, .height = 1, .text = " 3x3", .value = 8, .framed = 1},
    {.column = 14,
     .row = 9,
     .width = 9,
     .height = 1,
     .text = " Cancel!",
     .value = size_cancel_value,
     .framed = 1},
};

// Values 0 to 3 choose the foreground and 4 to 7 the background, which colour_action relies on.
// The buttons stand two text rows apart, matching the 16-line step of the swatches and markers.
const ButtonRecord colour_buttons[] = {
    {.column = 6,
     .row = 5,
     .width = 3,
     .height = 1,
     .text = "   ",
     .value = 0,
     .framed = 1,
     .action = colour_action},
    {.column = 6,
     .row = 7,
     .width = 3,
     .height = 1,
     .text = "   ",
     .value = 1,
     .framed = 1,
     .action = colour_action},
    {.column = 6,
     .row = 9,
     .width = 3,
     .height = 1,
     .text = "   ",
     .value = 2,
     .framed = 1,
     .action = colour_action},
    {.column = 6,
     .row = 11,
     .width = 3,
     .height = 1,
     .text = "   ",
     .value = 3,
     .framed = 1,
     .action = colour_action},
    {.column = 18,
     .row = 5,
     .width = 3,
     .height = 1,
     .text = "   ",
     .value = 4,
     .framed = 1,
     .action = colour_action},
    {.column = 18,
     .row = 7,
     .width = 3,
     .height = 1,
     .text = "   ",
     .value = 5,
     .framed = 1,
     .action = colour_action},
    {.column = 18,
     .row = 9,
     .width = 3,
     .height = 1,
     .text = "   ",
     .value = 6,
     .framed = 1,
     .action = colour_action},
    {.column = 18,
     .row = 11,
     .width = 3,
     .height = 1,
     .text = "   ",
     .value = 7,
     .framed = 1,
     .action = colour_action},
    {.column = 6,
     .row = 13,
     .width = 6,
     .height = 1,
     .text = " Done",
     .value = colour_done_value,
     .framed = 1},
    {.column = 13,
     .row = 13,
     .width = 8,
     .height = 1,
     .text = " Cancel",
     .value = colour_cancel_value,
     .framed = 1},
};

constexpr int graphic_width = 88;

// The placement block in picture_buffer: the width field and the height as
// 16-bit words, then the rows.
std::uint8_t* block_bytes() {
    return picture_buffer + placement_block_offset;
}
std::uint16_t block_word(int index) {
    const std::uint8_t* at = block_bytes() + 2 * index;
    // Low byte first, put together byte by byte, so the block may start at any address.
    return std::uint16_t(at[0] | (at[1] << 8));
}
void set_block_word(int index, std::uint16_t value) {
    std::uint8_t* at = block_bytes() + 2 * index;
    at[0] = std::uint8_t(value & 0xFF);
    at[1] = std::uint8_t(value >> 8);
}

// XOR drawing makes a second call with the same colours erase the arrows. Each change of colour
// therefore needs one call before it and one after. Foreground 2 puts its arrow 40 + 32 = 72 lines
// below the window's top.
void draw_markers() {
    xor_shape(std::uint16_t(colour_window.x + 15),
              std::uint16_t(colour_window.y + 40 + 16 * foreground_colour), right_arrow);
    xor_shape(std::uint16_t(colour_window.x + 39),
              std::uint16_t(colour_window.y + 40 + 16 * background_colour), left_arrow);
}

// The whole picture is copied first to wipe the block from its former position, then the block
// goes on top.
void show_picture_with_block() {
    hide_pointer();
    copy_picture_to_screen();
    draw_placement_block();
    show_pointer();
}

// The screen, block included, becomes the new picture. The pointer is hidden first so that it is
// not copied along.
void commit_placement() {
    hide_pointer();
    copy_screen_to_picture();
    show_pointer();
}

void abandon_placement() {
    hide_pointer();
    copy_picture_to_screen();
    show_pointer();
}

// The limits come from cut_placement_block. Only the upper side needs a check, as the coordinates
// are unsigned.
void clamp_block_position() {
    block_x = std::min(block_x, block_limit_x);
    block_y = std::min(block_y, block_limit_y);
}

bool place_block_by_mouse() {
    bool drawn = false;
    std::uint16_t drawn_x = 0, drawn_y = 0;
    for (;;) {
        // block_x counts byte columns of four pixels, while block_y counts single lines, so
        // sideways movement is coarser.
        block_x = std::uint16_t(mouse_x / 8);
        block_y = mouse_y;
        clamp_block_position();
        // Compared after clamping, so a pointer moving beyond the limits causes no needless
        // redraw.
        if (!drawn || block_x != drawn_x || block_y != drawn_y) {
            show_picture_with_block();
            drawn = true;
            drawn_x = block_x;
            drawn_y = block_y;
        }
        read_mouse_state();
        // The buttons are tested before the new position is used, so a press commits the block
        // where it was last drawn.
        if (mouse_buttons == 0)
            continue;
        // The buttons are a bit mask: 1 alone places the block, while 2 or more, such as 3 for
        // both buttons, abandons it.
        if (mouse_buttons >= 2) {
            abandon_placement();
            return false;
        }
        commit_placement();
        return true;
    }
}

// Make codes of the keys keyboard placement acts on.
constexpr std::uint16_t scan_esc = 0x01, scan_enter = 0x1C, scan_space = 0x39;
constexpr std::uint16_t scan_up = 0x48, scan_left = 0x4B, scan_right = 0x4D, scan_down = 0x50;

// Returns true when the block was placed and false when it was abandoned. The keyboard stays
// hooked for the whole loop, so both ways out must unhook it.
bool place_block_by_keyboard() {
    hook_keyboard();
    // Clears the code of an earlier key, which could otherwise place or abandon the block at once.
    last_scan_code = 0;
    block_x = 0;
    block_y = 0;
    for (;;) {
        clamp_block_position();
        show_picture_with_block();
        // A held arrow moves the block once a redraw; two retraces a step
        // keep that to a pace the eye can follow.
        wait_retrace();
        bool moved = false;
        while (!moved) {
            pc::idle_poll();
            // The code is not cleared after a step, so an arrow goes on moving the block with each
            // redraw until last_scan_code changes.
            switch (last_scan_code) {
            case scan_up:
                // At 0 the unsigned coordinate would wrap to 65535, and the clamp would then throw
                // the block to the opposite edge.
                if (block_y > 0) {
                    --block_y;
                    moved = true;
                }
                break;
            case scan_down:
                // May step one past the limit; the clamp at the top of the loop brings it back
                // before the block is drawn.
                ++block_y;
                moved = true;
                break;
            case scan_left:
                if (block_x > 0) {
                    --block_x;
                    moved = true;
                }
                break;
            case scan_right:
                ++block_x;
                moved = true;
                break;
            case scan_space:
            case scan_enter:
                commit_placement();
                unhook_keyboard();
                return true;
            case scan_esc:
                abandon_placement();
                unhook_keyboard();
                return false;
            default:
                break;
            }
        }
    }
}

} // namespace

const WindowRecord size_window = {.x = 1,
                                  .y = 20,
                                  .width = 39,
                                  .height = 11,
                                  .text = " What size to you want to explode to?",
                                  .button_count = 10,
                                  .buttons = size_buttons};

const WindowRecord colour_window = {
    .x = 9,
    .y = 40,
    .width = 30,
    .height = 15,
    .text =
        MAKER_COLOUR_1 " Select the image's colors:" MAKER_NEW_LINE MAKER_NEW_LINE MAKER_COLOUR_0
                       " foreground      background",
    .decoration = colour_decoration,
    .button_count = 10,
    .buttons = colour_buttons};

void set_explode_factors(std::uint16_t size_value) {
    // Undoes the packing of the button values: 7 gives 7 / 3 + 1 = 3 across and 7 % 3 + 1 = 2
    // down, the button marked 3x2.
    explode_across = std::uint16_t(size_value / 3 + 1);
    explode_down = std::uint16_t(size_value % 3 + 1);
}

bool choose_size_and_colours() {
    const std::uint16_t size_value = run_dialog(size_window, true);
    restore_window_area();
    if (size_value >= size_cancel_value)
        return false;
    const std::uint16_t colour_value = run_dialog(colour_window, true);
    restore_window_area();
    // Anything but Done counts as a cancel. The factors are set only after both dialogs are
    // accepted, so a cancel leaves the earlier ones in place.
    if (colour_value != colour_done_value)
        return false;
    set_explode_factors(size_value);
    return true;
}

void colour_decoration(const WindowRecord& window) {
    hide_pointer();
    for (int k = 0; k < 4; ++k) {
        draw_shape(std::uint16_t(window.x + 27), std::uint16_t(window.y + 37 + 16 * k),
                   colour_swatch + k);
    }
    // The first XOR makes the arrows visible in the newly drawn window; colour_action counts on
    // finding them there.
    draw_markers();
    show_pointer();
}

void colour_action(std::uint16_t value) {
    hide_pointer();
    // Erases the arrows while the colours still hold the old values. After the change their old
    // places could no longer be worked out.
    draw_markers();
    if (value < 4) {
        foreground_colour = value;
    } else {
        // Values 4 to 7 map to colours 0 to 3, so button 6 sets background colour 2.
        background_colour = std::uint16_t(value - 4);
    }
    draw_markers();
    show_pointer();
}

void enlarge_graphic() {
    const std::uint8_t* graphic =
        picture_buffer + page_graphics_offset + selected_slot * graphic_bytes;
    // Sends plot_pixel to the background buffer, where cut_placement_block picks the pixels up. It
    // must be set back at the end, or later drawing would miss the screen.
    draw_target = DrawTarget::background;
    std::uint16_t line = 0;
    for (int row = 0; row < graphic_rows; ++row) {
        // `line` runs on through the repeats and the rows, so each source row fills explode_down
        // lines. At 3x3 the result is 264 pixels by 156 lines.
        for (int down = 0; down < explode_down; ++down, ++line) {
            std::uint16_t pixel = 0;
            for (int k = 0; k < graphic_row_bytes; ++k) {
                const std::uint8_t source = graphic[row * graphic_row_bytes + k];
                for (int bit = 7; bit >= 0; --bit) {
                    const std::uint16_t colour =
                        (source >> bit) & 1 ? background_colour : foreground_colour;
                    for (int across = 0; across < explode_across; ++across, ++pixel) {
                        plot_pixel(pixel, line, colour);
                    }
                }
            }
        }
    }
    draw_target = DrawTarget::screen;
}

void cut_placement_block() {
    // Four pixels share a byte, so one graphic across takes 22 bytes and three take 66.
    const int bytes_per_row = graphic_width * explode_across / 4;
    const int lines = graphic_rows * explode_down;
    // The width field is in bits, two per pixel: three across give 528, which draw_placement_block
    // divides by 8 to get the 66 bytes back.
    set_block_word(0, std::uint16_t(2 * graphic_width * explode_across));
    set_block_word(1, std::uint16_t(lines));
    // The furthest byte column and line at which the whole block still fits on the screen.
    block_limit_x = std::uint16_t(screen_bytes_per_line - bytes_per_row);
    block_limit_y = std::uint16_t(screen_lines - lines);
    std::uint8_t* rows = block_bytes() + 4;
    for (int line = 0; line < lines; ++line) {
        // Screen lines are found through the offset table, but the block's rows are stored one
        // right after another.
        std::memcpy(rows + line * bytes_per_row, background_buffer + line_offset_table[line],
                    std::size_t(bytes_per_row));
    }
}

void draw_placement_block() {
    std::uint8_t* screen = screen_memory();
    if (screen == nullptr)
        return;
    const int bytes_per_row = block_word(0) / 8;
    const int lines = block_word(1);
    const std::uint8_t* rows = block_bytes() + 4;
    for (int i = 0; i < lines && block_y + i < screen_lines; ++i) {
        // Cuts the row at the right edge, as the loop condition does at the bottom, so a position
        // beyond the limits cannot write outside the screen's lines.
        const int room = std::min(bytes_per_row, screen_bytes_per_line - int(block_x));
        if (room <= 0)
            break;
        // Whole bytes are copied, so the block is opaque and covers its full rectangle of the
        // picture.
        std::memcpy(screen + line_offset_table[block_y + i] + block_x, rows + i * bytes_per_row,
                    std::size_t(room));
    }
}

bool place_block() {
    return mouse_in_use ? place_block_by_mouse() : place_block_by_keyboard();
}

void build_and_place_block() {
    fill_background(0xFFFF);
    set_mouse_cursor(hourglass_cursor);
    run_dialog(wait_window, false);
    enlarge_graphic();
    set_mouse_cursor(arrow_cursor);
    // Has to follow enlarge_graphic, whose pixels it copies, and come before place_block, which
    // needs the limits and the block's size.
    cut_placement_block();
    hide_pointer();
    // Takes the wait window off the screen before placement begins.
    copy_picture_to_screen();
    show_pointer();
    // The result is not needed: placing and abandoning both leave the screen and the picture in
    // agreement.
    place_block();
}

} // namespace maker
