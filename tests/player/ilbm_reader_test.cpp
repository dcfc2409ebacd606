// The player's ILBM reader on every adapter: the mode it opens, every pixel
// it leaves on the screen and the palette registers, against the placement
// rules written out pixel by pixel.
#include "player/pictures/ilbm_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "picture/ilbm_format.h"
#include "platform/graphics/graphics.h"
#include "platform/pc.h"
#include "tests/picture/ilbm_builder.h"
#include "tests/picture/picture_machine.h"

using namespace picture;
using player::load_iff_picture;
using namespace picture_test;

namespace {

// Draws generated ILBM pictures on simulated adapters and checks the mode chosen, the pixels and
// the palette. PlayerScreen puts a machine into the player's standard mode, and its load writes a
// file and runs the reader, which updates the driver, mode and highest colour kept there.
// Expectation works out each pixel from the picture's own pixels, apart from the reader, and
// DrawnPictures compares the two. Separate tests cover short or absent colour maps, pictures that
// are not shown, and damaged files.
struct Picture {
    unsigned w, h, planes;
    bool compress = true;
    bool mask = false;
    unsigned colours = 0; // colour map entries; 0: 2^planes
};

unsigned map_colours(const Picture& p) {
    // The cap at 8 planes keeps the default map to 256 entries, the most an 8-bit pixel can
    // address.
    return p.colours != 0 ? p.colours : 1u << std::min(p.planes, 8u);
}

// A machine in the player's standard mode for the adapter.
struct PlayerScreen {
    PictureMachine machine;
    int code;
    // These three go to the reader by reference and keep what it leaves in them, so a second load
    // on the same screen starts from the outcome of the first.
    std::int16_t driver;
    std::int16_t mode;
    std::int16_t max_colour = 3;

    PlayerScreen(pc::AdapterKind kind, int adapter_code) : machine(kind), code(adapter_code) {
        bgi::reset_graphics_kernel();
        for (auto d : {bgi::BuiltinDriver::cga, bgi::BuiltinDriver::att, bgi::BuiltinDriver::egavga,
                       bgi::BuiltinDriver::herc})
            bgi::registerbgidriver(d);
        // Code 7 is Hercules with its single 720 x 348 mode; the other codes start in the 320 x
        // 200 CGA mode.
        int d = code == 7 ? 7 : 1;
        int m = code == 7 ? 0 : 1;
        bgi::initgraph(&d, &m, "");
        driver = static_cast<std::int16_t>(d);
        mode = static_cast<std::int16_t>(m);
        // Forgets the events of opening the standard mode, so that later mode events can only come
        // from the reader.
        machine.host().events.clear();
    }
    // The body runs before the members are destroyed, so the graphics are closed while the machine
    // still exists.
    ~PlayerScreen() { bgi::closegraph(); }

    // The result is a DOS error code. A picture that is read but not shown still gives 0, with
    // mode set to -1.
    std::uint16_t load(const Bytes& file) {
        machine.write_file("PICTURE.LBM", file);
        return load_iff_picture("picture.lbm", code, driver, mode, max_colour);
    }
};

// ---- the placement rules, one pixel at a time ------------------------------------

struct Expectation {
    int code, mode;
    Picture pic;
    // Only a reference is held, so the pixels must outlive the expectation.
    const Bytes& pixels;
    int width, height, max_colour;

    // Gives -1 outside the picture, which callers turn into background 0. Signed arguments matter
    // here, since margins and cropping lead to negative positions.
    int picture_colour(long px, long s) const {
        if (px < 0 || s < 0 || px >= static_cast<long>(pic.w) || s >= static_cast<long>(pic.h))
            return -1;
        return pixels[static_cast<std::size_t>(s) * pic.w + static_cast<std::size_t>(px)];
    }

