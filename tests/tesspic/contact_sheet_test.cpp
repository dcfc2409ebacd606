// The contact sheet shows a library's graphics as the maker's picker has
// them: a data file that ends part-way through a graphic shows the bytes
// that are there (the rest paper), as if the file went on with zero bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"
#include "tests/support/files.h"

namespace {

constexpr std::size_t graphic_bytes = 572;

std::string names(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        std::string record = "GRAPHIC" + std::to_string(i);
        record.resize(16, '\0');
        out += record;
    }
    return out;
}

// Graphics whose every row is inked differently, so any lost row shows.
std::string graphics(int count) {
    std::string out;
    for (int g = 0; g < count; ++g)
        for (std::size_t i = 0; i < graphic_bytes; ++i)
            out += char((i * 7 + std::size_t(g) * 31) % 251 | 0x11);
    return out;
}

std::string sheet(const e2e::TempDir& dir, const std::string& names_file) {
    auto r = e2e::run(e2e::binary("tesspic"), {"show", names_file, "-o", "sheet.ppm"}, dir.path());
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return test_support::read_text(dir.file("sheet.ppm"));
}

TEST(TesspicContactSheet, AGraphicCutOffShowsTheBytesThatExist) {
    e2e::TempDir dir;
    struct Library {
        const char* names;
        const char* data;
        std::string lead;
    } libraries[] = {{"CUT.NAM", "CUT.DAT", ""}, {"CUT.PNM", "CUT.POG", std::string(10, '\0')}};
    for (const Library& lib : libraries) {
        SCOPED_TRACE(lib.names);
        // Graphic 1 of 3 ends after 200 of its bytes; graphic 2 is missing.
        const std::string whole = graphics(3);
        const std::string cut = whole.substr(0, graphic_bytes + 200);
        test_support::write_text(dir.file(lib.names), names(3));
        test_support::write_text(dir.file(lib.data), lib.lead + cut);
        const std::string shown = sheet(dir, lib.names);
        test_support::write_text(dir.file(lib.data),
                                 lib.lead + cut + std::string(2 * graphic_bytes - 200, '\0'));
        EXPECT_EQ(shown, sheet(dir, lib.names)) << "the cut-off bytes show as paper";
        test_support::write_text(dir.file(lib.data), lib.lead + whole.substr(0, graphic_bytes) +
                                                         std::string(2 * graphic_bytes, '\0'));
        EXPECT_NE(shown, sheet(dir, lib.names)) << "the bytes that are there show";
    }
}

} // namespace
