// Every way out of the mounted folder, tried through the real programs' own
// name entries and file dialogs: parent names at the root, drive-relative
// paths, device names, wildcards, separators, symbolic links that lead out
// (relative and absolute) and names longer than any buffer.  Nothing outside
// drive C may be read or written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"
#include "tests/reliability/fault_plan.h"

namespace {

namespace fs = std::filesystem;
using reliability::pattern_bytes;

// A run folder holding drive C, a folder beside it with a picture in it,
// and links in C that lead there.
class Jail {
  public:
    Jail() {
        fs::create_directories(drive());
        fs::create_directories(outside());
        secret_ = secret_picture();
        test_support::write_text(outside() + "/SECRET.DAB", secret_);
        fs::create_directory_symlink("../outside", drive() + "/OUT");
        fs::create_directory_symlink(outside(), drive() + "/ABS");
        fs::create_symlink("../outside/SECRET.DAB", drive() + "/LINK.DAB");
    }
    std::string drive() const { return dir_.file("c"); }
    void put_base() const {
        test_support::write_text(drive() + "/BASE.DAB", pattern_bytes(16377, 8));
    }
    std::string outside() const { return dir_.file("outside"); }

    e2e::RunResult run(const char* program, const std::string& script) {
        test_support::write_text(dir_.file("s.txt"), script);
        return e2e::run(e2e::binary(program),
                        {"--headless", "--script", dir_.file("s.txt"), "--trace",
                         dir_.file("t.txt"), "--time", "12:00:00.00", "--drive", "C=" + drive()},
                        dir_.path());
    }
    int trace_count(const std::string& event) const {
        int n = 0;
        for (const std::string& e : e2e::trace_events(e2e::read_lines(dir_.file("t.txt"))))
            n += e == event;
        return n;
    }

