// Loads and saves that fail: the message box names the file and the reason
// and waits for a key, nothing else changes; device errors keep the I/O
// error box alone, and once the command ends the picture is on the screen
// again.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "maker/functions/function_globals.h"
#include "maker/shell/commands.h"
#include "maker/shell/shell.h"
#include "maker/shell/windows.h"
#include "platform/dos/dos.h"
#include "platform/dos/posix_calls.h"
#include "tests/maker/functions_support.h"
#include "tests/maker/shell_support.h"

namespace {

using namespace maker_test;
namespace dos = pc::dos;

// From the list or the buttons to the name field, then a typed name.
std::string typed(const std::string& name) {
    return "key Right\nkey Down x5\nkey Enter\ntype " + name + "\nkey Enter\n";
}

std::vector<std::uint8_t> counting_bytes(std::size_t size, int step) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = std::uint8_t(i * step + 1);
    return bytes;
}

struct FailureCase {
    const char* label;
    void (*command)();
    std::function<void(const fs::path&)> prepare;
    bool read_only_drive;
    dos::SystemCall failing_call; // fails with EACCES; SystemCall::close for none
    std::string script;
    const char* message; // nullptr: no message box
};

TEST(FileFailures, TheMessageNamesTheFileAndTheReason) {
    const std::vector<std::uint8_t> old_file = counting_bytes(300, 5);
    const auto read_only_out = [&](const fs::path& folder) {
        write_bytes(folder / "OUT.DAB", old_file);
        fs::permissions(folder / "OUT.DAB", fs::perms::owner_read);
    };
    const auto nothing = [](const fs::path&) {};
    // OUT.DAB leads to a file off the drive, which must stay as it is.
    const TempFolder outside(folder_prefix);
    write_bytes(outside.path() / "OUTSIDE.DAB", old_file);
    const auto link_out = [&](const fs::path& folder) {
        fs::create_symlink(outside.path() / "OUTSIDE.DAB", folder / "OUT.DAB");
    };
    const FailureCase cases[] = {
        // OUT.DAB is the list's entry: Enter chooses it, Enter answers " Yes".
        {"read-only file", maker::save_puzzle_screen_command, read_only_out, false,
         dos::SystemCall::close, "key Enter\nkey Enter\nkey Enter\n",
         "    Cannot save OUT.DAB:\r    the file is read-only"},
        {"folder not writable", maker::save_puzzle_screen_command, nothing, false,
         dos::SystemCall::rename, typed("NEW") + "key Enter\n",
         "    Cannot save NEW.DAB:\r    access denied"},
        {"a link leading off the drive", maker::save_puzzle_screen_command, link_out, false,
         dos::SystemCall::close, typed("OUT") + "key Enter\n",
         "    Cannot save OUT.DAB:\r    access denied"},
        {"a folder of that name", maker::save_puzzle_screen_command,
         [](const fs::path& folder) { fs::create_directory(folder / "OUT.DAB"); }, false,
         dos::SystemCall::close, typed("OUT") + "key Enter\n",
         "    Cannot save OUT.DAB:\r    it is a folder"},
        {"typed name missing", maker::load_puzzle_screen_command, nothing, false,
         dos::SystemCall::close, typed("MISSING.DAB") + "key Enter\n",
         "    Cannot open MISSING.DAB:\r    not found"},
        // The I/O error box takes the one Enter; no message follows it.
        {"write-protected drive", maker::save_puzzle_screen_command, nothing, true,
         dos::SystemCall::close, typed("NEW") + "key Enter\n", nullptr},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.label);
        const TempFolder temp(folder_prefix);
        const fs::path& folder = temp.path();
        c.prepare(folder);
        pc::MachineConfig config = shell_test::config_with(pc::MouseSetup::present);
        config.drives = {{'C', folder.string(), c.read_only_drive}};
        shell_test::ShellMachine pc(c.script, config);
        const std::vector<std::uint8_t> picture = counting_bytes(maker::picture_buffer_size, 7);
        std::memcpy(maker::picture_buffer, picture.data(), picture.size());
        if (c.failing_call != dos::SystemCall::close) {
            dos::set_fault_hook([call = c.failing_call](dos::SystemCall made, std::size_t&) {
                return made == call ? EACCES : 0;
            });
        }
        std::vector<std::uint8_t> before, after;
        const int code = pc.run([&] {
            dos::set_critical_error_handler(maker::critical_error_handler);
            maker::copy_picture_to_screen();
            before = pc.screen_copy();
            c.command();
            after = pc.screen_copy();
            dos::set_critical_error_handler(nullptr);
        });
        dos::set_fault_hook({});
        EXPECT_EQ(code, 0) << "every key taken, the command ended";
        // Nothing else changed: the screen as it was, the picture, the menu.
        if (c.message == nullptr) {
            EXPECT_STREQ(maker::message_window.text, "");
        } else {
            EXPECT_STREQ(maker::message_window.text, c.message);
            EXPECT_EQ(after, before);
        }
        EXPECT_EQ(std::vector<std::uint8_t>(maker::picture_buffer,
                                            maker::picture_buffer + maker::picture_buffer_size),
                  picture);
        EXPECT_EQ(maker::get_menu_field(maker::save_puzzle_screen_item, maker::MenuField::enabled),
                  0);
        if (fs::is_regular_file(folder / "OUT.DAB")) {
            EXPECT_EQ(read_bytes(folder / "OUT.DAB"), old_file);
        }
        EXPECT_FALSE(fs::exists(folder / "NEW.DAB"));
    }
}

