// Both programs' saves under every injected host failure: whatever call of
// the save fails, the program goes on, says so when the save did not happen,
// and the file on disk is the old one whole or the new one whole.
#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <sys/wait.h>

#include "host/headless/scripted_machine.h"
#include "maker/functions/puzzle_screen.h"
#include "maker/shell/maker_globals.h"
#include "maker/shell/screen.h"
#include "maker/shell/shell.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_bind.h"
#include "player/play/saved_puzzle.h"
#include "player/shell/display_setup.h"
#include "player/shell/drawing.h"
#include "player/shell/globals.h"
#include "tests/platform/fake_host.h"
#include "tests/reliability/fault_plan.h"

namespace {

using namespace reliability;

struct SaveRun {
    int code = -1; // what the run ended with
    bool reported_saved = false;
    int boxes = 0;        // critical-error boxes (the maker)
    std::string expected; // the bytes a good save writes
    std::vector<SystemCall> calls;
    bool fired = false;
    SystemCall fired_kind = SystemCall::open;
};

// What a failed or good save may leave: the old file whole or the new one
// whole, and nothing else beside it (a temporary file only when removing it
// was the call that failed; it is hidden from the programs).
void expect_whole(const fs::path& folder, const std::string& file, const std::string& old_bytes,
                  const SaveRun& run, const std::string& what) {
    const std::string now = read_text(folder / file);
    if (run.reported_saved)
        EXPECT_EQ(now, run.expected) << what << ": reported saved, so the new file is whole";
    else
        EXPECT_EQ(now, old_bytes) << what << ": not saved, so the old file is whole";
    std::vector<std::string> names = names_in(folder);
    if (run.fired && run.fired_kind == SystemCall::unlink)
        std::erase_if(names, [](const std::string& n) { return n.rfind(".tess~", 0) == 0; });
    EXPECT_EQ(names, std::vector<std::string>{file}) << what;
}

// The plain files DOS lists in the folder, as a program would see them.
std::vector<std::string> dos_listing(const fs::path& folder) {
    pc::FakeHost host;
    pc::MachineConfig config;
    config.drives.push_back(pc::DriveMount{'C', folder.string(), false});
    pc::Dos kernel(config, host);
    pc::dos::bind(&kernel);
    std::vector<std::string> names;
    pc::dos::FindRecord record{};
    pc::dos::set_disk_transfer_area(&record);
    std::uint16_t error = 0;
    for (bool more = pc::dos::find_first("C:\\*.*", 0, error); more;
         more = pc::dos::find_next(error))
        names.push_back(record.name);
    pc::dos::set_disk_transfer_area(nullptr);
    pc::dos::bind(nullptr);
    return names;
}

// Runs `save` in a child process that dies at each host call in turn: the
// file is then the old one whole or the new one whole, and what a dying
// save leaves beside it is hidden from the programs.
template <typename Save>
void expect_whole_after_crashes(const char* file, const std::string& old_bytes, int calls,
                                const std::string& new_bytes, Save save) {
    for (int at = 0; at < calls; ++at) {
        Folder folder("tess-rel-crash");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            save(folder.path(), Fault{at, 0, false, true});
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), crash_exit_code) << "died at call " << at;
        const std::string now = read_text(folder.path() / file);
        EXPECT_TRUE(now == old_bytes || now == new_bytes) << "died at call " << at;
        EXPECT_EQ(dos_listing(folder.path()), std::vector<std::string>{file})
            << "died at call " << at;
    }
}

// ---- the player's .qms save -----------------------------------------------------------

const std::string player_old = pattern_bytes(player::saved_puzzle_size, 1);

SaveRun save_player_puzzle(const fs::path& folder, const Fault& fault, bool read_only = false) {
    write_text(folder / "OLD.QMS", player_old);
    pc::MachineConfig config;
    config.drives.push_back(pc::DriveMount{'C', folder.string(), read_only});
    // Enter on old.qms, then keys for any box that follows.
    host::ScriptedMachine pc("key Enter\nkey Space\nkey Space\nkey Space\n", config);
    SaveRun run;
    run.code = pc.run([&] {
        using namespace player;
        reset_globals();
        register_drivers();
        open_standard_display_mode();
        init_highlight_bar();
        move_count = 9;
        columns = 4;
        rows = 4;
        piece_count = 16;
        for (int i = 0; i < 16; ++i)
            arrangement[i] = static_cast<std::uint8_t>(15 - i);
        const auto bytes = encode_saved_puzzle(current_puzzle());
        run.expected.assign(bytes.begin(), bytes.end());
        FaultInjector injector(fault);
        save_puzzle();
        run.calls = injector.calls();
        run.fired = injector.fired(run.fired_kind);
        run.reported_saved = !puzzle_name.empty();
    });
    return run;
}

TEST(PlayerSaveFaults, EveryFailingCallLeavesAWholeFile) {
    Folder clean_folder("tess-rel-player");
    const SaveRun clean = save_player_puzzle(clean_folder.path(), Fault{});
    ASSERT_EQ(clean.code, 0);
    ASSERT_TRUE(clean.reported_saved);
    ASSERT_EQ(read_text(clean_folder.path() / "OLD.QMS"), clean.expected);
    ASSERT_GE(clean.calls.size(), 4u) << "open, write, flush, rename at least";

    int failed_saves = 0;
    for (int at = 0; at < int(clean.calls.size()); ++at) {
        for (const Fault& fault : faults_for(at, clean.calls[std::size_t(at)])) {
            Folder folder("tess-rel-player");
            const SaveRun run = save_player_puzzle(folder.path(), fault);
            const std::string what = describe(fault, clean.calls[std::size_t(at)]);
            // 3: waiting for a key the script does not have (a failed
            // listing leaves the menu with only "NewFile" to choose).
            EXPECT_TRUE(run.code == 0 || run.code == 3) << what << ": ended with " << run.code;
            expect_whole(folder.path(), "OLD.QMS", player_old, run, what);
            failed_saves += run.reported_saved ? 0 : 1;
        }
    }
    EXPECT_GT(failed_saves, 0);
}

