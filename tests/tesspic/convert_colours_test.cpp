// Converting between raw and packed screen pictures keeps the colours the
// player shows where the formats allow it, and says so where they do not:
// a packed picture made raw gets the palette bytes of the colours it was
// shown with; a raw picture made packed loses its palette, with a word.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/e2e_support.h"
#include "tests/support/files.h"

namespace {

// The picture as the player shows it on `adapter`, as PPM bytes.
std::string shown(const e2e::TempDir& dir, const std::string& picture, const char* adapter) {
    auto r = e2e::run(e2e::binary("tesspic"),
                      {"show", picture, "-o", "shown.ppm", "--adapter", adapter}, dir.path());
    EXPECT_EQ(r.exit_code, 0) << picture << ": " << r.err;
    return test_support::read_text(dir.file("shown.ppm"));
}

e2e::RunResult convert(const e2e::TempDir& dir, const std::string& in, const std::string& out) {
    return e2e::run(e2e::binary("tesspic"), {"convert", in, "-o", out}, dir.path());
}

const char* const adapters[] = {"vga", "ega", "cga", "hercules"};

TEST(TesspicConvertColours, PackedPicturesMadeRawLookAsBefore) {
    e2e::TempDir dir;
    for (const char* sample : {"MOSAIC.PAK", "CASTLE.RLB"}) {
        const std::string in = e2e::source(std::string("samples/") + sample);
        for (const char* out : {"RAW.DAB", "RAW.PIC", "RAW.SCN", "RAW.DAX"}) {
            SCOPED_TRACE(std::string(sample) + " -> " + out);
            auto r = convert(dir, in, out);
            ASSERT_EQ(r.exit_code, 0) << r.err;
            EXPECT_EQ(r.err, "") << "nothing is lost";
            for (const char* adapter : adapters)
                EXPECT_EQ(shown(dir, out, adapter), shown(dir, in, adapter)) << adapter;
        }
    }
}

TEST(TesspicConvertColours, RawPicturesMadePackedSayTheirColoursChange) {
    e2e::TempDir dir;
    struct Case {
        const char* sample;
        const char* says;
    } cases[] = {
        {"MOSAIC.DAB", "its palette (0x00 0x14 0x15 0x17) cannot be kept"},
        {"HARBOUR.DAX", "its palette (0x01 0x10 0x06 0x16) cannot be kept"},
        {"GARDEN.SCN", "its palette (0x00 0x12 0x14 0x16) cannot be kept"},
    };
    for (const Case& c : cases)
        for (const char* out : {"PACKED.PAK", "PACKED.RLB"}) {
            SCOPED_TRACE(std::string(c.sample) + " -> " + out);
            auto r = convert(dir, e2e::source(std::string("samples/") + c.sample), out);
            ASSERT_EQ(r.exit_code, 0) << r.err;
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        }
    // A picture without palette bytes: the player gives it other colours than
    // a packed one gets.
    auto made = convert(dir, e2e::source("samples/MOSAIC.PAK"), "NONE.DAB");
    ASSERT_EQ(made.exit_code, 0) << made.err;
    std::string bytes = test_support::read_text(dir.file("NONE.DAB"));
    for (std::size_t offset : {8000, 8003, 8004, 8005})
        bytes[offset] = 0;
    test_support::write_text(dir.file("NONE.DAB"), bytes);
    auto none = convert(dir, "NONE.DAB", "NONE.PAK");
    ASSERT_EQ(none.exit_code, 0) << none.err;
    EXPECT_NE(none.err.find("not those of a raw picture without palette bytes"), std::string::npos)
        << none.err;
    // Between pictures of one family nothing is said.
    for (const auto& [in, out] : {std::pair{"samples/MOSAIC.DAB", "SAME.PIC"},
                                  std::pair{"samples/MOSAIC.PAK", "SAME.RLB"}}) {
        auto r = convert(dir, e2e::source(in), out);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.err, "") << in;
    }
}

} // namespace
