// Small synthetic photos for the colour choice: smooth colour with texture,
// the kinds of picture a fixed palette or a grey one shows badly.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/tesspic/image_io.h"

namespace test_photos {

struct Photo {
    std::string name;
    tesspic::RgbImage image;
};

// `paint(x, y, noise)` gives 0xRRGGBB; noise is a repeatable -16..15.
inline tesspic::RgbImage painted(int width, int height,
                                 const std::function<std::uint32_t(int, int, int)>& paint) {
    tesspic::RgbImage image;
    image.width = width;
    image.height = height;
    image.rgb.reserve(std::size_t(width) * height * 3);
    std::uint32_t seed = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            std::uint32_t c = paint(x, y, int((seed >> 16) & 31) - 16);
            image.rgb.insert(image.rgb.end(),
                             {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
        }
    return image;
}

inline std::uint32_t rgb(double r, double g, double b) {
    auto channel = [](double v) { return std::uint32_t(v < 0 ? 0 : v > 255 ? 255 : v); };
    return channel(r) << 16 | channel(g) << 8 | channel(b);
}

// A photo's muted colours: pale blue sky over green leaves, a red ladybird
// with black spots in the middle.
inline tesspic::RgbImage ladybird() {
    return painted(320, 240, [](int x, int y, int n) {
        double dx = (x - 160) / 46.0, dy = (y - 150) / 32.0;
        if (dx * dx + dy * dy < 1) {
            double sx = std::fmod(std::abs(x - 160), 30.0) - 15, sy = std::fmod(y, 24.0) - 12;
            if (sx * sx + sy * sy < 40 || std::abs(x - 160) < 2)
                return rgb(35 + n, 30 + n, 30 + n);
            return rgb(185 + n, 45 + n, 40 + n);
        }
        if (y < 90 + 20 * std::sin(x / 30.0))
            return rgb(115 + n + y / 4, 145 + n + y / 4, 185 + n);
        double leaf = std::sin(x / 13.0) * std::cos(y / 9.0);
        return rgb(80 + n + 20 * leaf, 120 + n + 30 * leaf, 65 + n + 10 * leaf);
    });
}

// An orange and purple evening over dark water.
inline tesspic::RgbImage sunset() {
    return painted(320, 240, [](int x, int y, int n) {
        if (y > 160)
            return rgb(30 + n + 30 * std::sin(x / 7.0), 20 + n, 60 + n);
        double t = y / 160.0;
        double sun = std::hypot(x - 220, y - 130) < 25 ? 60 : 0;
        return rgb(250 - 120 * t + n + sun, 150 - 110 * t + n + sun, 60 + 90 * t + n);
    });
}

// A grey landscape: light sky, mid-grey hills, dark foreground.
inline tesspic::RgbImage greys() {
    return painted(320, 240, [](int x, int y, int n) {
        double v = y < 100 ? 200 - y / 2.0 : y < 170 + 10 * std::sin(x / 20.0) ? 120 : 50;
        return rgb(v + n, v + n, v + n);
    });
}

inline std::vector<Photo> all() {
    return {{"ladybird", ladybird()}, {"sunset", sunset()}, {"greys", greys()}};
}

} // namespace test_photos
