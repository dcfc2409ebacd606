// The adapter: mode changes, the memory windows, ports and palette.
#include "platform/display/display.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/display/display_state.h"

namespace pc {
namespace {

// Emulates the display adapter's memory, registers and pixels. Programs reach it by segment:offset
// writes, by ports or by raw pointers, while the pixel routines work directly on the same buffers
// in the layout of the current mode. A mode change picks that layout, clears the memory it uses
// and resets the register state. Writes that go through this class report themselves with touch().
// Memory handed out as a pointer is marked as exposed instead, and generation() compares it with a
// snapshot, so a caller can tell from one number whether the picture may have changed.
constexpr std::size_t k64 = 65536;

// A size of 0 means that nothing answers at B800h. The buffer then stays empty, and the memory
// windows tell from its size that a write is to be dropped, a read gives 0xFF and no pointer is
// handed out.
std::size_t b800_size(AdapterKind adapter) {
    if (is_monochrome(adapter))
        return 0;
    return adapter == AdapterKind::att ? 32768 : 16384;
}

std::size_t b000_size(AdapterKind adapter) {
    switch (adapter) {
    case AdapterKind::mono:
        return 4096;
    case AdapterKind::hercules:
        return 32768; // page 0; page 1 (B800h) stays disabled
    case AdapterKind::egamono:
        return 32768;
    default:
        return 0;
    }
}

const VideoMode& start_mode(AdapterKind adapter) {
    ModeList list = modes_of(adapter);
    return list.modes[0]; // every list starts with its text mode (3 or 7)
}

// Each text cell is a character byte followed by its attribute, here a space in light grey on
// black (0x07). The test on i + 1 writes whole pairs only and also copes with an empty buffer.
void fill_text(ZeroedBytes& memory) {
    for (std::size_t i = 0; i + 1 < memory.size(); i += 2) {
        memory[i] = ' ';
        memory[i + 1] = 0x07;
    }
}

// The bits a colour sets in planes 0-3: a 4-colour planar mode keeps each
// colour bit in a pair of planes, a 2-colour one uses plane 0 only.
int plane_bits(int colours, int colour) {
    if (colours == 4)
        return (colour & 1 ? 0x3 : 0) | (colour & 2 ? 0xC : 0);
    if (colours == 2)
        return colour & 1;
    return colour & 15;
}

} // namespace

Display::Display(AdapterKind adapter, Host& host)
    : adapter_(adapter), host_(host), mode_(start_mode(adapter)),
      state_(std::make_unique<State>()) {
    // The buffers must have their sizes before set_bios_mode runs at the end, because it fills or
    // clears them. The MCGA gets plane 0 only; its other planes stay empty, which later code
    // checks before touching them.
    state_->b800 = ZeroedBytes(b800_size(adapter));
    state_->b000 = ZeroedBytes(b000_size(adapter));
    if (has_planes(adapter))
        for (auto& plane : state_->planes)
            plane = ZeroedBytes(k64);
    else if (adapter == AdapterKind::mcga)
        state_->planes[0] = ZeroedBytes(k64);
    set_bios_mode(mode_.bios_mode);
}

Display::~Display() = default;

bool Display::has_palette_registers() const {
    return has_planes(adapter_);
}

bool Display::has_bios_mode(int mode) const {
    ModeList list = modes_of(adapter_);
    for (int i = 0; i < list.count; ++i)
        if (list.modes[i].bios_mode == mode)
            return true;
    return false;
}

// Looks the mode up among those of this adapter, then clears the memory of its layout and resets
// the registers. An unknown mode returns false before anything is changed, so the old mode and
// picture stay.
bool Display::set_bios_mode(int mode) {
    ModeList list = modes_of(adapter_);
    const VideoMode* found = nullptr;
    for (int i = 0; i < list.count; ++i)
        if (list.modes[i].bios_mode == mode)
            found = &list.modes[i];
    if (!found)
        return false;
    mode_ = *found;
    State& s = *state_;
    switch (mode_.layout) {
    case MemoryLayout::text:
        fill_text(is_monochrome(adapter_) ? s.b000 : s.b800);
        break;
    case MemoryLayout::cga4:
    case MemoryLayout::cga2:
    case MemoryLayout::att2:
        std::memset(s.b800.data(), 0, s.b800.size());
        break;
    case MemoryLayout::mcga2:
    case MemoryLayout::planar:
        // The clear is skipped when the planes are known to be still zero, which saves wiping up
        // to four 64 KB buffers. Once a pointer has been handed out that knowledge is worthless,
        // since its holder can write without resetting planes_zero, so exposed planes are cleared
        // every time. Code here that writes to the planes must set planes_zero to false, or old
        // pixels would survive the next mode change.
        if (!s.planes_zero || s.planes_exposed)
            for (auto& plane : s.planes)
                if (!plane.empty())
                    std::memset(plane.data(), 0, plane.size());
        s.planes_zero = true;
        break;
    case MemoryLayout::hercules:
        std::memset(s.b000.data(), 0, s.b000.size());
        break;
    }
    // A full map mask lets a plain write reach all four planes, and reads start from plane 0. The
    // selected register indexes are left as the program last set them.
    s.map_mask = 0x0F;
    s.read_map = 0;
    s.colour_select = default_colour_select(mode_);
    if (has_palette_registers())
        s.palette = default_palette(adapter_, mode_);
    s.cursor_row = s.cursor_column = 0;
    s.touch();
    return true;
}

// Hercules graphics has no BIOS mode number, so it cannot be reached through set_bios_mode and has
// its own entry. On any other adapter it returns false and changes nothing.
bool Display::set_hercules_graphics() {
    if (adapter_ != AdapterKind::hercules)
        return false;
    mode_ = hercules_graphics_mode();
    std::memset(state_->b000.data(), 0, state_->b000.size());
    state_->cursor_row = state_->cursor_column = 0;
    state_->touch();
    return true;
}

// Text modes report a fixed frame of 640 x 200, whatever size the mode record holds; graphics
// modes report their own.
int Display::frame_width() const {
    return text_mode() ? 640 : mode_.width;
}
int Display::frame_height() const {
    return text_mode() ? 200 : mode_.height;
}

int Display::refresh_hz() const {
    switch (adapter_) {
    case AdapterKind::mono:
    case AdapterKind::hercules:
    case AdapterKind::egamono:
        return 50;
    case AdapterKind::cga:
    case AdapterKind::att:
    case AdapterKind::ega:
    case AdapterKind::ega64:
        return 60;
    default:
        return mode_.height == 480 ? 60 : 70; // MCGA and VGA double-scan 200 lines at 70 Hz
    }
}

// ---- memory -----------------------------------------------------------------

std::uint8_t* Display::segment_memory(std::uint16_t segment, std::size_t* size) {
    ZeroedBytes* memory = nullptr;
    if (segment == 0xB800 && !state_->b800.empty()) {
        memory = &state_->b800;
        state_->b800_exposed = true;
    } else if (segment == 0xB000 && !state_->b000.empty()) {
        memory = &state_->b000;
        state_->b000_exposed = true;
    } else if (segment == 0xA000 && adapter_ == AdapterKind::mcga) {
        // The MCGA's memory is linear; EGA/VGA planes need the map mask and
        // are reached through write_byte or plane().
        memory = &state_->planes[0];
        state_->planes_exposed = true;
        state_->planes_zero = false;
    }
    if (size)
        *size = memory ? memory->size() : 0;
    return memory ? memory->data() : nullptr;
}

// Gives nullptr for an index outside 0-3 or a plane the adapter lacks. The pointer bypasses the
// map mask, and the plane counts as exposed from then on.
std::uint8_t* Display::plane(int index) {
    if (index < 0 || index > 3 || state_->planes[index].empty())
        return nullptr;
    state_->planes_exposed = true;
    state_->planes_zero = false;
    return state_->planes[index].data();
}

// Works on the linear address, segment * 16 + offset, so different pairs can name the same byte:
// B800:0010 and B801:0000 both give B8010h, index 16 of the buffer. On EGA and VGA the value goes
// to every plane enabled in the map mask. Writes that hit no memory return early, without
// reporting a change.
void Display::write_byte(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
    State& s = *state_;
    std::uint32_t address = segment * 16u + offset;
    if (address >= 0xA0000 && address < 0xB0000) {
        std::size_t at = address - 0xA0000;
        s.planes_zero = false;
        if (has_planes(adapter_)) {
            for (int p = 0; p < 4; ++p)
                if (s.map_mask & (1 << p))
                    s.planes[p][at] = value;
        } else if (adapter_ == AdapterKind::mcga) {
            s.planes[0][at] = value;
        } else {
            return;
        }
    } else if (address >= 0xB8000 && address < 0xC0000) {
        std::size_t at = address - 0xB8000;
        if (at >= s.b800.size())
            return;
        s.b800[at] = value;
    } else if (address >= 0xB0000 && address < 0xB8000) {
        std::size_t at = address - 0xB0000;
        if (at >= s.b000.size())
            return;
        s.b000[at] = value;
    } else {
        return;
    }
    s.touch();
}

void Display::write_block(std::uint16_t segment, std::uint16_t offset, const std::uint8_t* bytes,
                          std::size_t count) {
    State& s = *state_;
    const std::uint32_t address = segment * 16u + offset;
    // Only a block that stays inside the plane window takes the fast path;
    // anything else goes byte by byte with write_byte's own rules.
    if (address >= 0xA0000 && address + count <= 0xB0000 && has_planes(adapter_)) {
        const std::size_t at = address - 0xA0000;
        s.planes_zero = false;
        for (int p = 0; p < 4; ++p)
            if (s.map_mask & (1 << p))
                std::memcpy(&s.planes[p][at], bytes, count);
        s.touch();
        return;
    }
    // The offset is cut to 16 bits, so a block running past the end of the segment goes on at its
    // start: after offset 0xFFFF comes 0.
    for (std::size_t i = 0; i < count; ++i)
        write_byte(segment, static_cast<std::uint16_t>(offset + i), bytes[i]);
}

// On EGA and VGA a read sees the single plane chosen by the read map register, independently of
// the map mask used for writing.
std::uint8_t Display::read_byte(std::uint16_t segment, std::uint16_t offset) const {
    const State& s = *state_;
    std::uint32_t address = segment * 16u + offset;
    if (address >= 0xA0000 && address < 0xB0000) {
        std::size_t at = address - 0xA0000;
        if (has_planes(adapter_))
            return s.planes[s.read_map][at];
        if (adapter_ == AdapterKind::mcga)
            return s.planes[0][at];
    } else if (address >= 0xB8000 && address < 0xC0000) {
        std::size_t at = address - 0xB8000;
        if (at < s.b800.size())
            return s.b800[at];
    } else if (address >= 0xB0000 && address < 0xB8000) {
        std::size_t at = address - 0xB0000;
        if (at < s.b000.size())
            return s.b000[at];
    }
    return 0xFF; // nothing answers: the bus floats high
}

// ---- pixels -------------------------------------------------------------------

int Display::get_pixel(int x, int y) const {
    if (text_mode() || x < 0 || y < 0 || x >= mode_.width || y >= mode_.height)
        return 0;
    const State& s = *state_;
    int bit = 7 - (x & 7);
    switch (mode_.layout) {
    case MemoryLayout::cga4:
        return (s.b800[cga_line(y) + x / 4] >> (6 - 2 * (x & 3))) & 3;
    case MemoryLayout::cga2:
        return (s.b800[cga_line(y) + x / 8] >> bit) & 1;
    case MemoryLayout::att2:
        return (s.b800[att_line(y) + x / 8] >> bit) & 1;
    case MemoryLayout::hercules:
        return (s.b000[hercules_line(y) + x / 8] >> bit) & 1;
    case MemoryLayout::mcga2:
        return (s.planes[0][y * 80 + x / 8] >> bit) & 1;
    case MemoryLayout::planar: {
        std::size_t at = static_cast<std::size_t>(y) * (mode_.width / 8) + x / 8;
        int b[4];
        for (int p = 0; p < 4; ++p)
            b[p] = (s.planes[p][at] >> bit) & 1;
        if (mode_.colours == 16)
            return b[0] | b[1] << 1 | b[2] << 2 | b[3] << 3;
        if (mode_.colours == 4) // the 64 KB card pairs planes 0/1 and 2/3
            return (b[0] | b[1]) | (b[2] | b[3]) << 1;
        return b[0];
    }
    case MemoryLayout::text:
        break;
    }
    return 0;
}

// Changes only the bits of this one pixel and ignores points outside the screen. Surplus colour
// bits are dropped, so colour 18 in a 16-colour mode draws as 2.
void Display::put_pixel(int x, int y, int colour) {
    if (text_mode() || x < 0 || y < 0 || x >= mode_.width || y >= mode_.height)
        return;
    State& s = *state_;
    auto set_bit = [](std::uint8_t& byte, int bit, bool on) {
        byte = static_cast<std::uint8_t>(on ? byte | (1 << bit) : byte & ~(1 << bit));
    };
    int bit = 7 - (x & 7);
    switch (mode_.layout) {
    case MemoryLayout::cga4: {
        std::uint8_t& byte = s.b800[cga_line(y) + x / 4];
        int shift = 6 - 2 * (x & 3);
        byte = static_cast<std::uint8_t>((byte & ~(3 << shift)) | ((colour & 3) << shift));
        break;
    }
    case MemoryLayout::cga2:
        set_bit(s.b800[cga_line(y) + x / 8], bit, colour & 1);
        break;
    case MemoryLayout::att2:
        set_bit(s.b800[att_line(y) + x / 8], bit, colour & 1);
        break;
    case MemoryLayout::hercules:
        set_bit(s.b000[hercules_line(y) + x / 8], bit, colour & 1);
        break;
    case MemoryLayout::mcga2:
        set_bit(s.planes[0][y * 80 + x / 8], bit, colour & 1);
        s.planes_zero = false;
        break;
    case MemoryLayout::planar: {
        s.planes_zero = false;
        std::size_t at = static_cast<std::size_t>(y) * (mode_.width / 8) + x / 8;
        const int bits = plane_bits(mode_.colours, colour);
        // All four planes are written whatever the map mask says, with zeros as well as ones, so
        // nothing of the pixel's former colour remains.
        for (int p = 0; p < 4; ++p)
            set_bit(s.planes[p][at], bit, bits & (1 << p));
        break;
    }
    case MemoryLayout::text:
        return;
    }
    s.touch();
}

// Fills x0 to x1, both included, after clipping to the screen. Single pixels at the ragged ends
// leave a middle of whole bytes for memset. With four pixels a byte, 3 to 12 draws pixels 3 and 12
// singly and fills 4-11 as two bytes from byte 1.
void Display::fill_span(int y, int x0, int x1, int colour) {
    if (text_mode() || y < 0 || y >= mode_.height)
        return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, mode_.width - 1);
    const int per_byte = mode_.layout == MemoryLayout::cga4 ? 4 : 8;
    // Pixels that share a byte with pixels outside the span go one by one.
    while (x0 <= x1 && x0 % per_byte != 0)
        put_pixel(x0++, y, colour);
    while (x1 >= x0 && (x1 + 1) % per_byte != 0)
        put_pixel(x1--, y, colour);
    // A short span may be used up by the two loops, and one wholly off the screen is empty after
    // clipping; either way no whole byte is left.
    if (x0 > x1)
        return;
    State& s = *state_;
    const std::size_t first = static_cast<std::size_t>(x0 / per_byte);
    const std::size_t count = static_cast<std::size_t>((x1 - x0 + 1) / per_byte);
    auto ones = [](bool on) { return static_cast<int>(on ? 0xFF : 0x00); };
    switch (mode_.layout) {
    case MemoryLayout::cga4:
        // Multiplying by 0x55 repeats the two-bit colour in all four pixels of the byte: colour 2
        // gives 0xAA.
        std::memset(&s.b800[cga_line(y) + first], (colour & 3) * 0x55, count);
        break;
    case MemoryLayout::cga2:
        std::memset(&s.b800[cga_line(y) + first], ones(colour & 1), count);
        break;
    case MemoryLayout::att2:
        std::memset(&s.b800[att_line(y) + first], ones(colour & 1), count);
        break;
    case MemoryLayout::hercules:
        std::memset(&s.b000[hercules_line(y) + first], ones(colour & 1), count);
        break;
    case MemoryLayout::mcga2:
        std::memset(&s.planes[0][static_cast<std::size_t>(y) * 80 + first], ones(colour & 1),
                    count);
        s.planes_zero = false;
        break;
    case MemoryLayout::planar: {
        s.planes_zero = false;
        const int bits = plane_bits(mode_.colours, colour);
        const std::size_t at = static_cast<std::size_t>(y) * (mode_.width / 8) + first;
        for (int p = 0; p < 4; ++p)
            std::memset(&s.planes[p][at], ones(bits & (1 << p)), count);
        break;
    }
    case MemoryLayout::text:
        return;
    }
    s.touch();
}

