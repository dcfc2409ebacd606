// A seeded soak of each program: at least 100,000 random keys and mouse
// events, fed in segments (a program that quits is started again with the
// rest).  No run may crash, hang or trip a sanitizer, and the player's board
// must be consistent whenever a segment ends.
//
// Replay a failure with the seed it reports:
//     TESS_SOAK_SEED=1234 TESS_SOAK_EVENTS=100000 test_reliability --gtest_filter=Soak.*
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "host/headless/scripted_machine.h"
#include "maker/shell/shell.h"
#include "player/play/board.h"
#include "player/shell/globals.h"
#include "player/start_up.h"
#include "tests/reliability/fault_plan.h"

namespace {

using namespace reliability;

std::uint64_t env_number(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

// Keys a user of each program presses, with the ones that matter more often
// listed more than once.  Esc ends the player from its main menu, so it is
// rarer there, or the player would seldom get far.
const std::vector<std::string> player_keys = {
    "Up",    "Down",  "Left",  "Right", "Up",    "Down",  "Left",      "Right", "Up",    "Down",
    "Left",  "Right", "Up",    "Down",  "Left",  "Right", "Enter",     "Enter", "Enter", "Space",
    "Space", "Home",  "End",   "PgUp",  "PgDn",  "Tab",   "Backspace", "b",     "B",     "s",
    "m",     "k",     "q",     "x",     "a",     "1",     "F1",        "Ins",   "Del",   "Up",
    "Down",  "Left",  "Right", "Enter", "Space", "Up",    "Down",      "Left",  "Right", "Esc"};
const std::vector<std::string> maker_keys = {
    "Up",    "Down",   "Left",   "Right",  "Up",     "Down",      "Left",   "Right",  "Enter",
    "Enter", "Esc",    "Esc",    "Tab",    "Space",  "Backspace", "Home",   "End",    "PgUp",
    "PgDn",  "Ctrl+g", "Ctrl+l", "Ctrl+s", "Ctrl+c", "Ctrl+q",    "Ctrl+a", "Ctrl+h", "Ctrl+m",
    "Alt+f", "a",      "P",      "\\",     ".",      "1",         "F1",     "F10",    "Del"};

class EventSource {
  public:
    explicit EventSource(std::uint64_t seed) : random_(seed) {}
    std::uint64_t below(std::uint64_t n) { return random_() % n; }

    std::string event(const std::vector<std::string>& keys) {
        const std::uint64_t kind = below(100);
        if (kind < 70)
            return "key " + keys[below(keys.size())] + "\n";
        const std::string x = std::to_string(below(330)), y = std::to_string(below(210));
        if (kind < 82)
            return "mouse " + x + " " + y + "\n";
        if (kind < 94)
            return "click " + x + " " + y + (below(4) == 0 ? " right\n" : "\n");
        if (kind < 97)
            return below(2) ? "press left\n" : "release left\n";
        return below(2) ? "press right\n" : "release right\n";
    }

  private:
    std::mt19937_64 random_;
};

// After every event a capture of the text screen to a folder that does not
// exist: it always fails, and the host counts each failure with its script
// line, so the count says exactly how many events a run took before the
// program ended by itself.
constexpr const char* marker = "text /nonexistent-soak-folder/marker.txt\n";

// The host reports each failed marker on stderr: silenced while a segment runs.
class QuietStderr {
  public:
    QuietStderr() : saved_(::dup(2)) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        ::close(null);
    }
    ~QuietStderr() {
        ::dup2(saved_, 2);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_;
};

struct Soak {
    const char* program;
    const std::vector<std::string>* keys;
    void (*main)();
    void (*check)(const std::string& where); // after every segment
    // Events a run is given.  The player's segments are short, so that many
    // end in the middle of a game, where its board is checked.
    int segment_events;
    // Events that begin a run (counted like the rest).
    std::vector<std::string> (*opening)(EventSource&);
};

// Most of the player's runs start a game: a picture chosen from the list,
// Solve Puzzle, and a key past the whole picture; random play rarely gets
// that far by itself.
std::vector<std::string> player_opening(EventSource& source) {
    if (source.below(4) == 0)
        return {};
    std::vector<std::string> events = {"key Down\n", "key Enter\n"};
    for (std::uint64_t i = source.below(4); i > 0; --i)
        events.push_back("key Down\n");
    for (const char* key : {"key Enter\n", "key Down\n", "key Enter\n", "key Space\n"})
        events.push_back(key);
    return events;
}

std::vector<std::string> no_opening(EventSource&) {
    return {};
}

void check_player_board(const std::string& where) {
    using namespace player;
    ASSERT_TRUE(columns == 4 || columns == 5 || columns == 8 || columns == 10 || columns == 16)
        << where << ": columns " << int(columns);
    ASSERT_TRUE(rows == 4 || rows == 5 || rows == 8 || rows == 10) << where;
    ASSERT_EQ(int(piece_count), int(columns) * int(rows)) << where;
    // A game that can be resumed holds every cut piece exactly once.
    if (move_count != 0) {
        ASSERT_TRUE(arrangement_fits()) << where << ": arrangement does not fit the solution";
    }
    // While a game runs (its pieces are cut), every cell shows a cut piece
    // and the cells tile the screen in grid order.
    if (!piece_images.empty()) {
        ASSERT_EQ(int(piece_images.size()), int(piece_count)) << where;
        ASSERT_LE(image_count, int(piece_count)) << where;
        for (int i = 0; i < piece_count; ++i) {
            ASSERT_LT(int(arrangement[i]), image_count) << where << ": cell " << i;
            ASSERT_LT(int(solution[i]), image_count) << where << ": cell " << i;
            ASSERT_EQ(cell_x[i], (i % columns) * cell_width) << where << ": cell " << i;
            ASSERT_EQ(cell_y[i], (i / columns) * cell_height) << where << ": cell " << i;
        }
    }
}

void no_check(const std::string&) {}

// Runs `soak` over at least `events` events; returns how many were delivered.
std::uint64_t run_soak(const Soak& soak, std::uint64_t seed, std::uint64_t events) {
    Folder drive("tess-soak-drive");
    for (const char* sample : {"BALLOONS.PIC", "MOSAIC.PAK", "KITES.IFF", "MOSAIC.DAB", "PARTY.NAM",
                               "PARTY.DAT", "SAMPLE.QMS"})
        fs::copy_file(fs::path(TESS_SOURCE_DIR) / "samples" / sample, drive.path() / sample);
    pc::MachineConfig config;
    config.drives.push_back(pc::DriveMount{'C', drive.str(), false});
    config.start_time = pc::TimeOfDay{12, 0, 0, 0};

    EventSource source(seed);
    std::uint64_t delivered = 0;
    for (int segment = 0; delivered < events; ++segment) {
        const std::string where = std::string(soak.program) + " seed " + std::to_string(seed) +
                                  " segment " + std::to_string(segment);
        std::string script;
        for (const std::string& event : soak.opening(source))
            script += event + marker;
        for (int i = 1; i <= soak.segment_events; ++i)
            script += source.event(*soak.keys) + marker;
        host::ScriptedMachine pc(script, config);
        int code = 0;
        {
            QuietStderr quiet;
            code = pc.run(soak.main);
        }
        EXPECT_TRUE(code == 0 || code == 3)
            << where << ": ended with " << code << " " << pc.stop_reason();
        if (code != 0 && code != 3)
            return delivered;
        const std::uint64_t reached = pc.host().problems().size();
        delivered += reached;
        if (std::getenv("TESS_SOAK_VERBOSE"))
            std::printf("%s: code %d, reached %llu, virtual %s, in a game %d\n", where.c_str(),
                        code, static_cast<unsigned long long>(reached), pc.trace().back().c_str(),
                        int(!player::piece_images.empty()));
        soak.check(where);
        if (::testing::Test::HasFatalFailure())
            return delivered;
        // A program may end at its first key (Esc in the player's main
        // menu), but not for ever.
        if (segment > int(events / 5) + 100) {
            ADD_FAILURE() << where << ": the program keeps ending before its input";
            return delivered;
        }
    }
    return delivered;
}

const Soak player_soak = {"tessellon",        &player_keys, player::run_player,
                          check_player_board, 150,          player_opening};
const Soak maker_soak = {"tessforge", &maker_keys, maker::maker_program,
                         no_check,    1000,        no_opening};

TEST(Soak, PlayerTakesRandomInputWithoutFault) {
    const std::uint64_t seed = env_number("TESS_SOAK_SEED", 20261220);
    const std::uint64_t events = env_number("TESS_SOAK_EVENTS", 100000);
    const std::uint64_t delivered = run_soak(player_soak, seed, events);
    EXPECT_GE(delivered, events) << "seed " << seed;
}

TEST(Soak, MakerTakesRandomInputWithoutFault) {
    const std::uint64_t seed = env_number("TESS_SOAK_SEED", 20261220);
    const std::uint64_t events = env_number("TESS_SOAK_EVENTS", 100000);
    const std::uint64_t delivered = run_soak(maker_soak, seed, events);
    EXPECT_GE(delivered, events) << "seed " << seed;
}

} // namespace
