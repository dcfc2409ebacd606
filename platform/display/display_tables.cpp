// Which modes each adapter has, the palettes the BIOS loads with them, and
// how palette values look on the monitor.
#include "platform/display/display_state.h"

namespace pc {
namespace {

using L = MemoryLayout;

// Holds the fixed data behind the display: the modes an adapter offers, the 17 palette values a
// mode starts with, and the conversion of such values to monitor colours. modes_of picks a list by
// adapter; default_palette and default_colour_select then take a mode and give its starting
// values, and the three value_rgb functions turn one palette byte into 0xRRGGBB. Everything here
// is constant, so the functions can be called in any order.
const VideoMode text3{3, L::text, 80, 25, 16};
// Text modes give their size in character cells; the graphics modes below give it in pixels.
const VideoMode text7{7, L::text, 80, 25, 2};
const VideoMode cga320{4, L::cga4, 320, 200, 4};
const VideoMode cga320_mono_burst{5, L::cga4, 320, 200, 4};
const VideoMode cga640{6, L::cga2, 640, 200, 2};
const VideoMode ega320{0x0D, L::planar, 320, 200, 16};
const VideoMode ega640x200{0x0E, L::planar, 640, 200, 16};
const VideoMode ega_mono{0x0F, L::planar, 640, 350, 2};
const VideoMode ega640x350{0x10, L::planar, 640, 350, 16};
// Shares BIOS number 10h with the mode above but has 4 colours, so the number alone does not
// identify it: default_palette also needs the adapter.
const VideoMode ega64_640x350{0x10, L::planar, 640, 350, 4};
const VideoMode mcga640x480{0x11, L::mcga2, 640, 480, 2};
// Same number and size as the MCGA mode above, but in planar memory. One palette serves both.
const VideoMode vga640x480x2{0x11, L::planar, 640, 480, 2};
const VideoMode vga640x480{0x12, L::planar, 640, 480, 16};
const VideoMode att640x400{0x40, L::att2, 640, 400, 2};
// There is no BIOS number for this mode, hence -1. It is in none of the lists below and is reached
// through hercules_graphics_mode.
const VideoMode hercules720{-1, L::hercules, 720, 348, 2};

const VideoMode cga_modes[] = {text3, cga320, cga320_mono_burst, cga640};
const VideoMode mcga_modes[] = {text3, cga320, cga320_mono_burst, cga640, mcga640x480};
const VideoMode ega_modes[] = {text3,  cga320,     cga320_mono_burst, cga640,
                               ega320, ega640x200, ega640x350};
const VideoMode ega64_modes[] = {text3,  cga320,     cga320_mono_burst, cga640,
                                 ega320, ega640x200, ega64_640x350};
const VideoMode egamono_modes[] = {text7, ega_mono};
const VideoMode vga_modes[] = {text3,      cga320,     cga320_mono_burst, cga640,    ega320,
                               ega640x200, ega640x350, vga640x480x2,      vga640x480};
const VideoMode att_modes[] = {text3, cga320, cga320_mono_burst, cga640, att640x400};
const VideoMode mono_modes[] = {text7};

// Taking the array by reference lets the compiler deduce N, so the count follows the table when a
// mode is added or removed.
template <std::size_t N> ModeList list(const VideoMode (&modes)[N]) {
    return {modes, static_cast<int>(N)};
}

using Palette = std::array<std::uint8_t, 17>;

// The EGA BIOS's parameter tables: 200-line modes use RGBI values, the
// 350-line modes the full rgbRGB set.
const Palette rgbi_palette{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x10,
                           0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x00};
// Entry 6 is 14h, not 06h: rgbrgb_value_rgb turns it into AA5500, brown, where 06h would give
// AAAA00.
const Palette ega350_palette{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38,
                             0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x00};
// Mode 4 shows CGA palette 1 at high intensity: light cyan, light magenta, white.
const Palette mode4_palette{0x00, 0x13, 0x15, 0x17, 0x02, 0x04, 0x06, 0x07, 0x10,
                            0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x00};
// Mode 5 (colour burst off) shows the CGA's third set: light cyan, light red, white.
const Palette mode5_palette{0x00, 0x13, 0x14, 0x17, 0x02, 0x04, 0x06, 0x07, 0x10,
                            0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x00};
// Each non-zero pixel value shows white: 17h has the three colour bits and the intensity bit, so
// rgbi_value_rgb reaches cga_colours[15].
const Palette mode6_palette{0x00, 0x17, 0x17, 0x17, 0x17, 0x17, 0x17, 0x17, 0x17,
                            0x17, 0x17, 0x17, 0x17, 0x17, 0x17, 0x17, 0x00};
// White again, but as an rgbRGB value with all six bits set. The 17h of mode 6 read that way would
// be AAFFAA, a pale green, so a palette must go with the matching conversion.
const Palette mode11_palette{0x00, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
                             0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x00};
// The 64 KB card's four colours: black, blue, red, white.
const Palette ega64_palette{0x00, 0x01, 0x04, 0x07, 0x04, 0x05, 0x14, 0x07, 0x38,
                            0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x00};
// Monochrome monitor: 08h normal video, 18h intensified.
const Palette mono_graphics_palette{0x00, 0x08, 0x00, 0x00, 0x18, 0x18, 0x00, 0x00, 0x00,
                                    0x08, 0x00, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00};
// Colours 1 to 7 are normal video, 8 is dim (10h) and 9 to 15 are intensified.
const Palette mono_text_palette{0x00, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x10,
                                0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x00};

// Each channel must be 0 to 255; nothing is masked, so a larger value would spill into the next
// channel.
std::uint32_t rgb(int r, int g, int b) {
    return static_cast<std::uint32_t>((r << 16) | (g << 8) | b);
}

} // namespace

// The index is an IRGB number: bit 0 blue, bit 1 green, bit 2 red, bit 3 intensity. Entry 6 breaks
// the pattern, with its green halved to give brown.
const std::uint32_t cga_colours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

ModeList modes_of(AdapterKind adapter) {
    switch (adapter) {
    case AdapterKind::cga:
        return list(cga_modes);
    case AdapterKind::mcga:
        return list(mcga_modes);
    case AdapterKind::ega:
        return list(ega_modes);
    case AdapterKind::ega64:
        return list(ega64_modes);
    case AdapterKind::egamono:
        return list(egamono_modes);
    case AdapterKind::att:
        return list(att_modes);
    case AdapterKind::hercules:
    case AdapterKind::mono:
        return list(mono_modes);
    // The 8514 and the 3270 PC come with VGA-class hardware beside them.
    case AdapterKind::vga:
    case AdapterKind::ibm8514:
    case AdapterKind::pc3270:
        return list(vga_modes);
    }
    // Reached only by a value that has no case above; it gets the plain monochrome text mode.
    return list(mono_modes);
}

const VideoMode& hercules_graphics_mode() {
    return hercules720;
}

// Text output also relies on this: these adapters keep their text at b000, the others at b800.
bool is_monochrome(AdapterKind adapter) {
    return adapter == AdapterKind::mono || adapter == AdapterKind::hercules ||
           adapter == AdapterKind::egamono;
}

// No adapter is both here and in has_planes, while mono and hercules are in neither.
bool has_cga_registers(AdapterKind adapter) {
    return adapter == AdapterKind::cga || adapter == AdapterKind::mcga ||
           adapter == AdapterKind::att;
}

bool has_planes(AdapterKind adapter) {
    switch (adapter) {
    case AdapterKind::ega:
    case AdapterKind::ega64:
    case AdapterKind::egamono:
    case AdapterKind::vga:
    case AdapterKind::ibm8514:
    case AdapterKind::pc3270:
        return true;
    default:
        return false;
    }
}

// Chosen by BIOS number; the adapter matters only for 10h. The Hercules mode, numbered -1, falls
// to the default case.
const std::array<std::uint8_t, 17>& default_palette(AdapterKind adapter, const VideoMode& mode) {
    switch (mode.bios_mode) {
    case 4:
        return mode4_palette;
    case 5:
        return mode5_palette;
    case 6:
        return mode6_palette;
    case 7:
        return mono_text_palette;
    case 0x0F:
        return mono_graphics_palette;
    case 0x10:
        return adapter == AdapterKind::ega64 ? ega64_palette : ega350_palette;
    case 0x11:
        return mode11_palette;
    case 0x12:
        return ega350_palette;
    default:
        return rgbi_palette; // 3, 0Dh, 0Eh
    }
}

// Text is excluded because mode 7 also has 2 colours: it gets 30h, while mode 6 gets 3Fh.
std::uint8_t default_colour_select(const VideoMode& mode) {
    // The BIOS writes 30h (palette 1, intensified) for the 320-pixel and text
    // modes and 3Fh (foreground white) for the two-colour modes.
    return mode.colours == 2 && mode.layout != MemoryLayout::text ? 0x3F : 0x30;
}

std::uint32_t rgbi_value_rgb(std::uint8_t value) {
    // Intensity sits in bit 4 of the value but is bit 3 of the index. For example 14h gives 4 + 8
    // = 12, light red; bit 3 of the value is ignored.
    int index = (value & 0x07) | ((value & 0x10) ? 0x08 : 0);
    return cga_colours[index];
}

std::uint32_t rgbrgb_value_rgb(std::uint8_t value) {
    // The high bit adds AAh and the low bit 55h, so a channel is 00, 55, AA or FF. For 14h, red
    // has its high bit (AA), green only its low bit (55) and blue neither: AA5500.
    auto level = [value](int high_bit, int low_bit) {
        return ((value >> high_bit) & 1) * 0xAA + ((value >> low_bit) & 1) * 0x55;
    };
    return rgb(level(2, 5), level(1, 4), level(0, 3));
}

std::uint32_t mono_value_rgb(std::uint8_t value) {
    // Only bit 3 (video) and bit 4 (intensity) count; the remaining bits have no effect.
    switch (value & 0x18) {
    case 0x18:
        return 0xFFFFFF;
    case 0x08:
        return 0xAAAAAA;
    case 0x10:
        return 0x555555;
    default:
        return 0x000000;
    }
}

} // namespace pc
