// The display adapter fitted in the emulated PC: its video modes, screen
// memory (B800h CGA layout, B000h Hercules, A000h planes behind the
// sequencer's map mask), palette registers, the CGA colour-select register,
// the 80 x 25 text screen, the retrace status, and conversion of what is
// shown into colour numbers and RGB for the host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/machine_types.h"

namespace pc {

// How a mode's pixels sit in screen memory.
enum class MemoryLayout {
    text,     // 80 x 25 characters with attributes at B800h (B000h on mono)
    cga4,     // 320 x 200, 2 bits a pixel, banks of even/odd lines at B800h
    cga2,     // 640 x 200, 1 bit a pixel, same banks at B800h
    att2,     // 640 x 400, 1 bit a pixel, four banks of 8 KB at B800h
    mcga2,    // 640 x 480, 1 bit a pixel, linear at A000h
    planar,   // EGA/VGA 16-colour (or 4/2 colour) planes at A000h, 80 bytes a row
    hercules, // 720 x 348, 1 bit a pixel, four banks of 8 KB at B000h
};

struct VideoMode {
    int bios_mode; // BIOS mode number; -1 for Hercules graphics
    MemoryLayout layout;
    int width, height; // pixels (characters for text)
    int colours;       // 2, 4 or 16
};

class Display {
  public:
    Display(AdapterKind adapter, Host& host);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    AdapterKind adapter() const { return adapter_; }
    bool has_palette_registers() const; // EGA and VGA kinds only

    // Mode changes.  A mode the adapter lacks is refused (returns false) and
    // nothing changes.  Setting a mode clears its screen memory.
    bool set_bios_mode(int mode);
    bool set_hercules_graphics();
    bool has_bios_mode(int mode) const;
    const VideoMode& mode() const { return mode_; }
    bool text_mode() const { return mode_.layout == MemoryLayout::text; }
    int width() const { return mode_.width; }
    int height() const { return mode_.height; }
    // Size of the picture colour_numbers/render_rgb give: the mode's pixels,
    // or 640 x 200 in a text mode.
    int frame_width() const;
    int frame_height() const;
    // Vertical refresh of the current mode, in Hz (what 3DAh/3BAh follow).
    int refresh_hz() const;

    // Screen memory.  `segment_memory` gives the directly addressable buffer
    // at B800h or B000h (nullptr when the adapter has none there) and its size.
    std::uint8_t* segment_memory(std::uint16_t segment, std::size_t* size);
    // Byte access through the segment, A000h going through the map mask.
    void write_byte(std::uint16_t segment, std::uint16_t offset, std::uint8_t value);
    // `count` bytes from segment:offset on, as that many write_byte calls
    // would store them (a block move of the CPU), but at memcpy speed.
    void write_block(std::uint16_t segment, std::uint16_t offset, const std::uint8_t* bytes,
                     std::size_t count);
    std::uint8_t read_byte(std::uint16_t segment, std::uint16_t offset) const;
    std::uint8_t* plane(int index); // 64 KB each, A000h planes 0-3

    // Pixel access in the current graphics mode (colour numbers).  Out of
    // range coordinates read 0 and write nothing.
    int get_pixel(int x, int y) const;
    void put_pixel(int x, int y, int colour);
    // Pixels x0..x1 of row y in one colour, as put_pixel would set them;
    // the span is clipped to the screen.
    void fill_span(int y, int x0, int x1, int colour);

    // I/O ports of the adapter: 3C4h/3C5h sequencer, 3D9h CGA colour select,
    // 3DAh/3BAh status (bit 3 vertical retrace, from the host's clock).
    void port_out(std::uint16_t port, std::uint8_t value);
    std::uint8_t port_in(std::uint16_t port) const;
    std::uint8_t colour_select() const; // last value written to 3D9h

    // Palette registers 0-15 and the border (register 16); 6-bit values.
    // Ignored by adapters without palette registers.
    void set_palette_register(int index, std::uint8_t value);
    std::uint8_t palette_register(int index) const;

    // Text screen: teletype output of one line (scrolls at the bottom).
    void text_write_line(const std::string& line);
    std::string text_row(int row) const; // 80 characters; blanks in a graphics mode

    // What the monitor shows now: one colour number a pixel (before the
    // palette), and 0xRRGGBB a pixel (after it).  Text mode is drawn as
    // 640 x 200 pixels of 8 x 8 characters.
    void colour_numbers(std::vector<std::uint8_t>& out) const;
    void render_rgb(std::vector<std::uint32_t>& out) const;
    // RGB of colour numbers colour_numbers() gave, `pitch` words a row of
    // frame_width() pixels, into memory the caller owns (a host's texture).
    void rgb_of_colours(const std::vector<std::uint8_t>& colours, std::uint32_t* out,
                        std::size_t pitch) const;
    // The RGB a colour number shows in the current mode and palette.
    std::uint32_t rgb_of(int colour) const;
    // Changes whenever memory, mode or palette may have changed, so a host
    // can tell cheaply whether to present again.
    std::uint64_t generation() const;

  private:
    struct State;
    AdapterKind adapter_;
    Host& host_;
    VideoMode mode_;
    std::unique_ptr<State> state_;
};

} // namespace pc
