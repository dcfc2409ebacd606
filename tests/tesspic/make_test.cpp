// make -> info -> show: a drawing turned into a picture is read back by the
// player's own code with the pixels and colours it was made with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "convert/quantize.h"
#include "convert/screen_writer.h"
#include "picture/ilbm_format.h"
#include "picture/screen_formats.h"
#include "tests/tesspic/test_photos.h"
#include "tools/tesspic/file_kinds.h"

namespace {

// Four vertical bands of pure CGA colours 0, 11, 13, 15 (set 1), 4:3 so the
// fit fills the screen.
tesspic::RgbImage bands() {
    tesspic::RgbImage image;
    image.width = 640;
    image.height = 480;
    const std::uint32_t colours[4] = {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF};
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            std::uint32_t c = colours[x / 160];
            image.rgb.insert(image.rgb.end(),
                             {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
        }
    return image;
}

TEST(Make, FlatColoursSurviveEveryDither) {
    for (tesspic::Dither dither :
         {tesspic::Dither::none, tesspic::Dither::ordered, tesspic::Dither::floyd}) {
        tesspic::FourColourPicture four =
            tesspic::make_four_colour(bands(), tesspic::PaletteChoice::cga1, dither);
        for (int x : {0, 79, 80, 159, 160, 239, 240, 319})
            EXPECT_EQ(four.pixels[100 * 320 + x], x / 80) << "x " << x;
    }
}

TEST(Make, AutomaticPaletteFindsTheColoursUsed) {
    tesspic::FourColourPicture four = tesspic::make_four_colour(
        bands(), tesspic::PaletteChoice::automatic, tesspic::Dither::none);
    std::array<int, 4> chosen = four.colours;
    std::sort(chosen.begin(), chosen.end());
    EXPECT_EQ(chosen, (std::array<int, 4>{0, 11, 13, 15}));
    EXPECT_EQ(four.colours[0], 0) << "the darkest colour is the background";
}

TEST(Make, WideImagesAreLetterBoxedOnBlack) {
    tesspic::RgbImage wide;
    wide.width = 800;
    wide.height = 200; // 4:1
    wide.rgb.assign(800 * 200 * 3, 0xFF);
    tesspic::FourColourPicture four =
        tesspic::make_four_colour(wide, tesspic::PaletteChoice::cga1, tesspic::Dither::none);
    EXPECT_EQ(four.pixels[0], 0);               // top band black
    EXPECT_EQ(four.pixels[100 * 320 + 160], 3); // middle white
    // A 4:1 picture on a 4:3 screen of 1.2-tall pixels keeps a third of the height.
    int white_rows = 0;
    for (int y = 0; y < 200; ++y)
        white_rows += four.pixels[y * 320 + 160] == 3;
    EXPECT_NEAR(white_rows, 67, 1);
}

// Photos of muted colours once came out in black, greys and brown, worse
// than either fixed set; the choice must never look worse than those.
TEST(Make, AutomaticPaletteIsNeverWorseThanAFixedSet) {
    for (const test_photos::Photo& photo : test_photos::all())
        for (tesspic::Dither dither :
             {tesspic::Dither::none, tesspic::Dither::ordered, tesspic::Dither::floyd}) {
            SCOPED_TRACE(photo.name + ", dither " + std::to_string(int(dither)));
            auto error = [&](tesspic::PaletteChoice palette) {
                return tesspic::picture_error(
                    photo.image, tesspic::make_four_colour(photo.image, palette, dither));
            };
            double automatic = error(tesspic::PaletteChoice::automatic);
            EXPECT_LE(automatic, error(tesspic::PaletteChoice::cga0));
            EXPECT_LE(automatic, error(tesspic::PaletteChoice::cga1));
        }
}

TEST(Make, AutomaticPaletteKeepsTheLadybirdsColours) {
    tesspic::FourColourPicture four = tesspic::make_four_colour(
        test_photos::ladybird(), tesspic::PaletteChoice::automatic, tesspic::Dither::floyd);
    auto has = [&](std::initializer_list<int> colours) {
        return std::any_of(four.colours.begin(), four.colours.end(), [&](int c) {
            return std::find(colours.begin(), colours.end(), c) != colours.end();
        });
    };
    EXPECT_TRUE(has({2, 10})) << "a green";
    EXPECT_TRUE(has({4, 12})) << "a red";
}

TEST(Make, SamePixelsSamePicture) {
    tesspic::RgbImage photo = test_photos::sunset();
    tesspic::FourColourPicture a =
        tesspic::make_four_colour(photo, tesspic::PaletteChoice::automatic, tesspic::Dither::floyd);
    tesspic::FourColourPicture b =
        tesspic::make_four_colour(photo, tesspic::PaletteChoice::automatic, tesspic::Dither::floyd);
    EXPECT_EQ(a.colours, b.colours);
    EXPECT_TRUE(a.pixels == b.pixels);
}

// A photo whose middle third (across for wide ones, down for tall ones) is
// white and the rest light red; padded it keeps everything on colour 0,
// cropped it fills the screen with as much of the middle as fits.
TEST(Make, PadOrCropToTheScreen) {
    auto photo = [](int width, int height) {
        bool wide = width * 3 > height * 4;
        return test_photos::painted(width, height, [&](int x, int y, int) -> std::uint32_t {
            int along = wide ? x : y, length = wide ? width : height;
            return along * 3 >= length && along * 3 < length * 2 ? 0xFFFFFF : 0xFF5555;
        });
    };
    struct Case {
        int width, height;
        tesspic::Fit fit;
        int rows, columns; // of photo on the screen, through the centre
        int white_rows, white_columns;
    } cases[] = {
        {800, 200, tesspic::Fit::pad, 67, 320, 67, 107},    // 4:1
        {800, 200, tesspic::Fit::crop, 200, 320, 200, 320}, // only the middle third shows
        {200, 400, tesspic::Fit::pad, 200, 120, 67, 120},   // 1:2
        {200, 400, tesspic::Fit::crop, 200, 320, 178, 320}, // 533 rows, 200 show
        {640, 480, tesspic::Fit::crop, 200, 320, 67, 320},  // 4:3 fills either way
        {640, 480, tesspic::Fit::pad, 200, 320, 67, 320},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) +
                     (c.fit == tesspic::Fit::pad ? " pad" : " crop"));
        tesspic::FourColourPicture four = tesspic::make_four_colour(
            photo(c.width, c.height), tesspic::PaletteChoice::cga0, tesspic::Dither::none, c.fit);
        int rows = 0, columns = 0, white_rows = 0, white_columns = 0;
        for (int y = 0; y < 200; ++y) {
            rows += four.pixels[y * 320 + 160] != 0;
            white_rows += four.pixels[y * 320 + 160] == 3; // yellow, the nearest to white
        }
        for (int x = 0; x < 320; ++x) {
            columns += four.pixels[100 * 320 + x] != 0;
            white_columns += four.pixels[100 * 320 + x] == 3;
        }
        EXPECT_NEAR(rows, c.rows, 1);
        EXPECT_NEAR(columns, c.columns, 1);
        EXPECT_NEAR(white_rows, c.white_rows, 1);
        EXPECT_NEAR(white_columns, c.white_columns, 1);
    }
}

