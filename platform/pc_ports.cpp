// I/O ports and interrupt vectors as pc.h gives them to programs.
#include "platform/display/display.h"
#include "platform/keyboard/keyboard.h"
#include "platform/mouse/mouse.h"
#include "platform/pc.h"
#include "platform/speaker/speaker.h"

namespace pc {
namespace {

bool is_display_port(std::uint16_t port) {
    switch (port) {
    case 0x3B8: // Hercules mode control
    case 0x3BA: // monochrome status
    case 0x3C4: // sequencer index / data
    case 0x3C5:
    case 0x3CE: // graphics controller index / data
    case 0x3CF:
    case 0x3D9: // CGA colour select
    case 0x3DA: // colour status
        return true;
    default:
        return false;
    }
}

bool is_speaker_port(std::uint16_t port) {
    return port == 0x42 || port == 0x43 || port == 0x61;
}

constexpr std::uint16_t keyboard_data = 0x60, interrupt_controller = 0x20;
constexpr std::uint8_t open_bus = 0xFF;

// Where the vectors point.  The mouse vector follows the --mouse setting;
// every other vector points into the BIOS, at code that is not an IRET.
constexpr FarPointer iret_byte{0xF000, 0xFF53};
constexpr FarPointer mouse_driver_entry{0x0C80, 0x0012};
constexpr std::uint16_t bios_segment = 0xF000, bios_vector_base = 0x1000;
constexpr std::uint8_t iret_opcode = 0xCF, jump_opcode = 0xEB, sti_opcode = 0xFB;
constexpr int mouse_vector = 0x33;

bool same(FarPointer a, FarPointer b) {
    return a.segment == b.segment && a.offset == b.offset;
}

} // namespace

void outp(std::uint16_t port, std::uint8_t value) {
    Machine& m = machine();
    if (is_display_port(port)) {
        m.display().port_out(port, value);
    } else if (is_speaker_port(port)) {
        // 61h bit 7 also acknowledges the keyboard; nothing waits for that here.
        m.speaker().port_out(port, value);
    }
    // 20h (end of interrupt), 60h and every other port: accepted and ignored.
}

std::uint8_t inp(std::uint16_t port) {
    Machine& m = machine();
    if (is_display_port(port))
        return m.display().port_in(port);
    if (is_speaker_port(port))
        return m.speaker().port_in(port);
    if (port == keyboard_data)
        return m.keyboard().data_port();
    if (port == interrupt_controller)
        return 0x00; // nothing else pending
    return open_bus;
}

FarPointer get_interrupt_vector(int number) {
    if (number == mouse_vector) {
        switch (machine().mouse().setup()) {
        case MouseSetup::none:
            return FarPointer{};
        case MouseSetup::iret:
            return iret_byte;
        case MouseSetup::present:
        case MouseSetup::dead:
            return mouse_driver_entry;
        }
    }
    return FarPointer{bios_segment,
                      static_cast<std::uint16_t>(bios_vector_base + (number & 0xFF) * 16)};
}

std::uint8_t read_far_byte(FarPointer where) {
    if (same(where, iret_byte))
        return iret_opcode;
    if (same(where, mouse_driver_entry))
        return jump_opcode;
    if (where.segment == bios_segment && where.offset >= bios_vector_base &&
        where.offset < bios_vector_base + 256 * 16 && where.offset % 16 == 0)
        return sti_opcode;
    return 0x00;
}

InterruptHandler set_keyboard_interrupt(InterruptHandler handler) {
    return machine().keyboard().set_handler(handler);
}

} // namespace pc
