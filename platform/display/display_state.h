// Private to platform/display: the adapter's memories and registers, and the
// static tables of modes and colours.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/zeroed_bytes.h"

namespace pc {

struct Display::State {
    // Memory windows.  Sizes are per adapter (zero when the window is absent).
    ZeroedBytes b800; // CGA-compatible memory (32 KB on the AT&T)
    ZeroedBytes b000; // monochrome / Hercules memory
    // A000h: four 64 KB planes on EGA/VGA kinds; on the MCGA plane 0 is its
    // linear 64 KB.
    std::array<ZeroedBytes, 4> planes;
    // The planes hold only zeros (as allocated or cleared, written since by
    // nobody), so a mode set need not clear them again.
    bool planes_zero = true;

    std::uint8_t sequencer_index = 0;
    std::uint8_t map_mask = 0x0F;
    std::uint8_t graphics_index = 0;
    std::uint8_t read_map = 0;
    std::uint8_t colour_select = 0x30;
    std::array<std::uint8_t, 17> palette{};

    int cursor_row = 0, cursor_column = 0; // teletype position

    // Change tracking.  Every write through the class bumps `generation`;
    // memory handed out as a raw pointer is compared with a snapshot when
    // generation() is asked.
    mutable std::uint64_t generation = 1;
    bool b800_exposed = false, b000_exposed = false, planes_exposed = false;
    mutable std::vector<std::uint8_t> b800_snapshot, b000_snapshot;
    mutable std::array<std::vector<std::uint8_t>, 4> plane_snapshots;

    void touch() { ++generation; }
};

// Byte offset of line y in each memory layout: the banked ones (CGA two
// banks of 80 bytes a line, AT&T and Hercules four banks of 80 and 90) and
// the linear 80-byte one.
inline std::size_t cga_line(int y) {
    return static_cast<std::size_t>((y & 1) * 8192) + static_cast<std::size_t>(y >> 1) * 80;
}
inline std::size_t att_line(int y) {
    return static_cast<std::size_t>((y & 3) * 8192) + static_cast<std::size_t>(y >> 2) * 80;
}
inline std::size_t hercules_line(int y) {
    return static_cast<std::size_t>((y & 3) * 8192) + static_cast<std::size_t>(y >> 2) * 90;
}
inline std::size_t linear_line(int y) {
    return static_cast<std::size_t>(y) * 80;
}

// ---- static tables (display_tables.cpp) ------------------------------------

// The BIOS modes an adapter has, in the order of its mode list.
struct ModeList {
    const VideoMode* modes;
    int count;
};
ModeList modes_of(AdapterKind adapter);
const VideoMode& hercules_graphics_mode();
bool is_monochrome(AdapterKind adapter);     // mono, hercules, egamono: text 7 at B000h
bool has_cga_registers(AdapterKind adapter); // 3D9h colour select works
bool has_planes(AdapterKind adapter);        // EGA/VGA planar memory at A000h

// Palette the BIOS loads on EGA/VGA kinds when it sets `mode`.
const std::array<std::uint8_t, 17>& default_palette(AdapterKind adapter, const VideoMode& mode);
// 3D9h value the BIOS writes on CGA-class adapters when it sets `mode`.
std::uint8_t default_colour_select(const VideoMode& mode);

// The CGA's sixteen colours (colour 6 brown), 0xRRGGBB.
extern const std::uint32_t cga_colours[16];
// A 6-bit palette register value as the monitor shows it: RGBI in the 200-line
// modes (bit 4 intensity, bits 3 and 5 ignored), rgbRGB in the 350/480-line modes.
std::uint32_t rgbi_value_rgb(std::uint8_t value);
std::uint32_t rgbrgb_value_rgb(std::uint8_t value);
// A palette value on the EGA's monochrome monitor: bit 3 video, bit 4 intensity.
std::uint32_t mono_value_rgb(std::uint8_t value);

} // namespace pc
