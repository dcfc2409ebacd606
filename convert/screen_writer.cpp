/*
 * Turns colour numbers 0-3 into the CGA screen layout and serialises that layout, or chunky
 * pixels, into file bytes. The path for a screen is screen_image_from_pixels, then encode_file,
 * which copies the image raw, packs it with pack_screen, or reads it back through screen_pixel for
 * encode_ilbm. Image layout and packed streams share one set of line offsets, so rows are always
 * found the same way. No state is kept between calls, and each encoder returns a new byte vector.
 */
#include "convert/screen_writer.h"

#include "picture/screen_formats.h"

#include <algorithm>
#include <cstring>

namespace tesspic {
namespace {

using picture::line_offset;
using picture::palette_offsets;

std::string lower(std::string s) {
    // The cast matters: tolower on a negative char, as in a non-ASCII path, is undefined.
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// IFF numbers are stored high byte first, unlike the low-byte-first length in image_header.
void put_be32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(v >> shift));
}
void put_be16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(std::uint8_t(v >> 8));
    out.push_back(std::uint8_t(v));
}
void put_id(std::vector<std::uint8_t>& out, const char* id) {
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(id[i]));
}

// ByteRun1: literal groups of up to 128 bytes, runs of 3 to 128 repeats.
void byte_run(const std::uint8_t* row, int length, std::vector<std::uint8_t>& out) {
    int i = 0;
    while (i < length) {
        int run = 1;
        while (i + run < length && run < 128 && row[i + run] == row[i])
            ++run;
        // The control byte is 257 - run, so 3 repeats give 254 and 128 give 129. Runs of 2 stay in
        // literals, where they cost no more.
        if (run >= 3) {
            out.push_back(std::uint8_t(257 - run));
            out.push_back(row[i]);
            i += run;
            continue;
        }
        int start = i, count = 0;
        while (i < length && count < 128) {
            // Stops the literal group where a run of three begins, leaving it to the next outer
            // pass. This cannot fire on the first byte, since the run test above already failed
            // there, so count is at least 1 and count - 1 never wraps.
            if (i + 2 < length && row[i] == row[i + 1] && row[i] == row[i + 2])
                break;
            ++i;
            ++count;
        }
        out.push_back(std::uint8_t(count - 1));
        out.insert(out.end(), row + start, row + start + count);
    }
}

} // namespace

// Compares the end of the path without regard to case. When no extension fits, it returns false
// and leaves `kind` as it was.
bool output_kind_of(const std::string& path, OutputKind& kind) {
    static const struct {
        const char* extension;
        OutputKind kind;
    } kinds[] = {{".dab", OutputKind::dab}, {".pic", OutputKind::pic}, {".scn", OutputKind::scn},
                 {".dax", OutputKind::dax}, {".pak", OutputKind::pak}, {".rlb", OutputKind::rlb},
                 {".lbm", OutputKind::lbm}, {".iff", OutputKind::lbm}};
    std::string name = lower(path);
    for (const auto& k : kinds) {
        std::size_t n = std::strlen(k.extension);
        if (name.size() >= n && name.compare(name.size() - n, n, k.extension) == 0) {
            kind = k.kind;
            return true;
        }
    }
    return false;
}

ScreenImage screen_image_from_pixels(const std::uint8_t* pixels,
                                     const std::array<std::uint8_t, 4>& palette) {
    // Must start zeroed, because pixels are ORed into their bytes.
    ScreenImage image{};
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            // Four pixels share a byte, leftmost in the top bits: x = 5 lands in byte 1 of the
            // line with shift 4.
            int shift = 6 - 2 * (x & 3);
            image[line_offset(y) + x / 4] |= std::uint8_t((pixels[y * 320 + x] & 3) << shift);
        }
    for (int i = 0; i < 4; ++i)
        image[palette_offsets[i]] = palette[i];
    return image;
}

int screen_pixel(const ScreenImage& image, int x, int y) {
    return (image[line_offset(y) + x / 4] >> (6 - 2 * (x & 3))) & 3;
}

// Shown lines are first joined top to bottom, so runs can cross line ends, and the palette bytes
// in the gap are not packed. An all-zero screen has markers 1 and 2 and packs to 00 01 02, then 02
// 80 3E 00: one run of 16000 (3E80h).
std::vector<std::uint8_t> pack_screen(const ScreenImage& image) {
    std::vector<std::uint8_t> shown;
    shown.reserve(16000);
    for (int y = 0; y < 200; ++y)
        shown.insert(shown.end(), &image[line_offset(y)], &image[line_offset(y)] + 80);

    std::array<int, 256> count{};
    for (std::uint8_t b : shown)
        ++count[b];
    std::array<int, 256> order;
    for (int i = 0; i < 256; ++i)
        order[i] = i;
    // A stable sort settles equal counts by the lower byte value, so the same image always gives
    // the same stream.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return count[a] < count[b]; });
    std::uint8_t short_marker = std::uint8_t(order[0]), long_marker = std::uint8_t(order[1]);

    // Byte 0 is unused; 0 keeps the stream from looking like an image header.
    std::vector<std::uint8_t> out = {0x00, short_marker, long_marker};
    std::size_t i = 0;
    while (i < shown.size()) {
        std::uint8_t value = shown[i];
        std::size_t run = 1;
        while (i + run < shown.size() && shown[i + run] == value)
            ++run;
        i += run;
        bool marker = value == short_marker || value == long_marker;
        while (run > 0) {
            // Plain bytes in runs up to 3 are written as they are. Marker values may not be, since
            // they would read as the start of a run; a single one therefore costs four bytes.
            if (!marker && run <= 3) {
                out.insert(out.end(), run, value);
                run = 0;
            } else if (run >= 4 && run <= 259) {
                // The count byte holds run - 4, so 4 to 259 fit in 0 to 255.
                out.insert(out.end(), {short_marker, std::uint8_t(run - 4), value});
                run = 0;
            } else {
                // Long runs (and marker bytes in runs under 4) carry a 16-bit count.
                std::size_t n = std::min<std::size_t>(run, 65535);
                out.insert(out.end(),
                           {long_marker, std::uint8_t(n & 0xFF), std::uint8_t(n >> 8), value});
                run -= n;
            }
        }
    }
    return out;
}

