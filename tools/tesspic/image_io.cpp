/*
 * Decodes PNG and JPEG files into 8-bit RGB and writes pictures as PNG, PPM or PGM. read_image
 * opens a seekable stream, picks the decoder by signature and empties the image on failure; both
 * decoders check the size before allocating pixels and leave library errors through longjmp to a
 * setjmp landing that releases the library state. On the way out, write_shown picks the format
 * from the path. PNG output is encoded into memory first and handed, like the other named outputs,
 * to write_whole_file.
 */
#include "tools/tesspic/image_io.h"

#include "host/common/colour_bytes.h"
#include "host/png/png_encoder.h"
#include "tools/tesspic/file_io.h"

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>
#include <png.h>

namespace tesspic {
namespace {

std::string size_text(long long width, long long height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// Reached from png_fail through libpng's error pointer, so it must outlive the png structure.
struct PngState {
    std::jmp_buf jump;
    std::string message;
};

// libpng requires its error handler not to return. The text is copied first, since the jump
// abandons the frames in between.
[[noreturn]] void png_fail(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngState*>(png_get_error_ptr(png));
    state->message = message;
    std::longjmp(state->jump, 1);
}

void png_warn(png_structp, png_const_charp) {}

bool read_png(std::FILE* file, RgbImage& image, std::string& error) {
    PngState state;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, png_fail, png_warn);
    // info is null if either creation failed, so one test covers both, and the destroy call
    // accepts a null structure.
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "out of memory";
        return false;
    }
    // Declared before setjmp, so that a jump back does not skip its destructor and it is released
    // on the normal return.
    std::vector<png_bytep> rows;
    // setjmp gives 0 on the first pass; a later libpng error arrives here with 1. An error text
    // already set, such as the one for size, is kept, which is why read_image clears the string
    // beforehand.
    if (setjmp(state.jump)) {
        png_destroy_read_struct(&png, &info, nullptr);
        if (error.empty())
            error = "truncated or damaged PNG (" + state.message + ")";
        return false;
    }
    // The size is judged below, with a message that says why.
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_init_io(png, file);
    png_read_info(png, info);
    // Raising an error by hand sends a refused size through the same cleanup as a damaged file;
    // the text passed here gives way to the one already in error.
    if (!picture_size_allowed(png_get_image_width(png, info), png_get_image_height(png, info),
                              error))
        png_error(png, "too large");
    // These steps bring every accepted layout to three 8-bit channels: palettes and low bit depths
    // are expanded, 16-bit samples cut to 8, alpha dropped and grey repeated. They must come
    // before png_read_update_info, which computes the resulting row size.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    // libpng writes whole rows through bare pointers, so a row of any other length would not fit
    // the spacing set up below.
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(image.width) * 3) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = "unsupported PNG layout";
        return false;
    }
    image.rgb.assign(static_cast<std::size_t>(image.width) * image.height * 3, 0);
    rows.resize(image.height);
    // The pointers lead into image.rgb, which must not be resized until the rows have been read.
    for (int y = 0; y < image.height; ++y)
        rows[y] = image.rgb.data() + static_cast<std::size_t>(y) * image.width * 3;
    png_read_image(png, rows.data());
    // Reads on through the closing chunks, so a file cut off after its last pixel row still ends
    // in png_fail.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// base must stay the first member: libjpeg holds a pointer to it, and the handlers cast that
// pointer back to JpegError.
struct JpegError {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    bool ended_early = false;
};