// ---- ports --------------------------------------------------------------------

void Display::port_out(std::uint16_t port, std::uint8_t value) {
    State& s = *state_;
    bool planar = has_planes(adapter_);
    switch (port) {
    case 0x3C4:
        if (planar)
            s.sequencer_index = value;
        break;
    case 0x3C5:
        if (planar && (s.sequencer_index & 0x07) == 2)
            s.map_mask = value & 0x0F;
        break;
    case 0x3CE:
        if (planar)
            s.graphics_index = value;
        break;
    case 0x3CF:
        if (planar && (s.graphics_index & 0x0F) == 4)
            s.read_map = value & 0x03;
        break;
    case 0x3D9:
        if (has_cga_registers(adapter_)) {
            s.colour_select = value;
            s.touch();
        }
        break;
    default:
        break;
    }
}

std::uint8_t Display::port_in(std::uint16_t port) const {
    const State& s = *state_;
    bool planar = has_planes(adapter_);
    switch (port) {
    case 0x3C4:
        return planar ? s.sequencer_index : 0xFF;
    case 0x3C5:
        return planar && (s.sequencer_index & 0x07) == 2 ? s.map_mask : 0xFF;
    case 0x3CE:
        return planar ? s.graphics_index : 0xFF;
    case 0x3CF:
        return planar && (s.graphics_index & 0x0F) == 4 ? s.read_map : 0xFF;
    case 0x3BA:
    case 0x3DA:
        break;
    default:
        return 0xFF;
    }
    // A status read takes the bus a few microseconds; charging them lets a
    // program's polling loop move virtual time on.
    host_.delay_us(20);
    bool mono_port = port == 0x3BA;
    if (mono_port != is_monochrome(adapter_))
        return 0xFF;
    std::uint64_t now = host_.now_us();
    // At 60 Hz the period is 16666 us and the retrace covers its first 1041 us. The phase comes
    // from the clock alone, so no frame state has to be kept.
    std::uint64_t period = 1000000u / static_cast<unsigned>(refresh_hz());
    // Vertical retrace lasts about a sixteenth of the frame; bit 0 also
    // flickers with the horizontal blanking of each 64 us scan line.
    bool vertical = now % period < period / 16;
    bool horizontal = now % 64 >= 52;
    std::uint8_t status = 0x70;
    if (vertical) {
        status |= 0x08 | 0x01;
        // The host is told on each status read that falls within the retrace, so a polling program
        // can trigger this several times in one frame.
        host_.vertical_retrace();
    }
    if (horizontal)
        status |= 0x01;
    // The Hercules card reports its vertical sync in bit 7, low while it lasts.
    if (adapter_ != AdapterKind::hercules || !vertical)
        status |= 0x80;
    return status;
}

