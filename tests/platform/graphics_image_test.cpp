// imagesize, getimage and putimage: sizes, byte format, round trips,
// the caller-made 0xFF block, exclusive-or and clipping.
#include <vector>

#include "tests/platform/graphics_fixture.h"

namespace pc {
namespace {

struct ModeFit {
    AdapterKind adapter;
    int driver, mode;
};

const ModeFit every_mode[] = {
    {AdapterKind::cga, bgi::CGA, bgi::CGAC1},
    {AdapterKind::cga, bgi::CGA, bgi::CGAHI},
    {AdapterKind::mcga, bgi::MCGA, bgi::MCGAHI},
    {AdapterKind::ega, bgi::EGA, bgi::EGALO},
    {AdapterKind::ega, bgi::EGA, bgi::EGAHI},
    {AdapterKind::ega64, bgi::EGA64, bgi::EGA64HI},
    {AdapterKind::egamono, bgi::EGAMONO, bgi::EGAMONOHI},
    {AdapterKind::hercules, bgi::HERCMONO, 0},
    {AdapterKind::att, bgi::ATT400, bgi::ATT400HI},
    {AdapterKind::vga, bgi::VGA, bgi::VGAHI},
    {AdapterKind::vga, bgi::CGA, bgi::CGAC3},
};

// Every pixel of the rectangle differs from its neighbours in each bit the
// mode has, within the colours of the mode.
int pattern(int x, int y, int max_colour) {
    return (x * 5 + y * 3 + 1) & max_colour;
}

void paint(int left, int top, int width, int height) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bgi::putpixel(left + x, top + y, pattern(x, y, bgi::getmaxcolor()));
}

std::vector<std::uint8_t> grab(int left, int top, int right, int bottom) {
    std::vector<std::uint8_t> image(bgi::imagesize(left, top, right, bottom));
    bgi::getimage(left, top, right, bottom, image.data(), image.size());
    EXPECT_EQ(bgi::graphresult(), bgi::grOk);
    return image;
}

TEST_F(GraphicsTest, ImagesizeCountsEightPixelGroupsTimesBitsPerPixel) {
    struct Case {
        int driver, mode, width, height;
        unsigned size;
        int filled_row_bytes; // what getimage writes per row
    };
    const Case cases[] = {
        // Four colours: 4 pixels a byte, 2 bytes a group; widths leaving 1-4
        // pixels in the last group fill one byte less than counted.
        {bgi::CGA, bgi::CGAC1, 1, 1, 8, 1},
        {bgi::CGA, bgi::CGAC1, 4, 1, 8, 1},
        {bgi::CGA, bgi::CGAC1, 5, 1, 8, 2},
        {bgi::CGA, bgi::CGAC1, 8, 1, 8, 2},
        {bgi::CGA, bgi::CGAC1, 9, 2, 14, 3},
        {bgi::CGA, bgi::CGAC1, 12, 2, 14, 3},
        {bgi::CGA, bgi::CGAC1, 13, 2, 14, 4},
        {bgi::CGA, bgi::CGAC1, 80, 50, 1006, 20},
        {bgi::CGA, bgi::CGAC1, 320, 200, 16006, 80},
        // Two colours: one byte a group.
        {bgi::CGA, bgi::CGAHI, 1, 3, 9, 1},
        {bgi::CGA, bgi::CGAHI, 9, 3, 12, 2},
        // Sixteen colours: four plane rows of one byte a group.
        {bgi::VGA, bgi::VGAHI, 1, 1, 10, 4},
        {bgi::VGA, bgi::VGAHI, 9, 2, 22, 8},
        {bgi::VGA, bgi::VGAHI, 640, 480, 153606, 320},
    };
    for (const auto& c : cases) {
        open(AdapterKind::vga, c.driver, c.mode);
        EXPECT_EQ(bgi::imagesize(0, 0, c.width - 1, c.height - 1), c.size) << c.width;
        EXPECT_EQ(bgi::imagesize(c.width - 1, c.height - 1, 0, 0), c.size) << "corners swapped";
        std::vector<std::uint8_t> image(c.size, 0xEE);
        bgi::getimage(0, 0, c.width - 1, c.height - 1, image.data());
        std::size_t written = 4 + static_cast<std::size_t>(c.height) * c.filled_row_bytes;
        EXPECT_NE(image[written - 1], 0xEE) << c.width; // written: the screen is colour 0
        for (std::size_t i = written; i < image.size(); ++i)
            EXPECT_EQ(image[i], 0xEE) << c.width << " byte " << i;
    }
}

TEST_F(GraphicsTest, ImageBytesAreHeaderThenPackedRowsWithSpareBitsZero) {
    open(AdapterKind::cga, bgi::CGA, bgi::CGAC1);
    const int row[5] = {1, 2, 3, 1, 2};
    for (int x = 0; x < 5; ++x) {
        bgi::putpixel(10 + x, 7, row[x]);
        bgi::putpixel(15 + x, 7, 3); // beyond the rectangle: must not leak in
    }
    std::vector<std::uint8_t> image = grab(10, 7, 14, 7);
    EXPECT_EQ(image, (std::vector<std::uint8_t>{4, 0, 0, 0, 0x6D, 0x80, 0, 0}));

    open(AdapterKind::vga, bgi::VGA, bgi::VGAHI);
    const int row16[3] = {1, 2, 15};
    for (int x = 0; x < 3; ++x)
        bgi::putpixel(300 + x, 400, row16[x]);
    bgi::putpixel(303, 400, 15);
    image = grab(300, 400, 302, 400);
    // Plane rows: colour bit 0 (1, 0, 1), bit 1 (0, 1, 1), bits 2 and 3 (0, 0, 1).
    EXPECT_EQ(image, (std::vector<std::uint8_t>{2, 0, 0, 0, 0xA0, 0x60, 0x20, 0x20, 0, 0}));

    // Wide and tall images keep 16-bit little-endian sides.
    open(AdapterKind::hercules, bgi::HERCMONO, 0);
    image = grab(0, 0, 299, 259);
    EXPECT_EQ(image[0], 299 & 0xFF);
    EXPECT_EQ(image[1], 299 >> 8);
    EXPECT_EQ(image[2], 259 & 0xFF);
    EXPECT_EQ(image[3], 259 >> 8);
}

TEST_F(GraphicsTest, GetAndPutImageRoundTripInEveryMode) {
    for (const auto& m : every_mode) {
        open(m.adapter, m.driver, m.mode);
        SCOPED_TRACE(::testing::Message() << "driver " << m.driver << " mode " << m.mode);
        const int w = 13, h = 6; // leaves 5 pixels in the last group
        paint(3, 2, w, h);
        std::vector<std::uint8_t> image = grab(3, 2, 3 + w - 1, 2 + h - 1);
        bgi::cleardevice();
        bgi::putimage(21, 30, image.data(), bgi::COPY_PUT);
        int lit_outside = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                bool inside = x >= 21 && x < 21 + w && y >= 30 && y < 30 + h;
                int expected = inside ? pattern(x - 21, y - 30, bgi::getmaxcolor()) : 0;
                if (inside)
                    ASSERT_EQ(bgi::getpixel(x, y), expected) << x << "," << y;
                else
                    lit_outside += bgi::getpixel(x, y) != 0;
            }
        EXPECT_EQ(lit_outside, 0);
        // Identical pixels give identical bytes, wherever they stood.
        std::vector<std::uint8_t> again = grab(21, 30, 21 + w - 1, 30 + h - 1);
        EXPECT_EQ(again, image);
    }
}