// Replaces libjpeg's default handler, which would end the process.
void jpeg_fail(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

// Warnings are not printed; those that say the picture's data ended before
// the picture did (the file, or the data before the next marker) make it
// refused, as a truncated PNG is.
void jpeg_note(j_common_ptr cinfo, int level) {
    // A negative level marks a warning about damaged data, after which libjpeg would carry on with
    // filler; positive levels are trace messages.
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    if (level < 0 && (err->base.msg_code == JWRN_JPEG_EOF || err->base.msg_code == JWRN_HIT_MARKER))
        err->ended_early = true;
}

// A decoder that still asks for more than this is refused: it would need
// the backing store libjpeg does not have.
constexpr long jpeg_memory_limit = 768L << 20;

// min_width and min_height say how small the decoder may shrink the picture. The result can
// therefore be smaller than the file's own size, but the decoder's scaling keeps at least twice
// each minimum.
bool read_jpeg(std::FILE* file, RgbImage& image, std::string& error, int min_width,
               int min_height) {
    jpeg_decompress_struct cinfo;
    JpegError jerr;
    cinfo.err = jpeg_std_error(&jerr.base);
    jerr.base.error_exit = jpeg_fail;
    jerr.base.emit_message = jpeg_note;
    // Stands before setjmp for the same reason as the PNG row list.
    std::vector<JSAMPLE> cmyk;
    if (setjmp(jerr.jump)) {
        char message[JMSG_LENGTH_MAX] = {};
        (*jerr.base.format_message)(reinterpret_cast<j_common_ptr>(&cinfo), message);
        jpeg_destroy_decompress(&cinfo);
        // Running out of memory is told apart from damage, since the file itself may be sound. A
        // text set before the jump takes precedence over both.
        bool memory =
            jerr.base.msg_code == JERR_NO_BACKING_STORE || jerr.base.msg_code == JERR_OUT_OF_MEMORY;
        if (error.empty() && memory)
            error = "the JPEG needs more than the " + std::to_string(jpeg_memory_limit >> 20) +
                    " MiB tesspic gives its decoder";
        if (error.empty())
            error = jerr.ended_early ? "truncated JPEG (its data ends before the picture does)"
                                     : std::string("damaged JPEG (") + message + ")";
        return false;
    }
    jpeg_create_decompress(&cinfo);
    // The memory manager exists only after jpeg_create_decompress, so the limit cannot be set
    // earlier.
    cinfo.mem->max_memory_to_use = jpeg_memory_limit;
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    // The error text is already set when jpeg_fail is called by hand, so the landing above keeps
    // it.
    if (!picture_size_allowed(cinfo.image_width, cinfo.image_height, error))
        jpeg_fail(reinterpret_cast<j_common_ptr>(&cinfo));
    // libjpeg turns no four-colour file into RGB; those come out as CMYK and
    // are converted here.
    bool four_colour = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = four_colour ? JCS_CMYK : JCS_RGB;
    // Let the decoder do most of the shrinking: an eighth of a 4000-pixel
    // photo is still more than the screen needs.
    for (int denom = 8; denom > 1; denom /= 2) {
        // Takes the strongest reduction that leaves twice the minimum on both sides. For 4000 x
        // 3000 with minimums of 320 x 200, an eighth gives a width of 500, short of 640; a quarter
        // gives 1000 x 750 and is taken. If no step fits, the picture is decoded at full size.
        if (static_cast<int>(cinfo.image_width) / denom >= min_width * 2 &&
            static_cast<int>(cinfo.image_height) / denom >= min_height * 2) {
            cinfo.scale_num = 1;
            cinfo.scale_denom = denom;
            break;
        }
    }
    jpeg_start_decompress(&cinfo);
    // The output size is known only after jpeg_start_decompress and includes the scaling, so the
    // buffer is sized from it and not from image_width.
    image.width = static_cast<int>(cinfo.output_width);
    image.height = static_cast<int>(cinfo.output_height);
    image.rgb.assign(static_cast<std::size_t>(image.width) * image.height * 3, 0);
    if (four_colour)
        cmyk.resize(static_cast<std::size_t>(image.width) * 4);
    // Files with an Adobe marker store the inks inverted (0 = full ink).
    bool inverted = cinfo.saw_Adobe_marker;
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW out =
            image.rgb.data() + static_cast<std::size_t>(cinfo.output_scanline) * image.width * 3;
        // RGB rows are decoded straight into the image; four-colour rows go through the cmyk line
        // and are converted below.
        JSAMPROW row = four_colour ? cmyk.data() : out;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1)
            break;
        if (four_colour) {
            for (int x = 0; x < image.width; ++x) {
                const JSAMPLE* p = &cmyk[std::size_t(x) * 4];
                // Both branches give the light left over, with 255 for no ink, so k and ink can be
                // multiplied directly. Adding 127 rounds to nearest: an ink of 200 with a k of 128
                // gives (25600 + 127) / 255 = 100.
                int k = inverted ? p[3] : 255 - p[3];
                for (int c = 0; c < 3; ++c) {
                    int ink = inverted ? p[c] : 255 - p[c];
                    out[x * 3 + c] = JSAMPLE((ink * k + 127) / 255);
                }
            }
        }
        if (jerr.ended_early)
            break;
    }
    // Finishing reads on to the end marker and can set ended_early itself, so the flag is tested
    // again after the cleanup. It is skipped when rows are missing, since destroying the decoder
    // is enough then.
    if (!jerr.ended_early)
        jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (jerr.ended_early) {
        error = "truncated JPEG (its data ends before the picture does)";
        return false;
    }
    return true;
}

