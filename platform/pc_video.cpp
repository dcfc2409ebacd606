// Video BIOS, screen memory and the text screen, as pc.h gives them to
// programs: each forwards to the fitted display adapter.
#include <string>

#include "platform/display/display.h"
#include "platform/pc.h"

namespace pc {
namespace {

Display& display() {
    return machine().display();
}

// Hercules graphics is unknown to the BIOS, which still reports its own
// monochrome mode.
constexpr int monochrome_text_mode = 7;
constexpr int palette_registers = 16, border_register = 16;
constexpr std::uint8_t colour_bits = 0x3F;

} // namespace

int bios_get_video_mode() {
    const int mode = display().mode().bios_mode;
    return mode < 0 ? monochrome_text_mode : mode;
}

void bios_set_video_mode(int mode) {
    if (display().set_bios_mode(mode))
        machine().host().trace("video-mode " + std::to_string(mode));
}

void bios_set_palette_register(int reg, std::uint8_t value) {
    if (reg < 0 || reg >= palette_registers || !display().has_palette_registers())
        return;
    display().set_palette_register(reg, value & colour_bits);
}

void bios_set_all_palette_registers(const std::uint8_t values[17]) {
    if (values == nullptr || !display().has_palette_registers())
        return;
    for (int reg = 0; reg < palette_registers; ++reg)
        display().set_palette_register(reg, values[reg] & colour_bits);
    display().set_palette_register(border_register, values[border_register] & colour_bits);
}

std::uint8_t* screen_segment(std::uint16_t segment, std::size_t* size) {
    std::size_t ignored = 0;
    return display().segment_memory(segment, size ? size : &ignored);
}

void poke(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
    display().write_byte(segment, offset, value);
}

void poke_block(std::uint16_t segment, std::uint16_t offset, const std::uint8_t* bytes,
                std::size_t count) {
    display().write_block(segment, offset, bytes, count);
}

std::uint8_t peek(std::uint16_t segment, std::uint16_t offset) {
    return display().read_byte(segment, offset);
}

void text_write_line(std::string_view line) {
    display().text_write_line(std::string(line));
}

// DOS string output: the text up to the "$" (all of it when a careless
// caller left the "$" out), one screen line per line break; the end of the
// string also ends its last line.
void dos_print_string(std::string_view text) {
    const std::size_t dollar = text.find('$');
    if (dollar != std::string_view::npos)
        text = text.substr(0, dollar);
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        text_write_line(line);
        if (newline == std::string_view::npos)
            break;
        text.remove_prefix(newline + 1);
    }
}

} // namespace pc
