// The user's folders: drive C:'s default (the data folder, made once with
// a copy of the samples) and the screenshots' folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/common/user_folders.h"
#include "tests/support/ended_process.h"
#include "tests/support/files.h"
#include "tests/support/ordinary_user.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Runs `checks` in a child process (for limits that must not touch the test
// itself); their result bits come back as the exit code, -1 when it died.
int in_child(const std::function<int()>& checks) {
    // The child starts with a copy of this process's memory, so `checks` can read what it captured
    // by reference. Whatever it writes there, and whatever limits it sets, stay in the child. A
    // failed EXPECT there would be lost in the same way, so checks report through their return
    // value.
    const pid_t child = fork();
    // _exit ends the child here without running destructors or exit handlers, so it never returns
    // into the test body or deletes the fixture's folder. Only the low 8 bits of the value reach
    // the parent, so result bits must stay below 256.
    if (child == 0)
        _exit(checks());
    int status = 0;
    // A failed fork is tested first, since waitpid(-1) would wait for any child at all. A child
    // ended by a signal has no exit code and gives -1, which a check for 0 also counts as a
    // failure.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Lists direct entries only, subfolders included. A directory iterator has no set order, so the
// names are sorted to compare with a fixed list.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Gives each test its own root, with the home, data and config paths set through the environment.
// The home and samples folders are made here, while data and config are only named, so a test can
// see whether the code under test makes the data folder.
class UserFolders : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(root_ / "home");
        // The environment belongs to the whole process and is not put back afterwards. Setting all
        // three variables with overwrite on before each test undoes what an earlier one changed,
        // such as an unset XDG_DATA_HOME.
        setenv("HOME", (root_ / "home").c_str(), 1);
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        fs::create_directories(root_ / "samples");
        test_support::write_text(root_ / "samples" / "A.DAB", "picture");
        test_support::write_text(root_ / "samples" / "B.QMS", "puzzle");
        // Installed samples are read-only to the user.
        fs::permissions(root_ / "samples" / "A.DAB", fs::perms::owner_read | fs::perms::group_read);
    }
    std::string samples() const { return (root_ / "samples").string(); }
    std::string data() const { return (root_ / "data" / "tessellon").string(); }
    // Writes the file in which xdg-user-dir looks up the pictures folder, under XDG_CONFIG_HOME.
    // `folder` goes between quotes as it is, so it must be an absolute path without quotes in it.
    void pictures_at(const std::string& folder) const {
        fs::create_directories(root_ / "config");
        test_support::write_text(root_ / "config" / "user-dirs.dirs",
                                 "XDG_PICTURES_DIR=\"" + folder + "\"\n");
    }

    // Must stay declared before root_: members are initialised in order of declaration, and root_
    // takes its path from this one.
    test_support::TempFolder folder_{"tess-folders"};
    fs::path root_ = folder_.path();
};

TEST_F(UserFolders, TheDataFolderIsMadeOnceWithWritableCopiesOfTheSamples) {
    ASSERT_EQ(host::data_folder(), data());
    std::string warning;
    const pc::DriveMount drive = host::default_drive(data(), samples(), warning);
    EXPECT_EQ(warning, "");
    EXPECT_EQ(drive.letter, 'C');
    EXPECT_EQ(drive.host_dir, data());
    EXPECT_FALSE(drive.read_only);
    EXPECT_EQ(test_support::read_text(data() + "/A.DAB"), "picture");
    EXPECT_EQ(test_support::read_text(data() + "/B.QMS"), "puzzle");
    // The sample has mode 0440. A copy that kept that mode would give 0440 & 0200 = 0, which is
    // perms::none, and fail here.
    EXPECT_NE(fs::status(data() + "/A.DAB").permissions() & fs::perms::owner_write, fs::perms::none)
        << "the user's copy of a sample is the user's to change";
    // Only the data folder is left beside it: the copy was made aside.
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(root_ / "data")) {
        EXPECT_EQ(entry.path().filename(), "tessellon");
        ++entries;
    }
    EXPECT_EQ(entries, 1);

    // A second start keeps what the user did with it.
    fs::remove(data() + "/B.QMS");
    test_support::write_text(data() + "/MINE.DAB", "mine");
    // One sample is gone and one file is new, so copying again would show up as B.QMS coming back.
    host::default_drive(data(), samples(), warning);
    EXPECT_FALSE(fs::exists(data() + "/B.QMS"));
    EXPECT_EQ(test_support::read_text(data() + "/MINE.DAB"), "mine");
}

