// The maker's start-up state, Quit's way back to the start drive and
// directory, and the critical-error handler.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "maker/shell/commands.h"
#include "maker/shell/maker_globals.h"
#include "maker/shell/menu.h"
#include "maker/shell/screen.h"
#include "maker/shell/shell.h"
#include "platform/dos/dos.h"
#include "platform/pc.h"
#include "tests/maker/shell_support.h"
#include "tests/support/temp_folder.h"

using namespace maker;
using shell_test::ShellMachine;

namespace {

namespace fs = std::filesystem;

// Two host folders as drives C and D, C holding a folder SUB; removed at the end.
struct TwoDrives {
    fs::path c, d;
    TwoDrives(bool c_read_only = false) : folder("tess-shell") {
        const fs::path& root = folder.path();
        c = root / "c";
        d = root / "d";
        fs::create_directories(c / "SUB");
        fs::create_directories(d / "OTHER");
        read_only = c_read_only;
    }
    // Only drive C can be made read-only; D always accepts writes. Starting in C:\SUB rather than
    // in a root lets the tests tell a restored directory from a default one.
    pc::MachineConfig config() const {
        pc::MachineConfig config;
        config.drives = {{'C', c.string(), read_only}, {'D', d.string(), false}};
        config.start_directory = "C:\\SUB";
        return config;
    }
    // The folder object owns both drives' directories, so a test declares its TwoDrives before the
    // machine, which is then destroyed first.
    test_support::TempFolder folder;
    bool read_only = false;
};

TEST(ShellStartUp, SetsUpTheScreenMenusAndStartPathThenOpensTheHelpMenu) {
    TwoDrives drives;
    ShellMachine pc("key Esc\n", drives.config());
    // The buffer is filled with a non-zero value so that the zeros found later at its first and
    // last byte must come from start_up.
    std::memset(picture_buffer, 0x5A, picture_buffer_size);
    EXPECT_EQ(pc.run([] { start_up(); }), 0);
    EXPECT_STREQ(start_path, "C:\\SUB");
    EXPECT_EQ(picture_buffer[0], 0);
    EXPECT_EQ(picture_buffer[0x3FFF], 0);
    EXPECT_EQ(foreground_colour, 0);
    EXPECT_EQ(background_colour, 3);
    EXPECT_FALSE(mouse_in_use);
    EXPECT_EQ(text_background, 3);
    // The script's Esc is used up before the pull-down opens; reaching the menu, it would have
    // closed it again.
    EXPECT_EQ(open_menu, 0);
    EXPECT_EQ(highlighted_item, 0);
    EXPECT_EQ(current_item_code, about_item);
    EXPECT_EQ(get_menu_field(select_mouse_item, MenuField::enabled), 1);
}

// With the vector leading to a bare iret, detect_mouse_driver reports no driver, and start_up then
// has to disable the item.
TEST(ShellStartUp, WithoutAMouseDriverTheMouseItemIsDisabled) {
    ShellMachine pc("key Esc\n", shell_test::config_with(pc::MouseSetup::iret));
    pc.run([] { start_up(); });
    EXPECT_EQ(get_menu_field(select_mouse_item, MenuField::enabled), 0);
}

TEST(ShellQuit, YesReturnsToTheStartDriveAndDirectoryAndTextMode) {
    TwoDrives drives;
    // The first Enter is consumed by start_up and the second answers Quit's question, where Enter
    // alone means yes.
    ShellMachine pc("key Enter\nkey Enter\n", drives.config());
    pc.run([] { start_up(); });
    // A file dialog could have gone elsewhere meanwhile.
    std::uint16_t error = 0;
    // Drives count from A = 0, so 3 is D and 2 is C. DOS keeps a current directory for each drive,
    // and changing C's does not make C current again. Quit therefore has two things to put back:
    // the drive and C's own directory.
    pc::dos::select_drive(3);
    ASSERT_TRUE(pc::dos::change_directory("D:\\OTHER", error));
    ASSERT_TRUE(pc::dos::change_directory("C:\\", error));
    EXPECT_EQ(pc.run([] { quit_command(); }), 0);
    EXPECT_EQ(pc::dos::get_current_drive(), 2);
    std::string directory;
    // Drive 0 here means the current drive, and DOS returns the path without the drive letter or a
    // leading backslash.
    ASSERT_TRUE(pc::dos::get_current_directory(0, directory, error));
    EXPECT_EQ(directory, "SUB");
    EXPECT_EQ(pc::bios_get_video_mode(), 3);
}

TEST(ShellQuit, NoAndEscapeKeepTheProgramRunning) {
    ShellMachine pc("key Esc\nkey Right\nkey Enter\n");
    EXPECT_EQ(pc.run([] { quit_command(); }), 0); // returned: not terminated
    // Mode 4 is the 320 by 200 four-colour graphics mode, which Quit gives up for text mode 3 only
    // when the program really ends.
    EXPECT_EQ(pc::bios_get_video_mode(), 4);
}

TEST(ShellCriticalError, ShowsTheBoxFailsTheRequestAndLeavesMouseControl) {
    TwoDrives drives(true);
    // One Enter gets through start_up and the other closes the error box. The error arises because
    // C is read-only, so creating a directory on it fails.
    ShellMachine pc("key Enter\nkey Enter\n", drives.config());
    pc.run([] { start_up(); });
    for (std::size_t k = 0; k < screen_size; ++k)
        picture_buffer[k] = static_cast<std::uint8_t>(k * 11 + 5);
    const std::vector<std::uint8_t> picture(picture_buffer, picture_buffer + screen_size);

    // It starts as true so that the false expected below has to come from the failed call.
    bool made = true;
    std::uint16_t dialog_x = 0;
    std::vector<std::uint8_t> screen_after;
    pc.run([&] {
        reset_mouse();
        mouse_in_use = true;
        set_menu_text(select_mouse_item, "Select keyboard...");
        draw_menu_bar();
        // An interrupted dialog of the command's own.
        dialog.x = 33;
        // The error box is built in the same global dialog record that a command may be using at
        // that moment. The handler must put the record back, and x = 33 with three buttons serves
        // to prove it.
        dialog.button_count = 3;
        std::uint16_t error = 0;
        made = pc::dos::make_directory("C:\\NEW", error);
        dialog_x = dialog.x;
        // The screen is copied inside the run, right after the failed call, to catch what the
        // handler itself left there.
        screen_after.assign(screen_memory(), screen_memory() + screen_size);
    });
    EXPECT_FALSE(made);
    EXPECT_FALSE(fs::exists(drives.c / "NEW"));
    EXPECT_FALSE(mouse_in_use);
    EXPECT_STREQ(get_menu_text(select_mouse_item), "Select mouse...");
    EXPECT_EQ(dialog_x, 33);
    EXPECT_EQ(dialog.button_count, 3);
    // The desktop replaces the picture on screen; the picture itself stays.
    for (int y = 11; y < 199; ++y)
        ASSERT_EQ(screen_after[line_offset_table[y] + 40], y % 2 == 0 ? 0x11 : 0x44) << y;
    EXPECT_EQ(std::vector<std::uint8_t>(picture_buffer, picture_buffer + screen_size), picture);
}

} // namespace
