// Builds ILBM files for the tests: chunks, headers, interleaved plane rows
// and a ByteRun1 packer, from a picture given as one colour number a pixel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace picture_test {

using Bytes = std::vector<std::uint8_t>;

// Puts the high byte first, as IFF files need whatever the host's byte order. Bits above 15 are
// dropped by the cast.
inline void put_be16(Bytes& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

inline void put_be32(Bytes& out, std::uint32_t v) {
    put_be16(out, v >> 16);
    put_be16(out, v & 0xFFFF);
}

// A chunk with its declared length (the data's own unless given) and pad byte.
inline Bytes chunk(const std::string& id, const Bytes& data, long declared = -1) {
    Bytes out(id.begin(), id.end());
    // The declared length may differ from the data, which lets a test claim more or fewer bytes
    // than are there. The data itself is written in full either way.
    put_be32(out, declared < 0 ? static_cast<std::uint32_t>(data.size())
                               : static_cast<std::uint32_t>(declared));
    out.insert(out.end(), data.begin(), data.end());
    // Padding follows the real size, and the pad byte is not counted in the length: three data
    // bytes give 8 + 3 + 1 = 12 bytes with a declared 3.
    if (data.size() & 1)
        out.push_back(0);
    return out;
}

inline Bytes form(const std::vector<Bytes>& chunks, std::int64_t declared = -1) {
    // The type tag counts towards the FORM's length, so a form without chunks declares 4. The
    // 64-bit parameter keeps lengths such as 0x80000000 positive, apart from the -1 that asks for
    // the real one.
    Bytes inner = {'I', 'L', 'B', 'M'};
    for (const Bytes& c : chunks)
        inner.insert(inner.end(), c.begin(), c.end());
    Bytes out = {'F', 'O', 'R', 'M'};
    put_be32(out, declared < 0 ? static_cast<std::uint32_t>(inner.size())
                               : static_cast<std::uint32_t>(declared));
    out.insert(out.end(), inner.begin(), inner.end());
    return out;
}

inline Bytes bmhd(unsigned w, unsigned h, unsigned planes, unsigned compression,
                  unsigned masking = 0) {
    // The fields add up to the 20 bytes of a full BMHD. Masking comes before compression in the
    // file, the reverse of the parameter order.
    Bytes out;
    put_be16(out, w);
    put_be16(out, h);
    put_be16(out, 0);
    put_be16(out, 0);
    out.push_back(static_cast<std::uint8_t>(planes));
    out.push_back(static_cast<std::uint8_t>(masking));
    out.push_back(static_cast<std::uint8_t>(compression));
    out.push_back(0);
    put_be16(out, 0);
    out.push_back(10);
    out.push_back(11);
    put_be16(out, w);
    put_be16(out, h);
    return chunk("BMHD", out);
}

// Colour map entries with distinct, recognisable components.
inline Bytes colour_map_entries(unsigned colours) {
    Bytes out;
    // The sums wrap at 256: entry 4 starts with 4 * 0x47 + 0x11 = 0x12D, stored as 0x2D. The
    // factors are odd, so a component does not repeat within 256 entries.
    for (unsigned i = 0; i < colours; ++i) {
        out.push_back(static_cast<std::uint8_t>(i * 0x47 + 0x11));
        out.push_back(static_cast<std::uint8_t>(i * 0x93 + 0x40));
        out.push_back(static_cast<std::uint8_t>(i * 0x2B + 0x80));
    }
    return out;
}

inline std::size_t row_bytes(unsigned w) {
    // Rows are padded to whole 16-bit words: 9 pixels take 2 bytes, 16 also 2, and 37 take 6.
    return (w + 15) / 16 * 2;
}

// Interleaved rows: plane 0, 1, ... (and a mask plane of all ones).
inline Bytes plane_rows(unsigned w, unsigned h, unsigned planes, const Bytes& pixels,
                        bool mask = false) {
    const std::size_t rb = row_bytes(w);
    Bytes out;
    // Bit p of the colour number goes to plane p, with the leftmost pixel in a byte's top bit.
    // Pixel 10 sets 0x20 in byte 1.
    for (unsigned y = 0; y < h; ++y) {
        for (unsigned p = 0; p < planes; ++p) {
            Bytes row(rb, 0);
            for (unsigned x = 0; x < w; ++x)
                if (pixels[y * w + x] >> p & 1)
                    row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            out.insert(out.end(), row.begin(), row.end());
        }
        if (mask)
            out.insert(out.end(), rb, 0xFF);
    }
    return out;
}

// ByteRun1, packed a plane row at a time: repeats of 3 or more become runs.
inline Bytes byte_run1(const Bytes& rows, std::size_t row_size) {
    Bytes out;
    // Starting afresh at each row keeps runs from crossing into the next. The size of rows must be
    // a multiple of row_size, and row_size must not be 0.
    for (std::size_t start = 0; start < rows.size(); start += row_size) {
        const std::size_t end = start + row_size;
        std::size_t i = start;
        while (i < end) {
            std::size_t run = 1;
            while (i + run < end && run < 128 && rows[i + run] == rows[i])
                ++run;
            if (run >= 3) {
                // A run of n is stored as 257 - n, so 3 becomes 254 and 128 becomes 129. Control
                // 128, which does nothing in ByteRun1, can't come out.
                out.push_back(static_cast<std::uint8_t>(257 - run));
                out.push_back(rows[i]);
                i += run;
                continue;
            }
            std::size_t lit = 0;
            // Literals stop just before three equal bytes, which the next round packs as a run.
            // The first byte is always taken, since a triple at i would have gone the other way,
            // so lit - 1 stays within 0-127.
            while (i + lit < end && lit < 128) {
                if (i + lit + 2 < end && rows[i + lit] == rows[i + lit + 1] &&
                    rows[i + lit] == rows[i + lit + 2])
                    break;
                ++lit;
            }
            out.push_back(static_cast<std::uint8_t>(lit - 1));
            out.insert(out.end(), rows.begin() + static_cast<std::ptrdiff_t>(i),
                       rows.begin() + static_cast<std::ptrdiff_t>(i + lit));
            i += lit;
        }
    }
    return out;
}

// A whole file: BMHD, CMAP (when colours > 0) and BODY.
inline Bytes ilbm_file(unsigned w, unsigned h, unsigned planes, const Bytes& pixels,
                       unsigned colours, bool compress, bool mask = false) {
    const Bytes rows = plane_rows(w, h, planes, pixels, mask);
    const Bytes body = compress ? byte_run1(rows, row_bytes(w)) : rows;
    std::vector<Bytes> chunks = {bmhd(w, h, planes, compress ? 1 : 0, mask ? 1 : 0)};
    if (colours > 0)
        chunks.push_back(chunk("CMAP", colour_map_entries(colours)));
    chunks.push_back(chunk("BODY", body));
    return form(chunks);
}

// A picture whose pixels differ from their neighbours in every plane.
inline Bytes test_pixels(unsigned w, unsigned h, unsigned planes) {
    Bytes pixels(static_cast<std::size_t>(w) * h);
    // The modulo keeps colour numbers inside the given planes. A higher bit would be lost in
    // plane_rows, and the decoded picture could not match.
    const unsigned colours = planes >= 8 ? 256 : 1u << planes;
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            pixels[y * w + x] =
                static_cast<std::uint8_t>((x * 5 + y * 3 + (x / 7) * (y % 5)) % colours);
    return pixels;
}

} // namespace picture_test