TEST_F(GraphicsTest, CallerMadeAllOnesImageIsASolidBlockOfTheHighestColour) {
    for (const auto& m : every_mode) {
        open(m.adapter, m.driver, m.mode);
        SCOPED_TRACE(::testing::Message() << "driver " << m.driver << " mode " << m.mode);
        const int w = 10, h = 5;
        std::vector<std::uint8_t> block(bgi::imagesize(0, 0, w - 1, h - 1), 0xFF);
        block[0] = w - 1;
        block[1] = 0;
        block[2] = h - 1;
        block[3] = 0;
        // A background with every colour under the block.
        paint(0, 0, 30, 20);
        std::vector<std::uint8_t> before = grab(0, 0, 29, 19);
        bgi::putimage(4, 3, block.data(), bgi::COPY_PUT);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x) {
                bool inside = x >= 4 && x < 4 + w && y >= 3 && y < 3 + h;
                ASSERT_EQ(bgi::getpixel(x, y),
                          inside ? bgi::getmaxcolor() : pattern(x, y, bgi::getmaxcolor()))
                    << x << "," << y;
            }
        // Exclusive-or twice leaves the screen as it was.
        paint(0, 0, 30, 20);
        bgi::putimage(4, 3, block.data(), bgi::XOR_PUT);
        EXPECT_EQ(bgi::getpixel(4, 3), pattern(4, 3, bgi::getmaxcolor()) ^ bgi::getmaxcolor());
        bgi::putimage(4, 3, block.data(), bgi::XOR_PUT);
        EXPECT_EQ(grab(0, 0, 29, 19), before);
    }
}

