// The maker's screen model and drawing primitives.  Everything is drawn
// straight into the CGA frame buffer (mode 4: 320 x 200, four pixels a byte,
// leftmost pixel in the high bits, even lines from 0, odd lines from 0x2000),
// or into background_buffer, which has the same layout.
//
// x is a byte column (0-79, four pixels) wherever a primitive works on whole
// bytes; plot_pixel takes a pixel.  None of these hides the mouse pointer:
// a caller drawing on the screen under mouse control hides it first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace maker {

constexpr int screen_lines = 200;
constexpr int screen_bytes_per_line = 80;
constexpr std::size_t screen_size = 0x4000;
constexpr std::size_t screen_copy_size =
    16192; // screen to background: bank 1 to its last shown byte
constexpr std::size_t picture_copy_size = 16376; // picture to and from the screen
constexpr int menu_bar_lines = 11;               // lines 0-10

// Start offset of each screen line: even lines from 0, odd lines from 0x2000.
constexpr std::array<std::uint16_t, screen_lines> make_line_offset_table() {
    std::array<std::uint16_t, screen_lines> table{};
    for (int y = 0; y < screen_lines; ++y)
        table[y] = static_cast<std::uint16_t>((y & 1) * 0x2000 + 80 * (y / 2));
    return table;
}
inline constexpr std::array<std::uint16_t, screen_lines> line_offset_table =
    make_line_offset_table();

// The fill byte of a colour: its number in all four pixels.
constexpr std::uint8_t fill_byte(unsigned colour) {
    return static_cast<std::uint8_t>((colour & 3) * 0x55);
}

// One word a line of the desktop, repeated across it.
extern const std::uint16_t desktop_pattern[8];

// The CGA frame buffer at B800h (nullptr when the adapter has none).
std::uint8_t* screen_memory();

// ---- modes, palette, copies ------------------------------------------------------
void enter_graphics_mode(); // mode 4, frame buffer cleared, then copied to the background
void leave_graphics_mode(); // mode 3, 80 x 25 text
// Palette registers 0-3 get the four values, one video BIOS request each
// (adapters without palette registers ignore them).
void set_palette_registers(const std::array<std::uint8_t, 4>& values);
void copy_screen_to_background();
void fill_background(std::uint16_t value);
void copy_picture_to_screen();
void copy_screen_to_picture();

// ---- drawing into draw_target ---------------------------------------------------------
void plot_pixel(std::uint16_t x, std::uint16_t y, std::uint16_t colour);
void draw_shape(std::uint16_t x, std::uint16_t y, int shape_number);
void xor_shape(std::uint16_t x, std::uint16_t y, int shape_number);
void set_text_cursor(std::uint16_t column, std::uint16_t row);
void draw_char(std::uint8_t code);
void draw_text(const char* text); // zero-terminated

// ---- drawing on the screen ------------------------------------------------------------------
// Inverts `width` words from byte 2 * column on `line_count` lines.
void invert_rect(std::uint16_t column, std::uint16_t width, std::uint16_t first_line,
                 std::uint16_t line_count);
// The window box: white, a two-pixel black frame set in two pixels at the
// sides and one line at top and bottom; width in columns, height in rows.
void draw_frame_box(std::uint16_t x, std::uint16_t y, std::uint16_t width, std::uint16_t height);
void fill_desktop(); // lines 11-199, then the four corner pixels to colour 0
void set_corner_pixels();

// ---- timing and sound ------------------------------------------------------------------
void wait_retrace(); // two vertical retraces
void beep(std::uint16_t pitch, std::uint16_t length);

} // namespace maker
