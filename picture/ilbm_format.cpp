/*
 * Reads ILBM pictures and turns their colour maps into palette register values. walk_chunks goes
 * through the FORM from a ByteSource, gathers the latest header and colour map in a WalkState, and
 * hands that state to a callback at each BODY. A BodyReader then unpacks the BODY row by row, and
 * decode_ilbm merges the rows' planes into one byte per pixel. Order in the file matters: a BODY
 * is decoded with the header and colours that stood before it. The palette functions need no
 * source; they work on the colour map's bytes alone.
 */
#include "picture/ilbm_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "picture/ilbm_chunks.h"

namespace picture {
namespace {

std::uint16_t be16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

// The casts come before the shifts, because a byte of 0x80 or more moved up 24 bits would not fit
// a signed int.
std::uint32_t be32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

bool is_id(const std::uint8_t* p, const char* id) {
    return std::memcmp(p, id, 4) == 0;
}

BitmapHeader parse_header(const std::uint8_t* b) {
    BitmapHeader h;
    h.width = be16(b);
    h.height = be16(b + 2);
    h.x = static_cast<std::int16_t>(be16(b + 4));
    h.y = static_cast<std::int16_t>(be16(b + 6));
    h.planes = b[8];
    h.masking = b[9];
    h.compression = b[10];
    h.pad = b[11];
    h.transparent_colour = be16(b + 12);
    h.x_aspect = b[14];
    h.y_aspect = b[15];
    h.page_width = static_cast<std::int16_t>(be16(b + 16));
    h.page_height = static_cast<std::int16_t>(be16(b + 18));
    return h;
}

// A colour past the map, or one whose three bytes are not all there, gives register value 0.
std::uint8_t map_entry(std::span<const std::uint8_t> colour_map, std::size_t index) {
    if (index >= colour_map.size() / 3)
        return 0;
    const std::uint8_t* rgb = colour_map.data() + 3 * index;
    return palette_value(rgb[0], rgb[1], rgb[2]);
}

} // namespace

// ---- display mode and palette --------------------------------------------------

int choose_display_mode(int detected_adapter, std::uint16_t height) {
    switch (detected_adapter) {
    case kernel_cga:
        return 3;
    case kernel_mcga:
    case kernel_att400:
        // These two adapters get no mode for heights 201 to 349 or above 480, while the CGA and
        // Hercules cases ignore the height.
        if (height <= 200)
            return 3;
        if (height >= 350 && height <= 480)
            return 5;
        return no_display_mode;
    case kernel_ega:
    case kernel_ega64:
        return height <= 200 ? 0 : 1;
    case kernel_vga:
        if (height <= 200)
            return 0;
        if (height <= 350)
            return 1;
        return 2;
    case kernel_hercules:
        return 0;
    default:
        return no_display_mode;
    }
}

int usable_planes(int max_colour, int picture_planes) {
    // A max_colour of 15 needs 4 bits, so of a 5-plane picture 4 planes are usable.
    const int bits = max_colour > 0 ? std::bit_width(static_cast<unsigned>(max_colour)) : 0;
    return std::max(0, std::min(bits, picture_planes));
}

// Packs the upper two bits of each colour as an EGA register wants them: bit 7 goes to bits 0 to
// 2, bit 6 to bits 3 to 5. Red 0xAA, green 0x55 and blue 0 give 0x04 | 0x10 = 0x14, the EGA's
// brown.
std::uint8_t palette_value(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    std::uint8_t v = 0;
    if (red & 0x80)
        v |= 0x04;
    if (red & 0x40)
        v |= 0x20;
    if (green & 0x80)
        v |= 0x02;
    if (green & 0x40)
        v |= 0x10;
    if (blue & 0x80)
        v |= 0x01;
    if (blue & 0x40)
        v |= 0x08;
    return v;
}

PaletteRegisters spread_palette(std::span<const std::uint8_t> colour_map, int max_colour) {
    PaletteRegisters registers{};
    const std::size_t colours = colour_map.size() / 3;
    // Each colour serves k registers in a row: 4 colours with max_colour 15 give k = 4, so
    // registers 0 to 3 take colour 0. A 32-colour map would give 0 and a division by zero below;
    // with 1, its first 16 colours are used.
    std::size_t k =
        colours == 0 ? 0 : static_cast<std::size_t>(std::max(0, max_colour + 1)) / colours;
    if (k == 0)
        k = 1;
    for (std::size_t r = 0; r < 16; ++r)
        registers[r] = map_entry(colour_map, r / k);
    return registers;
}

PaletteRegisters planar_palette(std::span<const std::uint8_t> colour_map, int usable) {
    const int u = std::clamp(usable, 1, 4);
    // Four planes stand where their bits say, so the registers are the
    // spread, which also gives a short map's entries to several registers.
    if (u == 4)
        return spread_palette(colour_map, 15);
    PaletteRegisters registers{};
    // The highest usable plane is taken from bit 3 of the register number, the others from its
    // lowest bits. With 2 planes, s = 9 (binary 1001) gives 1 | 1 << 1 = colour 3; bits 1 and 2
    // make no difference.
    const unsigned low_mask = (1u << (u - 1)) - 1;
    for (unsigned s = 0; s < 16; ++s) {
        const unsigned colour = (s & low_mask) | ((s >> 3) & 1u) << (u - 1);
        registers[s] = map_entry(colour_map, colour);
    }
    return registers;
}

// ---- the shared reading code ----------------------------------------------------

namespace ilbm {

std::size_t MemorySource::read(std::uint64_t position, std::uint8_t* buffer, std::size_t count) {
    if (position >= bytes_.size())
        return 0;
    const std::size_t n = std::min<std::uint64_t>(count, bytes_.size() - position);
    std::memcpy(buffer, bytes_.data() + position, n);
    return n;
}

WalkEnd walk_chunks(ByteSource& source, WalkState& state, const BodyHandler& on_body) {
    std::uint8_t head[8];
    if (source.read(0, head, 8) < 8 || !is_id(head, "FORM"))
        return WalkEnd::not_form;
    // The remaining length is compared signed, as the FORM length always was;
    // 64 bits keep the subtractions of huge chunk lengths from wrapping.
    std::int64_t remaining = static_cast<std::int32_t>(be32(head + 4));
    std::uint8_t type[4];
    if (source.read(8, type, 4) < 4 || !is_id(type, "ILBM"))
        return WalkEnd::not_ilbm;
    remaining -= 4;
    std::uint64_t position = 12;
    while (remaining > 0) {
        if (source.read(position, head, 8) < 8)
            break; // the file ends
        const std::uint64_t length = be32(head + 4);
        // Chunks are padded to an even length, so one of 5 bytes takes 6. The next position
        // follows from this size, whatever was read of the chunk.
        const std::uint64_t padded = length + (length & 1);
        // Charged before the chunk is handled, so a chunk that runs past the FORM's length is
        // still used, and the loop ends after it.
        remaining -= static_cast<std::int64_t>(8 + padded);
        const std::uint64_t data = position + 8;
        if (is_id(head, "BMHD")) {
            // Starts as zeros, so a BMHD shorter than 20 bytes leaves its missing fields 0.
            std::uint8_t bytes[20] = {};
            source.read(data, bytes, static_cast<std::size_t>(std::min<std::uint64_t>(length, 20)));
            state.header = parse_header(bytes);
            state.header_seen = true;
        } else if (is_id(head, "CMAP")) {
            const std::size_t wanted =
                static_cast<std::size_t>(std::min<std::uint64_t>(length, 3 * colour_map_limit));
            std::vector<std::uint8_t> map(wanted);
            const std::size_t got = wanted == 0 ? 0 : source.read(data, map.data(), wanted);
            // Drops a colour that was cut short: 10 bytes become 9, three whole colours.
            map.resize(got / 3 * 3);
            state.colour_map = std::move(map);
        } else if (is_id(head, "BODY")) {
            if (!on_body(state, BodyChunk{data, length}))
                break;
        }
        position = data + padded;
    }
    return WalkEnd::finished;
}

BodyReader::BodyReader(ByteSource& source, const BodyChunk& body, const BitmapHeader& header)
    : source_(source), position_(body.position), end_(body.position + body.length),
      compressed_(header.compression == compression_byte_run1),
      plane_bytes_(plane_row_bytes(header.width)),
      row_size_(plane_bytes_ * (static_cast<std::size_t>(header.planes) +
                                (header.masking == masking_has_mask ? 1 : 0))) {}

// To be called when the buffer is used up, since it discards what is left there. It asks for no
// byte past the chunk's end.
bool BodyReader::refill() {
    at_ = 0;
    filled_ = 0;
    if (position_ >= end_)
        return false;
    const std::size_t ask =
        static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size(), end_ - position_));
    const std::size_t got = source_.read(position_, buffer_.data(), ask);
    if (got == 0) {
        // Pulling the end back makes exhausted() true, so the source is not asked again.
        end_ = position_; // the file ends inside the chunk
        return false;
    }
    position_ += got;
    filled_ = got;
    return true;
}

