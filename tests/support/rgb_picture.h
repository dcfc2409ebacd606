// Pictures as three bytes a pixel, read back from the PNG files the programs
// write, so tests can compare them with what was drawn.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

struct RgbPicture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb; // red, green, blue; rows top to bottom
    bool operator==(const RgbPicture&) const = default;
};

// An empty picture when the file is missing or no PNG.
inline RgbPicture read_png(const std::string& path) {
    RgbPicture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return picture;
    image.format = PNG_FORMAT_RGB;
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr))
        return RgbPicture{};
    picture.w = static_cast<int>(image.width);
    picture.h = static_cast<int>(image.height);
    return picture;
}

// Every pixel as 0xRRGGBB.
inline std::vector<std::uint32_t> packed_pixels(const RgbPicture& picture) {
    std::vector<std::uint32_t> pixels;
    for (std::size_t i = 0; i + 2 < picture.rgb.size(); i += 3)
        pixels.push_back(static_cast<std::uint32_t>(picture.rgb[i]) << 16 |
                         static_cast<std::uint32_t>(picture.rgb[i + 1]) << 8 | picture.rgb[i + 2]);
    return pixels;
}

} // namespace test_support
