// The program's start state: a second run in the same process (as the
// browser page and the reliability runs make) starts where the first one
// did, whatever the first run left behind when it was stopped.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/headless/scripted_machine.h"
#include "maker/shell/maker_globals.h"
#include "maker/shell/shell.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

struct RunRecord {
    int code = -1;
    std::vector<std::string> trace;
    std::vector<std::uint8_t> screen;
};

RunRecord run_maker(const std::string& script, const pc::MachineConfig& config) {
    host::ScriptedMachine pc(script, config);
    RunRecord record;
    record.code = pc.run(maker::maker_program);
    record.trace = pc.trace();
    record.screen = pc.frame().colours;
    return record;
}

struct SecondRunCase {
    const char* label;
    std::function<void(const fs::path&)> prepare;
    bool read_only_drive;
    std::string script;                      // ends while the run is in the middle of something
    std::function<void()> check_left_behind; // the first run got where it should
};

TEST(StartState, ASecondRunBehavesLikeTheFirst) {
    const SecondRunCase cases[] = {
        // The run stops while the I/O error box of a device error waits.
        {"device error box open", [](const fs::path&) {}, true,
         "key Enter\nkey Esc\nkey Ctrl+l\n"
         "key Right\nkey Down\nkey Enter\n" // Make Dir
         "type NEW\nkey Enter\n",
         [] { EXPECT_TRUE(maker::globals.handling_critical_error); }},
    };
    for (const SecondRunCase& c : cases) {
        SCOPED_TRACE(c.label);
        const test_support::TempFolder folder("tess-start-state");
        c.prepare(folder.path());
        pc::MachineConfig config;
        config.drives = {{'C', folder.str(), c.read_only_drive}};
        const RunRecord first = run_maker(c.script, config);
        c.check_left_behind();
        const RunRecord second = run_maker(c.script, config);
        EXPECT_EQ(first.code, 3) << "the script ends inside the program";
        EXPECT_EQ(second.code, first.code);
        EXPECT_EQ(second.trace, first.trace);
        EXPECT_EQ(second.screen, first.screen);
    }
}

} // namespace
