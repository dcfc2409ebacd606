// The pointer laid over the frame: (screen AND screen mask) XOR cursor mask
// per pixel, at the hot spot, never in screen memory.
#include <gtest/gtest.h>

#include <array>

#include "fake_host.h"
#include "platform/display/display.h"
#include "platform/frame.h"
#include "platform/machine.h"
#include "platform/mouse/mouse.h"
#include "platform/pc.h"

namespace {

struct FrameTest : ::testing::Test {
    pc::FakeHost host;
    pc::Machine machine{pc::MachineConfig{}, host};

    void SetUp() override { pc::install_machine(&machine); }
    void TearDown() override { pc::install_machine(nullptr); }

    // Columns of colours 0, 1, 2, 3, 0, 1, ... so every mask bit meets every colour.
    void stripes(int colours) {
        pc::Display& d = machine.display();
        for (int y = 0; y < d.height(); ++y)
            for (int x = 0; x < d.width(); ++x)
                d.put_pixel(x, y, x % colours);
    }
    pc::Frame frame() {
        pc::Frame f;
        pc::compose_frame(machine, f);
        return f;
    }
    static int at(const pc::Frame& f, int x, int y) {
        return f.colours[static_cast<std::size_t>(y * f.width + x)];
    }
};

// Row 0 of a four-colour shape: pixels 0-3 keep the screen (mask 11) and
// get XORed with 00, 01, 10, 11; pixels 4-7 are cleared (mask 00) and set to
// 00, 01, 10, 11.  Row 1 keeps everything untouched.
std::array<std::uint16_t, 32> four_colour_shape() {
    std::array<std::uint16_t, 32> masks{};
    masks.fill(0xFFFF);
    for (int i = 16; i < 32; ++i)
        masks[static_cast<std::size_t>(i)] = 0;
    masks[0] = 0xFF00;
    masks[16] = 0x1B1B; // 00 01 10 11 | 00 01 10 11
    return masks;
}

TEST_F(FrameTest, FourColourModeTakesBitPairsAsPixels) {
    pc::bios_set_video_mode(4);
    stripes(4);
    const auto masks = four_colour_shape();
    pc::mouse_set_graphics_cursor(0, 0, masks.data());
    pc::mouse_show();
    machine.mouse_move(8, 10); // screen colours there: 0 1 2 3 0 1 2 3
    const pc::Frame f = frame();
    ASSERT_EQ(f.width, 320);
    ASSERT_EQ(f.height, 200);
    // The first four keep the screen (mask 11) and xor it with the cursor's
    // pairs 0-3; the last four clear it (mask 00) and show the pairs alone.
    const int expected[8] = {0x0 ^ 0x0, 0x1 ^ 0x1, 0x2 ^ 0x2, 0x3 ^ 0x3, 0, 1, 2, 3};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(at(f, 8 + i, 10), expected[i]) << i;
    EXPECT_EQ(at(f, 16, 10), 0) << "the shape is 8 pixels wide";
    EXPECT_EQ(at(f, 9, 11), 1) << "row 1 leaves the screen alone";
    // The RGB follows the colour numbers, and screen memory never sees the pointer.
    EXPECT_EQ(f.rgb[static_cast<std::size_t>(10 * 320 + 9)], machine.display().rgb_of(0));
    EXPECT_EQ(machine.display().get_pixel(9, 10), 1);
}

TEST_F(FrameTest, HotSpotIsOnTheDriversScale) {
    pc::bios_set_video_mode(4);
    auto masks = four_colour_shape();
    masks[0] = 0x3FFF;                                 // only pixel 0 of row 0 is cleared...
    masks[16] = 0xC000;                                // ...and set to colour 3
    pc::mouse_set_graphics_cursor(8, 2, masks.data()); // 8 units = 4 pixels across
    pc::mouse_show();
    machine.mouse_move(100, 50);
    const pc::Frame f = frame();
    EXPECT_EQ(at(f, 96, 48), 3);
    EXPECT_EQ(at(f, 100, 50), 0);
}

TEST_F(FrameTest, TwoAndSixteenColourModesTakeOneBitAPixel) {
    std::array<std::uint16_t, 32> masks{};
    masks.fill(0xFFFF);
    for (int i = 16; i < 32; ++i)
        masks[static_cast<std::size_t>(i)] = 0;
    masks[0] = 0x00FF;  // pixels 0-7 cleared, 8-15 kept
    masks[16] = 0xF0F0; // set: 0-3 and 8-11
    struct Case {
        int bios_mode, colours, width;
    };
    for (const Case& c : {Case{6, 2, 640}, Case{0x12, 16, 640}}) {
        pc::bios_set_video_mode(c.bios_mode);
        stripes(c.colours);
        pc::mouse_reset();
        pc::mouse_set_graphics_cursor(0, 0, masks.data());
        pc::mouse_show();
        machine.mouse_move(16, 5);
        const pc::Frame f = frame();
        ASSERT_EQ(f.width, c.width);
        const int all = c.colours - 1;
        for (int i = 0; i < 16; ++i) {
            const int screen = (16 + i) % c.colours;
            const int kept = i >= 8 ? screen : 0;
            const int flipped = (i % 8) < 4 ? all : 0;
            EXPECT_EQ(at(f, 16 + i, 5), kept ^ flipped) << "mode " << c.bios_mode << " pixel " << i;
        }
    }
}

TEST_F(FrameTest, HiddenPointerLeavesTheFrameAsTheScreenShows) {
    pc::bios_set_video_mode(4);
    stripes(4);
    machine.mouse_move(0, 0);
    std::vector<std::uint8_t> screen;
    machine.display().colour_numbers(screen);
    EXPECT_EQ(frame().colours, screen);
    pc::mouse_show();
    EXPECT_NE(frame().colours, screen) << "the default arrow";
    pc::mouse_hide();
    EXPECT_EQ(frame().colours, screen);
}

TEST_F(FrameTest, PointerClipsAtTheScreenEdge) {
    pc::bios_set_video_mode(4);
    pc::mouse_show();
    machine.mouse_move(319, 199);
    const pc::Frame f = frame();
    EXPECT_EQ(at(f, 319, 199), 3) << "the arrow's tip";
}

TEST_F(FrameTest, TextModeFrameIs640By200WithTheCellInverted) {
    pc::bios_set_video_mode(3);
    std::vector<std::uint8_t> screen;
    machine.display().colour_numbers(screen);
    pc::mouse_show();
    machine.mouse_move(20, 9); // cell (2, 1)
    const pc::Frame f = frame();
    ASSERT_EQ(f.width, 640);
    ASSERT_EQ(f.height, 200);
    EXPECT_EQ(at(f, 16, 8), screen[8 * 640 + 16] ^ 7);
    EXPECT_EQ(at(f, 23, 15), screen[15 * 640 + 23] ^ 7);
    EXPECT_EQ(at(f, 24, 8), screen[8 * 640 + 24]);
}

} // namespace

