// Every file shipped in samples/ is one the programs read, and well-formed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/tesspic/file_kinds.h"

TEST(Samples, AllWellFormed) {
    namespace fs = std::filesystem;
    fs::path folder = fs::path(TESS_SOURCE_DIR) / "samples";
    int files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        tesspic::FileReport report =
            tesspic::describe_file(entry.path().filename().string(), bytes);
        EXPECT_NE(report.kind, tesspic::FileKind::unknown) << entry.path();
        EXPECT_TRUE(report.well_formed) << entry.path();
        ++files;
    }
    EXPECT_GE(files, 10);
}
