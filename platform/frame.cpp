#include "platform/frame.h"

#include <array>

#include "platform/display/display.h"
#include "platform/mouse/mouse.h"

namespace pc {
namespace {

// The pointer the driver shows until a program gives it a shape: a black
// arrow outlined in the brightest colour, hot spot at its tip.
// 'W' = brightest colour, 'B' = black, '.' = the screen shows through.
constexpr std::array<const char*, 16> default_arrow = {
    "W",        "WW",     "WBW",     "WBBW",    "WBBBW",    "WBBBBW",   "WBBBBBW", "WBBBBBBW",
    "WBBBWWWW", "WBWBBW", "WW.WBBW", "W..WBBW", "....WBBW", "....WBBW", ".....WW", "",
};

// The default arrow as masks for a mode with `bits` bits a pointer pixel.
PointerShape default_shape(int bits) {
    PointerShape shape;
    const int pixels = 16 / bits;
    const auto ones = static_cast<std::uint16_t>((1u << bits) - 1);
    for (int row = 0; row < 16; ++row) {
        std::uint16_t screen = 0xFFFF, cursor = 0;
        const char* art = default_arrow[static_cast<std::size_t>(row)];
        for (int i = 0; i < pixels && art[i] != '\0'; ++i) {
            if (art[i] == '.')
                continue;
            const int shift = 16 - bits * (i + 1);
            screen = static_cast<std::uint16_t>(screen & ~(ones << shift));
            if (art[i] == 'W')
                cursor = static_cast<std::uint16_t>(cursor | (ones << shift));
        }
        shape.masks[static_cast<std::size_t>(row)] = screen;
        shape.masks[static_cast<std::size_t>(row) + 16] = cursor;
    }
    return shape;
}

// Where the RGB pixels go: frame.rgb, or a host's own memory.
struct RgbTarget {
    std::uint32_t* pixels;
    std::size_t pitch; // words a row
};

void set_pixel(Machine& machine, Frame& frame, const RgbTarget& rgb, int x, int y, int colour) {
    if (x < 0 || y < 0 || x >= frame.width || y >= frame.height)
        return;
    const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) +
                           static_cast<std::size_t>(x);
    if (frame.colours[at] == colour)
        return;
    frame.colours[at] = static_cast<std::uint8_t>(colour);
    if (rgb.pixels != nullptr)
        rgb.pixels[static_cast<std::size_t>(y) * rgb.pitch + static_cast<std::size_t>(x)] =
            machine.display().rgb_of(colour);
}

// The text-mode pointer inverts the colours of the cell it is on.
void draw_text_pointer(Machine& machine, Frame& frame, const RgbTarget& rgb, int x, int y) {
    const int left = x - x % 8, top = y - y % 8;
    for (int row = top; row < top + 8; ++row)
        for (int col = left; col < left + 8; ++col) {
            if (col >= frame.width || row >= frame.height)
                continue;
            const std::size_t at =
                static_cast<std::size_t>(row) * static_cast<std::size_t>(frame.width) +
                static_cast<std::size_t>(col);
            set_pixel(machine, frame, rgb, col, row, frame.colours[at] ^ 7);
        }
}

// Graphics pointers: (screen AND screen mask) XOR cursor mask, pixel by
// pixel.  In the four-colour CGA mode a bit pair is one pixel (shapes 8 wide)
// and the hot spot's x is on the driver's 640-unit scale; elsewhere one bit
// is one pixel and acts on every bit of its colour number.
void draw_graphics_pointer(Machine& machine, Frame& frame, const RgbTarget& rgb,
                           const PointerShape& shape, int x, int y) {
    const Display& display = machine.display();
    const bool pairs = display.mode().layout == MemoryLayout::cga4;
    const int bits = pairs ? 2 : 1;
    const int pixels = 16 / bits;
    const int all_bits = display.mode().colours > 1 ? display.mode().colours - 1 : 1;
    const int left = x - (pairs ? shape.hot_x / 2 : shape.hot_x);
    const int top = y - shape.hot_y;
    for (int row = 0; row < 16; ++row) {
        const int screen_y = top + row;
        if (screen_y < 0 || screen_y >= frame.height)
            continue;
        const std::uint16_t screen_mask = shape.masks[static_cast<std::size_t>(row)];
        const std::uint16_t cursor_mask = shape.masks[static_cast<std::size_t>(row) + 16];
        for (int i = 0; i < pixels; ++i) {
            const int screen_x = left + i;
            if (screen_x < 0 || screen_x >= frame.width)
                continue;
            const int shift = 16 - bits * (i + 1);
            int and_bits = (screen_mask >> shift) & ((1 << bits) - 1);
            int xor_bits = (cursor_mask >> shift) & ((1 << bits) - 1);
            if (!pairs) {
                and_bits = and_bits ? all_bits : 0;
                xor_bits = xor_bits ? all_bits : 0;
            }
            const std::size_t at =
                static_cast<std::size_t>(screen_y) * static_cast<std::size_t>(frame.width) +
                static_cast<std::size_t>(screen_x);
            set_pixel(machine, frame, rgb, screen_x, screen_y,
                      (frame.colours[at] & and_bits) ^ xor_bits);
        }
    }
}

void compose_into(Machine& machine, Frame& frame, const RgbTarget& rgb) {
    Display& display = machine.display();
    if (rgb.pixels != nullptr)
        display.rgb_of_colours(frame.colours, rgb.pixels, rgb.pitch);

    const Mouse& mouse = machine.mouse();
    if (!mouse.pointer_visible() || frame.width == 0)
        return;
    if (display.text_mode()) {
        draw_text_pointer(machine, frame, rgb, mouse.pixel_x(), mouse.pixel_y());
        return;
    }
    const bool pairs = display.mode().layout == MemoryLayout::cga4;
    const PointerShape* shape = mouse.custom_shape();
    const PointerShape fallback = default_shape(pairs ? 2 : 1);
    draw_graphics_pointer(machine, frame, rgb, shape ? *shape : fallback, mouse.pixel_x(),
                          mouse.pixel_y());
}

// The colour numbers and the size; the RGB is left to the caller.
void compose_colours(Machine& machine, Frame& frame) {
    Display& display = machine.display();
    display.colour_numbers(frame.colours);
    frame.width = display.frame_width();
    frame.height = frame.width > 0 ? static_cast<int>(frame.colours.size()) / frame.width : 0;
}

} // namespace