    // Picture row shown on screen row y (-1: none).
    std::vector<long> row_map() const {
        std::vector<long> rows(static_cast<std::size_t>(height), -1);
        const long h = pic.h;
        if (h >= height) {
            // Zero or negative, so the same number of rows is lost at both ends: 480 rows on 350
            // give -65, and the screen shows rows 65 to 414.
            const long top = (height - h) / 2;
            for (long y = 0; y < height; ++y)
                rows[y] = y - top;
        } else if (code == 7) {
            // Hercules stretches a shorter picture by repeating rows, r being the next screen row
            // and s the picture row.
            long r = 0;
            for (long s = 0; s < h && r < height; ++s) {
                rows[r] = s;
                // A row is repeated while the screen lags behind its share of the height, 87 being
                // a quarter of 348. With 200 rows the test is 50 * r < 87 * s: row 1 at r = 1 is
                // repeated (50 < 87), row 4 at r = 7 is not (350 against 348). A row appears at
                // most twice, so a very short picture does not fill the screen. The second
                // condition keeps the repeat inside the vector.
                if ((h / 4) * r - 87 * s < 0 && r + 1 < height)
                    rows[++r] = s;
                ++r;
            }
        } else {
            for (long y = 0; y < h; ++y)
                rows[y] = y;
        }
        return rows;
    }

    // Where a picture colour's planes land on the EGA/VGA bit planes.
    int placed_bits(int c) const {
        // A single plane lights all four bits. Otherwise the highest usable plane moves to bit 3
        // and the rest keep their places: with two planes colour 2 becomes 8 and colour 3 becomes
        // 9, while with four planes nothing changes.
        const int u = usable_planes(max_colour, static_cast<int>(pic.planes));
        if (u == 1)
            return c & 1 ? 15 : 0;
        int bits = 0;
        for (int i = 0; i < u - 1; ++i)
            bits |= (c >> i & 1) << i;
        return bits | (c >> (u - 1) & 1) << 3;
    }

    int colour_at(int x, long s) const {
        // In mode 5 of codes 2 and 8 only plane 0 is visible, so colours 1 and 3 look alike.
        const bool two_colour = (code == 2 || code == 8) && mode == 5;
        if (code == 3 || code == 4 || code == 9 || two_colour) {
            // Only a width of exactly 320 is doubled; any other picture is drawn pixel for pixel
            // from the left edge.
            const long px = pic.w == 320 ? x / 2 : x;
            const int c = picture_colour(px, s);
            if (c < 0)
                return 0;
            if (two_colour)
                return c & 1;
            const int bits = placed_bits(c);
            // With four colours the bit planes work in pairs: either of the low two gives bit 0,
            // either of the high two gives bit 1. Placed bits 8 thus show as 2 and 9 as 3.
            if (max_colour == 3)
                return ((bits & 3) != 0) | ((bits & 12) != 0) << 1;
            return bits;
        }
        if (code == 7) {
            if (pic.w <= 360) {
                // At double width the centred margin is 360 - w pixels, rounded down to whole
                // bytes: a width of 60 gives 37 bytes, or 296 pixels.
                const long margin = (360 - static_cast<long>(pic.w)) / 8;
                const long from = x - 8 * margin;
                // No more than 320 picture columns are drawn, so a picture 340 wide loses its last
                // 20.
                if (from < 0 || from / 2 >= 320)
                    return 0;
                const int c = picture_colour(from / 2, s);
                if (c < 0)
                    return 0;
                // Each picture pixel covers two screen pixels, the left one showing plane 0 and
                // the right one plane 1. Colour 1 lights only the left, colour 2 only the right,
                // colour 3 both.
                return from % 2 == 0 ? (c & 1) : (c >> 1 & 1);
            }
            // One screen pixel per picture pixel here. The margin turns negative past 720: a width
            // of 900 gives -180 / 16 = -11, so the screen starts at picture column 88.
            const long margin = (720 - static_cast<long>(pic.w)) / 16;
            const int c = picture_colour(x - 8 * margin, s);
            return c < 0 ? 0 : c & 1;
        }
        // The four-colour layout: plane 0 is the high bit.
        const long left = (320 - static_cast<long>(pic.w)) / 16;
        // A picture 640 wide gives left = -20, so screen column 0 shows picture column 160. A
        // width of 301 leaves one byte, or 8 pixels, of margin.
        const int c = picture_colour(x - 8 * left, s);
        if (c < 0)
            return 0;
        // The planes trade places, so picture colour 1 appears as 2 and colour 2 as 1; without a
        // second plane the low bit stays 0.
        return (c & 1) << 1 | (pic.planes > 1 ? (c >> 1 & 1) : 0);
    }
};

struct DrawCase {
    const char* what;
    pc::AdapterKind kind;
    int code;
    Picture pic;
    int mode, width, height, max_colour;
};

void PrintTo(const DrawCase& c, std::ostream* os) {
    *os << c.what;
}

class DrawnPictures : public testing::TestWithParam<DrawCase> {};

TEST_P(DrawnPictures, EveryPixelAndTheMode) {
    const DrawCase& c = GetParam();
    PlayerScreen screen(c.kind, c.code);
    const Bytes pixels = test_pixels(c.pic.w, c.pic.h, c.pic.planes);
    const Bytes file = ilbm_file(c.pic.w, c.pic.h, c.pic.planes, pixels, map_colours(c.pic),
                                 c.pic.compress, c.pic.mask);
    ASSERT_EQ(screen.load(file), 0);
    ASSERT_EQ(screen.mode, c.mode);
    EXPECT_EQ(screen.driver, c.code);
    EXPECT_EQ(screen.max_colour, c.max_colour);
    pc::Display& d = screen.machine.display();
    ASSERT_EQ(d.width(), c.width);
    ASSERT_EQ(d.height(), c.height);

    const Expectation e{c.code, c.mode, c.pic, pixels, c.width, c.height, c.max_colour};
    const std::vector<long> rows = e.row_map();
    int wrong = 0;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            // Rows that no picture row reaches must be black.
            const int want = rows[y] < 0 ? 0 : e.colour_at(x, rows[y]);
            const int got = d.get_pixel(x, y);
            // Every wrong pixel is counted but only the first five are reported, which keeps a
            // misplaced picture from flooding the output.
            if (got != want && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << got << ", not " << want;
        }
    }
    EXPECT_EQ(wrong, 0);