TEST_F(GraphicsTest, PutImageIsClippedAtEveryEdge) {
    open(AdapterKind::cga, bgi::CGA, bgi::CGAC1);
    std::vector<std::uint8_t> block(bgi::imagesize(0, 0, 4, 4), 0xFF);
    block[0] = 4;
    block[2] = 4;
    block[1] = block[3] = 0;
    auto lit = [] {
        int n = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                n += bgi::getpixel(x, y) != 0;
        return n;
    };
    bgi::putimage(317, 198, block.data(), bgi::COPY_PUT); // 3 x 2 visible
    EXPECT_EQ(lit(), 6);
    EXPECT_EQ(bgi::getpixel(319, 199), 3);
    EXPECT_EQ(bgi::getpixel(0, 199), 0); // nothing wrapped onto the next line
    bgi::cleardevice();
    bgi::putimage(-3, -4, block.data(), bgi::COPY_PUT); // 2 x 1 visible
    EXPECT_EQ(lit(), 2);
    EXPECT_EQ(bgi::getpixel(1, 0), 3);
    bgi::cleardevice();
    bgi::putimage(5000, -5000, block.data(), bgi::COPY_PUT);
    EXPECT_EQ(lit(), 0);
    // A clipping viewport cuts the image too.
    bgi::setviewport(100, 100, 101, 101, 1);
    bgi::putimage(0, 0, block.data(), bgi::COPY_PUT);
    EXPECT_EQ(lit(), 4);
    bgi::putimage(0, 0, block.data(), 9);
    EXPECT_EQ(bgi::graphresult(), bgi::grError);

    // With its size known, a buffer whose header claims more rows than it
    // holds is refused; one that holds them is drawn.
    bgi::cleardevice();
    std::vector<std::uint8_t> lying = block;
    lying[2] = 200;
    bgi::putimage(0, 0, lying.data(), bgi::COPY_PUT, lying.size());
    EXPECT_EQ(bgi::graphresult(), bgi::grError);
    EXPECT_EQ(lit(), 0);
    bgi::putimage(0, 0, block.data(), bgi::COPY_PUT, 4 + 5 * 2);
    EXPECT_EQ(bgi::graphresult(), bgi::grOk);
    EXPECT_EQ(lit(), 4);
}

TEST_F(GraphicsTest, GetImageRefusesABufferTooSmallOrASideTooLong) {
    open(AdapterKind::cga, bgi::CGA, bgi::CGAC1);
    paint(0, 0, 20, 20);
    unsigned need = bgi::imagesize(0, 0, 9, 9);
    std::vector<std::uint8_t> buffer(need, 0xEE);
    bgi::getimage(0, 0, 9, 9, buffer.data(), need - 1);
    EXPECT_EQ(bgi::graphresult(), bgi::grError);
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(need, 0xEE));
    bgi::getimage(0, 0, 9, 9, buffer.data(), need);
    EXPECT_EQ(bgi::graphresult(), bgi::grOk);
    EXPECT_EQ(buffer[0], 9);

    bgi::getimage(0, 0, 9, 9, nullptr, 1000);
    EXPECT_EQ(bgi::graphresult(), bgi::grError);
    EXPECT_EQ(bgi::imagesize(-40000, 0, 40000, 0), 0xFFFFu);
    EXPECT_EQ(bgi::graphresult(), bgi::grError);
    bgi::getimage(-40000, 0, 40000, 0, buffer.data());
    EXPECT_EQ(bgi::graphresult(), bgi::grError);
    EXPECT_EQ(buffer[0], 9); // untouched

    // Off-screen parts of a rectangle read as colour 0.
    std::vector<std::uint8_t> edge = grab(-4, 0, 3, 0);
    EXPECT_EQ(edge[4], 0x00);
    EXPECT_EQ(edge[5], (pattern(0, 0, 3) << 6 | pattern(1, 0, 3) << 4 | pattern(2, 0, 3) << 2 |
                        pattern(3, 0, 3)));
}

} // namespace
} // namespace pc
