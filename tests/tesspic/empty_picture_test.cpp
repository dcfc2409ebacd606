// A picture of no pixels (an ILBM 0 wide or 0 high) or a screen picture
// with no data is refused by every command, from a file and from standard
// input alike, and nothing is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"
#include "tests/picture/ilbm_builder.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using picture_test::Bytes;

// The four colour map entries match the 2 given to the header as its plane count (2 planes address
// 4 colours), and the body holds 64 bytes whatever the size, so a zero width or height is what
// makes the picture empty, not an absent chunk.
Bytes empty_ilbm(unsigned width, unsigned height) {
    using namespace picture_test;
    return form({bmhd(width, height, 2, 0), chunk("CMAP", colour_map_entries(4)),
                 chunk("BODY", Bytes(64, 0x5A))});
}

struct EmptyPicture {
    const char* name;
    Bytes bytes;
};

// Covers zero width, zero height and both at once, then screen pictures from a file of no bytes at
// all to ones with a few bytes but no picture data. Both file tests below loop over this list, so
// an entry added here must be refused by info and by every command alike.
std::vector<EmptyPicture> empty_pictures() {
    return {
        {"narrow.lbm", empty_ilbm(0, 200)},
        {"flat.lbm", empty_ilbm(320, 0)},
        {"nothing.lbm", empty_ilbm(0, 0)},
        {"nothing.pic", {}},
        {"header.dax", {0xFD, 0x00, 0xB8, 0x00, 0x00, 0x00, 0x40}},
        {"markers.pak", {0x00, 0x01, 0x02}},
    };
}

TEST(TesspicEmptyPicture, InfoSaysWhyItIsNotWellFormed) {
    e2e::TempDir dir;
    for (const EmptyPicture& p : empty_pictures()) {
        SCOPED_TRACE(p.name);
        test_support::write_bytes(dir.file(p.name), p.bytes);
        auto r = e2e::run(e2e::binary("tesspic"), {"info", p.name}, dir.path());
        // The report goes to standard output even when the exit code is 1, so the checks read
        // r.out, not r.err.
        EXPECT_EQ(r.exit_code, 1) << r.out;
        EXPECT_NE(r.out.find("well-formed: no"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("problem: an empty picture"), std::string::npos) << r.out;
    }
}

TEST(TesspicEmptyPicture, EveryCommandRefusesItAndWritesNothing) {
    e2e::TempDir dir;
    const std::string tool = e2e::binary("tesspic");
    const std::vector<std::vector<std::string>> commands = {
        {"show", "-o", "out.png"},    {"show", "-o", "out.pgm"},    {"make", "-o", "out.dab"},
        {"make", "-o", "out.pak"},    {"make", "-o", "out.lbm"},    {"convert", "-o", "out.dab"},
        {"convert", "-o", "out.png"}, {"convert", "-o", "out.rlb"},
    };
    for (const EmptyPicture& p : empty_pictures()) {
        test_support::write_bytes(dir.file(p.name), p.bytes);
        for (const auto& c : commands) {
            SCOPED_TRACE(std::string(p.name) + ": " + c[0] + " " + c[2]);
            // The picture's name goes in after the command word: {"show", "-o", "out.png"} runs as
            // show narrow.lbm -o out.png.
            auto r = e2e::run(tool, {c[0], p.name, c[1], c[2]}, dir.path());
            EXPECT_EQ(r.exit_code, 1) << r.err;
            EXPECT_FALSE(r.err.empty());
            // All runs share one folder and some share an output name, so a file left by one run
            // would also fail later ones.
            EXPECT_FALSE(fs::exists(dir.file(c[2])));
        }
    }
}

TEST(TesspicEmptyPicture, StandardInputIsRefusedToo) {
    e2e::TempDir dir;
    const std::string tool = e2e::binary("tesspic");
    test_support::write_bytes(dir.file("narrow.lbm"), empty_ilbm(0, 200));
    const std::vector<std::pair<std::string, std::string>> runs = {
        {"make", "out.dab"}, {"make", "out.rlb"}, {"show", "out.png"}, {"show", "out.ppm"}};
    for (const auto& [command, out] : runs) {
        SCOPED_TRACE(command + " " + out);
        // The shell is needed for the < redirection; the quotes keep a tool path with spaces in
        // one piece.
        auto r = e2e::run("/bin/sh",
                          {"-c", "'" + tool + "' " + command + " - -o " + out + " < narrow.lbm"},
                          dir.path());
        EXPECT_EQ(r.exit_code, 1) << r.err;
        // Exit code 1 alone could also come from the shell failing, so the message has to match
        // too.
        EXPECT_NE(r.err.find("empty picture"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir.file(out)));
    }
}

} // namespace