    // On the 16-colour planes every picture colour shows its map entry.
    if ((c.code == 3 || c.code == 4 || c.code == 9) && c.max_colour == 15) {
        const Bytes map = colour_map_entries(map_colours(c.pic));
        // Colours that need more than the usable planes cannot be seen apart on the screen, so
        // only the first 1 << planes entries are looked up.
        const int shown = 1 << usable_planes(15, static_cast<int>(c.pic.planes));
        for (int colour = 0; colour < shown && colour < static_cast<int>(map_colours(c.pic));
             ++colour) {
            // The entry is expected in the register the moved bits select, not in the one with the
            // colour's own number.
            EXPECT_EQ(d.palette_register(e.placed_bits(colour)),
                      palette_value(map[3 * colour], map[3 * colour + 1], map[3 * colour + 2]))
                << "colour " << colour;
        }
        EXPECT_EQ(d.palette_register(16), 0);
    }
}

using K = pc::AdapterKind;
// After the picture come the expected mode, width, height and highest colour. The number of rows
// drives the choice of mode: on VGA 200 rows open mode 0, 300 rows mode 1 and 480 rows mode 2,
// while on EGA 480 rows are cropped to the 350 of mode 1.
const DrawCase draw_cases[] = {
    {"VGA 320x200 4 planes doubled across", K::vga, 9, {320, 200, 4}, 0, 640, 200, 15},
    {"VGA 640x480 unchanged", K::vga, 9, {640, 480, 4}, 2, 640, 480, 15},
    {"VGA 300 rows in 640x350", K::vga, 9, {640, 300, 4, false}, 1, 640, 350, 15},
    {"EGA 640x480 shows rows 65 to 414", K::ega, 3, {640, 480, 4}, 1, 640, 350, 15},
    {"VGA 5 planes show planes 0 to 3", K::vga, 9, {640, 200, 5}, 0, 640, 200, 15},
    {"VGA one plane is colour 0 or 15", K::vga, 9, {640, 200, 1}, 0, 640, 200, 15},
    {"VGA two planes in their map colours", K::vga, 9, {320, 200, 2}, 0, 640, 200, 15},
    {"VGA three planes in their map colours", K::vga, 9, {200, 100, 3}, 0, 640, 200, 15},
    {"VGA wider than 640 is cut", K::vga, 9, {800, 200, 4}, 0, 640, 200, 15},
    {"VGA narrow stands at the left", K::vga, 9, {100, 50, 4}, 0, 640, 200, 15},
    {"VGA mask plane skipped", K::vga, 9, {320, 200, 4, true, true}, 0, 640, 200, 15},
    {"VGA big colour map", K::vga, 9, {640, 200, 8, true, false, 256}, 0, 640, 200, 15},
    {"EGA 64K four colours", K::ega64, 4, {640, 350, 4}, 1, 640, 350, 3},
    {"CGA 320x200 2 planes swap colours 1 and 2", K::cga, 1, {320, 200, 2}, 3, 320, 200, 3},
    {"CGA 640 wide shows the middle", K::cga, 1, {640, 200, 4}, 3, 320, 200, 3},
    {"CGA narrow is centred", K::cga, 1, {100, 60, 2}, 3, 320, 200, 3},
    {"CGA odd width", K::cga, 1, {301, 200, 2, false}, 3, 320, 200, 3},
    {"CGA one plane", K::cga, 1, {320, 200, 1}, 3, 320, 200, 3},
    {"CGA tall picture drops rows", K::cga, 1, {320, 400, 4}, 3, 320, 200, 3},
    {"MCGA 200 rows four colours", K::mcga, 2, {320, 200, 4}, 3, 320, 200, 3},
    {"MCGA 480 rows two colours", K::mcga, 2, {640, 480, 4}, 5, 640, 480, 1},
    {"MCGA 350 rows of 320 pixels", K::mcga, 2, {320, 350, 1}, 5, 640, 480, 1},
    {"AT&T 400 rows two colours", K::att, 8, {640, 400, 2}, 5, 640, 400, 1},
    {"AT&T 480 rows lose 40 at each end", K::att, 8, {700, 480, 2}, 5, 640, 400, 1},
    {"Hercules 200 rows fill the screen", K::hercules, 7, {320, 200, 2}, 0, 720, 348, 1},
    {"Hercules 100 rows fill 199", K::hercules, 7, {320, 100, 2}, 0, 720, 348, 1},
    {"Hercules 340 wide shows 320 columns", K::hercules, 7, {340, 348, 2}, 0, 720, 348, 1},
    {"Hercules narrow is centred", K::hercules, 7, {60, 30, 2}, 0, 720, 348, 1},
    {"Hercules 640 wide one pixel a pixel", K::hercules, 7, {640, 400, 3}, 0, 720, 348, 1},
    {"Hercules wider than 720 is cut", K::hercules, 7, {900, 348, 1}, 0, 720, 348, 1},
};