namespace {

// A window host has the frame's RGB written straight into its texture, rows
// a pitch apart: the same pixels, pointer included, and nothing past a row.
TEST_F(FrameTest, RgbIntoTheHostsMemoryIsTheFrameRowByRow) {
    struct Case {
        int bios_mode, pointer_x, pointer_y;
    };
    const Case cases[] = {{3, 20, 9}, {4, 8, 10}, {0x12, 633, 470}, {0x0E, 0, 0}};
    for (const Case& c : cases) {
        pc::bios_set_video_mode(c.bios_mode);
        if (c.bios_mode != 3)
            stripes(c.bios_mode == 4 ? 4 : 16);
        pc::mouse_show();
        machine.mouse_move(c.pointer_x, c.pointer_y);
        const pc::Frame kept = frame();
        int width = 0, height = 0;
        pc::frame_size(machine, width, height);
        ASSERT_EQ(width, kept.width) << c.bios_mode;
        ASSERT_EQ(height, kept.height) << c.bios_mode;
        const std::size_t pitch = static_cast<std::size_t>(width) + 3;
        constexpr std::uint32_t untouched = 0xDEADBEEF;
        std::vector<std::uint32_t> memory(pitch * static_cast<std::size_t>(height), untouched);
        pc::Frame in_place;
        pc::compose_frame(machine, in_place, memory.data(), pitch);
        EXPECT_TRUE(in_place.rgb.empty()) << c.bios_mode;
        EXPECT_EQ(in_place.colours, kept.colours) << c.bios_mode;
        std::size_t differing = 0, written_past = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                differing += memory[y * pitch + x] != kept.rgb[y * width + x];
            for (std::size_t x = width; x < pitch; ++x)
                written_past += memory[y * pitch + x] != untouched;
        }
        EXPECT_EQ(differing, 0u) << c.bios_mode;
        EXPECT_EQ(written_past, 0u) << c.bios_mode;
        pc::mouse_hide();
    }
}

} // namespace
