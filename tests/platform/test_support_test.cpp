// The tests' own temporary folder and file helpers: every other test relies
// on them to leave nothing behind and to read back exactly what was written.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/ordinary_user.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using test_support::TempFolder;

TEST(TempFolder, IsAFreshEmptyFolderUnderTheTemporaryFolder) {
    const TempFolder a("tess-support"), b("tess-support");
    EXPECT_NE(a.path(), b.path());
    for (const TempFolder* folder : {&a, &b}) {
        EXPECT_TRUE(fs::is_directory(folder->path()));
        EXPECT_TRUE(fs::is_empty(folder->path()));
        EXPECT_EQ(folder->path().parent_path(), fs::temp_directory_path());
        EXPECT_EQ(folder->path().filename().string().rfind("tess-support-", 0), 0u);
        EXPECT_EQ(folder->str(), folder->path().string());
        EXPECT_EQ(folder->file("A.PIC"), (folder->path() / "A.PIC").string());
    }
}

// Whatever a test did to the rights inside, the folder goes, and a link
// out of it leaves its target alone.  Checked as an ordinary user, since
// root may list and remove anything anyway.  Returns the failed checks.
int remove_a_locked_folder() {
    const TempFolder outside("tess-support-outside");
    if (!test_support::write_text(outside.path() / "KEEP.TXT", "keep"))
        return 1;
    std::optional<TempFolder> folder(std::in_place, "tess-support");
    const fs::path root = folder->path();
    if (!test_support::write_text(root / "ro" / "deep" / "A.DAB", "a") ||
        !test_support::write_text(root / "none" / "B.DAB", "b"))
        return 2;
    std::error_code error;
    fs::create_directory_symlink(outside.path(), root / "OUT", error);
    const fs::perms read_only = fs::perms::owner_read | fs::perms::owner_exec;
    fs::permissions(root / "ro" / "deep", read_only, error);
    fs::permissions(root / "ro", read_only, error);
    fs::permissions(root / "none", fs::perms::none, error);
    fs::permissions(root, read_only, error);
    if (error)
        return 4;
    folder.reset();
    int failed = 0;
    if (fs::exists(fs::symlink_status(root)))
        failed |= 8;
    if (test_support::read_text(outside.path() / "KEEP.TXT") != "keep")
        failed |= 16;
    return failed;
}

TEST(TempFolder, RemovedWithItsContentsWhateverTheirRights) {
    if (geteuid() != 0) {
        EXPECT_EQ(remove_a_locked_folder(), 0) << "failed checks (bits)";
        return;
    }
    const auto run = test_support::run_as_ordinary_user(remove_a_locked_folder);
    if (!run.ran)
        GTEST_SKIP() << run.why;
    EXPECT_EQ(run.failed, 0) << "failed checks (bits)";
}

TEST(TestFiles, ReadBackExactlyWhatWasWritten) {
    const TempFolder folder("tess-support");
    std::vector<std::uint8_t> every_byte;
    for (int b = 0; b < 256; ++b)
        every_byte.push_back(static_cast<std::uint8_t>(255 - b));
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"every byte", every_byte},
        {"line ends and a zero", {'a', '\r', '\n', 0, 'b', '\n', 0x1a}},
    };
    for (const auto& c : cases) {
        const fs::path bytes_file = folder.path() / "sub" / (std::string(c.name) + ".bin");
        ASSERT_TRUE(test_support::write_bytes(bytes_file, c.bytes)) << c.name;
        EXPECT_EQ(test_support::read_bytes(bytes_file), c.bytes) << c.name;
        const std::string text(c.bytes.begin(), c.bytes.end());
        const fs::path text_file = folder.path() / (std::string(c.name) + ".txt");
        ASSERT_TRUE(test_support::write_text(text_file, text)) << c.name;
        EXPECT_EQ(test_support::read_text(text_file), text) << c.name;
    }
    // A second write replaces the file rather than adding to it.
    ASSERT_TRUE(test_support::write_text(folder.path() / "twice.txt", "longer text"));
    ASSERT_TRUE(test_support::write_text(folder.path() / "twice.txt", "short"));
    EXPECT_EQ(test_support::read_text(folder.path() / "twice.txt"), "short");
}

TEST(TestFiles, MissingFilesReadEmptyAndFailedWritesSaySo) {
    const TempFolder folder("tess-support");
    EXPECT_TRUE(test_support::read_bytes(folder.path() / "MISSING").empty());
    EXPECT_EQ(test_support::read_text(folder.path() / "MISSING"), "");
    ASSERT_TRUE(test_support::write_text(folder.path() / "FILE", "x"));
    // A file where a parent folder should be: nothing can be written.
    EXPECT_FALSE(test_support::write_text(folder.path() / "FILE" / "A.TXT", "y"));
    EXPECT_FALSE(test_support::write_bytes(folder.path() / "FILE" / "A.BIN", {1, 2}));
    EXPECT_FALSE(test_support::write_text(folder.path(), "a folder is no file"));
}

} // namespace
