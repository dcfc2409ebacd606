#include "host/window/screenshot.h"

#include <png.h>

#include <cerrno>
#include <cstdio>

namespace host {
namespace {

bool write_rows(std::FILE* file, int w, int h, const std::vector<std::uint32_t>& rgb) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> row(static_cast<std::size_t>(w) * 3);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t c = rgb[static_cast<std::size_t>(y) * w + x];
            row[x * 3 + 0] = static_cast<png_byte>(c >> 16);
            row[x * 3 + 1] = static_cast<png_byte>(c >> 8);
            row[x * 3 + 2] = static_cast<png_byte>(c);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Writes into a file just created exclusively; removes it on failure.
bool finish_file(std::FILE* file, const std::string& path, int w, int h,
                 const std::vector<std::uint32_t>& rgb) {
    bool ok = write_rows(file, w, h, rgb);
    ok = std::fclose(file) == 0 && ok;
    if (!ok)
        std::remove(path.c_str());
    return ok;
}

bool valid_picture(int w, int h, const std::vector<std::uint32_t>& rgb) {
    return w > 0 && h > 0 && rgb.size() >= static_cast<std::size_t>(w) * h;
}

} // namespace

bool write_png_rgb(const std::string& path, int w, int h, const std::vector<std::uint32_t>& rgb) {
    if (!valid_picture(w, h, rgb))
        return false;
    // "x": fail rather than overwrite a file that appeared meanwhile.
    std::FILE* file = std::fopen(path.c_str(), "wbx");
    if (file == nullptr)
        return false;
    return finish_file(file, path, w, h, rgb);
}

std::string save_screenshot(const std::string& folder, const std::string& stem, int w, int h,
                            const std::vector<std::uint32_t>& rgb) {
    if (!valid_picture(w, h, rgb))
        return "";
    for (int number = 1; number <= 999; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "-%03d.png", number);
        std::string path = (folder.empty() ? std::string(".") : folder) + "/" + stem + name;
        std::FILE* file = std::fopen(path.c_str(), "wbx");
        if (file == nullptr) {
            if (errno == EEXIST)
                continue;
            return "";
        }
        return finish_file(file, path, w, h, rgb) ? path : "";
    }
    return "";
}

} // namespace host