INSTANTIATE_TEST_SUITE_P(Adapters, DrawnPictures, testing::ValuesIn(draw_cases),
                         [](const auto& info) { return case_name(info.param.what); });

// Takes the sixteen colour registers and register 16 as well, so a change to that one is noticed
// too.
std::vector<std::uint8_t> registers(pc::Display& d) {
    std::vector<std::uint8_t> r;
    for (int i = 0; i <= 16; ++i)
        r.push_back(d.palette_register(i));
    return r;
}

TEST(IlbmReader, NoColourMapKeepsTheModesPalette) {
    std::vector<std::uint8_t> opened;
    {
        // The palette to compare with comes from opening VGA mode 0 directly, with no picture
        // loaded. The inner scope ends this machine before the one under test is made.
        PlayerScreen reference(K::vga, 9);
        int d = 9, m = 0;
        bgi::closegraph();
        bgi::initgraph(&d, &m, "");
        opened = registers(reference.machine.display());
    }
    PlayerScreen screen(K::vga, 9);
    const Bytes pixels = test_pixels(320, 200, 4);
    ASSERT_EQ(screen.load(ilbm_file(320, 200, 4, pixels, 0, true)), 0);
    EXPECT_EQ(screen.mode, 0);
    EXPECT_EQ(registers(screen.machine.display()), opened);
}

