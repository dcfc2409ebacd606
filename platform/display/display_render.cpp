// What the monitor shows: screen memory decoded into colour numbers, and
// colour numbers through the palette (or the CGA colour select) into RGB.
#include <array>
#include <cstring>

#include "platform/display/display.h"
#include "platform/display/display_state.h"
#include "platform/display/font8x8.h"

namespace pc {
namespace {

using Table = std::array<std::uint32_t, 16>;

// byte -> eight pixel bytes of 0/1, leftmost pixel first in memory order.
struct BitSpread {
    std::array<std::uint64_t, 256> lanes{};
    // Copying an array of bytes into the word, instead of shifting bits into place, keeps the
    // leftmost pixel at the lowest address on little- and big-endian hosts alike. Byte 0x81
    // becomes 1,0,0,0,0,0,0,1.
    BitSpread() {
        for (int b = 0; b < 256; ++b) {
            std::uint8_t pixels[8];
            for (int k = 0; k < 8; ++k)
                pixels[k] = static_cast<std::uint8_t>((b >> (7 - k)) & 1);
            std::memcpy(&lanes[b], pixels, 8);
        }
    }
};
const BitSpread bit_spread;

// byte -> four 2-bit pixels, leftmost from the top bits.
struct PairSpread {
    std::array<std::uint32_t, 256> lanes{};
    // Byte 0x1B (00 01 10 11) becomes the pixels 0,1,2,3.
    PairSpread() {
        for (int b = 0; b < 256; ++b) {
            std::uint8_t pixels[4];
            for (int k = 0; k < 4; ++k)
                pixels[k] = static_cast<std::uint8_t>((b >> (6 - 2 * k)) & 3);
            std::memcpy(&lanes[b], pixels, 4);
        }
    }
};
const PairSpread pair_spread;

// Decodes a 1-bit mode whose line start offsets come from `line`, so one loop serves banked and
// linear memory. The width must be a multiple of 8, and `out` must hold width * height bytes.
void one_bit_lines(const std::uint8_t* memory, int width, int height, std::size_t (*line)(int),
                   std::uint8_t* out) {
    int bytes = width / 8;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = memory + line(y);
        for (int i = 0; i < bytes; ++i, out += 8)
            std::memcpy(out, &bit_spread.lanes[row[i]], 8);
    }
}

// Rows follow each other without gaps in the planes, so one running index covers the whole picture
// and no line function is needed.
void planar_pixels(const std::array<ZeroedBytes, 4>& planes, const VideoMode& mode,
                   std::uint8_t* out) {
    std::size_t count = static_cast<std::size_t>(mode.width / 8) * mode.height;
    const std::uint8_t* p0 = planes[0].data();
    const std::uint8_t* p1 = planes[1].data();
    const std::uint8_t* p2 = planes[2].data();
    const std::uint8_t* p3 = planes[3].data();
    const auto& lanes = bit_spread.lanes;
    for (std::size_t i = 0; i < count; ++i, out += 8) {
        std::uint64_t pixels;
        // Each lane byte is 0 or 1, so shifting the word by up to 3 never carries into the
        // neighbouring pixel. With plane bits 1,0,1,1 for planes 0 to 3 the pixel is 1 + 4 + 8 =
        // 13. With four colours, planes 0 and 1 are ORed into bit 0 and planes 2 and 3 into bit 1.
        if (mode.colours == 16)
            pixels = lanes[p0[i]] | lanes[p1[i]] << 1 | lanes[p2[i]] << 2 | lanes[p3[i]] << 3;
        else if (mode.colours == 4)
            pixels = lanes[p0[i] | p1[i]] | lanes[p2[i] | p3[i]] << 1;
        else
            pixels = lanes[p0[i]];
        std::memcpy(out, &pixels, 8);
    }
}

// Attribute -> the colour numbers of a cell's lit and unlit pixels.  On the
// monochrome adapters 7 is normal and 15 intensified video; attribute 0xx1
// underlines.
struct CellColours {
    std::uint8_t foreground, background;
    bool underline;
};

// On a colour adapter 0x1E gives foreground 14 on background 1.
CellColours cell_colours(std::uint8_t attribute, bool monochrome) {
    // Bit 7 (blink) is not modelled: it neither blinks nor brightens.
    int fg = attribute & 0x0F, bg = (attribute >> 4) & 0x07;
    if (!monochrome)
        return {static_cast<std::uint8_t>(fg), static_cast<std::uint8_t>(bg), false};
    // Must come before the invisible test, which would also match 0x70 and 0x78 and blank them.
    if ((fg & 7) == 0 && bg == 7)
        return {0, 7, false}; // reverse video
    if ((fg & 7) == 0)
        return {0, 0, false}; // invisible
    // From here the background bits no longer matter: 0x17 shows as plain 7 on 0, while 0x09 is
    // both intensified and underlined.
    std::uint8_t lit = (fg & 8) ? 15 : 7;
    return {lit, 0, (fg & 7) == 1};
}

void text_pixels(const std::uint8_t* memory, bool monochrome, std::uint8_t* out) {
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            // A cell is the character byte followed by its attribute, so a row takes 160 bytes;
            // row 1, column 2 starts at offset 164.
            const std::uint8_t* cell = memory + (row * 80 + column) * 2;
            CellColours colours = cell_colours(cell[1], monochrome);
            const std::uint8_t* glyph = font8x8_glyph(cell[0]);
            for (int line = 0; line < 8; ++line) {
                std::uint8_t bits = glyph[line];
                // The whole bottom line is lit, replacing the glyph's own bits there, so
                // underlines of neighbouring cells join up.
                if (colours.underline && line == 7)
                    bits = 0xFF;
                std::uint8_t* pixel = out + (row * 8 + line) * 640 + column * 8;
                for (int k = 0; k < 8; ++k)
                    pixel[k] = (bits & (0x80 >> k)) ? colours.foreground : colours.background;
            }
        }
    }
}