std::uint8_t Display::colour_select() const {
    return state_->colour_select;
}

// ---- palette --------------------------------------------------------------------

void Display::set_palette_register(int index, std::uint8_t value) {
    if (!has_palette_registers() || index < 0 || index > 16)
        return;
    value &= 0x3F;
    state_->palette[index] = value;
    state_->touch();
    char event[32];
    if (index == 16)
        std::snprintf(event, sizeof event, "border 0x%02X", value);
    else
        std::snprintf(event, sizeof event, "palette %d 0x%02X", index, value);
    host_.trace(event);
}

std::uint8_t Display::palette_register(int index) const {
    if (index < 0 || index > 16)
        return 0;
    return state_->palette[index];
}

// ---- change tracking ------------------------------------------------------------

namespace {

// True (and the snapshot renewed) when `memory` no longer matches it.
bool changed(const std::uint8_t* memory, std::size_t size, std::vector<std::uint8_t>& snapshot) {
    if (snapshot.size() == size && std::memcmp(snapshot.data(), memory, size) == 0)
        return false;
    snapshot.assign(memory, memory + size);
    return true;
}

} // namespace

// The value means nothing by itself; a caller compares it with the one from an earlier call.
// Exposed memory is compared in full on every call, and the counter and snapshots are updated
// although the method is const.
std::uint64_t Display::generation() const {
    const State& s = *state_;
    bool moved = false;
    if (s.b800_exposed)
        moved |= changed(s.b800.data(), s.b800.size(), s.b800_snapshot);
    if (s.b000_exposed)
        moved |= changed(s.b000.data(), s.b000.size(), s.b000_snapshot);
    if (s.planes_exposed &&
        (mode_.layout == MemoryLayout::planar || mode_.layout == MemoryLayout::mcga2)) {
        // Only the shown part of the planes counts.
        std::size_t shown = static_cast<std::size_t>(mode_.width / 8) * mode_.height;
        for (int p = 0; p < 4; ++p)
            if (!s.planes[p].empty())
                moved |= changed(s.planes[p].data(), shown, s.plane_snapshots[p]);
    }
    if (moved)
        ++s.generation;
    return s.generation;
}

} // namespace pc