// Photos that leave a strip of a pixel or two, or nothing but one pixel
// scaled up, still choose colours and keep the bands at colour 0.
TEST(Make, ThinAndTinyPhotos) {
    struct Case {
        int width, height;
        tesspic::Fit fit;
        int shown; // pixels of the photo on the screen
    } cases[] = {
        {2000, 10, tesspic::Fit::pad, 320},    // one row
        {10, 2000, tesspic::Fit::pad, 200},    // one column
        {2000, 10, tesspic::Fit::crop, 64000}, // the middle, blown up
        {1, 1, tesspic::Fit::pad, 240 * 200},  {1, 1, tesspic::Fit::crop, 64000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        tesspic::RgbImage photo =
            test_photos::painted(c.width, c.height, [](int, int, int) { return 0x55FFFFu; });
        tesspic::FourColourPicture four = tesspic::make_four_colour(
            photo, tesspic::PaletteChoice::automatic, tesspic::Dither::floyd, c.fit);
        int shown = 0, exact = 0;
        for (std::uint8_t p : four.pixels) {
            shown += p != 0;
            exact += p != 0 && tesspic::cga_colours[four.colours[p]] == 0x55FFFFu;
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(exact, c.shown);
    }
}

TEST(Make, EveryKindReadsBackThroughThePlayersDecoders) {
    tesspic::FourColourPicture four =
        tesspic::make_four_colour(bands(), tesspic::PaletteChoice::cga1, tesspic::Dither::none);
    std::array<std::uint8_t, 4> registers = {0x00, 0x13, 0x15, 0x17};
    tesspic::ScreenImage image = tesspic::screen_image_from_pixels(four.pixels.data(), registers);
    std::array<std::uint32_t, 4> rgb = {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF};
    for (const char* name : {"a.dab", "a.pic", "a.scn", "a.dax", "a.pak", "a.rlb"}) {
        SCOPED_TRACE(name);
        tesspic::OutputKind kind;
        ASSERT_TRUE(tesspic::output_kind_of(name, kind));
        std::vector<std::uint8_t> file = tesspic::encode_file(kind, image, rgb);
        tesspic::FileReport report = tesspic::describe_file(name, file);
        EXPECT_TRUE(report.well_formed);
        bool packed = report.kind == tesspic::FileKind::packed_screen;
        picture::ScreenPicture pic;
        picture::decode_screen_picture(file, packed, picture::HeaderRule::first_byte,
                                       picture::player_data_limit, pic);
        for (int x = 0; x < 320; x += 40)
            EXPECT_EQ(tesspic::screen_pixel(pic.image, x, 150), x / 80);
        if (!packed) {
            EXPECT_EQ(pic.palette, registers);
        }
    }
    std::vector<std::uint8_t> ilbm = tesspic::encode_file(tesspic::OutputKind::lbm, image, rgb);
    picture::IlbmPicture decoded;
    ASSERT_EQ(picture::decode_ilbm(ilbm, decoded), picture::IlbmStatus::ok);
    EXPECT_EQ(decoded.header.planes, 2);
    for (int x = 0; x < 320; x += 40)
        EXPECT_EQ(decoded.pixels[150 * 320 + x], x / 80);
    EXPECT_EQ(decoded.colour_map.size(), 12u);
}

TEST(Info, ToldByContentAndExtension) {
    std::vector<std::uint8_t> form = {'F', 'O', 'R', 'M', 0, 0, 0, 4, 'I', 'L', 'B', 'M'};
    EXPECT_EQ(tesspic::describe_file("x.pic", form).kind, tesspic::FileKind::ilbm);
    EXPECT_FALSE(tesspic::describe_file("x.lbm", form).well_formed); // no BODY
    EXPECT_EQ(tesspic::describe_file("x.nam", std::vector<std::uint8_t>(40)).well_formed, false);
    EXPECT_EQ(tesspic::describe_file("x.pog", std::vector<std::uint8_t>(10 + 572)).well_formed,
              true);
    EXPECT_EQ(tesspic::describe_file("x.qms", std::vector<std::uint8_t>(100)).well_formed, false);
    EXPECT_EQ(tesspic::describe_file("notes.txt", {1, 2, 3}).kind, tesspic::FileKind::unknown);
    std::vector<std::uint8_t> truncated = {0,    0x01, 0x02,
                                           0x01, 10,   0xAA}; // one short run, then the end
    EXPECT_FALSE(tesspic::describe_file("x.pak", truncated).well_formed);
}

} // namespace
