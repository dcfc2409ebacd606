// make takes every picture the toolkit reads: a screen picture or an ILBM
// made from a drawing makes the same picture again, pixel for pixel.
#include <gtest/gtest.h>

#include "picture/screen_formats.h"
#include "tests/e2e/e2e_support.h"
#include "tools/tesspic/image_io.h"

namespace {

// 640 x 480 in four bands of the CGA set 1 colours, top to bottom, with a
// checked square so that rows and columns both matter.
void write_drawing(const std::string& path) {
    // These are exact colours of the palette that the round trip asks for, so with dithering off
    // no pixel has to be approximated.
    const std::uint32_t colours[4] = {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF};
    std::vector<std::uint32_t> rgb(640 * 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            int band = y / 120;
            // The square lies wholly within bands 1 and 2, and 3 - band swaps those two in every
            // other 40 x 48 cell. At (200, 120) the sum is 5 + 2 = 7, odd, so band 1 becomes 2; at
            // (240, 120) it is 6 + 2 = 8, and the band stays.
            if (x >= 200 && x < 440 && y >= 120 && y < 360 && ((x / 40 + y / 48) & 1))
                band = 3 - band;
            rgb[y * 640 + x] = colours[band];
        }
    std::string error;
    // ASSERT_TRUE returns from the function it stands in, so it can be used here only because
    // write_drawing returns void.
    ASSERT_TRUE(tesspic::write_png(path, 640, 480, rgb.data(), error)) << error;
}

picture::ScreenPicture decoded(const std::string& path) {
    picture::ScreenPicture pic;
    std::string bytes = test_support::read_text(path);
    picture::decode_screen_picture(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), false,
        picture::HeaderRule::first_byte, picture::player_data_limit, pic);
    return pic;
}

// Goes through line_offset for each screen line, so bytes of the image outside the displayed lines
// cannot make two pictures differ. The palette is not compared.
bool same_lines(const picture::ScreenPicture& a, const picture::ScreenPicture& b) {
    for (int line = 0; line < picture::screen_lines; ++line)
        for (int i = 0; i < picture::line_bytes; ++i)
            if (a.image[picture::line_offset(line) + i] != b.image[picture::line_offset(line) + i])
                return false;
    return true;
}

// The drawing is made into FIRST.DAB directly, and into AGAIN.DAB by way of each other kind; the
// two must show the same lines. AGAIN.DAB is overwritten on each round, and the exit code is
// asserted before it is decoded, so a failed run cannot pass on the file of the round before.
TEST(TesspicMakeInputs, ScreenPicturesAndIlbmsMakeThePictureAgain) {
    e2e::TempDir dir;
    write_drawing(dir.file("drawing.png"));
    const std::string tool = e2e::binary("tesspic");
    // Both steps use the same fixed palette and no dithering, so a difference comes from writing
    // or reading the middle file and not from a new choice of colours.
    const std::vector<std::string> fixed = {"--palette", "cga1", "--dither", "none"};
    auto make = [&](const std::string& in, const std::string& out) {
        std::vector<std::string> args = {"make", in, "-o", out};
        args.insert(args.end(), fixed.begin(), fixed.end());
        return e2e::run(tool, args, dir.path());
    };
    auto first = make("drawing.png", "FIRST.DAB");
    ASSERT_EQ(first.exit_code, 0) << first.err;
    picture::ScreenPicture original = decoded(dir.file("FIRST.DAB"));
    for (const char* kind : {"PIC", "DAX", "PAK", "RLB", "LBM"}) {
        SCOPED_TRACE(kind);
        const std::string middle = std::string("MIDDLE.") + kind;
        auto made = make("drawing.png", middle);
        ASSERT_EQ(made.exit_code, 0) << made.err;
        auto again = make(middle, "AGAIN.DAB");
        ASSERT_EQ(again.exit_code, 0) << again.err;
        EXPECT_TRUE(same_lines(decoded(dir.file("AGAIN.DAB")), original));
    }
}

// The samples, and cut-off copies of them, which are refused as a cut-off
// photo is.
TEST(TesspicMakeInputs, SamplesAreTakenAndCutOffCopiesRefused) {
    e2e::TempDir dir;
    const std::string tool = e2e::binary("tesspic");
    for (const char* sample :
         {"AQUARIUM.LBM", "KITES.IFF", "BALLOONS.PIC", "HARBOUR.DAX", "MOSAIC.PAK", "CASTLE.RLB"}) {
        SCOPED_TRACE(sample);
        const std::string path = e2e::source(std::string("samples/") + sample);
        auto whole = e2e::run(tool, {"make", path, "-o", "OUT.DAB"}, dir.path());
        EXPECT_EQ(whole.exit_code, 0) << whole.err;
        std::string bytes = test_support::read_text(path);
        // The copy keeps the sample's name and so its extension; only its length differs from the
        // file that was just accepted.
        test_support::write_text(dir.file(sample), bytes.substr(0, bytes.size() / 2));
        // The bare name is looked up in the temporary directory and finds the half copy, while the
        // run above was given the path of the whole sample.
        auto cut = e2e::run(tool, {"make", sample, "-o", "CUT.DAB"}, dir.path());
        EXPECT_EQ(cut.exit_code, 1) << cut.err;
        EXPECT_NE(cut.err.find("damaged or truncated"), std::string::npos) << cut.err;
        // A refused input must leave no output behind, not even a partly written one.
        EXPECT_FALSE(std::filesystem::exists(dir.file("CUT.DAB")));
    }
}

} // namespace
