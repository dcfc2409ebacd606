// The menu bar: the table and its fields, the layout, keyboard navigation,
// shortcuts, the mouse rules and the switch between keyboard and mouse.
// Every item's handler is swapped for one that records the item's code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maker/shell/commands.h"
#include "maker/shell/input.h"
#include "maker/shell/maker_globals.h"
#include "maker/shell/menu.h"
#include "maker/shell/screen.h"
#include "tests/maker/shell_support.h"

using namespace maker;
using shell_test::config_with;
using shell_test::ShellMachine;

namespace {

std::vector<std::uint16_t> handler_calls;

template <std::uint16_t Code> void record_call() {
    handler_calls.push_back(Code);
}

struct Recorder {
    std::uint16_t code;
    MenuHandler handler;
};
const Recorder recorders[] = {
    {about_item, record_call<about_item>},
    {help_item, record_call<help_item>},
    {select_mouse_item, record_call<select_mouse_item>},
    {load_puzzle_screen_item, record_call<load_puzzle_screen_item>},
    {load_print_shop_item, record_call<load_print_shop_item>},
    {save_puzzle_screen_item, record_call<save_puzzle_screen_item>},
    {quit_item, record_call<quit_item>},
    {select_image_item, record_call<select_image_item>},
    {clear_puzzle_item, record_call<clear_puzzle_item>},
};

MenuItem& item_at(std::uint16_t code) {
    return menu_table.menus[(code >> 8) - 1].items[(code & 0xFF) - 1];
}

// The menu bar drawn over the desktop under keyboard control, with every
// handler recording.
class ShellMenu : public ::testing::Test {
  protected:
    void SetUp() override { handler_calls.clear(); }
    // The shipped handlers back for the tests that follow.
    void TearDown() override { reset_globals(); }

    // Runs menu_step (with the mouse polled under mouse control) until the
    // script is used up.
    void run_menu(
        const std::string& script,
        const pc::MachineConfig& config = config_with(pc::MouseSetup::present), bool mouse = false,
        const std::function<void()>& prepare = [] {}) {
        machine_.reset(); // one machine installed at a time
        machine_ = std::make_unique<ShellMachine>(script, config);
        // After the machine's reset of the globals, which gives the table
        // its shipped handlers.
        for (const Recorder& r : recorders)
            item_at(r.code).handler = r.handler;
        prepare();
        fill_desktop();
        draw_menu_bar();
        desktop_ = machine_->screen_copy();
        exit_code_ = machine_->run([mouse] {
            if (mouse) {
                reset_mouse();
                mouse_in_use = true;
                draw_menu_bar();
                pc::mouse_show();
            }
            for (;;) {
                if (mouse_in_use)
                    read_mouse_state();
                menu_step();
            }
        });
    }

    std::unique_ptr<ShellMachine> machine_;
    std::vector<std::uint8_t> desktop_;
    int exit_code_ = -1;
};

TEST_F(ShellMenu, TableFieldsAreReadAndChangedByItemCode) {
    ShellMachine pc;
    EXPECT_EQ(get_menu_field(save_puzzle_screen_item, MenuField::enabled), 0);
    EXPECT_EQ(get_menu_field(select_image_item, MenuField::enabled), 0);
    EXPECT_EQ(get_menu_field(quit_item, MenuField::enabled), 1);
    EXPECT_EQ(get_menu_field(item_code(2, 0), MenuField::enabled), 1);
    set_menu_field(save_puzzle_screen_item, MenuField::enabled, 1);
    EXPECT_EQ(get_menu_field(save_puzzle_screen_item, MenuField::enabled), 1);
    set_menu_text(select_mouse_item, "Select keyboard...");
    EXPECT_STREQ(get_menu_text(select_mouse_item), "Select keyboard...");
    EXPECT_STREQ(get_menu_text(item_code(3, 0)), " Functions ");
    // Codes that name nothing change nothing.
    set_menu_field(item_code(4, 1), MenuField::enabled, 1);
    set_menu_field(item_code(1, 4), MenuField::enabled, 1);
    EXPECT_EQ(get_menu_field(item_code(1, 4), MenuField::enabled), 0);
    EXPECT_EQ(get_menu_text(item_code(0, 1)), nullptr);
    reset_globals();
    EXPECT_EQ(get_menu_field(save_puzzle_screen_item, MenuField::enabled), 0);
    EXPECT_STREQ(get_menu_text(select_mouse_item), "Select mouse...");
}

TEST_F(ShellMenu, LayoutFollowsTheTitlesAndTheLongestItems) {
    ShellMachine pc;
    draw_menu_bar();
    ASSERT_EQ(menus_shown, 3);
    const std::uint16_t columns[] = {0, 3, 9}, widths[] = {3, 6, 11},
                        pull_down_widths[] = {21, 28, 18};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(menu_layout[i].title_column, columns[i]);
        EXPECT_EQ(menu_layout[i].title_width, widths[i]);
        EXPECT_EQ(menu_layout[i].left, columns[i]);
        EXPECT_EQ(menu_layout[i].width, pull_down_widths[i]);
    }
    set_menu_text(select_mouse_item, "Select keyboard...");
    draw_menu_bar();
    EXPECT_EQ(menu_layout[0].width, 24);

