/*
 * Writes 0xRRGGBB pixels to an open file as a PNG, either as RGB or with a palette. The palette
 * encoder first gives each pixel an index, numbering colours as they first appear, and turns to
 * encode_rgb_png() when there are more than 256. That happens before it has created any libpng
 * state or written a byte, so the RGB encoder starts on an untouched file. In both, a libpng error
 * jumps back to the setjmp, which frees the libpng structures and returns false.
 */
#include "host/common/png_encoder.h"

#include <png.h>

#include <vector>

namespace host {
namespace {

// No pixel has this value: every 0xRRGGBB value is below it.
constexpr std::uint32_t no_transparency = 0xFFFFFFFF;

// The smallest palette depth PNG allows for that many entries: 2 colours take 1 bit, 3 take 2, 16
// take 4 and 17 take 8.
int bits_for(std::size_t colours) {
    return colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8;
}

} // namespace

bool encode_rgb_png(std::FILE* file, int width, int height, const std::uint32_t* rgb) {
    if (width <= 0 || height <= 0)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    // Built before the setjmp, so it is still whole after an error jumps back there and is freed
    // on return.
    std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
    // info is tested first, so setjmp is not reached without it. setjmp gives 0 when called and
    // nonzero when libpng comes back with an error.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Screens of a few flat colours compress well without row filters, and
    // the fastest zlib level keeps a shot to a fraction of a frame.
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        // Widened before multiplying, so the offset of a row in a large picture does not overflow
        // an int.
        const std::uint32_t* line =
            rgb + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            // Each cast keeps the low 8 bits: 0x123456 becomes 0x12, 0x34, 0x56, and anything
            // above the red byte is dropped.
            row[static_cast<std::size_t>(x) * 3] = static_cast<png_byte>(line[x] >> 16);
            row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<png_byte>(line[x] >> 8);
            row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<png_byte>(line[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool encode_indexed_png(std::FILE* file, int width, int height, const std::uint32_t* rgb) {
    return encode_indexed_png(file, width, height, rgb, no_transparency);
}

bool encode_indexed_png(std::FILE* file, int width, int height, const std::uint32_t* rgb,
                        std::uint32_t transparent) {
    if (width <= 0 || height <= 0)
        return false;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<std::uint32_t> colours;
    std::vector<png_byte> index(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Runs of one colour reuse the index to their left and skip the search through the
        // palette, which is linear.
        if (i > 0 && rgb[i] == rgb[i - 1]) {
            index[i] = index[i - 1];
            continue;
        }
        std::size_t k = 0;
        while (k < colours.size() && colours[k] != rgb[i])
            ++k;
        if (k == colours.size()) {
            // The 257th colour would not fit a one-byte index. The RGB picture is then made from
            // the original pixels, and `transparent` plays no part in it.
            if (colours.size() == 256)
                return encode_rgb_png(file, width, height, rgb);
            colours.push_back(rgb[i]);
        }
        index[i] = static_cast<png_byte>(k);
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 bits_for(colours.size()), PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette(colours.size());
    // Same order as `colours`, so the indices already stored point at the right entries.
    for (std::size_t k = 0; k < colours.size(); ++k)
        palette[k] = {static_cast<png_byte>(colours[k] >> 16),
                      static_cast<png_byte>(colours[k] >> 8), static_cast<png_byte>(colours[k])};
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    std::vector<png_byte> alpha;
    for (std::size_t k = 0; k < colours.size(); ++k)
        if (colours[k] == transparent) {
            // Entries past the end of the alpha list count as opaque, so it stops at the
            // transparent one: for index 2 it is 255, 255, 0. Colours in the list are distinct, so
            // at most one matches.
            alpha.assign(k + 1, 255);
            alpha[k] = 0;
        }
    if (!alpha.empty())
        png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    // Writes the header, palette and transparency, so all of them have to be set by now.
    png_write_info(png, info);
    // At 1 bit a pixel, for example, a row of 10 indices is packed into 2 bytes.
    png_set_packing(png); // one index a byte in, 1-8 bits a pixel out
    for (int y = 0; y < height; ++y)
        png_write_row(png, &index[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace host
