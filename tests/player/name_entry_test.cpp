// The name entry of "Save Unfinished Puzzle", driven by scripted keys.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/headless/scripted_machine.h"
#include "player/play/saved_puzzle.h"
#include "player/shell/display_setup.h"
#include "player/shell/globals.h"

namespace {

using namespace player;

struct Result {
    std::string name;
    std::vector<std::string> tones;
};

// Runs enter_file_name inside a scripted machine and hands back the name it returned with the
// tones it sounded. Globals, drivers and display mode are set up inside the run on each call, so
// one script's state does not carry into the next.
Result enter(const std::string& script) {
    host::ScriptedMachine pc(script);
    Result result;
    const int code = pc.run([&] {
        reset_globals();
        register_drivers();
        open_standard_display_mode();
        result.name = enter_file_name();
    });
    EXPECT_EQ(code, 0) << script;
    // A trace line has text in front of the event, so each match is cut from "tone " onwards and
    // the tests can compare the event alone.
    for (const std::string& line : pc.trace())
        if (line.find(" tone ") != std::string::npos)
            result.tones.push_back(line.substr(line.find("tone ")));
    return result;
}

TEST(NameEntry, TypedNamesGetTheExtension) {
    struct Case {
        const char* script;
        const char* name;
    };
    const Case cases[] = {
        {"type game\nkey Enter\n", "game.qms"},
        {"type GaMe1\nkey Enter\n", "GaMe1.qms"}, // no case change
        {"type gamx\nkey Backspace\ntype e\nkey Enter\n", "game.qms"},
        {"type a b\nkey Enter\n", "ab.qms"},             // space is ignored
        {"key Enter\n", ""},                             // nothing typed: nothing saved
        {"type game\nkey Esc\n", ""},                    // Esc gives up
        {"key Backspace\ntype x\nkey Enter\n", "x.qms"}, // Backspace on nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(enter(c.script).name, c.name) << c.script;
}

// The script types nine letters: a to h fill the name and i is the one refused. Comparing the
// whole list of tones also proves that the eight accepted letters and Enter make no sound.
TEST(NameEntry, TheNinthCharacterBeepsAndIsNotTaken) {
    const Result r = enter("type abcdefghi\nkey Enter\n");
    EXPECT_EQ(r.name, "abcdefgh.qms");
    EXPECT_EQ(r.tones, (std::vector<std::string>{"tone 800 350"}));
}

} // namespace
