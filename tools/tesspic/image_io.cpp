#include "tools/tesspic/image_io.h"

#include "host/common/png_encoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include <jpeglib.h>
#include <png.h>

namespace tesspic {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f && f != stdin && f != stdout)
            std::fclose(f);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File open_file(const std::string& path, const char* mode) {
    if (path == "-")
        return File(mode[0] == 'r' ? stdin : stdout);
    return File(std::fopen(path.c_str(), mode));
}

bool read_png(std::FILE* file, RgbImage& image, std::string& error) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "out of memory";
        return false;
    }
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = "damaged PNG";
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(image.width) * 3) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = "unsupported PNG layout";
        return false;
    }
    image.rgb.assign(static_cast<std::size_t>(image.width) * image.height * 3, 0);
    rows.resize(image.height);
    for (int y = 0; y < image.height; ++y)
        rows[y] = image.rgb.data() + static_cast<std::size_t>(y) * image.width * 3;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

struct JpegError {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void jpeg_fail(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

bool read_jpeg(std::FILE* file, RgbImage& image, std::string& error, int min_width,
               int min_height) {
    jpeg_decompress_struct cinfo;
    JpegError jerr;
    cinfo.err = jpeg_std_error(&jerr.base);
    jerr.base.error_exit = jpeg_fail;
    if (setjmp(jerr.jump)) {
        jpeg_destroy_decompress(&cinfo);
        error = "damaged JPEG";
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    // Let the decoder do most of the shrinking: an eighth of a 4000-pixel
    // photo is still more than the screen needs.
    for (int denom = 8; denom > 1; denom /= 2) {
        if (static_cast<int>(cinfo.image_width) / denom >= min_width * 2 &&
            static_cast<int>(cinfo.image_height) / denom >= min_height * 2) {
            cinfo.scale_num = 1;
            cinfo.scale_denom = denom;
            break;
        }
    }
    jpeg_start_decompress(&cinfo);
    image.width = static_cast<int>(cinfo.output_width);
    image.height = static_cast<int>(cinfo.output_height);
    image.rgb.assign(static_cast<std::size_t>(image.width) * image.height * 3, 0);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row =
            image.rgb.data() + static_cast<std::size_t>(cinfo.output_scanline) * image.width * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

} // namespace

bool read_image(const std::string& path, RgbImage& image, std::string& error, int min_width,
                int min_height) {
    File file = open_file(path, "rb");
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    unsigned char magic[8] = {};
    std::size_t got = std::fread(magic, 1, sizeof magic, file.get());
    // Standard input cannot seek: push the magic back through a temporary file.
    if (file.get() == stdin) {
        std::FILE* copy = std::tmpfile();
        if (!copy) {
            error = "cannot buffer standard input";
            return false;
        }
        std::fwrite(magic, 1, got, copy);
        char buffer[65536];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;)
            std::fwrite(buffer, 1, n, copy);
        std::rewind(copy);
        file.reset(copy);
    } else {
        std::rewind(file.get());
    }
    bool ok;
    if (got >= 8 && png_sig_cmp(magic, 0, 8) == 0) {
        ok = read_png(file.get(), image, error);
    } else if (got >= 3 && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF) {
        ok = read_jpeg(file.get(), image, error, min_width, min_height);
    } else {
        error = "not a PNG or JPEG image";
        ok = false;
    }
    if (ok && (image.width <= 0 || image.height <= 0)) {
        error = "empty image";
        ok = false;
    }
    return ok;
}

bool write_png(const std::string& path, int width, int height, const std::uint32_t* rgb,
               std::string& error) {
    File file = open_file(path, "wb");
    if (!file) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    if (!host::encode_indexed_png(file.get(), width, height, rgb) || std::fflush(file.get()) != 0 ||
        std::ferror(file.get())) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool write_png(const std::string& path, const RgbImage& image, std::string& error) {
    std::vector<std::uint32_t> rgb(static_cast<std::size_t>(image.width) * image.height);
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = std::uint32_t(image.rgb[i * 3]) << 16 | std::uint32_t(image.rgb[i * 3 + 1]) << 8 |
                 image.rgb[i * 3 + 2];
    return write_png(path, image.width, image.height, rgb.data(), error);
}

} // namespace tesspic