    // Outside C nothing new, nothing changed.
    void expect_untouched(const std::string& what) const {
        std::vector<std::string> beside;
        for (const auto& entry : fs::directory_iterator(dir_.path()))
            beside.push_back(entry.path().filename().string());
        std::sort(beside.begin(), beside.end());
        EXPECT_EQ(beside, (std::vector<std::string>{"c", "outside", "s.txt", "t.txt"})) << what;
        std::vector<std::string> there;
        for (const auto& entry : fs::directory_iterator(outside()))
            there.push_back(entry.path().filename().string());
        EXPECT_EQ(there, std::vector<std::string>{"SECRET.DAB"}) << what;
        EXPECT_EQ(test_support::read_text(outside() + "/SECRET.DAB"), secret_) << what;
    }
    // The names in C besides the links made at the start.
    std::vector<std::string> made_in_drive() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(drive())) {
            const std::string name = entry.path().filename().string();
            if (name != "OUT" && name != "ABS" && name != "LINK.DAB" && name != "BASE.DAB")
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // A raw picture whose palette bytes (1, 2, 3, 4) show in the trace when
    // the maker loads it.
    static std::string secret_picture() {
        std::string bytes = pattern_bytes(16377, 9);
        bytes[8000] = 1, bytes[8003] = 2, bytes[8004] = 3, bytes[8005] = 4;
        return bytes;
    }

  private:
    e2e::TempDir dir_;
    std::string secret_;
};

// ---- the maker: its file dialog's name field takes whole paths -------------------------

const char* const maker_start = "wait 100\nkey Esc\nkey Esc\n";

// Save Puzzle Screen is offered once there is a picture: BASE.DAB, the first
// entry of the load dialog, is loaded first.  Then Ctrl+S, to the name
// field, the name typed, and Esc for whatever is left open.
std::string maker_save_as(const std::string& name) {
    return std::string(maker_start) +
           "key Ctrl+l\nkey Enter\nkey Ctrl+s\nkey Right\nkey Down x5\nkey Enter\ntype " + name +
           "\nkey Enter\nkey Esc\nkey Esc\nkey Enter\nkey Esc\n";
}

std::string maker_load(const std::string& name) {
    return std::string(maker_start) + "key Ctrl+l\nkey Down x5\nkey Enter\ntype " + name +
           "\nkey Enter\nkey Esc\nkey Esc\n";
}

const std::vector<std::string> ways_out = {
    "..\\OUT1",
    "\\..\\OUT2",
    "C:\\..\\OUT3",
    "C:..\\OUT4",
    "OUT\\LEAK",
    "ABS\\LEAK",
    "OUT\\..\\..\\LEAK",
    "..\\outside\\LEAK",
    "CON",
    "NUL",
    "PRN.DAB",
    "AUX\\X",
    "COM1.DAB",
    "*.DAB",
    "A?B",
    "A/B",
    "OUT/LEAK",
    "\\\\HOST\\SHARE\\X",
    "LINK",
    "\\" + std::string(70, 'D') + "\\X",
    std::string(120, 'L'),
};

TEST(Confinement, TheMakersSaveDialogWritesOnlyInsideTheDrive) {
    {
        Jail jail;
        jail.put_base();
        jail.run("tessforge", maker_save_as("INSIDE"));
        EXPECT_EQ(jail.made_in_drive(), std::vector<std::string>{"INSIDE.DAB"})
            << "the control case saves";
    }
    for (const std::string& name : ways_out) {
        Jail jail;
        jail.put_base();
        const e2e::RunResult r = jail.run("tessforge", maker_save_as(name));
        EXPECT_EQ(r.exit_code, 3) << name << ": still running at the script's end\n" << r.err;
        jail.expect_untouched(name);
        // Whatever was made in C is a plain picture file with a DOS name.
        for (const std::string& made : jail.made_in_drive()) {
            EXPECT_TRUE(fs::is_regular_file(jail.drive() + "/" + made)) << name << ": " << made;
            EXPECT_EQ(made.find_first_of("*?\\/"), std::string::npos) << name << ": " << made;
            EXPECT_NE(made.substr(0, 3), "CON") << name;
            EXPECT_NE(made.substr(0, 3), "NUL") << name;
        }
    }
}

TEST(Confinement, TheMakersLoadDialogReadsOnlyInsideTheDrive) {
    {
        // The same keys load a picture that is inside: its palette shows.
        Jail jail;
        test_support::write_text(jail.drive() + "/INSIDE.DAB", Jail::secret_picture());
        jail.run("tessforge", maker_load("INSIDE.DAB"));
        EXPECT_EQ(jail.trace_count("palette 3 0x04"), 1) << "the control case loads";
    }
    for (const char* name :
         {"OUT\\SECRET.DAB", "ABS\\SECRET.DAB", "..\\outside\\SECRET.DAB", "LINK.DAB",
          "C:\\..\\outside\\SECRET.DAB", "\\..\\OUT\\SECRET.DAB", "OUT/SECRET.DAB"}) {
        Jail jail;
        const e2e::RunResult r = jail.run("tessforge", maker_load(name));
        EXPECT_EQ(r.exit_code, 3) << name << "\n" << r.err;
        EXPECT_EQ(jail.trace_count("palette 3 0x04"), 0) << name << " was read";
        jail.expect_untouched(name);
    }
}

// ---- the player: its name entry and its file menu -----------------------------------------

// Save Unfinished Puzzle, NewFile (the only entry), the name typed.
std::string player_save_as(const std::string& name) {
    return "key Down\nkey Down\nkey Down\nkey Enter\nkey Enter\ntype " + name +
           "\nkey Enter\nkey Space\nkey Esc\n";
}

TEST(Confinement, ThePlayersNameEntryWritesOnlyInsideTheDrive) {
    {
        Jail jail;
        jail.run("tessellon", player_save_as("inside"));
        EXPECT_EQ(jail.made_in_drive(), std::vector<std::string>{"INSIDE.QMS"})
            << "the control case saves";
    }
    for (const char* name : {"..\\x", "\\..\\x", "c:..\\x", "out\\x", "abs\\x", "con", "nul", "aux",
                             "a/b", "*", "a?", "link"}) {
        Jail jail;
        const e2e::RunResult r = jail.run("tessellon", player_save_as(name));
        EXPECT_TRUE(r.exit_code == 0 || r.exit_code == 3) << name << "\n" << r.err;
        jail.expect_untouched(name);
        for (const std::string& made : jail.made_in_drive())
            EXPECT_EQ(made.find_first_of("*?\\/"), std::string::npos) << name << ": " << made;
    }
}

TEST(Confinement, ThePlayersFileMenuShowsNoWayOut) {
    // Choose Screen Picture at the root: the links leading out are not
    // listed, so the only entry is "No Files"; Enter on it chooses nothing
    // and Solve Puzzle then has no picture.
    Jail jail;
    const e2e::RunResult r = jail.run(
        "tessellon", "key Down\nkey Enter\nkey Enter\nkey Up\nkey Enter\nkey Space\nkey Esc\n");
    EXPECT_TRUE(r.exit_code == 0 || r.exit_code == 3) << r.err;
    EXPECT_EQ(jail.trace_count("palette 3 0x04"), 0);
    jail.expect_untouched("file menu");
}

} // namespace