std::vector<std::uint8_t> image_header(std::uint16_t length) {
    return {0xFD, 0x00, 0xB8, 0x00, 0x00, std::uint8_t(length & 0xFF), std::uint8_t(length >> 8)};
}

// Each row is written as `planes` separate bit rows, lowest bit first, and each is compressed on
// its own so that no run crosses a row end. `pixels` must hold width * height entries.
std::vector<std::uint8_t> encode_ilbm(int width, int height, int planes, const std::uint8_t* pixels,
                                      const std::vector<std::uint32_t>& colour_map) {
    std::vector<std::uint8_t> body;
    // ILBM rows are padded to whole 16-bit words: 320 pixels take 40 bytes, 321 take 42.
    int row_bytes = (width + 15) / 16 * 2;
    std::vector<std::uint8_t> plane_row(row_bytes);
    for (int y = 0; y < height; ++y)
        for (int p = 0; p < planes; ++p) {
            std::fill(plane_row.begin(), plane_row.end(), 0);
            for (int x = 0; x < width; ++x)
                if ((pixels[y * width + x] >> p) & 1)
                    plane_row[x / 8] |= std::uint8_t(0x80 >> (x & 7));
            byte_run(plane_row.data(), row_bytes, body);
        }
    std::vector<std::uint8_t> out;
    put_id(out, "FORM");
    put_be32(out, 0); // patched below
    put_id(out, "ILBM");
    put_id(out, "BMHD");
    put_be32(out, 20);
    put_be16(out, std::uint16_t(width));
    put_be16(out, std::uint16_t(height));
    put_be16(out, 0);
    put_be16(out, 0);
    out.insert(out.end(), {std::uint8_t(planes), 0, 1, 0}); // planes, no mask, ByteRun1, pad
    put_be16(out, 0);                                       // transparent colour
    out.insert(out.end(), {5, 6});                          // pixel aspect of a 320 x 200 screen
    put_be16(out, std::uint16_t(width));
    put_be16(out, std::uint16_t(height));
    put_id(out, "CMAP");
    put_be32(out, std::uint32_t(colour_map.size() * 3));
    for (std::uint32_t c : colour_map)
        out.insert(out.end(), {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
    // IFF chunks start at even offsets. The pad byte is not counted in the chunk's own length:
    // three colours give a length of 9 and 10 bytes stored.
    if (out.size() % 2)
        out.push_back(0);
    put_id(out, "BODY");
    put_be32(out, std::uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (out.size() % 2)
        out.push_back(0);
    // The FORM length leaves out its own id and length field, 8 bytes, but counts the pad bytes
    // inside, so it is taken only once everything is written.
    std::uint32_t form_length = std::uint32_t(out.size() - 8);
    for (int i = 0; i < 4; ++i)
        out[4 + i] = std::uint8_t(form_length >> (24 - 8 * i));
    return out;
}

std::vector<std::uint8_t> encode_file(OutputKind kind, const ScreenImage& image,
                                      const std::array<std::uint32_t, 4>& rgb_colours) {
    std::vector<std::uint8_t> out;
    switch (kind) {
    case OutputKind::dab:
        // What the maker writes: offsets 0-16376, no header.
        out.assign(image.begin(), image.begin() + 16377);
        break;
    case OutputKind::pic:
    case OutputKind::scn:
        // A headerless picture starting with 0xFD would be taken for one with
        // a header; such a picture gets a real header instead.
        if (image[0] == 0xFD)
            out = image_header(16384);
        out.insert(out.end(), image.begin(), image.end());
        break;
    case OutputKind::dax:
        out = image_header(16384);
        out.insert(out.end(), image.begin(), image.end());
        break;
    case OutputKind::pak:
        out = pack_screen(image);
        break;
    case OutputKind::rlb: {
        std::vector<std::uint8_t> stream = pack_screen(image);
        // The header carries the packed length, not 16384. It fits 16 bits: the two rarest values
        // together occur at most 125 times in 16000 bytes, so escaping them adds at most 375
        // bytes.
        out = image_header(std::uint16_t(stream.size()));
        out.insert(out.end(), stream.begin(), stream.end());
        break;
    }
    case OutputKind::lbm: {
        // Undoes the screen layout into one byte per pixel, as encode_ilbm expects; two planes are
        // enough for colours 0-3.
        std::vector<std::uint8_t> pixels(320 * 200);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                pixels[y * 320 + x] = std::uint8_t(screen_pixel(image, x, y));
        out = encode_ilbm(320, 200, 2, pixels.data(), {rgb_colours.begin(), rgb_colours.end()});
        break;
    }
    }
    return out;
}

} // namespace tesspic
