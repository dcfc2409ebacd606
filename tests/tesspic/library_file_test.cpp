// The count in a .POG lead-in: written by pog_lead_in, reported by `info`,
// with a warning when it disagrees with the graphics the file holds.
#include <gtest/gtest.h>

#include <algorithm>

#include "tools/tesspic/file_kinds.h"
#include "tools/tesspic/library_file.h"

namespace {

// Builds a .POG file whose stored count and real content are set apart from each other, so that
// the two can be made to disagree. Each graphic is 572 bytes of filler after the lead-in: pog(5,
// 3) stores 5 but holds 3, in 10 + 1716 = 1726 bytes.
std::vector<std::uint8_t> pog(int stored, int graphics) {
    std::vector<std::uint8_t> bytes = tesspic::pog_lead_in(std::size_t(stored));
    bytes.resize(bytes.size() + std::size_t(graphics) * 572, 0x3C);
    return bytes;
}

// Matches at the start of a line only, since rfind with position 0 cannot look further on. The
// rest of the line is free, so a test need not fix the whole wording of a warning.
bool has_line(const tesspic::FileReport& report, const std::string& prefix) {
    return std::any_of(report.lines.begin(), report.lines.end(),
                       [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

TEST(PogLeadIn, CountIsLittleEndianAtOffsetEight) {
    std::vector<std::uint8_t> lead = tesspic::pog_lead_in(300);
    ASSERT_EQ(lead.size(), 10u);
    EXPECT_EQ(lead, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0x2C, 0x01}));
    // 70000 cut to 16 bits would be 0x1170, with 0x11 in the high byte, so 0xFF here tells
    // saturation from wrapping.
    EXPECT_EQ(tesspic::pog_lead_in(70000)[9], 0xFF); // saturates
    std::uint16_t count = 0;
    EXPECT_TRUE(tesspic::pog_stored_count(lead, count));
    EXPECT_EQ(count, 300);
    // Nine bytes are one short of the lead-in, so the count's high byte is missing and the read
    // must fail.
    EXPECT_FALSE(tesspic::pog_stored_count(std::vector<std::uint8_t>(9), count));
}

TEST(PogLeadIn, InfoReportsTheCountAndWarnsOnDisagreement) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* count_line; // nullptr: no count line
        bool warning;
        bool well_formed;
    } cases[] = {
        {"a.pog", pog(3, 3), "lead-in count: 3", false, true},
        {"a.pog", pog(0, 3), "lead-in count: 0", true, true}, // an older file
        {"a.pog", pog(5, 3), "lead-in count: 5", true, true},
        {"A.POG", pog(1, 1), "lead-in count: 1", false, true},
        {"a.pog", pog(2, 0), "lead-in count: 2", true, false}, // lead-in only
        {"a.pog", std::vector<std::uint8_t>(9), nullptr, false, false},
        {"a.dat", std::vector<std::uint8_t>(572 * 2, 0x01), nullptr, false, true},
    };
    // A wrong count brings a warning but leaves the file well formed; a lead-in with no graphics
    // behind it does not.
    for (const Case& c : cases) {
        tesspic::FileReport report = tesspic::describe_file(c.name, c.bytes);
        SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(c.bytes.size()) + " bytes");
        EXPECT_EQ(report.kind, tesspic::FileKind::data_file);
        // The null case needs its own branch because has_line takes a std::string, which must not
        // be built from a null pointer.
        if (c.count_line)
            EXPECT_TRUE(has_line(report, c.count_line));
        else
            EXPECT_FALSE(has_line(report, "lead-in count:"));
        EXPECT_EQ(has_line(report, "warning:"), c.warning);
        EXPECT_EQ(report.well_formed, c.well_formed);
    }
}

} // namespace