// A copy of the program away from its samples: an empty data folder would
// never be filled, so none is made until the samples are there.
TEST_F(UserFolders, WithoutSamplesNoDataFolderIsMadeAndTheStartSaysSo) {
    std::string warning;
    const pc::DriveMount drive = host::default_drive(data(), "", warning);
    EXPECT_TRUE(drive.read_only);
    EXPECT_NE(warning.find("no samples found"), std::string::npos) << warning;
    EXPECT_NE(warning.find(data()), std::string::npos) << warning;
    EXPECT_FALSE(fs::exists(data()));

    warning.clear();
    // The same path succeeds now only if the failed start left nothing there that would pass for a
    // finished data folder.
    EXPECT_FALSE(host::default_drive(data(), samples(), warning).read_only) << warning;
    EXPECT_EQ(names_in(data()), (std::vector<std::string>{"A.DAB", "B.QMS"}));
}

// A disk that fills up during the copy (here a file size limit, which fails
// the same writes): no data folder is published, nothing is left beside it,
// and the one-line warning says why.
TEST_F(UserFolders, ACopyThatRunsOutOfSpaceLeavesNoDataFolderAndSaysWhy) {
    // 20000 bytes is over the 8192-byte limit set below, while the other samples are a few bytes
    // each and fit. The failure therefore strikes inside a copy that is otherwise possible.
    test_support::write_text(root_ / "samples" / "BIG.PIC", std::string(20000, '\x55'));
    test_support::write_text(root_ / "samples" / "SUB" / "C.DAB", "in a folder");
    const int failed = in_child([&] {
        // Soft and hard limit are both lowered, and an ordinary process cannot raise a hard limit
        // again, hence the child process.
        const rlimit limit{8192, 8192};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 64;
        // Writing past the limit raises SIGXFSZ, which by default kills the process. With the
        // signal ignored, the write fails with EFBIG instead, the reason looked for in the warning
        // below.
        signal(SIGXFSZ, SIG_IGN);
        std::string warning;
        const pc::DriveMount drive = host::default_drive(data(), samples(), warning);
        // Bit 1 means the drive did not fall back to the read-only samples, bit 2 that the warning
        // is wrong, so 3 means both. The 64 above stands apart for a limit that could not be set.
        int bits = 0;
        if (drive.host_dir != samples() || !drive.read_only)
            bits |= 1;
        if (warning.find("cannot make the data folder " + data()) == std::string::npos ||
            warning.find(std::strerror(EFBIG)) == std::string::npos ||
            warning.find("read-only") == std::string::npos ||
            warning.find('\n') != std::string::npos)
            bits |= 2;
        return bits;
    });
    EXPECT_EQ(failed, 0) << "failed checks (bits)";
    // is_empty throws on a missing path, so the parent folder itself has to be there after the
    // failed copy.
    EXPECT_TRUE(fs::is_empty(root_ / "data")) << "neither a data folder nor a half-made copy";

    std::string warning;
    // The limit ended with the child, so the same call in this process copies everything, the
    // large file and the subfolder included.
    EXPECT_FALSE(host::default_drive(data(), samples(), warning).read_only) << warning;
    EXPECT_EQ(test_support::read_text(data() + "/BIG.PIC").size(), 20000u);
    EXPECT_EQ(test_support::read_text(data() + "/SUB/C.DAB"), "in a folder");
}

