#include "player/pictures/ilbm_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

#include "picture/ilbm_chunks.h"
#include "picture/ilbm_format.h"
#include "picture/screen_formats.h"
#include "platform/dos/dos.h"
#include "platform/graphics/graphics.h"
#include "platform/pc.h"

namespace player {

using namespace picture;

// The pure rules name the kernel's adapter numbers themselves.
constexpr bool same_adapter(KernelAdapter ours, bgi::Driver kernels) {
    return static_cast<int>(ours) == static_cast<int>(kernels);
}
static_assert(same_adapter(kernel_cga, bgi::CGA) && same_adapter(kernel_mcga, bgi::MCGA) &&
              same_adapter(kernel_ega, bgi::EGA) && same_adapter(kernel_ega64, bgi::EGA64) &&
              same_adapter(kernel_hercules, bgi::HERCMONO) &&
              same_adapter(kernel_att400, bgi::ATT400) && same_adapter(kernel_vga, bgi::VGA));

namespace {

// A file behind a DOS handle, read through a window of its own so that the
// row reader's small refills do not each cost a DOS request.  The first
// failing request keeps its error number and makes every later read come
// back empty, so the walk ends.
class DosFileSource : public ilbm::ByteSource {
  public:
    explicit DosFileSource(std::uint16_t handle) : handle_(handle), window_(window_size) {}

    std::size_t read(std::uint64_t position, std::uint8_t* buffer, std::size_t count) override {
        std::size_t got = 0;
        while (got < count) {
            const std::uint64_t at = position + got;
            if (at < window_start_ || at >= window_start_ + window_filled_) {
                if (!fill_window(at))
                    break;
            }
            const std::size_t offset = static_cast<std::size_t>(at - window_start_);
            const std::size_t n = std::min(count - got, window_filled_ - offset);
            std::memcpy(buffer + got, window_.data() + offset, n);
            got += n;
        }
        return got;
    }

    std::uint16_t error() const { return error_; }

  private:
    static constexpr std::size_t window_size = 0x8000;

    // False when nothing is there: the end of the file, a position DOS
    // cannot seek to, or a failed request.
    bool fill_window(std::uint64_t position) {
        window_start_ = position;
        window_filled_ = 0;
        if (error_ != 0 ||
            position > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            return false;
        }
        if (position != file_position_) {
            std::uint32_t at = 0;
            if (!pc::dos::seek_file(handle_, static_cast<std::int32_t>(position),
                                    pc::dos::SeekOrigin::start, at, error_)) {
                return false;
            }
        }
        std::uint16_t done = 0;
        if (!pc::dos::read_file(handle_, window_.data(), static_cast<std::uint16_t>(window_size),
                                done, error_)) {
            done = 0;
        }
        window_filled_ = done;
        file_position_ = position + done;
        return done > 0;
    }

    std::uint16_t handle_;
    std::uint16_t error_ = 0;
    std::vector<std::uint8_t> window_;
    std::uint64_t window_start_ = 0;
    std::size_t window_filled_ = 0;
    std::uint64_t file_position_ = 0;
};

enum class Layout { cga4, mcga2, att2, planar, hercules };

Layout layout_for(int adapter, int mode) {
    switch (adapter) {
    case 2:
        return mode == 5 ? Layout::mcga2 : Layout::cga4;
    case 8:
        return mode == 5 ? Layout::att2 : Layout::cga4;
    case 3:
    case 4:
    case 9:
        return Layout::planar;
    case 7:
        return Layout::hercules;
    default:
        return Layout::cga4;
    }
}

// Bit i of a byte to bit 2i of a word.
constexpr std::array<std::uint16_t, 256> make_spread_table() {
    std::array<std::uint16_t, 256> t{};
    for (unsigned b = 0; b < 256; ++b) {
        unsigned w = 0;
        for (unsigned i = 0; i < 8; ++i)
            w |= ((b >> i) & 1u) << (2 * i);
        t[b] = static_cast<std::uint16_t>(w);
    }
    return t;
}
constexpr std::array<std::uint16_t, 256> spread = make_spread_table();

// Eight two-bit pixels from two plane bytes: plane 0 the high bit.
std::uint16_t interleave(std::uint8_t high, std::uint8_t low) {
    return static_cast<std::uint16_t>(spread[high] << 1 | spread[low]);
}

std::uint16_t doubled(std::uint8_t b) {
    return static_cast<std::uint16_t>(spread[b] * 3);
}

void put_word(std::uint8_t* at, std::uint16_t word) {
    at[0] = static_cast<std::uint8_t>(word >> 8);
    at[1] = static_cast<std::uint8_t>(word);
}

// One picture row on its way to the screen.
struct RowPlanes {
    const std::uint8_t* row = nullptr;
    std::size_t plane_bytes = 0;
    int planes = 0;
    std::uint16_t width = 0;
    std::vector<std::uint8_t> zero; // stands for planes the picture lacks

