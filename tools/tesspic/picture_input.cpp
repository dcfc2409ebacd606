/*
 * Turns a picture file into an RgbImage by trying the formats in a fixed order. The first bytes
 * settle PNG and JPEG, then netpbm unless the name claims another kind; what remains is read whole
 * and judged by describe_file. ILBM and screen pictures are decoded to colour numbers, looked up
 * as RGB and then scaled so that oblong pixels become square. Their decoders run only after
 * describe_file has found the bytes well formed, and screen_rgb makes no check of its own.
 */
#include "tools/tesspic/picture_input.h"

#include <cmath>
#include <numeric>
#include <vector>

#include "convert/quantize.h"
#include "convert/screen_writer.h"
#include "picture/ilbm_format.h"
#include "tools/tesspic/file_io.h"
#include "tools/tesspic/file_kinds.h"
#include "tools/tesspic/netpbm_input.h"

namespace tesspic {
namespace {

// Keeps the low three bits and moves bit 4 down to bit 3, which gives an index into the sixteen
// CGA colours; other bits are ignored. For example 0x13 gives 3 | 8 = 11. This undoes
// register_value_of.
std::uint32_t rgb_of_register(std::uint8_t value) {
    return cga_colours[(value & 7) | ((value & 0x10) >> 1)];
}

// Pixels that are `across` wide and `down` tall become square ones: each is
// repeated across x down times when that stays small, else the short side
// is stretched by the nearest pixel (within the picture limits, else the
// pixels are taken as square).
RgbImage square_pixels(RgbImage in, int across, int down) {
    // A zero or negative side gives no usable ratio, and zero would end up as a divisor below.
    if (across <= 0 || down <= 0 || across == down)
        return in;
    // Reduced first so that the repeat counts are as small as they can be: 10 to 12 becomes 5 to
    // 6.
    int g = std::gcd(across, down);
    across /= g;
    down /= g;
    constexpr long long budget = 16'000'000;
    // Held as long long because the products with these, here and in the copy loop, can pass the
    // range of an int.
    long long w = in.width, h = in.height;
    int out_w, out_h;
    if (across <= 16 && down <= 16 && w * across * h * down <= budget) {
        out_w = int(w * across);
        out_h = int(h * down);
    } else if (across > down) {
        out_w = int(std::lround(double(w) * across / down));
        out_h = int(h);
    } else {
        out_w = int(w);
        out_h = int(std::lround(double(h) * down / across));
    }
    if (out_w > max_picture_side || out_h > max_picture_side ||
        out_w * 1LL * out_h > max_picture_pixels)
        return in;
    RgbImage out;
    out.width = out_w;
    out.height = out_h;
    out.rgb.resize(std::size_t(out_w) * out_h * 3);
    for (int y = 0; y < out_h; ++y) {
        // Maps an output row back to its source row by integer division. With a picture made six
        // times as tall, output rows 0 to 5 read source row 0. Since y is below out_h, the result
        // stays below h.
        const std::uint8_t* row = &in.rgb[std::size_t(y * h / out_h) * in.width * 3];
        std::uint8_t* to = &out.rgb[std::size_t(y) * out_w * 3];
        for (int x = 0; x < out_w; ++x) {
            const std::uint8_t* p = row + std::size_t(x * w / out_w) * 3;
            to[x * 3] = p[0];
            to[x * 3 + 1] = p[1];
            to[x * 3 + 2] = p[2];
        }
    }
    return out;
}

void put(std::uint8_t* to, std::uint32_t rgb) {
    to[0] = std::uint8_t(rgb >> 16);
    to[1] = std::uint8_t(rgb >> 8);
    to[2] = std::uint8_t(rgb);
}

RgbImage screen_rgb(const std::vector<unsigned char>& bytes, bool packed) {
    picture::ScreenPicture pic;
    picture::decode_screen_picture(bytes, packed, picture::HeaderRule::first_byte,
                                   picture::player_data_limit, pic);
    std::array<std::uint32_t, 4> colours = shown_colours(pic, packed);
    RgbImage image;
    image.width = 320;
    image.height = 200;
    image.rgb.resize(320 * 200 * 3);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            put(&image.rgb[(y * 320 + x) * 3], colours[screen_pixel(pic.image, x, y)]);
    // Each pixel is repeated 5 x 6 times, so 320 x 200 becomes 1600 x 1200, well within the repeat
    // budget.
    return square_pixels(std::move(image), 5, 6);
}

bool ilbm_rgb(const std::vector<unsigned char>& bytes, RgbImage& image, std::string& error) {
    picture::IlbmPicture pic;
    if (picture::decode_ilbm(bytes, pic) != picture::IlbmStatus::ok) {
        error = "cannot decode the ILBM";
        return false;
    }
    const picture::BitmapHeader& h = pic.header;
    // Without a colour map the colour numbers are shades of grey.
    std::size_t colours = pic.colour_map.size() / 3;
    // A colour number here is one byte, so deeper headers are held at 256 levels. Four planes give
    // 16 levels, and colour 15 becomes 15 * 255 / 15 = 255.
    int levels = 1 << std::min<int>(h.planes, 8);
    image.width = h.width;
    image.height = h.height;
    // The new bytes are zero, so a pixel whose number lies past the end of the colour map stays
    // black.
    image.rgb.resize(std::size_t(h.width) * h.height * 3);
    for (std::size_t i = 0; i < pic.pixels.size(); ++i) {
        std::uint8_t c = pic.pixels[i];
        std::uint8_t* to = &image.rgb[i * 3];
        if (colours == 0) {
            // With no planes there is one level, and the test avoids dividing by zero.
            std::uint8_t grey = std::uint8_t(levels > 1 ? c * 255 / (levels - 1) : 0);
            to[0] = to[1] = to[2] = grey;
        } else if (c < colours) {
            to[0] = pic.colour_map[c * 3];
            to[1] = pic.colour_map[c * 3 + 1];
            to[2] = pic.colour_map[c * 3 + 2];
        }
    }
    image = square_pixels(std::move(image), h.x_aspect, h.y_aspect);
    return true;
}

} // namespace

std::array<std::uint32_t, 4> shown_colours(const picture::ScreenPicture& pic, bool packed) {
    picture::ScreenPalette p =
        packed ? packed_picture_palette
               : picture::effective_palette(pic.image, picture::player_substitute_palette);
    return {rgb_of_register(p[0]), rgb_of_register(p[1]), rgb_of_register(p[2]),
            rgb_of_register(p[3])};
}

bool read_any_picture(const std::string& path, RgbImage& image, std::string& error, int min_width,
                      int min_height) {
    std::FILE* file = open_seekable(path, max_standard_input, error);
    if (!file)
        return false;
    unsigned char magic[8] = {};
    std::size_t got = std::fread(magic, 1, sizeof magic, file);
    // The readers start from the beginning of the file, so the peek has to be undone; this is why
    // the input must be seekable.
    std::rewind(file);
    // Tested before the name is looked at, so a PNG or JPEG under a screen picture's name is still
    // read as what it is.
    if (is_png_or_jpeg(magic, got)) {
        bool ok = read_image(file, image, error, min_width, min_height);
        close_input(file);
        return ok;
    }
    // A name that says screen picture or ILBM is one, whatever its first bytes.
    const FileKind named = kind_of(path, {});
    const bool program_picture = named == FileKind::raw_screen ||
                                 named == FileKind::packed_screen || named == FileKind::ilbm;
    if (!program_picture && is_netpbm(magic, got)) {
        bool ok = read_netpbm(file, image, error);
        close_input(file);
        return ok;
    }
    std::vector<unsigned char> bytes;
    bool longer = false;
    bool read = read_input(file, path, bytes, longer);
    close_input(file);
    if (!read) {
        error = "read error";
        return false;
    }
    FileReport report = describe_file(path, bytes, longer);
    bool picture = report.kind == FileKind::raw_screen || report.kind == FileKind::packed_screen ||
                   report.kind == FileKind::ilbm;
    if (!picture) {
        error = "not a picture tesspic reads (PNG, JPEG, netpbm, IFF ILBM or a screen picture)";
        return false;
    }
    if (!report.well_formed) {
        // The same verdict as info's, with its reason.
        error = report.empty_picture ? "" : "damaged or truncated: ";
        for (const std::string& line : report.lines)
            if (line.rfind("problem: ", 0) == 0) {
                // Drops the 9 characters of "problem: " and keeps the first such line alone.
                error += line.substr(9);
                break;
            }
        return false;
    }
    if (report.kind == FileKind::ilbm)
        return ilbm_rgb(bytes, image, error);
    image = screen_rgb(bytes, report.kind == FileKind::packed_screen);
    return true;
}

} // namespace tesspic
