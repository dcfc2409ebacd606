/*
 * Checks how a picture file reaches screen memory and the palette registers. Raw files run through
 * one parameterised test: it sets a CGA mode, fills the screen with a marker, loads the file and
 * compares memory and registers with the case's expectations. Packed files, the Hercules page, a
 * missing file and the register calls have tests of their own. The mode has to be set before the
 * registers are read, since "unchanged" means as the mode left them.
 */
#include "player/pictures/screen_loader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "picture/screen_formats.h"
#include "platform/pc.h"
#include "tests/picture/picture_machine.h"

using namespace picture;
using picture_test::PictureMachine;
using player::load_screen_picture;
using player::set_palette_registers;

namespace {

using Bytes = std::vector<std::uint8_t>;

// 16384 bytes, every one different from its neighbours, palette bytes given.
Bytes raw_image(std::uint8_t p0, std::uint8_t p1, std::uint8_t p2, std::uint8_t p3) {
    Bytes image(screen_image_size);
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 13 + i / 251);
    // CGA shows 8000 bytes for the even lines and starts the odd lines at 8192, so these palette
    // bytes lie in the gap between and never appear as pixels.
    image[8000] = p0;
    image[8001] = 0x3F;
    image[8002] = 0x3F;
    image[8003] = p1;
    image[8004] = p2;
    image[8005] = p3;
    return image;
}

Bytes cga_memory() {
    std::size_t size = 0;
    const std::uint8_t* m = pc::screen_segment(0xB800, &size);
    return Bytes(m, m + std::min<std::size_t>(size, screen_image_size));
}

// Puts seven bytes in front, so image byte 0 moves to file offset 7; the loader has to drop them
// or the whole picture would be shifted.
Bytes with_header(Bytes data) {
    const Bytes header = {0xFD, 0x00, 0xB8, 0x00, 0x00, 0x00, 0x40};
    data.insert(data.begin(), header.begin(), header.end());
    return data;
}

std::vector<std::uint8_t> registers(PictureMachine& m) {
    std::vector<std::uint8_t> r;
    for (int i = 0; i < 4; ++i)
        r.push_back(m.display().palette_register(i));
    return r;
}

struct RawCase {
    const char* what;
    pc::AdapterKind adapter;
    bool ega_or_vga;
    Bytes file;
    Bytes screen;                      // expected CGA memory
    std::vector<std::uint8_t> palette; // expected registers 0-3 (empty: as the mode set them)
};

class RawLoads : public testing::TestWithParam<RawCase> {};

TEST_P(RawLoads, ScreenAndPalette) {
    const RawCase& c = GetParam();
    PictureMachine m(c.adapter);
    m.display().set_bios_mode(4);
    const std::vector<std::uint8_t> before = registers(m);
    // The marker makes bytes the loader does not write stand out: the short and empty files expect
    // 0 there, not 0x99.
    std::memset(pc::screen_segment(0xB800), 0x99, screen_image_size); // the menu's screen
    // Stored in capitals and loaded in small letters, so the lookup must ignore case as DOS does.
    m.write_file("PICTURE.PIC", c.file);
    ASSERT_EQ(load_screen_picture("picture.pic", 1, c.ega_or_vga), 0);
    EXPECT_EQ(cga_memory(), c.screen);
    EXPECT_EQ(registers(m), c.palette.empty() ? before : c.palette);
}

// The screen expected from a file cut to size bytes: those bytes, then zeros. The size must not
// exceed the image's length.
Bytes truncated(Bytes image, std::size_t size) {
    Bytes screen(screen_image_size, 0);
    std::copy(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(size), screen.begin());
    return screen;
}

