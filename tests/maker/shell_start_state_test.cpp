// The program's start state: a second run in the same process (as the
// browser page and the reliability runs make) starts where the first one
// did, whatever the first run left behind when it was stopped.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/headless/scripted_machine.h"
#include "maker/functions/function_globals.h"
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
    const auto library_in_art = [](const fs::path& drive) {
        fs::create_directory(drive / "ART");
        for (const char* name : {"PARTY.NAM", "PARTY.DAT"})
            fs::copy_file(fs::path(TESS_SOURCE_DIR) / "samples" / name, drive / "ART" / name);
    };
    const SecondRunCase cases[] = {
        // The library's folder is remembered, then the run stops while the
        // keyboard hook places the graphic.
        {"library chosen, graphic being placed", library_in_art, false,
         "key Enter\nkey Esc\nkey Ctrl+g\n"
         "key Enter\n"             // into ART
         "key Down\nkey Enter\n"   // PARTY.NAM, after ".."
         "key Enter\n"             // the first graphic
         "key Enter\n"             // 1x1
         "key Tab x8\nkey Enter\n" // colours: Done
         "key Right x3\nkey Down x2\n",
         [] {
             EXPECT_STREQ(maker::print_shop_folder, "C:\\ART");
             EXPECT_TRUE(maker::globals.keyboard_hooked);
             EXPECT_EQ(maker::block_x, 3);
             EXPECT_EQ(maker::block_y, 2);
         }},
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
