// Screen memory layouts: a pixel lands at the exact byte and bit of its mode,
// and the frame shows it back at its place.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>

#include <numeric>

#include "platform/display/display.h"
#include "tests/platform/fake_host.h"

namespace pc {
namespace {

// Which memory a case looks in: one of the two segment windows, or the separate bit planes.
enum class Window { b800, b000, planes };

// One pixel to draw and the single byte offset where it must appear. In the planes the same offset
// applies to each plane.
struct LayoutCase {
    const char* name;
    AdapterKind adapter;
    int bios_mode; // -1: Hercules graphics
    int x, y, colour;
    Window window;
    std::size_t offset;
    std::uint8_t planes_bit[4]; // expected byte per plane (or [0] for a segment)
};

const LayoutCase layout_cases[] = {
    {"cga4_odd_line", AdapterKind::cga, 4, 1, 3, 2, Window::b800, 8192 + 80, {0x20}},
    {"cga4_last_pixel_even", AdapterKind::cga, 4, 318, 198, 3, Window::b800, 80 * 99 + 79, {0x0C}},
    {"cga4_on_vga", AdapterKind::vga, 4, 4, 0, 1, Window::b800, 1, {0x40}},
    {"cga2", AdapterKind::cga, 6, 9, 1, 1, Window::b800, 8192 + 1, {0x40}},
    {"att_bank3", AdapterKind::att, 0x40, 0, 3, 1, Window::b800, 3 * 8192, {0x80}},
    {"att_last",
     AdapterKind::att,
     0x40,
     639,
     399,
     1,
     Window::b800,
     3 * 8192 + 80 * 99 + 79,
     {0x01}},
    {"hercules_line5", AdapterKind::hercules, -1, 8, 5, 1, Window::b000, 8192 + 90 + 1, {0x80}},
    {"hercules_last",
     AdapterKind::hercules,
     -1,
     719,
     347,
     1,
     Window::b000,
     3 * 8192 + 90 * 86 + 89,
     {0x01}},
    {"mcga_640x480",
     AdapterKind::mcga,
     0x11,
     15,
     479,
     1,
     Window::planes,
     479 * 80 + 1,
     {0x01, 0, 0, 0}},
    {"vga_640x480", AdapterKind::vga, 0x12, 10, 2, 10, Window::planes, 161, {0, 0x20, 0, 0x20}},
    {"ega_640x350",
     AdapterKind::ega,
     0x10,
     639,
     349,
     7,
     Window::planes,
     349 * 80 + 79,
     {1, 1, 1, 0}},
    {"ega_640x200",
     AdapterKind::ega,
     0x0E,
     0,
     199,
     12,
     Window::planes,
     199 * 80,
     {0, 0, 0x80, 0x80}},
    {"ega_320x200", AdapterKind::ega, 0x0D, 17, 1, 5, Window::planes, 40 + 2, {0x40, 0, 0x40, 0}},
    {"ega64_pairs", AdapterKind::ega64, 0x10, 3, 0, 2, Window::planes, 0, {0, 0, 0x10, 0x10}},
    {"egamono", AdapterKind::egamono, 0x0F, 7, 1, 1, Window::planes, 80, {0x01, 0, 0, 0}},
};

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, PixelLandsAtItsByteAndShowsAtItsPlace) {
    const LayoutCase& c = GetParam();
    FakeHost host;
    Display display(c.adapter, host);
    ASSERT_TRUE(c.bios_mode < 0 ? display.set_hercules_graphics()
                                : display.set_bios_mode(c.bios_mode));
    display.put_pixel(c.x, c.y, c.colour);

    // A failed ASSERT leaves only this lambda, not the test, but that is enough to keep a null
    // pointer from being read below it.
    auto check = [&](const std::uint8_t* memory, std::size_t size, std::uint8_t expected) {
        ASSERT_NE(memory, nullptr);
        EXPECT_EQ(memory[c.offset], expected);
        // Nothing else in the window was touched.
        unsigned total = std::accumulate(memory, memory + size, 0u);
        // Bytes are unsigned and cannot cancel out, so the sum equals the expected byte only if
        // all the others are zero.
        EXPECT_EQ(total, expected);
    };
    std::size_t size = 0;
    // A plane that comes back null is skipped, and its entry in planes_bit is then not checked.
    if (c.window == Window::planes) {
        for (int p = 0; p < 4; ++p)
            if (display.plane(p))
                check(display.plane(p), 65536, c.planes_bit[p]);
    } else {
        std::uint8_t* memory =
            display.segment_memory(c.window == Window::b800 ? 0xB800 : 0xB000, &size);
        check(memory, size, c.planes_bit[0]);
    }

    // The way back is checked too: the pixel must read as its colour, both alone and in the whole
    // frame.
    EXPECT_EQ(display.get_pixel(c.x, c.y), c.colour);
    std::vector<std::uint8_t> frame;
    display.colour_numbers(frame);
    ASSERT_EQ(frame.size(), static_cast<std::size_t>(display.width() * display.height()));
    std::size_t at = static_cast<std::size_t>(c.y) * display.width() + c.x;
    EXPECT_EQ(frame[at], c.colour);
    // As with the memory, the sum proves that no second pixel of the frame is lit.
    EXPECT_EQ(std::accumulate(frame.begin(), frame.end(), 0u), static_cast<unsigned>(c.colour));
}

INSTANTIATE_TEST_SUITE_P(Modes, Layout, ::testing::ValuesIn(layout_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DisplayMemory, MapMaskSelectsThePlanesAWriteReaches) {
    FakeHost host;
    Display display(AdapterKind::vga, host);
    ASSERT_TRUE(display.set_bios_mode(0x12));
    // Port 0x3C4 picks the register and 0x3C5 writes it. The choice of register 2, the map mask,
    // stays in force, so the later write to 0x3C5 needs no new index.
    display.port_out(0x3C4, 2);
    display.port_out(0x3C5, 0x05); // planes 0 and 2
    display.write_byte(0xA000, 100, 0xF0);
    EXPECT_EQ(display.plane(0)[100], 0xF0);
    EXPECT_EQ(display.plane(1)[100], 0x00);
    EXPECT_EQ(display.plane(2)[100], 0xF0);
    EXPECT_EQ(display.plane(3)[100], 0x00);
    EXPECT_EQ(display.get_pixel(0, 1), 0);
    // 0xF0 in planes 0 and 2 gives colour 1 + 4 = 5 to the four left pixels of the byte, x = 160
    // to 163, and leaves 164 at 0.
    EXPECT_EQ(display.get_pixel(160, 1), 5); // offset 100 is byte 20 of row 1
    EXPECT_EQ(display.get_pixel(164, 1), 0);

    // Reads come from plane 0 unless the graphics controller picks another.
    display.port_out(0x3C5, 0x08);
    display.write_byte(0xA000, 100, 0x0F);
    // With the mask at 0x08 the byte went to plane 3 alone, so plane 0 still answers with the
    // earlier 0xF0.
    EXPECT_EQ(display.read_byte(0xA000, 100), 0xF0);
    // Register 4 of the graphics controller chooses the plane that reads come from; it is separate
    // from the map mask, which acts on writes.
    display.port_out(0x3CE, 4);
    display.port_out(0x3CF, 3);
    EXPECT_EQ(display.read_byte(0xA000, 100), 0x0F);
}

TEST(DisplayMemory, BlockWritesStoreWhatByteWritesStore) {
    // Same bytes through both paths, on planes, CGA memory and across the
    // end of the plane window, must leave identical memories.
    FakeHost host;
    // One display takes only block writes and the other only byte writes; everything else done to
    // them must stay the same, or the comparison means nothing.
    Display blocks(AdapterKind::vga, host), bytes(AdapterKind::vga, host);
    std::uint8_t data[300];
    // Since 7 is odd, the first 256 values are all different modulo 256, so a byte stored at the
    // wrong place shows up.
    for (int i = 0; i < 300; ++i)
        data[i] = static_cast<std::uint8_t>(i * 7 + 1);
    for (Display* d : {&blocks, &bytes}) {
        ASSERT_TRUE(d->set_bios_mode(0x12));
        d->port_out(0x3C4, 2);
        // The mask 0x06 lets writes reach planes 1 and 2 only, so a block write that ignored the
        // mask would differ in planes 0 and 3.
        d->port_out(0x3C5, 0x06);
    }
    auto both = [&](std::uint16_t segment, std::uint16_t offset, std::size_t count) {
        std::uint64_t before = blocks.generation();
        blocks.write_block(segment, offset, data, count);
        // A block write must also move the generation on, since that number is how a change of the
        // picture is noticed.
        EXPECT_NE(blocks.generation(), before);
        for (std::size_t i = 0; i < count; ++i)
            bytes.write_byte(segment, static_cast<std::uint16_t>(offset + i), data[i]);
    };
    both(0xA000, 80, 300);
    both(0xA000, 0xFF00, 300); // runs past the window: the rest is dropped
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(std::memcmp(blocks.plane(p), bytes.plane(p), 65536), 0) << "plane " << p;
    for (Display* d : {&blocks, &bytes})
        ASSERT_TRUE(d->set_bios_mode(4));
    // Offsets 8000 to 8299 cross 8192, where the odd bank of the CGA memory begins.
    both(0xB800, 8000, 300);
    std::size_t size = 0;
    EXPECT_EQ(std::memcmp(blocks.segment_memory(0xB800, &size), bytes.segment_memory(0xB800, &size),
                          size),
              0);
}

TEST(DisplayMemory, SpanFillsSetWhatPixelFillsSet) {
    // Spans starting and ending inside a byte and covering whole bytes, in
    // every memory layout and in colours that differ in each plane.
    struct Mode {
        AdapterKind adapter;
        int bios_mode; // -1: Hercules graphics
    } modes[] = {{AdapterKind::cga, 4},     {AdapterKind::cga, 6},       {AdapterKind::att, 0x40},
                 {AdapterKind::mcga, 0x11}, {AdapterKind::hercules, -1}, {AdapterKind::vga, 0x12},
                 {AdapterKind::ega64, 0x10}};
    for (const Mode& m : modes) {
        FakeHost host;
        Display spans(m.adapter, host), pixels(m.adapter, host);
        for (Display* d : {&spans, &pixels})
            ASSERT_TRUE(m.bios_mode < 0 ? d->set_hercules_graphics()
                                        : d->set_bios_mode(m.bios_mode));
        const int w = spans.width();
        // Each row is y, first x, last x and colour, with both ends included. 9 to 14 stays inside
        // one byte, 3 to 70 has partial bytes at both ends, and the last two run off the right and
        // left edges. Colours too large for a mode are passed on purpose: both ways of drawing
        // must reduce them alike.
        const int rows[][4] = {
            {0, 3, 70, 5}, {1, 0, w - 1, 9}, {7, 9, 14, 2}, {11, w - 5, w + 40, 6}, {13, -8, 2, 3}};
        for (const auto& r : rows) {
            spans.fill_span(r[0], r[1], r[2], r[3]);
            // The loop is cut to the screen, which states the rule for fill_span: the part outside
            // is dropped and the rest is still drawn. For -8 to 2 that leaves pixels 0 to 2.
            for (int x = std::max(r[1], 0); x <= std::min(r[2], w - 1); ++x)
                pixels.put_pixel(x, r[0], r[3]);
        }
        std::vector<std::uint8_t> a, b;
        spans.colour_numbers(a);
        pixels.colour_numbers(b);
        EXPECT_EQ(a, b) << "adapter " << static_cast<int>(m.adapter) << " mode " << m.bios_mode;
    }
}

TEST(DisplayMemory, SegmentArithmeticAndBoundsOfTheWindows) {
    FakeHost host;
    Display display(AdapterKind::cga, host);
    ASSERT_TRUE(display.set_bios_mode(4));
    std::size_t size = 0;
    std::uint8_t* b800 = display.segment_memory(0xB800, &size);
    ASSERT_NE(b800, nullptr);
    EXPECT_EQ(size, 16384u);
    // A segment step is 16 bytes, so 0xBA00 - 0xB800 = 0x200 steps is offset 0x2000 in the same
    // window.
    display.write_byte(0xBA00, 0, 0x12); // = B800:2000, the odd bank
    EXPECT_EQ(b800[0x2000], 0x12);
    EXPECT_EQ(display.read_byte(0xB800, 0x2000), 0x12);
    // Past the CGA's 16 KB nothing answers; no other window exists.
    display.write_byte(0xB800, 0x4000, 0x34);
    EXPECT_EQ(display.read_byte(0xB800, 0x4000), 0xFF);
    EXPECT_EQ(display.segment_memory(0xB000, &size), nullptr);
    // The size is set to 0 along with the null result, so a value left from an earlier call does
    // not survive.
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(display.segment_memory(0xA000, &size), nullptr);
    EXPECT_EQ(display.plane(0), nullptr);
    display.write_byte(0xA000, 0, 1); // ignored
    // Out of range pixels read 0 and write nothing.
    display.put_pixel(320, 0, 3);
    display.put_pixel(-1, 0, 3);
    EXPECT_EQ(display.get_pixel(320, 0), 0);
    // The sum is still the one byte 0x12: neither the write past 16 KB nor the pixels outside the
    // screen wrapped round into the memory.
    EXPECT_EQ(std::accumulate(b800, b800 + 16384, 0u), 0x12u);

    Display att(AdapterKind::att, host);
    ASSERT_NE(att.segment_memory(0xB800, &size), nullptr);
    // The 400-line mode needs four banks of 8192 bytes, twice the memory of the CGA.
    EXPECT_EQ(size, 32768u);
    Display mono(AdapterKind::mono, host);
    EXPECT_EQ(mono.segment_memory(0xB800, &size), nullptr);
    ASSERT_NE(mono.segment_memory(0xB000, &size), nullptr);
    // A text screen takes 80 * 25 cells of two bytes, 4000 in all, which fits in these 4096.
    EXPECT_EQ(size, 4096u);
}

// The modes an adapter must accept and must refuse. The last one in present stays set while the
// absent ones are tried, so it should be a graphics mode if the adapter has any; otherwise the
// memory check is skipped.
struct ModeAvailability {
    AdapterKind adapter;
    std::vector<int> present, absent;
};

TEST(DisplayModes, EachAdapterHasItsOwnModesAndRefusesTheRest) {
    const ModeAvailability table[] = {
        {AdapterKind::cga, {3, 4, 5, 6}, {7, 0x0D, 0x0E, 0x10, 0x11, 0x12, 0x40}},
        {AdapterKind::mcga, {3, 4, 5, 6, 0x11}, {7, 0x0E, 0x10, 0x12, 0x40}},
        {AdapterKind::ega, {3, 4, 6, 0x0D, 0x0E, 0x10}, {7, 0x11, 0x12, 0x40}},
        {AdapterKind::ega64, {3, 4, 6, 0x0E, 0x10}, {7, 0x11, 0x12}},
        {AdapterKind::egamono, {7, 0x0F}, {3, 4, 6, 0x10}},
        {AdapterKind::vga, {3, 4, 6, 0x0D, 0x0E, 0x10, 0x11, 0x12}, {7, 0x0F, 0x40}},
        {AdapterKind::ibm8514, {3, 4, 0x12}, {7}},
        {AdapterKind::pc3270, {3, 4, 0x12}, {7}},
        {AdapterKind::hercules, {7}, {3, 4, 6}},
        {AdapterKind::att, {3, 4, 6, 0x40}, {7, 0x0E, 0x11}},
        {AdapterKind::mono, {7}, {3, 4, 6, 0x0F}},
    };
    FakeHost host;
    for (const auto& row : table) {
        Display display(row.adapter, host);
        for (int mode : row.present) {
            EXPECT_TRUE(display.set_bios_mode(mode))
                << static_cast<int>(row.adapter) << " mode " << mode;
            EXPECT_EQ(display.mode().bios_mode, mode);
        }
        // Setting the mode again gives a cleared screen, and the pixel drawn next is the mark that
        // a refused mode must not wipe out.
        ASSERT_TRUE(display.set_bios_mode(row.present.back()));
        display.put_pixel(0, 0, 1);
        for (int mode : row.absent) {
            EXPECT_FALSE(display.set_bios_mode(mode))
                << static_cast<int>(row.adapter) << " mode " << mode;
            // A refused mode leaves the current one in place; it does not fall back to text.
            EXPECT_EQ(display.mode().bios_mode, row.present.back());
        }
        if (!display.text_mode()) { // a refused mode also left the memory alone
            EXPECT_EQ(display.get_pixel(0, 0), 1);
        }
        // This comes last in the row because on the Hercules it succeeds and changes the mode.
        EXPECT_EQ(display.set_hercules_graphics(), row.adapter == AdapterKind::hercules);
    }
}

TEST(DisplayModes, StartsInTextModeAndAModeSetClearsItsMemory) {
    FakeHost host;
    Display colour(AdapterKind::ega, host);
    // The starting mode depends on the adapter: 3 for the colour one here and 7 for the monochrome
    // one.
    EXPECT_EQ(colour.mode().bios_mode, 3);
    Display mono(AdapterKind::hercules, host);
    EXPECT_EQ(mono.mode().bios_mode, 7);
    // The text frame is drawn with 8 by 8 cells, so 80 columns and 25 rows make 640 by 200, on a
    // Hercules too.
    EXPECT_EQ(mono.frame_width(), 640);
    EXPECT_EQ(mono.frame_height(), 200);

    ASSERT_TRUE(colour.set_bios_mode(0x10));
    colour.put_pixel(5, 5, 15);
    // Setting the mode that is already active still clears; it must not be treated as nothing to
    // do.
    ASSERT_TRUE(colour.set_bios_mode(0x10));
    EXPECT_EQ(colour.get_pixel(5, 5), 0);
    EXPECT_EQ(colour.width(), 640);
    EXPECT_EQ(colour.height(), 350);
    EXPECT_EQ(colour.mode().colours, 16);
}

// A mode set skips clearing planes nothing has written since the last
// clear; every way of writing them must still be cleared by the next one,
// in a text mode too (the planes are there behind it).
TEST(DisplayModes, AModeSetClearsThePlanesWhicheverWayTheyWereWritten) {
    // One way of writing to the planes. A new method that writes to them needs its own entry here,
    // or a missing clear after it would go unnoticed.
    struct Writer {
        const char* name;
        AdapterKind adapter;
        int write_mode; // the mode the write is made in
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*write)(Display&);
    };
    const std::uint8_t ones[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    static const std::uint8_t* block = ones;
    // Each write reaches byte 7 of the first row, which is what the plane check at the end reads:
    // pixel 56 is 56 / 8 = 7, and the spans cover bytes 0 to 79. The raw plane and segment entries
    // store through a pointer, so no method of the display runs at the moment of the write.
    const Writer writers[] = {
        {"byte", AdapterKind::vga, 0x12, [](Display& d) { d.write_byte(0xA000, 7, 0xFF); }},
        {"byte in text mode", AdapterKind::ega, 3,
         [](Display& d) { d.write_byte(0xA000, 7, 0xFF); }},
        {"block", AdapterKind::vga, 0x0E, [](Display& d) { d.write_block(0xA000, 7, block, 4); }},
        {"pixel", AdapterKind::vga, 0x10, [](Display& d) { d.put_pixel(56, 0, 15); }},
        {"span", AdapterKind::vga, 0x12, [](Display& d) { d.fill_span(0, 0, 639, 15); }},
        {"raw plane", AdapterKind::vga, 3, [](Display& d) { d.plane(2)[7] = 0xFF; }},
        {"mcga pixel", AdapterKind::mcga, 0x11, [](Display& d) { d.put_pixel(56, 0, 1); }},
        {"mcga span", AdapterKind::mcga, 0x11, [](Display& d) { d.fill_span(0, 0, 639, 1); }},
        {"mcga segment", AdapterKind::mcga, 0x11,
         [](Display& d) { d.segment_memory(0xA000, nullptr)[7] = 0xFF; }},
    };
    for (const Writer& w : writers) {
        FakeHost host;
        Display display(w.adapter, host);
        // A graphics mode the adapter has, used for the final look. It can differ from write_mode:
        // the block is written in mode 0x0E and cleared by setting 0x12.
        const int graphics = w.adapter == AdapterKind::mcga  ? 0x11
                             : w.adapter == AdapterKind::ega ? 0x10
                                                             : 0x12;
        ASSERT_TRUE(display.set_bios_mode(graphics)) << w.name; // a clear with nothing to clear
        ASSERT_TRUE(display.set_bios_mode(w.write_mode)) << w.name;
        w.write(display);
        // This is the mode set under test. The two before it came ahead of the write, so if the
        // byte is gone, this one cleared it.
        ASSERT_TRUE(display.set_bios_mode(graphics)) << w.name;
        std::vector<std::uint8_t> colours;
        display.colour_numbers(colours);
        EXPECT_TRUE(std::all_of(colours.begin(), colours.end(), [](std::uint8_t c) {
            return c == 0;
        })) << w.name;
        // The planes are read directly as well, because the frame shows only part of them. An
        // adapter may lack some, hence the null check.
        for (int p = 0; p < 4; ++p) {
            if (const std::uint8_t* plane = display.plane(p)) {
                EXPECT_EQ(plane[7], 0) << w.name << ", plane " << p;
            }
        }
    }
}

TEST(DisplayChanges, GenerationFollowsRawWritesAndStandsStillOtherwise) {
    FakeHost host;
    Display display(AdapterKind::cga, host);
    ASSERT_TRUE(display.set_bios_mode(4));
    std::uint8_t* b800 = display.segment_memory(0xB800, nullptr);
    // The pointer is fetched before the first reading, so that only the store through it can
    // account for the change.
    std::uint64_t g0 = display.generation();
    // Asking twice with nothing written in between must give the same number; otherwise each
    // request would look like a new picture.
    EXPECT_EQ(display.generation(), g0);
    b800[5] = 0xAA;
    std::uint64_t g1 = display.generation();
    // The store went through a raw pointer, so generation() itself has to find the change when it
    // is called.
    EXPECT_NE(g1, g0);
    EXPECT_EQ(display.generation(), g1);
    display.port_out(0x3D9, 0x20);
    // A new colour select changes the picture without touching memory, and it must count as a
    // change too.
    EXPECT_NE(display.generation(), g1);

    Display vga(AdapterKind::vga, host);
    ASSERT_TRUE(vga.set_bios_mode(0x12));
    std::uint8_t* plane3 = vga.plane(3);
    std::uint64_t v0 = vga.generation();
    // 480 rows of 80 bytes end at offset 38399, so a search for changes that stopped one byte
    // early would miss this one.
    plane3[38399] = 1; // last shown byte
    EXPECT_NE(vga.generation(), v0);
    std::uint64_t v1 = vga.generation();
    vga.set_palette_register(1, 2);
    // A palette load counts for the same reason as the colour select: the colour numbers stay, but
    // what is shown may not.
    EXPECT_NE(vga.generation(), v1);
}

} // namespace
} // namespace pc