// Fills all 16 entries whatever the mode's colour count, which lets callers index with a colour
// masked to 4 bits.
Table colour_table(AdapterKind adapter, const VideoMode& mode,
                   const std::array<std::uint8_t, 17>& palette, std::uint8_t colour_select) {
    Table t{};
    bool palette_registers = has_planes(adapter);
    if (mode.layout == MemoryLayout::text) {
        for (int c = 0; c < 16; ++c) {
            if (is_monochrome(adapter))
                t[c] = c == 0 ? 0x000000 : c < 8 ? 0xAAAAAA : 0xFFFFFF;
            else if (palette_registers)
                t[c] = rgbi_value_rgb(palette[c]);
            else
                t[c] = cga_colours[c];
        }
        return t;
    }
    // Entry 0 stays black from the zero initialisation, here and in the other two-colour branches
    // that set only entry 1.
    if (adapter == AdapterKind::hercules) {
        t[1] = 0xFFFFFF;
    } else if (palette_registers) {
        for (int c = 0; c < mode.colours; ++c) {
            if (adapter == AdapterKind::egamono)
                t[c] = mono_value_rgb(palette[c]);
            else if (mode.height <= 200)
                t[c] = rgbi_value_rgb(palette[c]);
            else
                t[c] = rgbrgb_value_rgb(palette[c]);
        }
    } else if (mode.layout == MemoryLayout::cga4) {
        // 3D9h: bits 0-3 the background colour, bit 4 the intensified set,
        // bit 5 palette 1 (cyan, magenta, white) instead of 0 (green, red,
        // brown).  Mode 5 turns the colour burst off, which an RGB monitor
        // shows as cyan, red and white.
        static const int sets[3][3] = {{2, 4, 6}, {3, 5, 7}, {3, 4, 7}};
        // Mode 5 takes precedence over bit 5. In the other 4-colour mode a register value of 0x30
        // picks {3, 5, 7} and adds 8, giving colours 11, 13 and 15 on background 0.
        const int* set = sets[mode.bios_mode == 5 ? 2 : (colour_select & 0x20) ? 1 : 0];
        int intensity = (colour_select & 0x10) ? 8 : 0;
        t[0] = cga_colours[colour_select & 0x0F];
        for (int c = 1; c < 4; ++c)
            t[c] = cga_colours[set[c - 1] + intensity];
    } else if (mode.layout == MemoryLayout::mcga2) {
        t[1] = 0xFFFFFF;
    } else {
        t[1] = cga_colours[colour_select & 0x0F]; // two-colour modes: 3D9h gives the foreground
    }
    // Repeats the mode's colours through the rest of the table: with four colours, entry 6 copies
    // entry 2. The mask works because the colour count is a power of two.
    for (int c = mode.colours; c < 16; ++c)
        t[c] = t[c & (mode.colours - 1)];
    return t;
}

} // namespace

