/*
 * Checks that a frame of packed 0xRRGGBB values comes back unchanged from the saved PNG, that
 * files are numbered past names already taken, and that bad input writes nothing. Each test saves
 * into the fixture's temporary folder and gets back the path written, or an empty string on
 * refusal. The result is then judged by decoding the file, by its size or by the folder's
 * contents.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/window/screenshot.h"
#include "tests/support/rgb_picture.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

class Screenshot : public ::testing::Test {
  protected:
    test_support::TempFolder temp_{"tess-window-shot"};
    // Must stay below temp_: members are initialised in declaration order and this one reads
    // temp_.path().
    fs::path folder_ = temp_.path();
};

// 3 x 2 with a different value in every channel of every pixel.
const std::vector<std::uint32_t> sample = {0x010203, 0x405060, 0x708090,
                                           0xA0B0C0, 0xD0E0F0, 0xFF00FE};

} // namespace

TEST_F(Screenshot, PngHoldsTheFramePixels) {
    std::string path = host::save_screenshot(folder_.string(), "tessellon", 3, 2, sample);
    EXPECT_EQ(path, (folder_ / "tessellon-001.png").string());
    const test_support::RgbPicture picture = test_support::read_png(path);
    EXPECT_EQ(picture.w, 3);
    EXPECT_EQ(picture.h, 2);
    EXPECT_EQ(test_support::packed_pixels(picture), sample);
}

TEST_F(Screenshot, NumbersGoOnAndNothingIsOverwritten) {
    // A file already there keeps its contents; the next free number is used.
    {
        std::FILE* f = std::fopen((folder_ / "tessforge-001.png").c_str(), "w");
        std::fputs("mine", f);
        std::fclose(f);
    }
    EXPECT_EQ(host::save_screenshot(folder_.string(), "tessforge", 3, 2, sample),
              (folder_ / "tessforge-002.png").string());
    EXPECT_EQ(host::save_screenshot(folder_.string(), "tessforge", 3, 2, sample),
              (folder_ / "tessforge-003.png").string());
    EXPECT_EQ(fs::file_size(folder_ / "tessforge-001.png"), 4u);
    // The lower-level writer must refuse a taken path too, leaving the four bytes of "mine" in
    // place.
    EXPECT_FALSE(host::write_png_rgb((folder_ / "tessforge-001.png").string(), 3, 2, sample));
    EXPECT_EQ(fs::file_size(folder_ / "tessforge-001.png"), 4u);
}

TEST_F(Screenshot, RefusesBadFramesAndMissingFolders) {
    // 4 x 2 needs eight values and the sample holds six.
    EXPECT_EQ(host::save_screenshot(folder_.string(), "t", 4, 2, sample), ""); // too few pixels
    EXPECT_EQ(host::save_screenshot(folder_.string(), "t", 0, 0, {}), "");
    EXPECT_EQ(host::save_screenshot((folder_ / "missing").string(), "t", 3, 2, sample), "");
    EXPECT_TRUE(fs::is_empty(folder_));
}
