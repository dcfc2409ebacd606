#include "host/png/png_encoder.h"

#include "host/common/colour_bytes.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <vector>

namespace host {
namespace {

// No pixel has this value: every 0xRRGGBB value is below it.
constexpr std::uint32_t no_transparency = 0xFFFFFFFF;

int bits_for(std::size_t colours) {
    return colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8;
}

// The one libpng writer: `describe(png, info)` sets the header (and a
// palette), `make_row(y, row)` fills each row of `row_bytes` bytes.  Screens
// of a few flat colours compress well without row filters, and the fastest
// zlib level keeps a shot to a fraction of a frame.  Whatever `describe`
// hands to libpng must be made before the call: libpng's errors jump back
// here past the callers' frames.
template <typename Describe, typename MakeRow>
bool write_png(std::FILE* file, int width, int height, std::size_t row_bytes,
               const Describe& describe, const MakeRow& make_row) {
    if (width <= 0 || height <= 0)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> row(row_bytes);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    describe(png, info);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        make_row(y, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// An 8-bit RGB PNG, three bytes a pixel.
template <typename MakeRow>
bool write_rgb_png(std::FILE* file, int width, int height, const MakeRow& make_row) {
    return write_png(
        file, width, height, static_cast<std::size_t>(std::max(width, 0)) * 3,
        [&](png_structp png, png_infop info) {
            png_set_IHDR(png, info, static_cast<png_uint_32>(width),
                         static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                         PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        },
        make_row);
}

// A palette index for every possible pixel byte.
using IndexTable = std::array<png_byte, 256>;

// Packs one row of pixel bytes into `bits`-bit palette indices, leftmost
// pixel in the high bits, as PNG lays them out; libpng's own packing costs
// several times more per pixel.
void pack_row(const std::uint8_t* pixels, int width, const IndexTable& index_of, int bits,
              png_byte* out) {
    const auto at = [&](int x) { return static_cast<unsigned>(index_of[pixels[x]]); };
    int x = 0;
    if (bits == 8) {
        for (; x < width; ++x)
            *out++ = static_cast<png_byte>(at(x));
    } else if (bits == 4) {
        for (; x + 1 < width; x += 2)
            *out++ = static_cast<png_byte>(at(x) << 4 | at(x + 1));
    }
    const int per_byte = 8 / bits;
    for (; x < width; x += per_byte) { // 1 and 2 bits, and what the loops above left
        unsigned byte = 0;
        for (int k = 0; k < per_byte; ++k)
            byte |= (x + k < width ? at(x + k) : 0u) << (8 - bits * (k + 1));
        *out++ = static_cast<png_byte>(byte);
    }
}

// The palette PNG itself: pixel bytes through `index_of` into `palette`.
bool write_palette_png(std::FILE* file, int width, int height, const std::uint8_t* pixels,
                       const IndexTable& index_of, const std::vector<std::uint32_t>& palette,
                       std::uint32_t transparent) {
    const int bits = bits_for(palette.size());
    std::vector<png_color> colours(palette.size());
    for (std::size_t k = 0; k < palette.size(); ++k)
        colours[k] = {static_cast<png_byte>(palette[k] >> 16),
                      static_cast<png_byte>(palette[k] >> 8), static_cast<png_byte>(palette[k])};
    std::vector<png_byte> alpha;
    for (std::size_t k = 0; k < palette.size(); ++k)
        if (palette[k] == transparent) {
            alpha.assign(k + 1, 255);
            alpha[k] = 0;
        }
    return write_png(
        file, width, height, (static_cast<std::size_t>(std::max(width, 0)) * bits + 7) / 8,
        [&](png_structp png, png_infop info) {
            png_set_IHDR(png, info, static_cast<png_uint_32>(width),
                         static_cast<png_uint_32>(height), bits, PNG_COLOR_TYPE_PALETTE,
                         PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
            if (!alpha.empty())
                png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
        },
        [&](int y, png_byte* row) {
            pack_row(pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width), width,
                     index_of, bits, row);
        });
}

} // namespace

bool encode_rgb_png(std::FILE* file, int width, int height, const std::uint32_t* rgb) {
    return write_rgb_png(file, width, height, [&](int y, png_byte* row) {
        const std::uint32_t* line =
            rgb + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x, row += 3) {
            row[0] = static_cast<png_byte>(line[x] >> 16);
            row[1] = static_cast<png_byte>(line[x] >> 8);
            row[2] = static_cast<png_byte>(line[x]);
        }
    });
}

bool encode_rgb_png(std::FILE* file, int width, int height, const std::uint8_t* numbers,
                    std::span<const std::uint32_t> colours) {
    if (colours.empty() || colours.size() > 256)
        return false;
    const ColourBytes bytes(colours);
    return write_rgb_png(file, width, height, [&](int y, png_byte* row) {
        bytes.write(numbers + static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                    static_cast<std::size_t>(width), row);
    });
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
        if (i > 0 && rgb[i] == rgb[i - 1]) {
            index[i] = index[i - 1];
            continue;
        }
        std::size_t k = 0;
        while (k < colours.size() && colours[k] != rgb[i])
            ++k;
        if (k == colours.size()) {
            if (colours.size() == 256)
                return encode_rgb_png(file, width, height, rgb);
            colours.push_back(rgb[i]);
        }
        index[i] = static_cast<png_byte>(k);
    }
    IndexTable same{};
    for (std::size_t k = 0; k < same.size(); ++k)
        same[k] = static_cast<png_byte>(k);
    return write_palette_png(file, width, height, index.data(), same, colours, transparent);
}

bool encode_numbered_png(std::FILE* file, int width, int height, const std::uint8_t* numbers,
                         std::span<const std::uint32_t> colours) {
    if (width <= 0 || height <= 0 || colours.empty() || colours.size() > 256)
        return false;
    std::array<bool, 256> used{};
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t i = 0; i < count; ++i)
        used[numbers[i]] = true;
    // One entry per colour shown, in the order of the numbers.
    std::vector<std::uint32_t> palette;
    IndexTable index_of{};
    for (std::size_t n = 0; n < used.size(); ++n) {
        if (!used[n])
            continue;
        const std::uint32_t rgb = colours[n % colours.size()];
        const auto at = std::find(palette.begin(), palette.end(), rgb);
        index_of[n] = static_cast<png_byte>(at - palette.begin());
        if (at == palette.end())
            palette.push_back(rgb);
    }
    return write_palette_png(file, width, height, numbers, index_of, palette, no_transparency);
}

} // namespace host