// Copies are made in ".tessellon-<pid>-XXXXXX", locked while they are made.
// What a start that died left is removed by the next; what a living start
// is making, or what is not a copy of ours, stays.
TEST_F(UserFolders, CopiesLeftByStartsThatDiedAreRemovedAndNoOtherFolder) {
    const fs::path share = root_ / "data";
    const std::string dead = std::to_string(test_support::pid_of_an_ended_process());
    // This test's own process is surely running. Its row's folder is not locked, while the locked
    // row carries a dead pid, so each of the two signs has to protect a folder by itself.
    const std::string alive = std::to_string(getpid());
    fs::create_directories(root_ / "elsewhere");
    test_support::write_text(root_ / "elsewhere" / "KEEP.DAB", "not ours");
    const struct {
        const char* what;
        std::string name;
        bool kept;
    } cases[] = {
        {"left by a start that died", ".tessellon-" + dead + "-a1B2c3", false},
        {"left before copies carried a pid", ".tessellon-Xy12Zq", false},
        {"being made by a living start", ".tessellon-" + alive + "-d4E5f6", true},
        {"locked by a start we cannot see", ".tessellon-" + dead + "-LoCkEd", true},
        {"a link, never followed", ".tessellon-" + dead + "-LiNkEd", true},
        {"not a copy's name", ".tessellon-notes", true},
        {"not a pid", ".tessellon-old-abcdef", true},
        {"another program's", ".other-" + dead + "-a1b2c3", true},
    };
    // The link's target holds a file, so following the link during removal would destroy KEEP.DAB.
    // An earlier row has already made `share` by the time the link is created in it.
    for (const auto& c : cases) {
        if (c.name.find("LiNkEd") != std::string::npos) {
            fs::create_directory_symlink(root_ / "elsewhere", share / c.name);
            continue;
        }
        test_support::write_text(share / c.name / "MOSAIC.DAB", "half");
    }
    // Picks the "LoCkEd" row by its index, so a row added above it must move this number too. A
    // flock belongs to the open description, so another open of the same folder meets the lock
    // even within this process. It has to be held until default_drive returns.
    const int lock = open((share / cases[3].name).c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);

    std::string warning;
    EXPECT_FALSE(host::default_drive(data(), samples(), warning).read_only) << warning;
    close(lock);
    // symlink_status looks at the link itself, where plain exists would follow it and answer for
    // the target.
    for (const auto& c : cases)
        EXPECT_EQ(fs::exists(fs::symlink_status(share / c.name)), c.kept) << c.what;
    EXPECT_EQ(test_support::read_text(root_ / "elsewhere" / "KEEP.DAB"), "not ours");
    EXPECT_EQ(names_in(data()), (std::vector<std::string>{"A.DAB", "B.QMS"}));
}

TEST_F(UserFolders, AFolderThatCannotBeMadeLeavesARead_onlyDriveAndSaysWhy) {
    struct Case {
        const char* what;
        std::string data;
        std::string samples;
        std::string expected_drive;
    };
    test_support::write_text(root_ / "file", "not a folder");
    std::error_code ignored;
    // Expected drive when there are neither samples nor a data folder: the current folder. The
    // error_code overload returns an empty path on failure instead of throwing.
    const std::string here = fs::current_path(ignored).string();
    const Case cases[] = {
        {"a file on the way", (root_ / "file" / "tessellon").string(), samples(), samples()},
        {"a file in its place", (root_ / "file").string(), samples(), samples()},
        {"no home known", "", samples(), samples()},
        {"no samples either", "", "", here},
    };
    for (const Case& c : cases) {
        std::string warning;
        const pc::DriveMount drive = host::default_drive(c.data, c.samples, warning);
        EXPECT_EQ(drive.host_dir, c.expected_drive) << c.what;
        EXPECT_TRUE(drive.read_only) << c.what;
        EXPECT_NE(warning.find("read-only"), std::string::npos) << c.what << ": " << warning;
        // Searching for an empty string succeeds at position 0 in any text, so the row without a
        // data path looks for fixed words instead.
        EXPECT_NE(warning.find(c.data.empty() ? "no home folder" : c.data), std::string::npos)
            << c.what << ": " << warning;
    }
    EXPECT_EQ(test_support::read_text(root_ / "file"), "not a folder");
}

