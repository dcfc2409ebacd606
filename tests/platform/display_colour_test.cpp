// Palette registers, the CGA colour select and what RGB the monitor shows.
#include <gtest/gtest.h>

#include "platform/display/display.h"
#include "tests/platform/fake_host.h"

namespace pc {
namespace {

// One value for a palette register and the 0xRRGGBB colour it must show in each of the two monitor
// decodings.
struct PaletteValueCase {
    std::uint8_t value;
    std::uint32_t in_200_lines, in_480_lines;
};

TEST(DisplayColours, PaletteValuesAreRgbiIn200LinesAndRgbRgbAbove) {
    // Above 200 lines, bits 0 to 2 add 0xAA to blue, green and red, and bits 3 to 5 add 0x55 to
    // the same three. So 0x17 is grey 0xAAAAAA plus 0x55 of green, 0xAAFFAA. In 200 lines bit 4
    // brightens all three instead, which turns the same value white.
    const PaletteValueCase cases[] = {
        {0x00, 0x000000, 0x000000}, {0x01, 0x0000AA, 0x0000AA},
        {0x06, 0xAA5500, 0xAAAA00}, // brown only on the RGBI monitor
        {0x14, 0xFF5555, 0xAA5500}, // bit 4 is intensity, or green at one third
        {0x2A, 0x00AA00, 0x55AA55}, // bits 3 and 5 do not exist for RGBI
        {0x17, 0xFFFFFF, 0xAAFFAA}, {0x38, 0x555555, 0x555555},
        {0x3F, 0xFFFFFF, 0xFFFFFF}, {0xC5, 0xAA00AA, 0xAA00AA}, // values are six bits
    };
    FakeHost host;
    // Both displays are the same adapter, so a difference in colour can come only from the line
    // count of the mode.
    Display low(AdapterKind::vga, host), high(AdapterKind::vga, host);
    ASSERT_TRUE(low.set_bios_mode(0x0E));
    ASSERT_TRUE(high.set_bios_mode(0x12));
    for (const auto& c : cases) {
        low.set_palette_register(9, c.value);
        high.set_palette_register(9, c.value);
        EXPECT_EQ(low.rgb_of(9), c.in_200_lines) << int(c.value);
        EXPECT_EQ(high.rgb_of(9), c.in_480_lines) << int(c.value);
        // The two top bits are dropped when the value is stored: 0xC5 reads back as 0x05.
        EXPECT_EQ(high.palette_register(9), c.value & 0x3F);
    }
}

// A byte for port 0x3D9, the mode it is written in and the colours that numbers 0 to 3 must then
// show.
struct ColourSelectCase {
    std::uint8_t select;
    int bios_mode;
    std::uint32_t colours[4];
};

TEST(DisplayColours, CgaColourSelectGivesTheFourColours) {
    // The low four bits give the background in modes 4 and 5 but the foreground in mode 6, 0x10
    // intensifies the other colours and 0x20 picks the second palette. So 0x21 in mode 4 is a blue
    // background with cyan, magenta and grey, and 0x0E in mode 6 is yellow on black.
    const ColourSelectCase cases[] = {
        {0x00, 4, {0x000000, 0x00AA00, 0xAA0000, 0xAA5500}}, // palette 0: green, red, brown
        {0x10, 4, {0x000000, 0x55FF55, 0xFF5555, 0xFFFF55}}, // intensified: yellow
        {0x20, 4, {0x000000, 0x00AAAA, 0xAA00AA, 0xAAAAAA}},
        {0x30, 4, {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF}},
        {0x21, 4, {0x0000AA, 0x00AAAA, 0xAA00AA, 0xAAAAAA}}, // background blue
        {0x20, 5, {0x000000, 0x00AAAA, 0xAA0000, 0xAAAAAA}}, // colour burst off
        {0x0E,
         6,
         {0x000000, 0xFFFF55, 0x000000, 0xFFFF55}}, // foreground; colours masked to one bit
    };
    FakeHost host;
    for (AdapterKind adapter : {AdapterKind::cga, AdapterKind::mcga, AdapterKind::att}) {
        Display display(adapter, host);
        for (const auto& c : cases) {
            // The mode set has to come before the port write, because it loads its own colour
            // select and would overwrite the value under test.
            ASSERT_TRUE(display.set_bios_mode(c.bios_mode));
            display.port_out(0x3D9, c.select);
            EXPECT_EQ(display.colour_select(), c.select);
            for (int colour = 0; colour < 4; ++colour)
                EXPECT_EQ(display.rgb_of(colour), c.colours[colour])
                    << "select " << int(c.select) << " colour " << colour;
        }
    }
}

TEST(DisplayColours, ModeSetLoadsTheBiosDefaults) {
    FakeHost host;
    Display cga(AdapterKind::cga, host);
    ASSERT_TRUE(cga.set_bios_mode(4));
    EXPECT_EQ(cga.colour_select(), 0x30);
    EXPECT_EQ(cga.rgb_of(1), 0x55FFFFu);

    Display vga(AdapterKind::vga, host);
    ASSERT_TRUE(vga.set_bios_mode(4));
    const std::uint32_t mode4[4] = {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(vga.rgb_of(c), mode4[c]);
    vga.set_palette_register(1, 0x14);
    // 0x14 shows as light red and not as 0xAA5500, so mode 4 on a VGA is decoded as a 200-line
    // RGBI mode.
    EXPECT_EQ(vga.rgb_of(1), 0xFF5555u);
    ASSERT_TRUE(vga.set_bios_mode(4)); // the mode set ends the program's palette
    EXPECT_EQ(vga.rgb_of(1), 0x55FFFFu);
    ASSERT_TRUE(vga.set_bios_mode(0x12));
    // Brown in 480 lines shows that the default of register 6 is not simply 6, which would give
    // 0xAAAA00 here.
    EXPECT_EQ(vga.rgb_of(6), 0xAA5500u);
    EXPECT_EQ(vga.rgb_of(9), 0x5555FFu);
    EXPECT_EQ(vga.rgb_of(15), 0xFFFFFFu);
    // The defaults are part of the mode set; only the program's load is traced.
    EXPECT_EQ(host.events, std::vector<std::string>{"palette 1 0x14"});
}

TEST(DisplayColours, PaletteRequestsTakeEffectOnlyOnEgaAndVgaKinds) {
    FakeHost host;
    Display vga(AdapterKind::ega, host);
    ASSERT_TRUE(vga.set_bios_mode(4));
    vga.set_palette_register(3, 0x1F);
    // Register 16 is the border. It is cut to six bits like the others, so 0x41 is stored and
    // traced as 0x01.
    vga.set_palette_register(16, 0x41);
    vga.set_palette_register(17, 0x05); // no such register
    vga.set_palette_register(-1, 0x05);
    vga.port_out(0x3D9, 0x00); // no CGA colour select on an EGA
    EXPECT_EQ(vga.rgb_of(3), 0xFFFFFFu);
    // Had the port write of 0x00 been taken as a CGA colour select, colour 1 would now be green,
    // 0x00AA00.
    EXPECT_EQ(vga.rgb_of(1), 0x55FFFFu);
    EXPECT_EQ(vga.palette_register(16), 0x01);
    // The two accepted loads are the whole trace; the writes to registers 17 and -1 and to the
    // port leave no event.
    EXPECT_EQ(host.events, (std::vector<std::string>{"palette 3 0x1F", "border 0x01"}));

    // Emptied so that the last check sees only what the adapters without palette registers do.
    host.events.clear();
    for (AdapterKind adapter : {AdapterKind::cga, AdapterKind::mcga, AdapterKind::att,
                                AdapterKind::hercules, AdapterKind::mono}) {
        Display display(adapter, host);
        EXPECT_FALSE(display.has_palette_registers());
        display.set_palette_register(1, 0x14);
        EXPECT_EQ(display.palette_register(1), 0);
    }
    EXPECT_TRUE(host.events.empty());
}

TEST(DisplayColours, RenderedFrameMatchesColourNumbersThroughThePalette) {
    FakeHost host;
    Display display(AdapterKind::vga, host);
    ASSERT_TRUE(display.set_bios_mode(0x12));
    for (int c = 0; c < 16; ++c)
        display.put_pixel(c * 40 + 3, 479, c);
    std::vector<std::uint8_t> colours;
    std::vector<std::uint32_t> rgb;
    display.colour_numbers(colours);
    display.render_rgb(rgb);
    ASSERT_EQ(rgb.size(), 640u * 480u);
    for (int c = 0; c < 16; ++c) {
        // Frames are stored row by row without padding, so a pixel is at y * width + x; the last
        // column used is 15 * 40 + 3 = 603.
        std::size_t at = 479 * 640 + c * 40 + 3;
        EXPECT_EQ(colours[at], c);
        EXPECT_EQ(rgb[at], display.rgb_of(c));
    }
    Display herc(AdapterKind::hercules, host);
    ASSERT_TRUE(herc.set_hercules_graphics());
    herc.put_pixel(719, 0, 1);
    herc.render_rgb(rgb);
    ASSERT_EQ(rgb.size(), 720u * 348u);
    EXPECT_EQ(rgb[719], 0xFFFFFFu);
    // The neighbour stays black, so the single bit lit one pixel and not a whole byte of eight.
    EXPECT_EQ(rgb[718], 0x000000u);
}

} // namespace
} // namespace pc