TEST(IlbmReader, ShortColourMapsSpreadOverTheSixteenRegisters) {
    // Register r gets map entry r div k, k = 16 div colours (1 when that is
    // 0); a register whose entry lies past the map gets 0.
    for (auto [kind, code] : {std::pair{K::vga, 9}, std::pair{K::ega, 3}}) {
        for (unsigned colours : {2u, 4u, 8u, 10u, 16u}) {
            PlayerScreen screen(kind, code);
            const Bytes pixels = test_pixels(320, 200, 4);
            ASSERT_EQ(screen.load(ilbm_file(320, 200, 4, pixels, colours, true)), 0);
            ASSERT_EQ(screen.max_colour, 15);
            const Bytes map = colour_map_entries(colours);
            // Four colours give k = 4, so registers 0 to 3 share entry 0 and registers 4 to 7
            // entry 1. Ten colours give k = 1, which leaves registers 10 to 15 at 0.
            const unsigned k = std::max(1u, 16u / colours);
            pc::Display& d = screen.machine.display();
            for (unsigned r = 0; r < 16; ++r) {
                const unsigned entry = r / k;
                const std::uint8_t want =
                    entry < colours
                        ? palette_value(map[3 * entry], map[3 * entry + 1], map[3 * entry + 2])
                        : 0;
                EXPECT_EQ(d.palette_register(static_cast<int>(r)), want)
                    << code << ": " << colours << " colours, register " << r;
            }
            EXPECT_EQ(d.palette_register(16), 0);
        }
    }
}

TEST(IlbmReader, PicturesNotShownLeaveTheModeOpen) {
    const Bytes good = ilbm_file(320, 200, 2, test_pixels(320, 200, 2), 4, true);
    struct Case {
        const char* what;
        K kind;
        int code;
        Bytes file;
    };
    const Case cases[] = {
        {"300 rows on MCGA", K::mcga, 2, ilbm_file(320, 300, 2, test_pixels(320, 300, 2), 4, true)},
        {"an adapter without a mode", K::ibm8514, 6, good},
        {"not a FORM", K::vga, 9, Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 4, 'I', 'L', 'B', 'M'}},
        {"another form", K::vga, 9,
         [&] {
             Bytes f = good;
             // Offset 8 is the first letter of the form type, after the 4 bytes of FORM and the
             // 4-byte length.
             f[8] = 'P';
             return f;
         }()},
        {"no BODY", K::vga, 9, form({bmhd(320, 200, 2, 1)})},
        {"BODY before BMHD", K::vga, 9, form({chunk("BODY", {1, 2, 3}), bmhd(320, 200, 2, 1)})},
        {"0 planes", K::vga, 9, form({bmhd(320, 200, 0, 1), chunk("BODY", {1, 2, 3})})},
        {"an empty file", K::cga, 1, {}},
    };
    for (const Case& c : cases) {
        // A new screen for each case, so that neither a -1 in mode nor an opened mode carries over
        // to the next.
        PlayerScreen screen(c.kind, c.code);
        ASSERT_EQ(screen.load(c.file), 0) << c.what;
        EXPECT_EQ(screen.mode, -1) << c.what;
        EXPECT_TRUE(screen.machine.trace_of("mode").empty()) << c.what;
        EXPECT_EQ(bgi::getmaxx(), 319) << c.what; // the standard mode is still open
    }
}