// Checked as an ordinary user (root may write anywhere): a data folder
// that is there but not the user's to write, and one that may not be made.
TEST_F(UserFolders, FoldersTheUserMayNotWriteGiveARead_onlyDrive) {
    // Others need read and execute on the root to reach the folders below it when the checks run
    // as a different user.
    fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    fs::create_directories(root_ / "data" / "tessellon");
    fs::create_directories(root_ / "locked");
    // Mode 0705: others may list and enter the folder but not create anything in it.
    fs::permissions(root_ / "data" / "tessellon",
                    fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(root_ / "locked",
                    fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    const auto run = test_support::run_as_ordinary_user([&] {
        int failed = 0;
        std::string warning;
        pc::DriveMount drive = host::default_drive(data(), samples(), warning);
        // A data folder that exists stays the drive even when it cannot be written, only
        // read-only. The one that cannot be made, checked next, gives way to the samples.
        if (drive.host_dir != data() || !drive.read_only ||
            warning.find("cannot write to the data folder") == std::string::npos)
            failed |= 1;
        const std::string unmakeable = (root_ / "locked" / "tessellon").string();
        warning.clear();
        drive = host::default_drive(unmakeable, samples(), warning);
        if (drive.host_dir != samples() || !drive.read_only ||
            warning.find("cannot make the data folder " + unmakeable) == std::string::npos)
            failed |= 2;
        return failed;
    });
    // Where the checks could not run as an ordinary user, the test is skipped with the reason, as
    // `failed` would then say nothing.
    if (!run.ran)
        GTEST_SKIP() << run.why;
    EXPECT_EQ(run.failed, 0) << "failed checks (bits)";
    EXPECT_TRUE(fs::is_empty(root_ / "locked"));
}

TEST_F(UserFolders, TheDataFolderFollowsTheBaseDirectoryRules) {
    const std::string home = (root_ / "home").string();
    // Unset, empty and relative values all lead to the default below HOME. Only an absolute path
    // is used, and its trailing slash must not be doubled: "/somewhere/share/" gives
    // "/somewhere/share/tessellon".
    const struct {
        const char* xdg_data_home; // nullptr: unset
        std::string expected;
    } cases[] = {
        {nullptr, home + "/.local/share/tessellon"},
        {"", home + "/.local/share/tessellon"},
        {"relative/share", home + "/.local/share/tessellon"},
        {"/somewhere/share/", "/somewhere/share/tessellon"},
    };
    for (const auto& c : cases) {
        // SetUp has set the variable, so the unset row must remove it; passing nullptr to setenv
        // is not allowed.
        if (c.xdg_data_home)
            setenv("XDG_DATA_HOME", c.xdg_data_home, 1);
        else
            unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(host::data_folder(), c.expected) << (c.xdg_data_home ? c.xdg_data_home : "unset");
    }
}

TEST_F(UserFolders, ScreenshotsGoToThePicturesFolderElseTheDataFolder) {
    if (system("command -v xdg-user-dir >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xdg-user-dir missing (scripts/install-deps.sh installs it)";
    const std::string pictures = (root_ / "Pictures").string();
    // The folder must exist as well as be configured: the "gone" row below names a missing one and
    // gets the data folder.
    fs::create_directories(pictures);
    pictures_at(pictures);
    EXPECT_EQ(host::pictures_folder(), pictures);

    // xdg-user-dir answers with the bare home when nothing is configured, so the first two rows
    // look alike to its caller, and both must end in the data folder.
    const struct {
        const char* what;
        std::string configured; // "" : no user-dirs.dirs
    } elsewhere[] = {
        {"not configured", ""},
        {"configured to the bare home", (root_ / "home").string()},
        {"configured to a folder that is not there", (root_ / "gone").string()},
    };
    for (const auto& c : elsewhere) {
        // Clears the previous configuration, otherwise the "not configured" row would still find
        // the pictures folder set above.
        fs::remove_all(root_ / "config");
        if (!c.configured.empty())
            pictures_at(c.configured);
        EXPECT_EQ(host::pictures_folder(), data()) << c.what;
        // Nothing in SetUp makes the data folder, so asking for the pictures folder must have made
        // it. Later rows find it already there.
        EXPECT_TRUE(fs::is_directory(data())) << c.what;
    }
}

} // namespace