    // Lines 0-9 white but for the inverted " ? ", line 10 black, corners black.
    EXPECT_EQ(pc.pixel(30, 5), 3);
    EXPECT_EQ(pc.pixel(30, 10), 0);
    EXPECT_EQ(pc.pixel(319, 0), 0);
    EXPECT_EQ(pc.byte_at(0, 9), 0xFF ^ 0xFF); // inverted white
    EXPECT_EQ(pc.byte_at(6, 9), 0xFF);
}

TEST_F(ShellMenu, KeyboardNavigationSkipsDisabledItemsAndNeverWraps) {
    struct Case {
        const char* script;
        int open, highlighted, current;
        std::uint16_t code;
    };
    const Case cases[] = {
        {"key Enter\n", 0, 0, 0, 0x0101},
        {"key Right\nkey Right\nkey Enter\n", 2, 1, 2, 0x0302}, // the first item is disabled
        {"key Right\nkey Right\nkey Enter\nkey Up\n", 2, 1, 2,
         0x0302}, // Up on the first enabled stays
        {"key Right\nkey Enter\nkey Down\nkey Down\n", 1, 3, 1, 0x0204}, // skips Save Puzzle Screen
        {"key Right\nkey Enter\nkey Down\nkey Down\nkey Down\n", 1, 3, 1, 0x0204},
        {"key Right\nkey Enter\nkey Down\nkey Down\nkey Up\n", 1, 1, 1, 0x0202},
        {"key Right\nkey Right\nkey Right\n", no_index, no_index, 2, 0x0300},
        {"key Left\n", no_index, no_index, 0, 0x0100},
        {"key Enter\nkey Right\n", 1, 0, 1, 0x0201}, // the open pull-down moves along
        {"key Enter\nkey Esc\n", no_index, no_index, 0, 0x0100},
        {"key Down\nkey Up\n", no_index, no_index, 0, 0x0100}, // arrows with nothing open
    };
    for (const Case& c : cases) {
        run_menu(c.script);
        EXPECT_EQ(exit_code_, 3) << c.script;
        EXPECT_EQ(open_menu, c.open) << c.script;
        EXPECT_EQ(highlighted_item, c.highlighted) << c.script;
        EXPECT_EQ(current_menu, c.current) << c.script;
        EXPECT_EQ(current_item_code, c.code) << c.script;
        EXPECT_TRUE(handler_calls.empty()) << c.script;
    }
}

TEST_F(ShellMenu, EnterRunsTheHighlightedItemAfterRestoringTheScreen) {
    run_menu("key Right\nkey Enter\nkey Down\nkey Enter\n");
    EXPECT_EQ(handler_calls, (std::vector<std::uint16_t>{load_print_shop_item}));
    EXPECT_TRUE(command_done);
    EXPECT_EQ(current_item_code, load_print_shop_item);
    EXPECT_EQ(open_menu, no_index);
    // The pull-down is gone and no title shows inverted: the command loop
    // inverts " File " again once the command is done.
    auto expected = desktop_;
    for (int y = 0; y < 10; ++y)
        for (int k = 0; k < 6; ++k)
            expected[line_offset_table[y] + k] ^= 0xFF;
    EXPECT_EQ(machine_->screen_copy(), expected);
}

TEST_F(ShellMenu, EscapeClosesThePullDownAndKeepsTheTitleSelected) {
    run_menu("key Right\nkey Enter\nkey Esc\n");
    auto screen = machine_->screen_copy();
    EXPECT_EQ(screen, [&] {
        auto expected = desktop_;
        for (int y = 0; y < 10; ++y)
            for (int k = 0; k < 6; ++k)
                expected[line_offset_table[y] + k] ^= 0xFF; // " ? " back to normal
        for (int y = 0; y < 10; ++y)
            for (int k = 6; k < 18; ++k)
                expected[line_offset_table[y] + k] ^= 0xFF; // " File " selected
        return expected;
    }());
}