std::uint8_t BodyReader::next_byte() {
    if (at_ == filled_ && !refill())
        return 0;
    return buffer_[at_++];
}

void BodyReader::take_bytes(std::uint8_t* to, std::size_t count) {
    while (count > 0) {
        if (at_ == filled_ && !refill()) {
            if (to != nullptr)
                std::memset(to, 0, count);
            return;
        }
        const std::size_t n = std::min(count, filled_ - at_);
        if (to != nullptr) {
            std::memcpy(to, buffer_.data() + at_, n);
            to += n;
        }
        at_ += n;
        count -= n;
    }
}

void BodyReader::read_row(std::uint8_t* row) {
    if (row_size_ == 0)
        return;
    if (exhausted()) {
        // A long run of missing rows clears the buffer once; this is why the caller may change it
        // only by clearing bits.
        if (!row_is_zero_)
            std::memset(row, 0, row_size_);
        row_is_zero_ = true;
        return;
    }
    row_is_zero_ = false;
    if (!compressed_) {
        take_bytes(row, row_size_);
        return;
    }
    std::size_t filled = 0;
    while (filled < row_size_) {
        if (exhausted()) { // what is left reads as zero
            std::memset(row + filled, 0, row_size_ - filled);
            return;
        }
        // The ByteRun1 control byte: below 128 it copies the next n + 1 bytes, above 128 it
        // repeats the next byte 257 - n times. So 2 copies 3 bytes, and 254 repeats one byte 3
        // times.
        const std::uint8_t n = next_byte();
        const std::size_t room = row_size_ - filled;
        if (n < 128) {
            const std::size_t count = static_cast<std::size_t>(n) + 1;
            const std::size_t kept = std::min(count, room);
            take_bytes(row + filled, kept);
            // The surplus must still be read, or the next control byte would be taken from the
            // middle of this run.
            take_bytes(nullptr, count - kept); // a run past the row end is dropped
            filled += kept;
        } else if (n > 128) {
            const std::size_t count = 257 - static_cast<std::size_t>(n);
            const std::uint8_t value = next_byte();
            const std::size_t kept = std::min(count, room);
            std::memset(row + filled, value, kept);
            filled += kept;
        }
        // 128 is a no-op
    }
}

