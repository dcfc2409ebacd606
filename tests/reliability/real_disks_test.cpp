// The programs' saves on real file systems that refuse them: a small tmpfs
// that fills up and a read-only bind mount that the drive does not know is
// read-only.  Runs in a child with its own mount namespace; skipped where
// the system does not allow mounting.
#include <gtest/gtest.h>

#include <cstring>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/headless/scripted_machine.h"
#include "maker/functions/puzzle_screen.h"
#include "maker/shell/maker_globals.h"
#include "maker/shell/screen.h"
#include "maker/shell/shell.h"
#include "player/play/saved_puzzle.h"
#include "player/shell/display_setup.h"
#include "player/shell/drawing.h"
#include "player/shell/globals.h"
#include "tests/reliability/fault_plan.h"

namespace {

using namespace reliability;

constexpr int cannot_mount = 77;

int boxes = 0;
pc::dos::CriticalAction counting_handler(const pc::dos::CriticalError& error) {
    ++boxes;
    return maker::critical_error_handler(error);
}

// The maker saves over OLD.DAB; true when the save failed with the I/O
// error box and the old file is whole.
bool maker_save_refused(const fs::path& folder, const std::string& old_bytes) {
    pc::MachineConfig config;
    config.drives.push_back(pc::DriveMount{'C', folder.string(), false});
    host::ScriptedMachine pc("key Enter\nkey Enter\nkey Enter\nkey Enter\n", config);
    std::memset(maker::picture_buffer, 0x3C, maker::saved_picture_size);
    bool saved = true;
    boxes = 0;
    pc.run([&] {
        maker::enter_graphics_mode();
        pc::dos::set_critical_error_handler(counting_handler);
        saved = maker::save_picture_file("C:\\OLD.DAB");
        pc::dos::set_critical_error_handler(nullptr);
    });
    return !saved && boxes >= 1 && read_text(folder / "OLD.DAB") == old_bytes;
}

// The player saves over OLD.QMS; true when it kept the old file and its
// name (the box it shows is checked by the fault-injection tests).
bool player_save_refused(const fs::path& folder, const std::string& old_bytes) {
    pc::MachineConfig config;
    config.drives.push_back(pc::DriveMount{'C', folder.string(), false});
    host::ScriptedMachine pc("key Enter\nkey Space\nkey Space\n", config);
    std::string name;
    const int code = pc.run([&] {
        using namespace player;
        reset_globals();
        register_drivers();
        open_standard_display_mode();
        init_highlight_bar();
        move_count = 3;
        save_puzzle();
        name = puzzle_name;
    });
    return code == 0 && name.empty() && read_text(folder / "OLD.QMS") == old_bytes;
}

// Each failed check sets one bit of the child's exit code.
int run_checks(const fs::path& tiny, const fs::path& frozen) {
    int failed = 0;
    const std::string old_picture = pattern_bytes(8192, 7);
    const std::string old_puzzle = pattern_bytes(player::saved_puzzle_size, 8);
    write_text(tiny / "OLD.DAB", old_picture);
    write_text(tiny / "OLD.QMS", old_puzzle);
    // The frozen view refuses everything with EROFS, though not marked :ro.
    if (!maker_save_refused(frozen, old_picture))
        failed |= 1;
    if (!player_save_refused(frozen, old_puzzle))
        failed |= 2;
    // Fill the disk: what is left holds neither a picture nor a puzzle.
    std::string filler(4096, 'F');
    for (int i = 0; i < 64; ++i)
        write_text(tiny / ("FILL" + std::to_string(i)), filler);
    if (!maker_save_refused(tiny, old_picture))
        failed |= 4;
    if (!player_save_refused(tiny, old_puzzle))
        failed |= 8;
    for (const auto& entry : fs::directory_iterator(tiny))
        if (entry.path().filename().string().rfind(".tess~", 0) == 0)
            failed |= 16; // a temporary file left behind
    return failed;
}

TEST(RealDisks, FullAndReadOnlyFileSystemsRefuseSavesAndKeepTheOldFiles) {
    Folder base("tess-rel-mount");
    const fs::path tiny = base.path() / "tiny", frozen = base.path() / "frozen";
    fs::create_directories(tiny);
    fs::create_directories(frozen);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", tiny.c_str(), "tmpfs", 0, "size=48k") != 0 ||
            mount(tiny.c_str(), frozen.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            mount(nullptr, frozen.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            _exit(cannot_mount);
        _exit(run_checks(tiny, frozen));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == cannot_mount)
        GTEST_SKIP() << "mounting is not allowed here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed checks (bits)";
}

} // namespace