// The first picture row is shown once and later ones at most twice: 100 rows fill 1 + 99 * 2 =
// 199, and 3 rows fill 5. With 347 rows the few repeats already use up the screen, and the last
// picture rows drop off.
TEST(IlbmReader, HerculesStretchesShortPictures) {
    for (auto [rows, filled] :
         {std::pair{200u, 348}, std::pair{100u, 199}, std::pair{347u, 348}, std::pair{3u, 5}}) {
        PlayerScreen screen(K::hercules, 7);
        // Colour 3 sets both planes, so every screen row the picture covers is lit.
        const Bytes lit(320u * rows, 3);
        ASSERT_EQ(screen.load(ilbm_file(320, rows, 2, lit, 4, true)), 0);
        int shown = 0;
        for (int y = 0; y < 348; ++y)
            shown += screen.machine.display().get_pixel(40, y);
        EXPECT_EQ(shown, filled) << rows << " rows";
    }
}

TEST(IlbmReader, OnlyTheFirstDrawnBodyCounts) {
    PlayerScreen screen(K::vga, 9);
    // The three bodies would leave different pixels. The one before the header has pixel 0 dark
    // and pixel 4 lit, the middle one the reverse, and the last would clear both, so the two
    // pixels read below show which was drawn.
    const Bytes file = form({chunk("BODY", {0x0F, 0x0F}), bmhd(16, 1, 1, 0),
                             chunk("BODY", {0xF0, 0x0F}), chunk("BODY", {0x00, 0x00})});
    ASSERT_EQ(screen.load(file), 0);
    EXPECT_EQ(screen.mode, 0);
    // A single mode event shows that the later body did not open the screen again.
    EXPECT_EQ(screen.machine.trace_of("mode").size(), 1u);
    EXPECT_EQ(screen.machine.display().get_pixel(0, 0), 15);
    EXPECT_EQ(screen.machine.display().get_pixel(4, 0), 0);
}

TEST(IlbmReader, MissingFileGivesTheDosError) {
    PlayerScreen screen(K::vga, 9);
    // Error 2 is DOS's file not found. The reader is called directly because load would first
    // create a file.
    EXPECT_EQ(load_iff_picture("nothere.lbm", 9, screen.driver, screen.mode, screen.max_colour), 2);
    EXPECT_EQ(screen.mode, -1);
}

TEST(IlbmReader, HostileFilesNeverLeaveTheirBuffers) {
    // Truncated at many offsets, lengths near 2^32, widths and heights at
    // their limits, many planes: each must load without touching memory
    // outside its buffers (the sanitizers watch) and in bounded time.
    const Bytes good = ilbm_file(64, 40, 5, test_pixels(64, 40, 5), 32, true, true);
    // The number after a chunk's bytes, or after the list of chunks, replaces the true length in
    // the file, so the stated size can far exceed the data present.
    const std::vector<Bytes> hostile = {
        form({bmhd(65535, 65535, 8, 1), chunk("BODY", {0x81, 0x55})}),
        form({bmhd(65535, 3, 255, 0, 1), chunk("BODY", {1, 2, 3}, 0xFFFFFFFF)}),
        form({bmhd(0, 0, 4, 1), chunk("BODY", {0x7F})}),
        form({bmhd(0, 200, 4, 1), chunk("BODY", {0x7F})}),
        form({bmhd(17, 65535, 1, 1), chunk("CMAP", {}, 0xFFFFFFF0), chunk("BODY", {0x80})},
             0x7FFFFFFF),
        form({chunk("ANNO", {}, 0xFFFFFFFF), bmhd(320, 200, 4, 1), chunk("BODY", {})}, 0x7FFFFFFF),
    };
    // These adapters differ in pixel layout and row placement, so the same files exercise
    // different drawing paths.
    for (auto [kind, code] : {std::pair{K::vga, 9}, std::pair{K::cga, 1}, std::pair{K::hercules, 7},
                              std::pair{K::mcga, 2}, std::pair{K::att, 8}}) {
        // One screen serves all the files, so each load starts with the driver, mode and highest
        // colour left by the one before, including a mode of -1.
        PlayerScreen screen(kind, code);
        // Cuts the file every 7 bytes from length 0 on, so that the end falls within headers,
        // colour map and packed rows alike.
        for (std::size_t n = 0; n <= good.size(); n += 7)
            EXPECT_EQ(
                screen.load(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n))), 0);
        for (const Bytes& f : hostile)
            EXPECT_EQ(screen.load(f), 0);
    }
}

} // namespace