void clear_padding(std::uint8_t* plane_row, std::size_t plane_bytes, std::uint16_t width) {
    const std::size_t whole = width / 8u;
    if (whole >= plane_bytes)
        return;
    const unsigned spare = width % 8u;
    std::size_t from = whole;
    if (spare != 0) {
        // For width 10, whole is 1 and spare 2: 0xFF00 >> 2 has 0xC0 as its low byte, which keeps
        // the two leftmost pixels.
        plane_row[whole] &= static_cast<std::uint8_t>(0xFF00u >> spare);
        ++from;
    }
    if (from < plane_bytes)
        std::memset(plane_row + from, 0, plane_bytes - from);
}

} // namespace ilbm

// ---- whole pictures in memory ---------------------------------------------------

namespace {

// A plane byte as eight pixel bytes of 0 or 1, leftmost pixel first in
// memory, so a whole byte of a plane is set with one OR.
constexpr std::array<std::uint64_t, 256> make_pixel_lanes() {
    std::array<std::uint64_t, 256> lanes{};
    for (unsigned b = 0; b < 256; ++b)
        for (unsigned k = 0; k < 8; ++k) {
            // The leftmost pixel belongs at the lowest address, which is the low end of the number
            // on a little-endian machine and the high end on a big-endian one.
            const unsigned at = std::endian::native == std::endian::little ? k : 7 - k;
            lanes[b] |= static_cast<std::uint64_t>((b >> (7 - k)) & 1u) << (8 * at);
        }
    return lanes;
}
constexpr std::array<std::uint64_t, 256> pixel_lanes = make_pixel_lanes();

void decode_rows(ilbm::ByteSource& source, const ilbm::BodyChunk& body, const BitmapHeader& h,
                 std::vector<std::uint8_t>& pixels) {
    ilbm::BodyReader reader(source, body, h);
    std::vector<std::uint8_t> row(reader.row_size());
    const std::size_t plane_bytes = reader.plane_bytes();
    // A pixel byte has room for 8 planes. Further planes and the mask plane, stored last, are read
    // with the row but not merged.
    const int shown = std::min<int>(h.planes, 8);
    const std::size_t whole = h.width / 8u; // bytes of 8 pixels, then the rest bit by bit
    pixels.assign(static_cast<std::size_t>(h.width) * h.height, 0);
    for (std::size_t y = 0; y < h.height; ++y) {
        reader.read_row(row.data());
        std::uint8_t* out = pixels.data() + y * h.width;
        for (int p = 0; p < shown; ++p) {
            const std::uint8_t* plane = row.data() + static_cast<std::size_t>(p) * plane_bytes;
            for (std::size_t j = 0; j < whole; ++j) {
                std::uint64_t eight;
                std::memcpy(&eight, out + 8 * j, 8);
                // p is at most 7, so each 0 or 1 moves to bit p inside its own byte: for plane 2,
                // 0x01 becomes 0x04.
                eight |= pixel_lanes[plane[j]] << p;
                std::memcpy(out + 8 * j, &eight, 8);
            }
            const auto bit = static_cast<std::uint8_t>(1u << p);
            for (std::size_t x = whole * 8; x < h.width; ++x) {
                if (plane[x >> 3] & (0x80u >> (x & 7)))
                    out[x] |= bit;
            }
        }
    }
}

} // namespace