// The palette is not consulted here, so after a mere palette change the same numbers can go
// through rgb_of_colours() again.
void Display::colour_numbers(std::vector<std::uint8_t>& out) const {
    const State& s = *state_;
    // The frame size is used because a text mode's own width and height count characters.
    out.resize(static_cast<std::size_t>(frame_width()) * frame_height());
    std::uint8_t* pixels = out.data();
    switch (mode_.layout) {
    case MemoryLayout::text:
        text_pixels(is_monochrome(adapter_) ? s.b000.data() : s.b800.data(),
                    is_monochrome(adapter_), pixels);
        break;
    case MemoryLayout::cga4:
        for (int y = 0; y < 200; ++y) {
            const std::uint8_t* row = s.b800.data() + cga_line(y);
            for (int i = 0; i < 80; ++i, pixels += 4)
                std::memcpy(pixels, &pair_spread.lanes[row[i]], 4);
        }
        break;
    case MemoryLayout::cga2:
        one_bit_lines(s.b800.data(), 640, 200, cga_line, pixels);
        break;
    case MemoryLayout::att2:
        one_bit_lines(s.b800.data(), 640, 400, att_line, pixels);
        break;
    // Rows are 720 / 8 = 90 bytes; the last line, 347, starts at 3 * 8192 + 86 * 90 = 32316 and
    // ends within 32 KB.
    case MemoryLayout::hercules:
        one_bit_lines(s.b000.data(), 720, 348, hercules_line, pixels);
        break;
    case MemoryLayout::mcga2:
        one_bit_lines(s.planes[0].data(), 640, 480, linear_line, pixels);
        break;
    case MemoryLayout::planar:
        planar_pixels(s.planes, mode_, pixels);
        break;
    }
}

void Display::render_rgb(std::vector<std::uint32_t>& out) const {
    // Kept between calls to avoid an allocation per frame, and per thread so that concurrent
    // callers do not share it.
    thread_local std::vector<std::uint8_t> colours;
    colour_numbers(colours);
    out.resize(colours.size());
    rgb_of_colours(colours, out.data(), static_cast<std::size_t>(frame_width()));
}

// The numbers must have been decoded at the current frame width, since rows are cut by it. A
// trailing partial row is dropped, and words between the width and `pitch` are left untouched.
void Display::rgb_of_colours(const std::vector<std::uint8_t>& colours, std::uint32_t* out,
                             std::size_t pitch) const {
    const Table table = colour_table(adapter_, mode_, state_->palette, state_->colour_select);
    const auto width = static_cast<std::size_t>(frame_width());
    // Guards the division that yields the row count.
    if (width == 0)
        return;
    const std::uint8_t* in = colours.data();
    for (std::size_t row = 0, rows = colours.size() / width; row < rows; ++row) {
        std::uint32_t* rgb = out + row * pitch;
        for (std::size_t i = 0; i < width; ++i)
            rgb[i] = table[in[i] & 15];
        in += width;
    }
}

// Builds the whole table for a single lookup, so rgb_of_colours() suits bulk work better. Out of
// range colours wrap: 16 reads entry 0 and -1 reads entry 15.
std::uint32_t Display::rgb_of(int colour) const {
    Table table = colour_table(adapter_, mode_, state_->palette, state_->colour_select);
    return table[static_cast<unsigned>(colour) & 15];
}

} // namespace pc