TEST(FileFailures, TheMessageWaitsForAKeyOrAClick) {
    const TempFolder temp(folder_prefix);
    const fs::path& folder = temp.path();
    pc::MachineConfig config = shell_test::config_with(pc::MouseSetup::present);
    config.drives = {{'C', folder.string(), false}};
    // Without the closing key the run stops with the box still waiting.
    {
        shell_test::ShellMachine pc(typed("GONE.DAB"), config);
        EXPECT_EQ(pc.run([] { maker::load_puzzle_screen_command(); }), 3);
        // The box's white top line on the black screen.
        for (int x = 4 * maker::message_window.x; x < 4 * maker::message_window.x + 8 * 34; ++x)
            ASSERT_EQ(pc.pixel(x, maker::message_window.y), 3) << x;
    }
    // Under mouse control a click closes it.
    {
        shell_test::ShellMachine pc("click 100 100\n", config);
        const int code = pc.run([&] {
            maker::mouse_in_use = true;
            maker::reset_mouse();
            pc::mouse_show();
            maker::show_message_box("Cannot open GONE.DAB:", "not found");
        });
        EXPECT_EQ(code, 0);
    }
}

TEST(FileFailures, LongLinesAreCutToTheBox) {
    shell_test::ShellMachine pc("key Enter\n");
    const std::string long_line(40, 'X');
    EXPECT_EQ(pc.run([&] { maker::show_message_box(long_line.c_str(), nullptr); }), 0);
    EXPECT_EQ(std::string(maker::message_window.text),
              "    " + std::string(maker::message_line_length, 'X') + "\r    ");
}

// A device error repaints the desktop for its box; when the command ends
// the picture is back under the menu bar.
TEST(FileFailures, AfterTheIoErrorBoxThePictureReturns) {
    const TempFolder temp(folder_prefix);
    const fs::path& folder = temp.path();
    pc::MachineConfig config = shell_test::config_with(pc::MouseSetup::present);
    config.drives = {{'C', folder.string(), true}};
    // Title, pull-down closed, Ctrl+S, a typed name, OK in the I/O error box.
    shell_test::ShellMachine pc("key Esc\nkey Esc\nkey Ctrl+s\n" + typed("NEW") + "key Enter\n",
                                config);
    const std::vector<std::uint8_t> picture = counting_bytes(maker::screen_size, 3);
    std::vector<std::uint8_t> screen;
    pc.run([&] {
        maker::start_up();
        std::memcpy(maker::picture_buffer, picture.data(), picture.size());
        maker::set_menu_field(maker::save_puzzle_screen_item, maker::MenuField::enabled, 1);
        maker::copy_picture_to_screen();
        maker::draw_menu_bar();
        for (;;) {
            maker::command_loop_step();
            screen = pc.screen_copy();
        }
    });
    ASSERT_FALSE(screen.empty());
    // Lines 11-199, but for the two corner pixels the bar's drawing blackens.
    for (int y = 11; y < 200; ++y)
        ASSERT_EQ(std::memcmp(&screen[maker::line_offset_table[y] + 1],
                              &picture[maker::line_offset_table[y] + 1], 78),
                  0)
            << "line " << y;
    EXPECT_FALSE(fs::exists(folder / "NEW.DAB"));
    EXPECT_FALSE(maker::mouse_in_use);
    dos::set_critical_error_handler(nullptr);
}

} // namespace