TEST(PlayerSaveFaults, ASaveKilledAtAnyCallLeavesAWholeFile) {
    Folder clean_folder("tess-rel-player");
    const SaveRun clean = save_player_puzzle(clean_folder.path(), Fault{});
    ASSERT_TRUE(clean.reported_saved);
    expect_whole_after_crashes(
        "OLD.QMS", player_old, int(clean.calls.size()), clean.expected,
        [](const fs::path& folder, const Fault& fault) { save_player_puzzle(folder, fault); });
}

TEST(PlayerSaveFaults, AWriteProtectedDriveKeepsTheOldFile) {
    Folder folder("tess-rel-player");
    const SaveRun run = save_player_puzzle(folder.path(), Fault{}, true);
    EXPECT_EQ(run.code, 0);
    EXPECT_FALSE(run.reported_saved);
    expect_whole(folder.path(), "OLD.QMS", player_old, run, "write-protected");
}

// ---- the maker's .DAB save ----------------------------------------------------------------

const std::string maker_old = pattern_bytes(maker::saved_picture_size + 7, 2);

int critical_boxes = 0;
pc::dos::CriticalAction counting_handler(const pc::dos::CriticalError& error) {
    ++critical_boxes;
    return maker::critical_error_handler(error);
}

SaveRun save_maker_picture(const fs::path& folder, const Fault& fault, bool read_only = false) {
    write_text(folder / "OLD.DAB", maker_old);
    pc::MachineConfig config;
    config.drives.push_back(pc::DriveMount{'C', folder.string(), read_only});
    // Enter for each I/O error box.
    host::ScriptedMachine pc("key Enter\nkey Enter\nkey Enter\nkey Enter\nkey Enter\n", config);
    SaveRun run;
    const std::string image = pattern_bytes(maker::saved_picture_size, 3);
    std::memcpy(maker::picture_buffer, image.data(), image.size());
    run.expected = image;
    critical_boxes = 0;
    run.code = pc.run([&] {
        maker::enter_graphics_mode();
        pc::dos::set_critical_error_handler(counting_handler);
        FaultInjector injector(fault);
        run.reported_saved = maker::save_picture_file("C:\\OLD.DAB");
        run.calls = injector.calls();
        run.fired = injector.fired(run.fired_kind);
        pc::dos::set_critical_error_handler(nullptr);
    });
    run.boxes = critical_boxes;
    return run;
}

TEST(MakerSaveFaults, EveryFailingCallLeavesAWholeFile) {
    Folder clean_folder("tess-rel-maker");
    const SaveRun clean = save_maker_picture(clean_folder.path(), Fault{});
    ASSERT_EQ(clean.code, 0);
    ASSERT_TRUE(clean.reported_saved);
    ASSERT_EQ(read_text(clean_folder.path() / "OLD.DAB"), clean.expected);
    std::string kinds;
    for (SystemCall call : clean.calls)
        kinds += std::string(call_name(call)) + " ";
    ASSERT_NE(kinds.find("write"), std::string::npos) << kinds;
    ASSERT_NE(kinds.find("rename"), std::string::npos) << kinds;

    for (int at = 0; at < int(clean.calls.size()); ++at) {
        const SystemCall kind = clean.calls[std::size_t(at)];
        for (const Fault& fault : faults_for(at, kind)) {
            Folder folder("tess-rel-maker");
            const SaveRun run = save_maker_picture(folder.path(), fault);
            const std::string what = describe(fault, kind);
            EXPECT_EQ(run.code, 0) << what;
            expect_whole(folder.path(), "OLD.DAB", maker_old, run, what);
            // A full disk or a device fault is the I/O error box's to tell.
            const bool device_fault =
                (kind == SystemCall::write || kind == SystemCall::fsync) &&
                (fault.short_write || fault.error == ENOSPC || fault.error == EIO);
            if (!run.reported_saved && device_fault) {
                EXPECT_GE(run.boxes, 1) << what << ": the I/O error box";
            }
        }
    }
}

TEST(MakerSaveFaults, ASaveKilledAtAnyCallLeavesAWholeFile) {
    Folder clean_folder("tess-rel-maker");
    const SaveRun clean = save_maker_picture(clean_folder.path(), Fault{});
    ASSERT_TRUE(clean.reported_saved);
    expect_whole_after_crashes(
        "OLD.DAB", maker_old, int(clean.calls.size()), clean.expected,
        [](const fs::path& folder, const Fault& fault) { save_maker_picture(folder, fault); });
}

TEST(MakerSaveFaults, AWriteProtectedDriveShowsTheIoErrorBox) {
    Folder folder("tess-rel-maker");
    const SaveRun run = save_maker_picture(folder.path(), Fault{}, true);
    EXPECT_EQ(run.code, 0);
    EXPECT_FALSE(run.reported_saved);
    EXPECT_GE(run.boxes, 1);
    expect_whole(folder.path(), "OLD.DAB", maker_old, run, "write-protected");
}

} // namespace
