// The programs started without --drive: drive C: is the user's data folder,
// made on the first start with a copy of the samples and shared by both
// programs; nothing lands in the folder they were started in.  Every case
// runs with HOME and the XDG variables of a folder of its own.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace fs = std::filesystem;

namespace {

// The environment of one case, put back when it goes.
class UserEnvironment {
  public:
    // Saves the three variables before changing them. XDG_DATA_HOME is left unset, so the programs
    // fall back to .local/share under the new HOME unless a test sets it.
    UserEnvironment() {
        for (const char* name : names) {
            const char* value = std::getenv(name);
            // The value is copied because the pointer from getenv may not survive a later setenv.
            // An unset variable is kept as nullopt, apart from one set to an empty string, so that
            // both can be restored exactly.
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
        fs::create_directories(home());
        fs::create_directories(dir_.file("start"));
        set("HOME", home());
        set("XDG_CONFIG_HOME", dir_.file("config"));
        set("XDG_DATA_HOME", std::nullopt);
    }
    // Relies on saved_ having been filled in the order of names. The body runs before the members
    // are destroyed, so the variables no longer point into dir_ when it goes.
    ~UserEnvironment() {
        for (std::size_t i = 0; i < std::size(names); ++i)
            set(names[i], saved_[i]);
    }
    // A copy would restore the variables a second time when it went, perhaps while the first
    // object still needed its own values.
    UserEnvironment(const UserEnvironment&) = delete;
    UserEnvironment& operator=(const UserEnvironment&) = delete;

    // Static because the environment belongs to the whole process. The tests also call it to
    // change a variable after construction, and the destructor undoes that too.
    static void set(const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    std::string home() const { return dir_.file("home"); }
    std::string file(const std::string& name) const { return dir_.file(name); }
    std::string start() const { return dir_.file("start"); }

    // Runs a program headless on `script`, started in start().
    e2e::RunResult run(const std::string& program, const std::string& script,
                       std::vector<std::string> extra = {}) const {
        // The script lies beside start() and not in it, so a test can demand that the start folder
        // stays empty.
        test_support::write_text(dir_.file("script.txt"), script);
        std::vector<std::string> args{"--headless", "--script", dir_.file("script.txt"), "--time",
                                      "12:00:00.00"};
        args.insert(args.end(), extra.begin(), extra.end());
        return e2e::run(e2e::binary(program), args, start(), 60);
    }

  private:
    // The index links this list to saved_: a variable the tests change must be named here to be
    // put back.
    static constexpr const char* names[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};
    e2e::TempDir dir_;
    std::vector<std::optional<std::string>> saved_;
};

// Sorted, since directory iteration has no fixed order and the tests compare whole lists. A folder
// that can't be opened gives an empty list instead of throwing, so the result does not tell a
// missing folder from an empty one.
std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The player: Save Unfinished Puzzle as NAME ("NewFile" follows the saved
// puzzles already there), then Exit.
std::string player_save_as(const std::string& name, int saved_before = 0) {
    // With saved_before 1 the list gets "key Down x1", which steps over one puzzle to NewFile.
    // With 0 that line is left out, as NewFile is already first.
    return "key Down\nkey Down\nkey Down\nkey Enter\n" +
           (saved_before > 0 ? "key Down x" + std::to_string(saved_before) + "\n" : std::string()) +
           "key Enter\ntype " + name + "\nkey Enter\nkey Esc\n";
}

// The maker: load the first picture of the load dialog, save it as NAME.
std::string maker_save_as(const std::string& name) {
    // Starts with the same wait and two Esc as maker_quits. Ctrl+L and Enter then load the first
    // picture, and Ctrl+S begins the save that ends with the typed name.
    return "wait 100\nkey Esc\nkey Esc\nkey Ctrl+l\nkey Enter\nkey Ctrl+s\nkey Right\nkey Down x5\n"
           "key Enter\ntype " +
           name + "\nkey Enter\nkey Esc\nkey Esc\nkey Enter\nkey Esc\n";
}

// Programs started while it lives may write no file beyond `bytes` (as when
// the disk fills up); `killed`: a write past it ends them, as a signal
// would, else it fails.  Put back when it goes.
class FileSizeLimit {
  public:
    FileSizeLimit(rlim_t bytes, bool killed) {
        getrlimit(RLIMIT_FSIZE, &saved_limit_);
        const rlimit limit{bytes, saved_limit_.rlim_max};
        ok_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
        saved_signal_ = signal(SIGXFSZ, killed ? SIG_DFL : SIG_IGN);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_limit_);
        signal(SIGXFSZ, saved_signal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool ok() const { return ok_; }

  private:
    rlimit saved_limit_{};
    sighandler_t saved_signal_ = SIG_DFL;
    bool ok_ = false;
};

// A session that saves nothing, so whatever is in the data folder afterwards was put there by the
// start itself.
const char* const maker_quits = "wait 100\nkey Esc\nkey Esc\nkey Ctrl+q\nkey Enter\n";

} // namespace

TEST(UserFolder, FirstStartFillsTheDataFolderWithTheSamplesAndBothProgramsShareIt) {
    UserEnvironment user;
    const std::string data = user.home() + "/.local/share/tessellon";
    const e2e::RunResult first = user.run("tessforge", maker_quits);
    EXPECT_TRUE(first.err.empty()) << first.err;
    const std::vector<std::string> samples = names_in(e2e::source("samples"));
    // names_in gives an empty list for a folder it can't open, so without this check two missing
    // folders would compare as equal.
    ASSERT_FALSE(samples.empty());
    ASSERT_EQ(names_in(data), samples) << "the maker's first start copies the samples";
    for (const std::string& name : samples)
        EXPECT_EQ(test_support::read_text(data + "/" + name),
                  test_support::read_text(e2e::source("samples/" + name)))
            << name;

    // A picture made in the maker is there for the player.
    const e2e::RunResult maker = user.run("tessforge", maker_save_as("MINE"));
    EXPECT_TRUE(maker.err.empty()) << maker.err;
    EXPECT_EQ(test_support::read_text(data + "/MINE.DAB").size(), 16377u)
        << "the maker saves there";

    // The 1 steps over the saved puzzle that came with the samples. The name is typed in lower
    // case and the file is expected as MINE.QMS.
    const e2e::RunResult player = user.run("tessellon", player_save_as("mine", 1));
    EXPECT_EQ(player.exit_code, 0) << player.err;
    EXPECT_TRUE(fs::is_regular_file(data + "/MINE.QMS")) << "the player saves into the same folder";
    EXPECT_TRUE(names_in(user.start()).empty()) << "nothing lands where the programs started";
    // The data folder itself is the one entry allowed, so a temporary folder left beside it by the
    // copying would make the count 2.
    EXPECT_TRUE(names_in(user.home() + "/.local/share").size() == 1) << "no half-made folders";
}

TEST(UserFolder, TheDataFolderFollowsXdgDataHome) {
    struct Case {
        const char* xdg_data_home; // nullptr: unset; "@" stands for the case's folder
        const char* expected;      // under the case's folder
    };
    // The "@/deep/er/data" case names parents that do not exist yet, so the whole path has to be
    // made. The empty string is set as a real, empty value, unlike nullptr, yet leads to the same
    // default folder.
    const Case cases[] = {
        {nullptr, "home/.local/share/tessellon"},
        {"@/data", "data/tessellon"},
        {"@/deep/er/data", "deep/er/data/tessellon"},
        {"relative/data", "home/.local/share/tessellon"}, // relative values are ignored
        {"", "home/.local/share/tessellon"},
    };
    for (const Case& c : cases) {
        // A new environment for each case, so a folder made by an earlier one can't satisfy the
        // check.
        UserEnvironment user;
        std::optional<std::string> value;
        if (c.xdg_data_home != nullptr) {
            value = c.xdg_data_home;
            // Dropping the two characters "@/" turns "@/data" into the path of data in the case's
            // folder. "relative/data" and the empty string do not start with "@" and are passed on
            // as they are.
            if (value->rfind('@', 0) == 0)
                value = user.file(value->substr(2));
        }
        UserEnvironment::set("XDG_DATA_HOME", value);
        const e2e::RunResult r = user.run("tessellon", "key Esc\n");
        EXPECT_EQ(r.exit_code, 0) << (value ? *value : "unset") << ": " << r.err;
        EXPECT_TRUE(fs::is_regular_file(user.file(c.expected) + "/MOSAIC.DAB"))
            << (value ? *value : "unset");
    }
}

TEST(UserFolder, AnExistingDataFolderIsLeftAsTheUserHasIt) {
    UserEnvironment user;
    const std::string data = user.home() + "/.local/share/tessellon";
    fs::create_directories(data);
    test_support::write_text(data + "/OWN.DAB", std::string(16384, '\x55'));
    const e2e::RunResult r = user.run("tessellon", player_save_as("mine"));
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // The exact list shows both halves: the save arrived, and no sample was added to a folder that
    // already existed.
    EXPECT_EQ(names_in(data), (std::vector<std::string>{"MINE.QMS", "OWN.DAB"}));
}

TEST(UserFolder, ADriveOptionMountsItsFolderAndMakesNoDataFolder) {
    UserEnvironment user;
    fs::create_directories(user.file("disk"));
    const e2e::RunResult r =
        user.run("tessellon", player_save_as("mine"), {"--drive", "C=" + user.file("disk")});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(fs::is_regular_file(user.file("disk/MINE.QMS")));
    // XDG_DATA_HOME is unset here, so a data folder would have to be made below .local, and its
    // absence rules one out.
    EXPECT_FALSE(fs::exists(user.home() + "/.local")) << "no data folder without need";
}

// A regular file stands where the data home should be, so no folder can be made below it. The
// player's script still tries to save, which puts the read-only drive to the test, while the maker
// just starts and quits.
TEST(UserFolder, ADataFolderThatCannotBeMadeIsReportedAndTheProgramsStartReadOnly) {
    UserEnvironment user;
    test_support::write_text(user.file("blocker"), "a file where the data home would be\n");
    UserEnvironment::set("XDG_DATA_HOME", user.file("blocker"));
    for (const char* program : {"tessellon", "tessforge"}) {
        const std::string script =
            std::string(program) == "tessellon" ? player_save_as("mine") : maker_quits;
        const e2e::RunResult r = user.run(program, script);
        EXPECT_NE(r.err.find("cannot make the data folder " + user.file("blocker") + "/tessellon"),
                  std::string::npos)
            << program << ": " << r.err;
        EXPECT_NE(r.err.find("read-only"), std::string::npos) << program << ": " << r.err;
        // Other exit codes are let through: the point is that the missing folder does not stop the
        // start.
        EXPECT_NE(r.exit_code, 2) << program << " must still start";
        // The programs must not fall back to the folder they were started in when the data folder
        // fails.
        EXPECT_TRUE(names_in(user.start()).empty()) << program;
    }
    // The read-only drive C: is the samples: the save changed nothing there.
    EXPECT_FALSE(fs::exists(e2e::source("samples/MINE.QMS")));
}

// The samples are larger than the limit lets a file grow: the first start
// says so in one line and runs on the samples, read-only; the data folder
// is made whole by the next start that has the room.
TEST(UserFolder, AFirstStartOutOfSpaceSaysWhyAndPublishesNoDataFolder) {
    UserEnvironment user;
    const std::string share = user.home() + "/.local/share";
    e2e::RunResult r;
    {
        const FileSizeLimit limit(8192, false);
        ASSERT_TRUE(limit.ok());
        r = user.run("tessellon", "key Esc\n");
    }
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("cannot make the data folder " + share + "/tessellon"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("read-only"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(names_in(share).empty()) << "neither a data folder nor a half-made copy";

    const e2e::RunResult next = user.run("tessellon", "key Esc\n");
    EXPECT_TRUE(next.err.empty()) << next.err;
    EXPECT_EQ(names_in(share + "/tessellon"), names_in(e2e::source("samples")));
}

// A start killed in the middle of the copy leaves its hidden copy behind;
// the next start removes it and makes the data folder.
TEST(UserFolder, WhatAStartKilledWhileCopyingLeftIsRemovedByTheNext) {
    UserEnvironment user;
    const std::string share = user.home() + "/.local/share";
    {
        const FileSizeLimit limit(8192, true);
        ASSERT_TRUE(limit.ok());
        EXPECT_EQ(user.run("tessellon", "key Esc\n").exit_code, -1) << "killed by the limit";
    }
    const std::vector<std::string> left = names_in(share);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].rfind(".tessellon-", 0), 0u) << left[0];

    const e2e::RunResult next = user.run("tessellon", "key Esc\n");
    EXPECT_TRUE(next.err.empty()) << next.err;
    EXPECT_EQ(names_in(share), (std::vector<std::string>{"tessellon"}));
    EXPECT_EQ(names_in(share + "/tessellon"), names_in(e2e::source("samples")));
}

// A copy of the program with no samples beside it says so and makes no
// data folder that would stay empty.
TEST(UserFolder, AProgramWithoutItsSamplesSaysSoAndMakesNoDataFolder) {
    UserEnvironment user;
    fs::create_directories(user.file("bin"));
    fs::copy_file(e2e::binary("tessellon"), user.file("bin/tessellon"));
    test_support::write_text(user.file("script.txt"), "key Esc\n");
    const e2e::RunResult r =
        e2e::run(user.file("bin/tessellon"), {"--headless", "--script", user.file("script.txt")},
                 user.start(), 60);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("no samples found"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("read-only"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(user.home() + "/.local/share/tessellon"));
}
