// Palette PNGs written from colour numbers: the bit depth the colours need,
// rows packed to it at every width, alike colours sharing an entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "host/png/png_encoder.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "tools/tesspic/image_io.h"

namespace {

// Returns what encode wrote, or nothing at all if it returned false, even when some bytes had
// already gone out. The tests can therefore read an empty result as failure.
std::vector<unsigned char> in_memory(const std::function<bool(std::FILE*)>& encode) {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* memory = ::open_memstream(&data, &size);
    const bool ok = memory != nullptr && encode(memory);
    // open_memstream sets data and size reliably only after a flush or close, so the stream is
    // closed before they are read.
    if (memory != nullptr)
        std::fclose(memory);
    std::vector<unsigned char> bytes(data, data + (ok ? size : 0));
    // The buffer belongs to the caller even after the close. If the stream never opened, data is
    // still null and free does nothing.
    std::free(data);
    return bytes;
}

// One colour number per pixel, row by row, and a table of 0xRRGGBB colours.
struct Picture {
    int width, height;
    std::vector<std::uint8_t> numbers;
    std::vector<std::uint32_t> colours;

    // The colours the PNG should show. Numbers past the table wrap: with 16 colours 23 gives 23 %
    // 16 = 7. The table must not be empty when there are pixels, as the remainder would divide by
    // zero.
    std::vector<std::uint32_t> rgb() const {
        std::vector<std::uint32_t> out;
        for (std::uint8_t n : numbers)
            out.push_back(colours[n % colours.size()]);
        return out;
    }
};

// Every colour number below `count` appears, in a scattered order.
Picture scattered(int count, int width, int height) {
    Picture p{width, height, {}, {}};
    // Red k and green 255 - k keep the colours distinct, for example 0x01FE25 for k = 1. Alike
    // colours would share an entry and could lower the bit depth under test.
    for (int k = 0; k < count; ++k)
        p.colours.push_back(static_cast<std::uint32_t>(k << 16 | (255 - k) << 8 | (k * 37 & 255)));
    // The first count pixels run through the numbers in order, so width * height must be at least
    // count for all of them to appear.
    for (int i = 0; i < width * height; ++i)
        p.numbers.push_back(static_cast<std::uint8_t>(i < count ? i : (i * 7 + i / width) % count));
    return p;
}

void expect_png_shows(const std::vector<unsigned char>& png, const Picture& p,
                      const std::string& label) {
    test_support::TempFolder dir;
    test_support::write_bytes(dir.file("p.png"), png);
    tesspic::RgbImage image;
    std::string error;
    ASSERT_TRUE(tesspic::read_image(dir.file("p.png"), image, error)) << label << ": " << error;
    ASSERT_EQ(image.width, p.width) << label;
    ASSERT_EQ(image.height, p.height) << label;
    const std::vector<std::uint32_t> rgb = p.rgb();
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        const std::uint32_t got = std::uint32_t(image.rgb[i * 3]) << 16 |
                                  std::uint32_t(image.rgb[i * 3 + 1]) << 8 | image.rgb[i * 3 + 2];
        ASSERT_EQ(got, rgb[i]) << label << ", pixel " << i;
    }
}

TEST(PngOutput, ColourNumbersPackToTheDepthTheirColoursNeedAtEveryWidth) {
    struct Case {
        int colours, bits;
    };
    // The colour counts sit on both sides of each step between the palette depths PNG has: 1, 2, 4
    // and 8 bits.
    for (Case c : {Case{1, 1}, Case{2, 1}, Case{3, 2}, Case{4, 2}, Case{5, 4}, Case{16, 4},
                   Case{17, 8}, Case{256, 8}}) {
        // Odd widths leave rows ending inside a byte at the lower depths: 13 pixels at 4 bits take
        // six and a half bytes, and the next row must start on a new byte.
        for (int width : {1, 3, 7, 13, 33}) {
            // At least 9 rows, and more where the colours need them: 256 colours at width 1 take
            // 256 rows.
            const Picture p =
                scattered(c.colours, width, std::max(9, (c.colours + width - 1) / width));
            const std::string label =
                std::to_string(c.colours) + " colours, " + std::to_string(width) + " wide";
            const auto numbered = in_memory([&](std::FILE* f) {
                return host::encode_numbered_png(f, p.width, p.height, p.numbers.data(), p.colours);
            });
            // Guards the two reads below. The signature takes 8 bytes, the chunk's length and type
            // 8 and the width and height 8, which puts the bit depth at 24 and the colour type at
            // 25.
            ASSERT_GT(numbered.size(), 25u) << label;
            EXPECT_EQ(numbered[24], c.bits) << label; // IHDR's bit depth
            EXPECT_EQ(numbered[25], 3) << label;      // a palette picture
            expect_png_shows(numbered, p, label);
        }
    }
}

TEST(PngOutput, NumbersWithAlikeColoursShareAnEntryAndNumbersPastTheTableWrap) {
    // Sixteen registers where 0 and 8 are both black, 7 and 15 both white;
    // numbers 16 and up stand for number & 15, as a screen's four planes do.
    Picture p{11, 5, {}, {}};
    for (int k = 0; k < 16; ++k)
        p.colours.push_back(k % 8 == 0 ? 0 : k % 8 == 7 ? 0xFFFFFF : 0x111111u * k);
    // Only 0, 8 and 23 are used. Counted as three entries they would need 2 bits, and the whole
    // table of 16 would need 4.
    for (int i = 0; i < p.width * p.height; ++i)
        p.numbers.push_back(static_cast<std::uint8_t>(i % 3 == 0 ? 0 : i % 3 == 1 ? 8 : 23));
    const auto png = in_memory([&](std::FILE* f) {
        return host::encode_numbered_png(f, p.width, p.height, p.numbers.data(), p.colours);
    });
    ASSERT_GT(png.size(), 25u);
    EXPECT_EQ(png[24], 1); // black and number 7's white: two entries
    expect_png_shows(png, p, "alike colours");
    // Without any colours the encoder must report failure, which in_memory turns into an empty
    // result.
    EXPECT_TRUE(in_memory([&](std::FILE* f) {
                    return host::encode_numbered_png(f, 2, 2, p.numbers.data(), {});
                }).empty());
}

} // namespace