    const std::uint8_t* plane(int index) const {
        return index < planes ? row + static_cast<std::size_t>(index) * plane_bytes : zero.data();
    }
    std::uint8_t byte(int index, long j) const {
        if (j < 0 || static_cast<std::size_t>(j) >= plane_bytes)
            return 0;
        return plane(index)[j];
    }
};

// A plane row as it fills an 80-byte screen row on the planes (and in the
// two-colour modes): 320 pixels doubled across, any other width copied from
// the left edge and cut at the row's end.
void compose_planar_row(const RowPlanes& p, int index, std::uint8_t out[80]) {
    std::memset(out, 0, 80);
    const std::uint8_t* plane = p.plane(index);
    if (p.width == 320) {
        for (int k = 0; k < 40; ++k)
            put_word(out + 2 * k, doubled(plane[k]));
    } else {
        std::memcpy(out, plane, std::min<std::size_t>(p.plane_bytes, 80));
    }
}

// Draws picture rows into the screen memory of the mode just opened.  Opening
// a mode clears its memory, so bytes of colour 0 need no writing on the
// planes, where every byte costs a request through the map mask.
class Drawer {
  public:
    Drawer(Layout layout, int max_colour, const BitmapHeader& header, std::size_t plane_bytes)
        : layout_(layout), header_(header) {
        rows_.plane_bytes = plane_bytes;
        rows_.planes = header.planes;
        rows_.width = header.width;
        rows_.zero.assign(plane_bytes, 0);
        usable_ = usable_planes(max_colour, header.planes);
        if (layout == Layout::cga4 || layout == Layout::att2) {
            memory_ = pc::screen_segment(0xB800, &memory_size_);
        } else if (layout == Layout::hercules) {
            memory_ = pc::screen_segment(0xB000, &memory_size_);
        }
    }

    int usable() const { return usable_; }

    // Takes the next picture row (as the body reader left it), its padding
    // bits cleared; draw() then puts it on screen rows.
    void prepare(std::uint8_t* row) {
        rows_.row = row;
        const int shown = std::min(rows_.planes, 4);
        for (int i = 0; i < shown; ++i) {
            ilbm::clear_padding(row + static_cast<std::size_t>(i) * rows_.plane_bytes,
                                rows_.plane_bytes, header_.width);
        }
    }

    void draw(int r) {
        if (rows_.plane_bytes == 0)
            return; // a picture 0 pixels wide
        switch (layout_) {
        case Layout::cga4:
            draw_cga4(r);
            break;
        case Layout::mcga2:
            draw_mcga2(r);
            break;
        case Layout::att2:
            draw_att2(r);
            break;
        case Layout::planar:
            draw_planar(r);
            break;
        case Layout::hercules:
            draw_hercules(r);
            break;
        }
    }

