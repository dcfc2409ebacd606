// The maker's drawing primitives over the CGA frame buffer and its two work
// areas.
#include "maker/shell/screen.h"

#include <algorithm>
#include <cstring>

#include "maker/shell/maker_globals.h"
#include "maker/shell/shapes.h"
#include "platform/pc.h"

namespace maker {

namespace {

constexpr std::uint16_t screen_segment_address = 0xB800;

// The memory plot_pixel, draw_shape, xor_shape and draw_char write.
std::uint8_t* target_memory() {
    // Read again on each call, so a change of draw_target takes effect with the next primitive.
    // The background is the maker's own array, while the screen may be nullptr, which is why
    // callers test the result.
    if (draw_target == DrawTarget::background)
        return background_buffer;
    return screen_memory();
}

// copy replaces whole bytes; exclusive_or leaves pixels alone where the shape has colour 0 and
// inverts them where it has colour 3.
enum class Blend { copy, exclusive_or };

void blit_shape(std::uint8_t* memory, std::uint16_t x, std::uint16_t y, const Shape& shape,
                Blend blend) {
    // The coordinates are unsigned, so the upper limits are enough. They keep the table index in
    // range and both minima below at 1 or more for a shape that has any size.
    if (memory == nullptr || x >= screen_bytes_per_line || y >= screen_lines)
        return;
    const int bytes_per_row = shape.bytes_per_row();
    const int rows = std::min<int>(shape.height, screen_lines - y);
    // A 24-pixel shape has 6 bytes a row; at x = 78 only 2 of them are drawn. The source still
    // advances by the full 6, so the cut rows stay aligned.
    const int bytes = std::min<int>(bytes_per_row, screen_bytes_per_line - x);
    for (int r = 0; r < rows; ++r) {
        std::uint8_t* target = memory + line_offset_table[y + r] + x;
        const std::uint8_t* source = shape.rows + r * bytes_per_row;
        for (int k = 0; k < bytes; ++k) {
            if (blend == Blend::copy)
                target[k] = source[k];
            else
                target[k] ^= source[k];
        }
    }
}

// The low byte goes to the left of each pair, as a 16-bit store would put it. Stepping by two
// relies on the line having an even number of bytes.
void fill_line_words(std::uint8_t* memory, int y, std::uint16_t word) {
    std::uint8_t* line = memory + line_offset_table[y];
    for (int k = 0; k < screen_bytes_per_line; k += 2) {
        line[k] = static_cast<std::uint8_t>(word & 0xFF);
        line[k + 1] = static_cast<std::uint8_t>(word >> 8);
    }
}

// One line of the window box, `bytes` (at least 2) bytes from x: pixels 0-1
// and W-2 to W-1 in the edge colour, 2-3 and W-4 to W-3 in the inset colour,
// the rest in the body colour.  Bytes past the right edge of the screen are
// skipped.
void frame_box_line(std::uint8_t* line, int x, int bytes, unsigned edge, unsigned inset,
                    unsigned body) {
    // With edge 3 and inset 0 the first byte is 0xF0 and the last 0x0F: two white pixels outside,
    // two black ones inside.
    const std::uint8_t first =
        static_cast<std::uint8_t>((fill_byte(edge) & 0xF0) | (fill_byte(inset) & 0x0F));
    const std::uint8_t last =
        static_cast<std::uint8_t>((fill_byte(inset) & 0xF0) | (fill_byte(edge) & 0x0F));
    // The last byte is found from the full width, so a box cut at the screen's edge shows body
    // colour there and no right-hand frame.
    for (int k = 0; k < bytes && x + k < screen_bytes_per_line; ++k)
        line[x + k] = k == 0 ? first : k == bytes - 1 ? last : fill_byte(body);
}

} // namespace

// A one-pixel checker of colours 0 and 1: bytes 0x11 0x11 on even lines,
// 0x44 0x44 on odd ones.
const std::uint16_t desktop_pattern[8] = {0x1111, 0x4444, 0x1111, 0x4444,
                                          0x1111, 0x4444, 0x1111, 0x4444};

// A segment shorter than 0x4000 bytes counts as no screen. Callers can then use any offset in
// line_offset_table, the highest shown byte being 16191, without checking the size again.
std::uint8_t* screen_memory() {
    std::size_t size = 0;
    std::uint8_t* memory = pc::screen_segment(screen_segment_address, &size);
    return size >= screen_size ? memory : nullptr;
}

// ---- modes, palette, copies ------------------------------------------------------

void enter_graphics_mode() {
    pc::bios_set_video_mode(4);
    if (std::uint8_t* screen = screen_memory())
        std::memset(screen, 0, screen_size);
    // Must follow the clear, so that the background starts out as colour 0 too.
    copy_screen_to_background();
}

void leave_graphics_mode() {
    pc::bios_set_video_mode(3);
}

void set_palette_registers(const std::array<std::uint8_t, 4>& values) {
    for (int reg = 0; reg < 4; ++reg)
        pc::bios_set_palette_register(reg, values[static_cast<std::size_t>(reg)]);
}

void copy_screen_to_background() {
    // Without a screen the background keeps what it held.
    if (const std::uint8_t* screen = screen_memory())
        std::memcpy(background_buffer, screen, screen_copy_size);
}

void fill_background(std::uint16_t value) {
    // Bytes are written in pairs, so background_buffer_size has to be even. The fill also covers
    // the bytes between and after the banks that are not displayed.
    for (std::size_t k = 0; k < background_buffer_size; k += 2) {
        background_buffer[k] = static_cast<std::uint8_t>(value & 0xFF);
        background_buffer[k + 1] = static_cast<std::uint8_t>(value >> 8);
    }
}

void copy_picture_to_screen() {
    // The 16376 bytes reach past the last shown byte, 16191, so both banks are copied in full.
    if (std::uint8_t* screen = screen_memory())
        std::memcpy(screen, picture_buffer, picture_copy_size);
}

void copy_screen_to_picture() {
    if (const std::uint8_t* screen = screen_memory())
        std::memcpy(picture_buffer, screen, picture_copy_size);
}

// ---- drawing into draw_target ---------------------------------------------------------

void plot_pixel(std::uint16_t x, std::uint16_t y, std::uint16_t colour) {
    std::uint8_t* memory = target_memory();
    // x / 4 is the byte column, so this turns away pixels from x = 320 on.
    if (memory == nullptr || x / 4 >= screen_bytes_per_line || y >= screen_lines)
        return;
    static constexpr std::uint8_t masks[4] = {0xC0, 0x30, 0x0C, 0x03};
    const std::uint8_t mask = masks[x % 4];
    std::uint8_t& byte = memory[line_offset_table[y] + x / 4];
    // Only the two bits of this pixel change. For x = 5, y = 3, colour 2 the byte is at 0x2051,
    // the mask is 0x30 and the bits put in are 0xAA & 0x30 = 0x20.
    byte = static_cast<std::uint8_t>((byte & ~mask) | (fill_byte(colour) & mask));
}

void draw_shape(std::uint16_t x, std::uint16_t y, int shape_number) {
    // shape_table answers a bad number with shape 0, so without this test the error icon would be
    // drawn.
    if (shape_number < 0 || shape_number >= shape_count)
        return;
    blit_shape(target_memory(), x, y, shape_table(shape_number), Blend::copy);
}

// A second call with the same arguments restores the pixels, provided nothing else has drawn there
// and draw_target is the same.
void xor_shape(std::uint16_t x, std::uint16_t y, int shape_number) {
    if (shape_number < 0 || shape_number >= shape_count)
        return;
    blit_shape(target_memory(), x, y, shape_table(shape_number), Blend::exclusive_or);
}

// Values are not checked here: draw_char cuts what falls off the screen, and its wrap brings a
// column of 40 or more back to 0.
void set_text_cursor(std::uint16_t column, std::uint16_t row) {
    text_column = column;
    text_row = row;
}

namespace {

// Text does not scroll; after row 24 it goes on at row 0, over what is there.
void advance_text_row() {
    ++text_row;
    if (text_row >= 25)
        text_row = 0;
}

} // namespace

void draw_char(std::uint8_t code) {
    // A carriage return also moves down a row, so text needs no line feed; 0x0A is dropped by the
    // next test without moving the cursor.
    if (code == 0x0D) {
        text_column = 0;
        advance_text_row();
        return;
    }
    if (code < 0x20 || code > 0x7F)
        return;

    std::uint8_t* memory = target_memory();
    // Without memory only the drawing is skipped; the cursor still advances below.
    if (memory != nullptr) {
        const Shape& glyph = font_glyph(code);
        const int bytes_per_row = glyph.bytes_per_row();
        // x counts bytes and y lines. Column 3, row 2 gives x = 6 and y = 16, before the origin is
        // added.
        const unsigned x = 2u * text_column + text_origin_x;
        const unsigned y = 8u * text_row + text_origin_y;
        const std::uint8_t ink = fill_byte(text_colour);
        const std::uint8_t paper = fill_byte(text_background);
        for (int r = 0; r < glyph.height; ++r) {
            if (y + r >= static_cast<unsigned>(screen_lines))
                break;
            std::uint8_t* line = memory + line_offset_table[y + r];
            for (int k = 0; k < bytes_per_row; ++k) {
                if (x + k >= static_cast<unsigned>(screen_bytes_per_line))
                    break;
                const std::uint8_t g = glyph.rows[r * bytes_per_row + k];
                // The glyph serves as a mask: set bits take the ink, clear bits the paper. With g
                // = 0xF0, ink 0xAA and paper 0xFF the result is 0xAF.
                line[x + k] = static_cast<std::uint8_t>((g & ink) | (~g & paper));
            }
        }
    }

    ++text_column;
    // The wrap counts 40 columns whatever text_origin_x is, so an origin to the right cuts off the
    // end of a full row.
    if (text_column >= 40) {
        text_column = 0;
        advance_text_row();
    }
}

void draw_text(const char* text) {
    for (; *text != 0; ++text)
        draw_char(static_cast<std::uint8_t>(*text));
}

// ---- drawing on the screen ------------------------------------------------------------------

void invert_rect(std::uint16_t column, std::uint16_t width, std::uint16_t first_line,
                 std::uint16_t line_count) {
    // Goes to the screen whatever draw_target says. Inverting the same rectangle twice restores
    // it; colours 0 and 3 change places, as do 1 and 2.
    std::uint8_t* screen = screen_memory();
    if (screen == nullptr)
        return;
    // Kept to the screen: a rectangle reaching past line 199 or byte 79 is cut
    // there rather than written into the other bank.
    for (unsigned y = first_line;
         y < unsigned(first_line) + line_count && y < unsigned(screen_lines); ++y) {
        std::uint8_t* line = screen + line_offset_table[y];
        for (unsigned k = 2u * column;
             k < 2u * (column + width) && k < unsigned(screen_bytes_per_line); ++k)
            line[k] ^= 0xFF;
    }
}

void draw_frame_box(std::uint16_t x, std::uint16_t y, std::uint16_t width, std::uint16_t height) {
    std::uint8_t* screen = screen_memory();
    // A width of at least 1 gives frame_box_line the 2 bytes it needs for separate left and right
    // edges.
    if (screen == nullptr || width == 0 || height == 0 || x >= screen_bytes_per_line)
        return;
    const int bytes = 2 * width;
    const int lines = 8 * height;
    for (int m = 0; m < lines && y + m < screen_lines; ++m) {
        std::uint8_t* line = screen + line_offset_table[y + m];
        // For a height of 12 there are 96 lines: 0 and 95 are white, 1-2 and 93-94 carry the black
        // bars, and 3-92 are white inside black sides.
        if (m == 0 || m == lines - 1)
            frame_box_line(line, x, bytes, 3, 3, 3);
        else if (m <= 2 || m >= lines - 3)
            frame_box_line(line, x, bytes, 3, 0, 0);
        else
            frame_box_line(line, x, bytes, 3, 0, 3);
    }
}

void set_corner_pixels() {
    const DrawTarget target = draw_target;
    // plot_pixel follows draw_target, so it is switched to the screen for the four corners and put
    // back afterwards.
    draw_target = DrawTarget::screen;
    plot_pixel(0, 0, 0);
    plot_pixel(319, 0, 0);
    plot_pixel(0, 199, 0);
    plot_pixel(319, 199, 0);
    draw_target = target;
}

void fill_desktop() {
    std::uint8_t* screen = screen_memory();
    if (screen == nullptr)
        return;
    for (int y = menu_bar_lines; y < screen_lines; ++y)
        fill_line_words(screen, y, desktop_pattern[y % 8]);
    // Comes last because the fill has just covered the two bottom corners.
    set_corner_pixels();
}

// ---- timing and sound ------------------------------------------------------------------

void wait_retrace() {
    // A display whose status port never changes would hold the program here
    // for ever; after this many reads the wait gives up.
    constexpr long max_reads = 200000;
    // Each pass waits for the retrace bit to rise and then to fall. A call made during a retrace
    // counts the rest of it as the first one.
    for (int pass = 0; pass < 2; ++pass) {
        long reads = 0;
        while ((pc::inp(retrace_port) & 0x08) == 0 && ++reads < max_reads) {
        }
        reads = 0;
        while ((pc::inp(retrace_port) & 0x08) != 0 && ++reads < max_reads) {
        }
    }
}

void beep(std::uint16_t pitch, std::uint16_t length) {
    if (!beep_enabled)
        return;
    // Below 21 the divisor would not fit the timer's 16 bits.
    if (pitch < 21)
        pitch = 21;
    // Pitch 21 gives 63380, which fits; 20 would give 66550. Pitch 1000 gives 1331 = 0x0533, sent
    // as 0x33, then 0x05.
    const std::uint32_t divisor = 1331000u / pitch;
    // The control word has to come first: it sets timer channel 2 to a square wave and to take its
    // divisor low byte first.
    pc::outp(0x43, 0xB6);
    pc::outp(0x42, static_cast<std::uint8_t>(divisor & 0xFF));
    pc::outp(0x42, static_cast<std::uint8_t>(divisor >> 8));
    // The port's old value is kept so that only the two speaker bits change during the tone and
    // the rest is put back as found.
    const std::uint8_t speaker = pc::inp(0x61);
    pc::outp(0x61, static_cast<std::uint8_t>(speaker | 0x03));
    // One unit is a busy loop of 280 turns on the original machine, about a
    // millisecond.
    pc::delay(length);
    pc::outp(0x61, speaker);
}

} // namespace maker
