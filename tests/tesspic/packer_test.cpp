// The toolkit's packer against the readers' unpacker: whatever the picture,
// the packed stream must unpack to exactly its 16000 shown bytes.
#include <gtest/gtest.h>

#include <random>

#include "convert/screen_writer.h"
#include "picture/screen_formats.h"

namespace {

using tesspic::ScreenImage;

// The picture starts zeroed and the length check does not stop the test, so a stream that unpacks
// short still comes back and then shows up as differing bytes in the comparison.
ScreenImage unpacked(const std::vector<std::uint8_t>& stream) {
    ScreenImage out{};
    EXPECT_EQ(picture::unpack_screen(stream, out), picture::visible_bytes);
    return out;
}

// Compares the 200 lines of 80 bytes only and ignores what lies between the line blocks. The
// ASSERT leaves this helper at the first difference, but the calling test goes on, so later cases
// still run.
void expect_same_shown_bytes(const ScreenImage& a, const ScreenImage& b) {
    for (int line = 0; line < 200; ++line)
        for (int x = 0; x < 80; ++x)
            ASSERT_EQ(a[picture::line_offset(line) + x], b[picture::line_offset(line) + x])
                << "line " << line << " byte " << x;
}

// Calls f line by line from the left, so a random f fills the same picture on each run. Bytes
// outside the shown lines stay zero.
ScreenImage filled(const std::function<std::uint8_t(int line, int x)>& f) {
    ScreenImage image{};
    for (int line = 0; line < 200; ++line)
        for (int x = 0; x < 80; ++x)
            image[picture::line_offset(line) + x] = f(line, x);
    return image;
}

TEST(Packer, RoundTripsAdversarialPictures) {
    std::mt19937 random(1234);
    struct Case {
        const char* name;
        ScreenImage image;
    } cases[] = {
        {"noise", filled([&](int, int) { return std::uint8_t(random()); })},
        {"one colour", filled([](int, int) { return std::uint8_t(0x55); })},
        {"every byte value", filled([](int line, int x) { return std::uint8_t(line * 80 + x); })},
        {"runs across line ends",
         filled([](int line, int x) { return std::uint8_t(x >= 78 || x < 3 ? line : 0xAA); })},
        {"runs of 3, 4, 259 and 260", filled([](int line, int x) {
             // i counts shown bytes from the top left: 0-2 is the run of 3, 3-6 the run of 4,
             // 7-265 the run of 259 and 266-525 the run of 260. From 526 on i % 7 differs from
             // byte to byte, so no further run forms.
             int i = line * 80 + x;
             return std::uint8_t(i < 3 ? 1 : i < 7 ? 2 : i < 266 ? 3 : i < 526 ? 4 : i % 7);
         })},
        {"long runs of rare bytes",
         filled([](int line, int) { return std::uint8_t(line < 100 ? 0xFD : 0x00); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> stream = tesspic::pack_screen(c.image);
        EXPECT_NE(stream[0], picture::image_header_mark)
            << "a packed stream must not look like a header";
        expect_same_shown_bytes(unpacked(stream), c.image);
    }
}

TEST(Packer, MarkerBytesInTheDataSurviveWhenNoValueIsFree) {
    // Every byte value occurs, so both markers also occur as data.
    ScreenImage image = filled([](int line, int x) { return std::uint8_t((line * 80 + x) % 256); });
    // 16000 bytes hold each of the 256 values at least 62 times, and no two neighbours are equal,
    // so there are no runs to shorten.
    std::vector<std::uint8_t> stream = tesspic::pack_screen(image);
    expect_same_shown_bytes(unpacked(stream), image);
}

TEST(Packer, PackedFilesAreSmallForFlatPictures) {
    ScreenImage image =
        filled([](int line, int) { return std::uint8_t(line < 100 ? 0x00 : 0xFF); });
    // The picture is two runs of 8000 bytes. Fifteen bytes can cover 16000 only if a run code can
    // count well past 255.
    EXPECT_LT(tesspic::pack_screen(image).size(), 16u);
}

TEST(Writer, FileSizesAndHeadersPerKind) {
    // The top left byte is 0 ^ 0 = 0, so a file without a header does not start with the header
    // mark by chance.
    ScreenImage image = filled([](int line, int x) { return std::uint8_t(line ^ x); });
    struct Case {
        tesspic::OutputKind kind;
        std::size_t size; // 0: any
        bool header;
    } cases[] = {
        {tesspic::OutputKind::dab, 16377, false}, {tesspic::OutputKind::pic, 16384, false},
        {tesspic::OutputKind::scn, 16384, false}, {tesspic::OutputKind::dax, 16391, true},
        {tesspic::OutputKind::pak, 0, false},     {tesspic::OutputKind::rlb, 0, true},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> file =
            tesspic::encode_file(c.kind, image, {0, 0x55FFFF, 0xFF55FF, 0xFFFFFF});
        // The packed kinds' sizes depend on the picture, so only the raw kinds are held to a
        // number.
        if (c.size) {
            EXPECT_EQ(file.size(), c.size);
        }
        EXPECT_EQ(file[0] == picture::image_header_mark, c.header);
    }
}

TEST(Writer, RawPictureStartingWithTheHeaderMarkGetsARealHeader) {
    ScreenImage image{};
    image[0] = picture::image_header_mark;
    std::vector<std::uint8_t> file = tesspic::encode_file(tesspic::OutputKind::pic, image, {});
    // A bare .PIC is 16384 bytes. Here its first byte would read as a header mark under the
    // first_byte rule, so 7 header bytes go in front: 16384 + 7 = 16391.
    ASSERT_EQ(file.size(), 16391u);
    picture::ScreenPicture pic;
    picture::decode_screen_picture(file, false, picture::HeaderRule::first_byte,
                                   picture::player_data_limit, pic);
    EXPECT_EQ(pic.image[0], picture::image_header_mark);
}

} // namespace
