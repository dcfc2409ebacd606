#include "tools/tesspic/shown_frame.h"

#include <algorithm>
#include <array>
#include <utility>

#include "host/headless/headless_host.h"
#include "picture/ilbm_format.h"
#include "platform/display/display.h"

namespace tesspic {

namespace {

// The kernel's number for the adapters these rules cover, else 0.
int planar_kernel_adapter(pc::AdapterKind adapter) {
    if (adapter == pc::AdapterKind::vga)
        return picture::kernel_vga;
    if (adapter == pc::AdapterKind::ega)
        return picture::kernel_ega;
    return 0;
}

} // namespace

bool colours_from_ilbm_rules(std::span<const std::uint8_t> file, pc::AdapterKind adapter,
                             pc::Frame& frame, std::array<std::uint32_t, 16>& rgb_of) {
    if (planar_kernel_adapter(adapter) == 0)
        return false;
    picture::IlbmPicture picture;
    if (picture::decode_ilbm(file, picture) != picture::IlbmStatus::ok)
        return false;
    return colours_from_ilbm_picture(std::move(picture), adapter, frame, rgb_of);
}

bool colours_from_ilbm_picture(picture::IlbmPicture picture, pc::AdapterKind adapter,
                               pc::Frame& frame, std::array<std::uint32_t, 16>& rgb_of) {
    const int kernel_adapter = planar_kernel_adapter(adapter);
    const picture::BitmapHeader& h = picture.header;
    if (kernel_adapter == 0 || h.width == 0 || h.height == 0)
        return false;
    // The kernel's EGA/VGA modes 0-2 are these BIOS modes (640 x 200, 350, 480).
    static constexpr std::array<int, 3> bios_modes = {0x0E, 0x10, 0x12};
    const int mode = picture::choose_display_mode(kernel_adapter, h.height);
    if (mode < 0 || mode >= int(bios_modes.size()))
        return false;

    // The adapter itself gives the mode's size, its start palette and the
    // colours its monitor shows; the host only takes its trace lines.
    host::HeadlessHost quiet{host::Script{}};
    pc::Display display(adapter, quiet);
    if (!display.set_bios_mode(bios_modes[std::size_t(mode)]) ||
        display.mode().layout != pc::MemoryLayout::planar || display.mode().colours != 16)
        return false;
    const int usable = picture::usable_planes(15, h.planes);
    if (!picture.colour_map.empty()) {
        const picture::PaletteRegisters registers =
            picture::planar_palette(picture.colour_map, usable);
        for (int r = 0; r < int(registers.size()); ++r)
            display.set_palette_register(r, registers[std::size_t(r)]);
    }

    // A picture colour's screen colour: its first usable - 1 planes stay,
    // its last usable plane goes to bit plane 3 (one plane: all four).
    std::array<std::uint8_t, 256> screen_colour{};
    for (int c = 0; c < 256; ++c) {
        if (usable == 1) {
            screen_colour[std::size_t(c)] = (c & 1) ? 0x0F : 0;
            continue;
        }
        const int low = c & ((1 << (usable - 1)) - 1);
        screen_colour[std::size_t(c)] = std::uint8_t(low | ((c >> (usable - 1)) & 1) << 3);
    }
    for (int s = 0; s < 16; ++s)
        rgb_of[std::size_t(s)] = display.rgb_of(s);

    const int width = display.width(), rows = display.height();
    frame.width = width;
    frame.height = rows;
    frame.rgb.clear();
    if (h.width == width && h.height == rows) {
        // A picture the size of the screen is its colour numbers once
        // mapped: no second copy of it to make.
        for (std::uint8_t& pixel : picture.pixels)
            pixel = screen_colour[pixel];
        frame.colours = std::move(picture.pixels);
        return true;
    }
    frame.colours.assign(std::size_t(width) * std::size_t(rows), 0);
    // Rows: a taller picture is centred by dropping rows at both ends, a
    // shorter one starts at the top.  Columns: 320 pixels are doubled across,
    // any other width stands at the left edge and is cut at the screen's.
    const int dropped = h.height >= rows ? (h.height - rows) / 2 : 0;
    const int shown_rows = std::min(rows, int(h.height) - dropped);
    const bool doubled = h.width == 320;
    const int shown_columns = doubled ? width : std::min(width, int(h.width));
    for (int y = 0; y < shown_rows; ++y) {
        const std::uint8_t* in = picture.pixels.data() + std::size_t(y + dropped) * h.width;
        std::uint8_t* colours = frame.colours.data() + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < shown_columns; ++x)
            colours[x] = screen_colour[in[doubled ? x / 2 : x]];
    }
    return true;
}

bool frame_from_ilbm_rules(std::span<const std::uint8_t> file, pc::AdapterKind adapter,
                           pc::Frame& frame) {
    std::array<std::uint32_t, 16> rgb_of{};
    pc::Frame made;
    if (!colours_from_ilbm_rules(file, adapter, made, rgb_of))
        return false;
    made.rgb.resize(made.colours.size());
    for (std::size_t i = 0; i < made.colours.size(); ++i)
        made.rgb[i] = rgb_of[made.colours[i] & 15];
    frame = std::move(made);
    return true;
}

} // namespace tesspic