// Leaves the standard streams open, as they belong to the process.
struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f && f != stdin && f != stdout)
            std::fclose(f);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

// The sides are tested first, so the product is formed only from values within the side limit.
// Zero passes here; read_image refuses empty pictures later.
bool picture_size_allowed(long long width, long long height, std::string& error) {
    if (width <= max_picture_side && height <= max_picture_side &&
        width * height <= max_picture_pixels)
        return true;
    error = size_text(width, height) + " pixels is larger than tesspic takes (at most " +
            std::to_string(max_picture_pixels / 1'000'000) + " million pixels, " +
            std::to_string(max_picture_side) + " a side)";
    return false;
}

// A PNG needs its full 8-byte signature, a JPEG only FF D8 FF. The size tests come first, so a
// short buffer is not read past its end.
bool is_png_or_jpeg(const unsigned char* magic, std::size_t size) {
    return (size >= 8 && png_sig_cmp(magic, 0, 8) == 0) ||
           (size >= 3 && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF);
}

// The stream must be able to seek: the signature is read and then rewound, so that the decoder
// starts at byte 0.
bool read_image(std::FILE* file, RgbImage& image, std::string& error, int min_width,
                int min_height) {
    unsigned char magic[8] = {};
    std::size_t got = std::fread(magic, 1, sizeof magic, file);
    std::rewind(file);
    // Both decoders fill in their own message only if error is still empty, so a leftover text
    // would hide the real cause.
    error.clear();
    bool ok;
    if (got >= 8 && png_sig_cmp(magic, 0, 8) == 0) {
        ok = read_png(file, image, error);
    } else if (is_png_or_jpeg(magic, got)) {
        ok = read_jpeg(file, image, error, min_width, min_height);
    } else {
        error = "not a PNG or JPEG image";
        ok = false;
    }
    if (ok && (image.width <= 0 || image.height <= 0)) {
        error = "empty image";
        ok = false;
    }
    // A decoder may fail with part of the rows filled in; the image is reset so that no partial
    // picture gets out.
    if (!ok)
        image = RgbImage{};
    return ok;
}

bool read_image(const std::string& path, RgbImage& image, std::string& error, int min_width,
                int min_height) {
    // Standard input cannot seek: it goes through a temporary file.
    File file(open_seekable(path, max_standard_input, error));
    if (!file)
        return false;
    // The File wrapper closes the stream on return, whatever the decoder reports.
    return read_image(file.get(), image, error, min_width, min_height);
}

namespace {

// Encoded in memory first, so the file is replaced the one safe way.
bool write_encoded_png(const std::string& path, const std::function<bool(std::FILE*)>& encode,
                       std::string& error) {
    // open_memstream brings these two up to date on a flush or close, so the stream is closed
    // before they are used. The buffer then belongs to this function, which frees it after
    // copying.
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* memory = ::open_memstream(&data, &size);
    bool encoded = memory && encode(memory);
    if (memory)
        encoded = std::fclose(memory) == 0 && encoded;
    // After a failure the range is empty, which also covers a data pointer that is still null.
    std::vector<unsigned char> bytes(data, data + (encoded ? size : 0));
    std::free(data);
    if (!encoded) {
        error = "cannot encode " + path;
        return false;
    }
    return write_whole_file(path, bytes, error);
}

} // namespace

bool write_png(const std::string& path, int width, int height, const std::uint32_t* rgb,
               std::string& error) {
    return write_encoded_png(
        path, [&](std::FILE* file) { return host::encode_indexed_png(file, width, height, rgb); },
        error);
}

bool write_png(const std::string& path, const RgbImage& image, std::string& error) {
    // Packs three bytes into one number for the other overload: 0x12, 0x34, 0x56 become 0x123456.
    std::vector<std::uint32_t> rgb(static_cast<std::size_t>(image.width) * image.height);
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = std::uint32_t(image.rgb[i * 3]) << 16 | std::uint32_t(image.rgb[i * 3 + 1]) << 8 |
                 image.rgb[i * 3 + 2];
    return write_png(path, image.width, image.height, rgb.data(), error);
}

namespace {

// Only the text is lowered, so tail must be given in lower case.
bool ends_with(const std::string& text, const char* tail) {
    const std::size_t n = std::strlen(tail);
    if (text.size() < n)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != tail[i])
            return false;
    }
    return true;
}

// Gives, for example, "P6\n320 200\n255\n"; the pixel bytes must follow directly after the last
// newline.
std::vector<unsigned char> netpbm_header(const char* magic, int width, int height,
                                         int maxval = 255) {
    const std::string header = std::string(magic) + "\n" + std::to_string(width) + " " +
                               std::to_string(height) + "\n" + std::to_string(maxval) + "\n";
    return {header.begin(), header.end()};
}

} // namespace

