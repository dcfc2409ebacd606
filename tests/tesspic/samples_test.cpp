// Every file shipped in samples/ is one the programs read, and well-formed;
// the generated ones are exactly what the sample generator writes now.
#include <gtest/gtest.h>

#include <filesystem>

#include "maker/functions/library_reader.h"
#include "tests/e2e/e2e_support.h"
#include "tests/support/files.h"
#include "tools/tesspic/file_kinds.h"
#include "tools/tesspic/library_file.h"

namespace {

namespace fs = std::filesystem;

using test_support::read_bytes;

TEST(Samples, AllWellFormed) {
    fs::path folder = fs::path(TESS_SOURCE_DIR) / "samples";
    int files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::vector<std::uint8_t> bytes = read_bytes(entry.path());
        tesspic::FileReport report =
            tesspic::describe_file(entry.path().filename().string(), bytes);
        EXPECT_NE(report.kind, tesspic::FileKind::unknown) << entry.path();
        EXPECT_TRUE(report.well_formed) << entry.path();
        for (const std::string& line : report.lines)
            EXPECT_EQ(line.rfind("warning:", 0), std::string::npos) << entry.path() << ": " << line;
        ++files;
    }
    EXPECT_GE(files, 10);
}

// The generator's output is the shipped samples, byte for byte, and every
// .POG it writes counts its graphics in the lead-in.
TEST(Samples, GeneratorWritesTheShippedFiles) {
    e2e::TempDir dir;
    auto r = e2e::run(e2e::binary("tess_samplegen"), {dir.path()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    int files = 0, libraries = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.path())) {
        std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        std::vector<std::uint8_t> made = read_bytes(entry.path());
        EXPECT_TRUE(made == read_bytes(fs::path(TESS_SOURCE_DIR) / "samples" / name))
            << "samples/ is out of date: run scripts/make-samples.sh";
        ++files;
        if (tesspic::extension_of(name) != ".pog")
            continue;
        std::uint16_t count = 0;
        ASSERT_TRUE(tesspic::pog_stored_count(made, count));
        ASSERT_GT(made.size(), maker::pog_lead_in);
        EXPECT_EQ(count, (made.size() - maker::pog_lead_in) / maker::graphic_bytes);
        EXPECT_GT(count, 0);
        ++libraries;
    }
    EXPECT_GE(files, 10);
    EXPECT_GE(libraries, 1);
}

} // namespace