void frame_size(Machine& machine, int& width, int& height) {
    width = machine.display().frame_width();
    height = machine.display().frame_height();
}

void compose_frame(Machine& machine, Frame& frame) {
    compose_colours(machine, frame);
    frame.rgb.resize(frame.colours.size());
    compose_into(machine, frame, {frame.rgb.data(), static_cast<std::size_t>(frame.width)});
}

void compose_frame(Machine& machine, Frame& frame, std::uint32_t* rgb, std::size_t pitch) {
    compose_colours(machine, frame);
    frame.rgb.clear();
    frame.rgb.shrink_to_fit();
    compose_into(machine, frame, {rgb, pitch});
}

std::array<std::uint32_t, 16> colours_of_numbers(Machine& machine) {
    std::array<std::uint32_t, 16> colours{};
    for (std::size_t n = 0; n < colours.size(); ++n)
        colours[n] = machine.display().rgb_of(static_cast<int>(n));
    return colours;
}

} // namespace pc

namespace pc {

PointerLook pointer_look(Machine& machine) {
    const Mouse& mouse = machine.mouse();
    PointerLook look;
    look.visible = mouse.pointer_visible();
    if (!look.visible)
        return look;
    look.x = mouse.pixel_x();
    look.y = mouse.pixel_y();
    if (const PointerShape* shape = mouse.custom_shape()) {
        look.custom = true;
        look.masks = shape->masks;
        look.hot_x = shape->hot_x;
        look.hot_y = shape->hot_y;
    }
    return look;
}

bool text_screen_rows(Machine& machine, std::vector<std::string>& rows) {
    const Display& display = machine.display();
    rows.clear();
    if (!display.text_mode())
        return false;
    for (int row = 0; row < 25; ++row) {
        std::string line = display.text_row(row);
        for (char& c : line)
            if (c == '\0')
                c = ' ';
        line.erase(line.find_last_not_of(' ') + 1);
        rows.push_back(std::move(line));
    }
    return true;
}

} // namespace pc