TEST_F(ShellMenu, ShortcutsRunEnabledItemsOnlyAndNotWithAPullDownOpen) {
    struct Case {
        const char* script;
        std::vector<std::uint16_t> calls;
        bool select_image_enabled;
    };
    const Case cases[] = {
        {"key q\n", {}, false}, // a plain letter does nothing
        {"key Ctrl+q\n", {quit_item}, false},
        {"key Ctrl+a\nkey F1\n", {about_item, help_item}, false},
        {"key Tab\n", {}, false}, // Tab is Ctrl+I: Select Image, disabled
        {"key Tab\n", {select_image_item}, true},
        {"key Ctrl+s\n", {}, false},            // Save Puzzle Screen is disabled at start
        {"key Enter\nkey Ctrl+q\n", {}, false}, // not while a pull-down is open
    };
    for (const Case& c : cases) {
        handler_calls.clear();
        const bool enable = c.select_image_enabled;
        run_menu(c.script, config_with(pc::MouseSetup::present), false, [enable] {
            set_menu_field(select_image_item, MenuField::enabled, enable ? 1 : 0);
        });
        EXPECT_EQ(handler_calls, c.calls) << c.script;
        EXPECT_FALSE(command_done) << c.script;
    }
}

TEST_F(ShellMenu, MousePressOpensReleaseRunsOrJustCloses) {
    // " File " covers pixels 24-71 of the bar; its items sit on lines 13-20,
    // 21-28, 29-36 and 37-44, from pixel 24 to 239.
    struct Case {
        const char* script;
        std::vector<std::uint16_t> calls;
    };
    const Case cases[] = {
        {"mouse 40 5\npress left\nmouse 60 24\nrelease left\n", {load_print_shop_item}},
        {"mouse 40 5\npress left\nmouse 60 32\nrelease left\n", {}},  // disabled item
        {"mouse 40 5\npress left\nmouse 300 24\nrelease left\n", {}}, // outside the pull-down
        {"mouse 40 5\npress left\nmouse 60 24\nmouse 60 5\nrelease left\n", {}}, // back on the bar
        {"mouse 40 5\npress left\nmouse 100 5\nmouse 100 24\nrelease left\n", {clear_puzzle_item}},
        {"mouse 250 5\npress left\nmouse 60 24\nrelease left\n", {}}, // past the last title
        {"mouse 60 40\npress left\nmouse 60 24\nrelease left\n", {}}, // not on the bar
        {"key Ctrl+q\n", {quit_item}},                                // shortcuts work too
        {"key Enter\n", {}},                                          // the menu keys do not
    };
    for (const Case& c : cases) {
        handler_calls.clear();
        run_menu(c.script, config_with(pc::MouseSetup::present), true);
        EXPECT_EQ(handler_calls, c.calls) << c.script;
        EXPECT_EQ(open_menu, no_index) << c.script;
        mouse_in_use = false;
    }
}

TEST_F(ShellMenu, ChoosingTheMouseWithoutOneLeavesKeyboardControl) {
    ShellMachine pc("", config_with(pc::MouseSetup::dead));
    draw_menu_bar();
    current_item_code = select_mouse_item;
    pc.run([] { toggle_input_mode(); });
    EXPECT_FALSE(mouse_in_use);
    EXPECT_STREQ(get_menu_text(select_mouse_item), "Select mouse...");
    EXPECT_EQ(menu_layout[0].width, 21);
}

TEST_F(ShellMenu, TogglingSwitchesToTheMouseAndBack) {
    ShellMachine pc;
    draw_menu_bar();
    // Whichever item ran last, the switch names the mouse item.
    current_item_code = load_print_shop_item;
    pc.run([] { toggle_input_mode(); });
    EXPECT_TRUE(mouse_in_use);
    EXPECT_STREQ(get_menu_text(select_mouse_item), "Select keyboard...");
    EXPECT_STREQ(get_menu_text(load_print_shop_item), "Load Print Shop Images");
    EXPECT_EQ(menu_layout[0].width, 24);
    EXPECT_EQ(pc.byte_at(0, 5), 0xFF); // no title inverted under mouse control

    pc.run([] { toggle_input_mode(); });
    EXPECT_FALSE(mouse_in_use);
    EXPECT_STREQ(get_menu_text(select_mouse_item), "Select mouse...");
    EXPECT_EQ(current_menu, 0);
    EXPECT_EQ(current_item_code, 0x0100);
    EXPECT_EQ(pc.byte_at(0, 5), 0x00);
}

} // namespace