  private:
    void write(std::size_t offset, const std::uint8_t* bytes, std::size_t count) {
        if (memory_ == nullptr || offset >= memory_size_)
            return;
        std::memcpy(memory_ + offset, bytes, std::min(count, memory_size_ - offset));
    }

    void draw_cga4(int r) {
        // Words of 8 pixels, centred: negative `left` drops columns at both sides.
        const long left = (320L - header_.width) / 16;
        std::uint8_t out[80];
        for (int k = 0; k < 40; ++k) {
            const long j = k - left;
            put_word(out + 2 * k, interleave(rows_.byte(0, j), rows_.byte(1, j)));
        }
        write(line_offset(r), out, 80);
    }

    void draw_mcga2(int r) {
        std::uint8_t out[80];
        compose_planar_row(rows_, 0, out);
        const auto base = static_cast<std::uint16_t>(80 * r);
        for (int i = 0; i < 80; ++i) {
            if (out[i] != 0)
                pc::poke(0xA000, static_cast<std::uint16_t>(base + i), out[i]);
        }
    }

    void draw_att2(int r) {
        std::uint8_t out[80];
        compose_planar_row(rows_, 0, out);
        write(static_cast<std::size_t>(r & 3) * 8192 + static_cast<std::size_t>(r >> 2) * 80, out,
              80);
    }

    void draw_planar(int r) {
        const auto base = static_cast<std::uint16_t>(80 * r);
        std::uint8_t out[80];
        for (int i = 0; i < usable_; ++i) {
            std::uint8_t mask = static_cast<std::uint8_t>(1u << i);
            if (usable_ == 1)
                mask = 0x0F;
            else if (i == usable_ - 1)
                mask = 0x08;
            compose_planar_row(rows_, i, out);
            pc::outp(0x3C4, 2);
            pc::outp(0x3C5, mask);
            pc::poke_block(0xA000, base, out, sizeof out);
        }
        pc::outp(0x3C4, 2);
        pc::outp(0x3C5, 0x0F);
    }

    void draw_hercules(int r) {
        const std::size_t line = hercules_line_offset(r);
        std::uint8_t out[hercules_line_bytes];
        if (header_.width <= 360) {
            // Two screen pixels a picture pixel; only the words the plane
            // row holds, so a narrow picture never runs past its line.
            const int margin = (360 - header_.width) / 8;
            const int words = static_cast<int>(std::min<std::size_t>(40, rows_.plane_bytes));
            for (int k = 0; k < words; ++k) {
                put_word(out + 2 * k, interleave(rows_.byte(0, k), rows_.byte(1, k)));
            }
            const int count = std::min(2 * words, hercules_line_bytes - margin);
            write(line + static_cast<std::size_t>(margin), out, static_cast<std::size_t>(count));
            return;
        }
        // One screen pixel a picture pixel, centred; wider pictures lose
        // columns at both sides.
        const long margin = (720L - header_.width) / 16;
        for (int c = 0; c < hercules_line_bytes; ++c)
            out[c] = rows_.byte(0, c - margin);
        const long from = std::max(0L, margin);
        const long to =
            std::min<long>(hercules_line_bytes, margin + static_cast<long>(rows_.plane_bytes));
        if (to > from)
            write(line + from, out + from, static_cast<std::size_t>(to - from));
    }

    Layout layout_;
    BitmapHeader header_;
    RowPlanes rows_;
    int usable_ = 0;
    std::uint8_t* memory_ = nullptr;
    std::size_t memory_size_ = 0;
};

struct Reader {
    int detected_adapter;
    std::int16_t& display_driver;
    std::int16_t& display_mode;
    std::int16_t& max_colour;
    std::int16_t previous_driver;
    std::int16_t previous_mode;
    DosFileSource& source;