IlbmStatus decode_ilbm(std::span<const std::uint8_t> file, IlbmPicture& picture) {
    picture = IlbmPicture{};
    ilbm::MemorySource source(file);
    ilbm::WalkState state;
    IlbmStatus status = IlbmStatus::no_body;
    const ilbm::WalkEnd end =
        ilbm::walk_chunks(source, state, [&](const ilbm::WalkState& s, const ilbm::BodyChunk& b) {
            if (!s.header_seen) {
                // This status stands unless a later BODY replaces it.
                status = IlbmStatus::body_before_header;
                return true; // the player goes on looking for a later BODY
            }
            if (s.header.planes == 0) {
                status = IlbmStatus::no_planes;
                return true;
            }
            // Stored before the size check, so a picture refused as too large still reports its
            // header and colours. A CMAP behind this BODY is not used, since the walk ends here.
            picture.header = s.header;
            picture.colour_map = s.colour_map;
            if (static_cast<std::size_t>(s.header.width) * s.header.height > decode_pixel_limit) {
                status = IlbmStatus::too_large;
                return false;
            }
            decode_rows(source, b, s.header, picture.pixels);
            status = IlbmStatus::ok;
            return false;
        });
    // In these two cases the handler did not run and status still says no_body, so the walk's own
    // result is returned.
    if (end == ilbm::WalkEnd::not_form)
        return IlbmStatus::not_form;
    if (end == ilbm::WalkEnd::not_ilbm)
        return IlbmStatus::not_ilbm;
    return status;
}

} // namespace picture