// A .pgm stores the colour numbers themselves as grey values and does not touch rgb. Standard
// output and .ppm get RGB bytes, and any other name becomes a PNG.
bool write_shown(const std::string& path, int width, int height, const std::uint32_t* rgb,
                 const std::vector<std::uint8_t>* colours, int highest_colour, std::string& error) {
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (ends_with(path, ".pgm")) {
        if (colours == nullptr || colours->size() != pixels) {
            error = "cannot write " + path + ": this picture has no colour numbers";
            return false;
        }
        // No number may stand above the maxval, whatever the mode says.
        int maxval = std::max(highest_colour, 1);
        // Raises the maximum to the largest number present: a highest_colour of 3 with a 5 in the
        // data writes 5. The starting value of at least 1 is there because the format does not
        // allow a maximum of 0.
        for (std::uint8_t c : *colours)
            maxval = std::max<int>(maxval, c);
        std::vector<unsigned char> bytes = netpbm_header("P5", width, height, maxval);
        bytes.insert(bytes.end(), colours->begin(), colours->end());
        return write_whole_file(path, bytes, error);
    }
    if (path == "-" || ends_with(path, ".ppm")) {
        std::vector<unsigned char> bytes = netpbm_header("P6", width, height);
        const std::size_t start = bytes.size();
        bytes.resize(start + pixels * 3);
        for (std::size_t i = 0; i < pixels; ++i) {
            // The cast keeps the low 8 bits of each shift, giving red, green and blue in file
            // order.
            bytes[start + i * 3] = static_cast<unsigned char>(rgb[i] >> 16);
            bytes[start + i * 3 + 1] = static_cast<unsigned char>(rgb[i] >> 8);
            bytes[start + i * 3 + 2] = static_cast<unsigned char>(rgb[i]);
        }
        return write_whole_file(path, bytes, error);
    }
    return write_png(path, width, height, rgb, error);
}

// Takes colour numbers and a 16-entry table instead of finished pixels, and checks once, for all
// formats, that there is one number per pixel.
bool write_shown(const std::string& path, int width, int height,
                 const std::vector<std::uint8_t>& colours, int highest_colour,
                 const std::array<std::uint32_t, 16>& rgb_of, std::string& error) {
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (colours.size() != pixels) {
        error = "cannot write " + path + ": the colour numbers do not fill the picture";
        return false;
    }
    const host::ColourBytes bytes_of(rgb_of);
    auto put_rgb = [&](std::size_t from, std::size_t count, unsigned char* out) {
        bytes_of.write(colours.data() + from, count, out);
    };
    if (path == "-") {
        // A pipe needs no safe replacement: a piece at a time, no whole copy.
        const std::vector<unsigned char> header = netpbm_header("P6", width, height);
        bool ok = std::fwrite(header.data(), 1, header.size(), stdout) == header.size();
        constexpr std::size_t piece = 16384;
        unsigned char bytes[piece * 3];
        for (std::size_t at = 0; ok && at < pixels; at += piece) {
            // The last piece may be short: 320 x 200 is 64000 pixels, sent as three pieces of
            // 16384 and one of 14848.
            const std::size_t count = std::min(piece, pixels - at);
            put_rgb(at, count, bytes);
            ok = std::fwrite(bytes, 1, count * 3, stdout) == count * 3;
        }
        // The flush is part of the test, because a closed pipe or full disk may show up only when
        // the buffered bytes leave.
        if (!(ok && std::fflush(stdout) == 0)) {
            error = "cannot write to standard output";
            return false;
        }
        return true;
    }
    if (ends_with(path, ".ppm")) {
        std::vector<unsigned char> bytes = netpbm_header("P6", width, height);
        const std::size_t start = bytes.size();
        bytes.resize(start + pixels * 3);
        put_rgb(0, pixels, bytes.data() + start);
        return write_whole_file(path, bytes, error);
    }
    // Passing null for rgb works because the other overload handles .pgm first and returns without
    // reading it.
    if (ends_with(path, ".pgm"))
        return write_shown(path, width, height, nullptr, &colours, highest_colour, error);
    return write_encoded_png(
        path,
        [&](std::FILE* file) {
            // The encoder gets the numbers and the table directly, so no RGB copy is made for a
            // PNG.
            return host::encode_numbered_png(file, width, height, colours.data(), rgb_of);
        },
        error);
}

} // namespace tesspic