    // Closes the kernel and opens it in `mode` for the adapter; when the
    // kernel refuses, the mode that was open before is opened again.
    bool switch_display(int mode) {
        bgi::closegraph();
        int driver = detected_adapter;
        int wanted = mode;
        bgi::initgraph(&driver, &wanted, "");
        if (bgi::graphresult() != bgi::grOk) {
            int old_driver = previous_driver;
            int old_mode = previous_mode;
            bgi::initgraph(&old_driver, &old_mode, "");
            return false;
        }
        display_driver = static_cast<std::int16_t>(detected_adapter);
        display_mode = static_cast<std::int16_t>(mode);
        max_colour = static_cast<std::int16_t>(bgi::getmaxcolor());
        return true;
    }

    void set_palette(const std::vector<std::uint8_t>& colour_map, Layout layout, int usable) {
        if (colour_map.empty())
            return; // keep the palette the mode opened with
        // The 16-colour planes show a pixel's four bits as its colour number,
        // so the registers follow where the planes were put; every other
        // mode numbers its colours straight from the picture's low planes.
        const PaletteRegisters registers = layout == Layout::planar && max_colour == 15
                                               ? planar_palette(colour_map, usable)
                                               : spread_palette(colour_map, max_colour);
        pc::bios_set_all_palette_registers(registers.data());
    }

    bool body(const ilbm::WalkState& state, const ilbm::BodyChunk& chunk) {
        if (source.error() != 0)
            return false;
        const BitmapHeader& h = state.header;
        if (!state.header_seen || h.planes == 0)
            return true; // nothing to draw with
        const int mode = choose_display_mode(detected_adapter, h.height);
        if (mode == no_display_mode || !switch_display(mode))
            return true;

        const Layout layout = layout_for(detected_adapter, mode);
        const int screen_rows = bgi::getmaxy() + 1;
        ilbm::BodyReader reader(source, chunk, h);
        Drawer drawer(layout, max_colour, h, reader.plane_bytes());
        set_palette(state.colour_map, layout, drawer.usable());

        std::vector<std::uint8_t> row(reader.row_size());
        const bool stretch = layout == Layout::hercules && h.height < hercules_lines;
        long r = h.height >= screen_rows ? (static_cast<long>(screen_rows) - h.height) / 2 : 0;
        for (long s = 0; s < h.height && r < screen_rows; ++s) {
            reader.read_row(row.data());
            if (r < 0) { // above the screen: read and dropped
                ++r;
                continue;
            }
            drawer.prepare(row.data());
            drawer.draw(static_cast<int>(r));
            // Stretch a short picture over the Hercules rows: draw a row
            // again whenever the screen has got ahead of the picture.
            if (stretch && (h.height / 4) * r - (hercules_lines / 4) * s < 0 &&
                r + 1 < screen_rows) {
                ++r;
                drawer.draw(static_cast<int>(r));
            }
            ++r;
        }
        return false; // one picture a file: a later BODY is not drawn over it
    }
};

} // namespace

std::uint16_t load_iff_picture(std::string_view name, int detected_adapter,
                               std::int16_t& display_driver, std::int16_t& display_mode,
                               std::int16_t& max_colour) {
    const std::int16_t previous_driver = display_driver;
    const std::int16_t previous_mode = display_mode;
    display_mode = -1;
    std::uint16_t handle = 0;
    std::uint16_t error = 0;
    if (!pc::dos::open_file(name, pc::dos::OpenMode::read, handle, error))
        return error;

    DosFileSource source(handle);
    Reader reader{detected_adapter, display_driver, display_mode, max_colour,
                  previous_driver,  previous_mode,  source};
    ilbm::WalkState state;
    ilbm::walk_chunks(source, state, [&](const ilbm::WalkState& s, const ilbm::BodyChunk& b) {
        return reader.body(s, b);
    });

    std::uint16_t close_error = 0;
    const bool closed = pc::dos::close_file(handle, close_error);
    if (source.error() != 0)
        return source.error();
    return closed ? 0 : close_error;
}

} // namespace player