const RawCase raw_cases[] = {
    {"own palette on VGA",
     pc::AdapterKind::vga,
     true,
     raw_image(1, 2, 3, 4),
     raw_image(1, 2, 3, 4),
     {1, 2, 3, 4}},
    {"no palette bytes on EGA",
     pc::AdapterKind::ega,
     true,
     raw_image(0, 0, 0, 0),
     raw_image(0, 0, 0, 0),
     {0x00, 0x03, 0x04, 0x07}},
    {"palette left alone without ega_or_vga",
     pc::AdapterKind::vga,
     false,
     raw_image(1, 2, 3, 4),
     raw_image(1, 2, 3, 4),
     {}},
    {"header skipped",
     pc::AdapterKind::cga,
     false,
     with_header(raw_image(5, 6, 7, 8)),
     raw_image(5, 6, 7, 8),
     {}},
    {"longer file: only 16384 bytes",
     pc::AdapterKind::vga,
     true,
     [] {
         Bytes f = raw_image(9, 10, 11, 12);
         // The tail differs from the picture and would spoil the comparison if it were loaded.
         f.resize(20000, 0x42);
         return f;
     }(),
     raw_image(9, 10, 11, 12),
     {9, 10, 11, 12}},
    {"short file: colour 0 beyond, no palette",
     pc::AdapterKind::vga,
     true,
     [] {
         Bytes f = raw_image(1, 2, 3, 4);
         // The cut at 5000 comes before the palette bytes at 8000, so the expected registers are
         // the same as for a picture whose palette bytes are all 0.
         f.resize(5000);
         return f;
     }(),
     truncated(raw_image(1, 2, 3, 4), 5000),
     {0x00, 0x03, 0x04, 0x07}},
    {"empty file", pc::AdapterKind::cga, false, {}, Bytes(screen_image_size, 0), {}},
};

// gtest accepts only letters, digits and underscores in these names, so a text with spaces such as
// "own palette on VGA" cannot be used as it stands.
INSTANTIATE_TEST_SUITE_P(Files, RawLoads, testing::ValuesIn(raw_cases),
                         [](const auto& info) { return picture_test::case_name(info.param.what); });

TEST(PackedLoad, UnpacksAndLeavesThePalette) {
    PictureMachine m(pc::AdapterKind::vga);
    m.display().set_bios_mode(4);
    const std::vector<std::uint8_t> before = registers(m);
    // Header decided by the first byte: this stream's byte 0 is 0xFD.
    const Bytes file = {0xFD, 1, 2, 3, 4, 5, 6, 0x00, 0xA0, 0xB0, 0xB0, 0, 0, 0x1B};
    m.write_file("PARTY.PAK", file);
    ASSERT_EQ(load_screen_picture("party.pak", 9, true), 0);
    const Bytes screen = cga_memory();
    EXPECT_EQ(screen[0], 0x1B);
    // 8192 + 7999, the last visible byte of the odd lines, so the run has filled both halves of
    // the screen.
    EXPECT_EQ(screen[16191], 0x1B);
    EXPECT_EQ(screen[8000], 0x00); // the gap of the fresh buffer
    // Holds although ega_or_vga is true, which for a raw file would set the registers.
    EXPECT_EQ(registers(m), before);
}

TEST(HerculesLoad, ConvertsIntoThePage) {
    PictureMachine m(pc::AdapterKind::hercules);
    ASSERT_TRUE(m.display().set_hercules_graphics());
    const Bytes image = raw_image(1, 2, 3, 4);
    m.write_file("A.SCN", image);
    ASSERT_EQ(load_screen_picture("a.scn", 7, false), 0);
    std::size_t size = 0;
    const std::uint8_t* page = pc::screen_segment(0xB000, &size);
    ASSERT_GE(size, hercules_page_size);
    // The 0xFF fill is part of the expectation: any byte the conversion leaves alone must be 0xFF
    // in the page too.
    Bytes expected(hercules_page_size, 0xFF);
    convert_for_hercules(image, expected);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), page));
    EXPECT_EQ(page[hercules_line_offset(345) + 5], image[line_offset(199)]);
}

// Error 2 is DOS's "file not found"; the marker must survive, so a failed load may not clear the
// screen first.
TEST(FailedLoad, ReturnsTheDosError) {
    PictureMachine m(pc::AdapterKind::cga);
    m.display().set_bios_mode(4);
    std::memset(pc::screen_segment(0xB800), 0x99, screen_image_size);
    EXPECT_EQ(load_screen_picture("missing.pic", 1, false), 2);
    EXPECT_EQ(cga_memory(), Bytes(screen_image_size, 0x99));
}

TEST(PaletteRegisters, FourRequestsInOrder) {
    picture_test::PictureMachine m(pc::AdapterKind::vga);
    // Drops whatever the set-up has already traced, so only the four requests are compared.
    m.host().events.clear();
    set_palette_registers(0x01, 0x02, 0x3F, 0x15);
    EXPECT_EQ(m.trace_of("palette"),
              (std::vector<std::string>{"palette 0 0x01", "palette 1 0x02", "palette 2 0x3F",
                                        "palette 3 0x15"}));
    EXPECT_EQ(m.display().palette_register(2), 0x3F);
}

} // namespace
