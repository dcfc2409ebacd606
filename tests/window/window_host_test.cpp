// The window host in-process, on SDL's dummy video and audio drivers: no
// display is needed.  Events are pushed into SDL's queue as the desktop
// would send them, and the machine's keyboard and mouse are checked.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "host/window/window_host.h"
#include "platform/display/display.h"
#include "platform/keyboard/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse/mouse.h"
#include "platform/pc.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Gives a test its own temporary folder, which is both the current folder and drive C, with a
// window host and a machine on top of it. The helpers put events into SDL's queue, and nothing
// reaches the machine until poll() is called, so a test decides which events arrive together in
// one batch.
class WindowHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Kept so that TearDown can leave the folder again. TearDown runs before the members are
        // destroyed, so the process is out of the folder when temp_ goes.
        old_folder_ = fs::current_path();
        fs::current_path(folder_);
        // Screenshots go to the user's pictures folder: this one.
        test_support::write_text(folder_ / "config" / "user-dirs.dirs",
                                 "XDG_PICTURES_DIR=\"" + folder_.string() + "\"\n");
        // Set before the host is made, after the file it leads to is written. The environment
        // belongs to the whole process and outlives the test, so the final 1 (overwrite) is what
        // replaces the value left by the test before.
        setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
        std::string error;
        host::HostOptions options;
        // The same options.machine goes to the host and to the Machine below, so the drive has to
        // be added before either is made.
        options.machine.drives.push_back(pc::DriveMount{'C', folder_.string(), false});
        host_ = host::make_window_host(options, "Tessellon", error);
        // A fatal failure here makes gtest skip the test body but still run TearDown, where
        // resetting the empty machine_ does nothing.
        ASSERT_TRUE(host_) << error;
        machine_ = std::make_unique<pc::Machine>(options.machine, *host_);
        // The tests call free functions such as bios_read_key, mouse_get_state and inp, which are
        // handed no machine, so one is installed before the test body starts.
        pc::install_machine(machine_.get());
    }
    // The machine was built on *host_, so it goes first, while its host still exists.
    void TearDown() override {
        machine_.reset();
        host_.reset();
        fs::current_path(old_folder_);
    }

    // Queues one key event. The position (scancode) and the character (keysym) are given apart,
    // because a desktop layout can put any letter on a key. The modifiers must be passed in as
    // well: pushing a Shift event into the queue does not change SDL's own modifier state. A
    // non-zero repeat marks the desktop's auto-repeat.
    void key(SDL_Scancode position, SDL_Keycode character, bool down, Uint16 mod = 0,
             Uint8 repeat = 0) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat;
        event.key.keysym.scancode = position;
        event.key.keysym.sym = character;
        event.key.keysym.mod = mod;
        SDL_PushEvent(&event);
    }
    // A full press and release with a poll after each, so the two halves come in separate batches
    // and the release has no reason to be held back.
    void tap(SDL_Scancode position, SDL_Keycode character, Uint16 mod = 0) {
        key(position, character, true, mod);
        poll();
        key(position, character, false, mod);
        poll();
    }
    // x and y are window coordinates, not pixels of the video mode; the host has to convert them.
    // The other fields stay zero.
    void motion(int x, int y) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        SDL_PushEvent(&event);
    }
    // The event carries its own position, so a click needs no motion before it.
    void button(Uint8 which, bool down, int x, int y) {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = which;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    }
    // Hands the queued events to the machine. It throws pc::ProgramExit when a request to close
    // the window is among them.
    void poll() { machine_->poll(true); }
    // The scan code the keyboard presents at its data port: the make code after a press, the same
    // with 0x80 added after a release, so 0x1E for A down and 0x9E for A up.
    std::uint8_t port60() { return machine_->keyboard().data_port(); }

    // Declared before folder_, whose initialiser takes the path from it; members are initialised
    // in the order of their declaration.
    test_support::TempFolder temp_{"tess-window-host"};
    fs::path folder_ = temp_.path(), old_folder_;
    // Declared before machine_, so that the machine is destroyed first even when TearDown has not
    // reset the two.
    std::unique_ptr<pc::Host> host_;
    std::unique_ptr<pc::Machine> machine_;
};

} // namespace

TEST_F(WindowHostTest, KeysReachTheKeyboardWithMakeAndBreakCodes) {
    struct Case {
        SDL_Scancode position;
        SDL_Keycode character;
        std::uint8_t make;
    } cases[] = {
        {SDL_SCANCODE_A, 'a', 0x1E},
        {SDL_SCANCODE_UP, SDLK_UP, 0x48},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0x1C},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0x01},
    };
    // The loop looks at the port alone and takes nothing from the BIOS buffer, so the presses pile
    // up there in order for the reads that follow.
    for (const Case& c : cases) {
        key(c.position, c.character, true);
        poll();
        EXPECT_EQ(port60(), c.make) << SDL_GetScancodeName(c.position);
        key(c.position, c.character, false);
        poll();
        EXPECT_EQ(port60(), c.make | 0x80) << SDL_GetScancodeName(c.position);
    }
    pc::KeyPress press;
    ASSERT_TRUE(pc::bios_read_key(press));
    EXPECT_EQ(press.character, 'a');
    EXPECT_EQ(press.scan, 0x1E);
    // The second key read is the up arrow, not the release of A: break codes put nothing into the
    // BIOS buffer.
    ASSERT_TRUE(pc::bios_read_key(press));
    EXPECT_EQ(press.scan, 0x48);
}

TEST_F(WindowHostTest, LettersFollowTheDesktopLayoutAndModifiersCount) {
    // A French keyboard: the key in the US 'Q' place types 'a'.
    tap(SDL_SCANCODE_Q, 'a');
    key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, true);
    poll();
    tap(SDL_SCANCODE_W, 'z', KMOD_LSHIFT);
    key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, false);
    key(SDL_SCANCODE_LCTRL, SDLK_LCTRL, true);
    poll();
    tap(SDL_SCANCODE_Q, 'a', KMOD_LCTRL);
    key(SDL_SCANCODE_LCTRL, SDLK_LCTRL, false);
    poll();
    // The position says q, w, q, but the characters decide: 'a' as typed, 'z' raised by Shift to
    // 'Z', and 'a' with Ctrl, 0x61 - 0x60 = 1.
    const std::uint8_t expected[] = {'a', 'Z', 1};
    for (std::uint8_t character : expected) {
        pc::KeyPress press;
        ASSERT_TRUE(pc::bios_read_key(press));
        EXPECT_EQ(press.character, character);
    }
}

// Three presses are queued, two of them marked as repeats, and one key is buffered. The second
// poll lets through anything the first might have held back. The count also relies on the emulated
// keyboard's own repeat not starting within two polls.
TEST_F(WindowHostTest, DesktopKeyRepeatIsLeftToTheEmulatedKeyboard) {
    key(SDL_SCANCODE_B, 'b', true);
    key(SDL_SCANCODE_B, 'b', true, 0, 1);
    key(SDL_SCANCODE_B, 'b', true, 0, 1);
    poll();
    poll();
    EXPECT_EQ(machine_->keyboard().buffered(), 1);
}

// Both events are in the queue before the first poll. Were both handled at once, a program reading
// the port between polls would find just the break code 0xAE (0x2E | 0x80) and miss the key.
TEST_F(WindowHostTest, AQuickTapIsReleasedOnlyAtTheNextPoll) {
    key(SDL_SCANCODE_C, 'c', true);
    key(SDL_SCANCODE_C, 'c', false);
    poll();
    EXPECT_EQ(port60(), 0x2E);
    poll();
    EXPECT_EQ(port60(), 0xAE);
}

TEST_F(WindowHostTest, AClickIsReleasedOnlyOnceTheProgramHasReadThePress) {
    // Press and release in one batch, as a touchpad tap or xdotool's click
    // sends them; the program reads the mouse only after a few polls.
    struct Case {
        // SDL's button number and the bit in the mouse state are different things:
        // SDL_BUTTON_RIGHT is 3, while the right button's bit is 2. The table therefore gives
        // both.
        Uint8 button;
        int bit;
        int polls_before_read;
    } cases[] = {{SDL_BUTTON_LEFT, 1, 1}, {SDL_BUTTON_LEFT, 1, 5}, {SDL_BUTTON_RIGHT, 2, 3}};
    ASSERT_TRUE(machine_->display().set_bios_mode(4));
    poll();
    for (const Case& c : cases) {
        button(c.button, true, 10, 10);
        button(c.button, false, 10, 10);
        for (int i = 0; i < c.polls_before_read; ++i)
            poll();
        int buttons = 0, x = 0, y = 0;
        // The first read must still see the button down, however many polls came before it. The
        // poll inside this call then lets the release in, which is why the second read gives 0
        // with no poll between them.
        pc::mouse_get_state(buttons, x, y); // a read, and a poll after it
        EXPECT_EQ(buttons, c.bit) << "read after " << c.polls_before_read << " polls";
        pc::mouse_get_state(buttons, x, y);
        EXPECT_EQ(buttons, 0) << "read after " << c.polls_before_read << " polls";
    }
}

// Events keep their order, so a release that is held back also holds the key queued behind it. The
// test shows that this wait has an end even when the mouse is not read.
TEST_F(WindowHostTest, AClickTheProgramDoesNotReadHoldsUpNothingForLong) {
    // A program under keyboard control never reads the mouse: the release,
    // and the key behind it, come through after a while all the same.
    button(SDL_BUTTON_LEFT, true, 10, 10);
    button(SDL_BUTTON_LEFT, false, 10, 10);
    key(SDL_SCANCODE_A, 'a', true);
    poll();
    // Still empty: the key has not overtaken the release in front of it.
    EXPECT_EQ(machine_->keyboard().buffered(), 0);
    // Waits in steps of 10 ms, about 3 seconds at the longest, and stops as soon as the key
    // arrives.
    for (int i = 0; i < 300 && machine_->keyboard().buffered() == 0; ++i) {
        SDL_Delay(10);
        poll();
    }
    EXPECT_EQ(machine_->keyboard().buffered(), 1);
    int buttons = 0, x = 0, y = 0;
    // Asks the machine's mouse directly, because pc::mouse_get_state counts as a read by the
    // program and polls as well.
    machine_->mouse().get_state(buttons, x, y);
    EXPECT_EQ(buttons, 0);

    // Nor does it keep the window from closing.
    button(SDL_BUTTON_LEFT, true, 10, 10);
    button(SDL_BUTTON_LEFT, false, 10, 10);
    poll();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // A single poll has to be enough: the request to close is acted on although the release in
    // front of it is still held back.
    EXPECT_THROW(poll(), pc::ProgramExit);
}

// The modifier keys themselves do reach the program; the Enter and F5 pressed with them do not.
// The port therefore still shows the modifier's make code afterwards, 0x38 for Alt and 0x1D for
// Ctrl. The second poll after each pair would bring out a release that had been held back.
TEST_F(WindowHostTest, HostKeysAreNotPassedOn) {
    key(SDL_SCANCODE_LALT, SDLK_LALT, true);
    poll();
    key(SDL_SCANCODE_RETURN, SDLK_RETURN, true, KMOD_LALT);
    key(SDL_SCANCODE_RETURN, SDLK_RETURN, false, KMOD_LALT);
    poll();
    poll();
    EXPECT_EQ(port60(), 0x38);
    SDL_Window* window = SDL_GetWindowFromID(1);
    ASSERT_NE(window, nullptr);
    // SDL_WINDOW_FULLSCREEN_DESKTOP has more than one bit and contains that of
    // SDL_WINDOW_FULLSCREEN, so this holds for either kind of full screen.
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    key(SDL_SCANCODE_LALT, SDLK_LALT, false);
    key(SDL_SCANCODE_LCTRL, SDLK_LCTRL, true);
    poll();
    key(SDL_SCANCODE_F5, SDLK_F5, true, KMOD_LCTRL);
    key(SDL_SCANCODE_F5, SDLK_F5, false, KMOD_LCTRL);
    poll();
    poll();
    EXPECT_EQ(port60(), 0x1D);
    // Alt and Ctrl put nothing into the buffer, so a count of zero means that neither Enter nor F5
    // got through.
    EXPECT_EQ(machine_->keyboard().buffered(), 0);
    // The screenshot is the frame at the mode's own size (text: 640 x 200).
    EXPECT_TRUE(fs::exists(folder_ / "tessellon-001.png"));
}

TEST_F(WindowHostTest, MousePositionsArePixelsOfTheMode) {
    ASSERT_TRUE(machine_->display().set_bios_mode(4));
    poll(); // the first frame sizes the window
    int w = 0, h = 0;
    SDL_Window* window = SDL_GetWindowFromID(1);
    ASSERT_NE(window, nullptr);
    SDL_GetWindowSize(window, &w, &h);
    ASSERT_EQ(w * 3, h * 4); // 4:3 at a whole scale of 320 x 240
    ASSERT_EQ(w % 320, 0);
    // With a 640 x 480 window the middle is 320, 240. The 480 window rows show 200 picture rows,
    // so this is pixel 160, 100 of the mode.
    motion(w / 2, h / 2);
    poll();
    EXPECT_EQ(machine_->mouse().pixel_x(), 160);
    EXPECT_EQ(machine_->mouse().pixel_y(), 100);
    // The last window pixel must map to the last pixel of the mode, not one past it: 639 * 320 /
    // 640 gives 319 and 479 * 200 / 480 gives 199, rounded down. No motion comes first, so the
    // press alone has to move the mouse.
    button(SDL_BUTTON_LEFT, true, w - 1, h - 1);
    poll();
    EXPECT_EQ(machine_->mouse().pixel_x(), 319);
    EXPECT_EQ(machine_->mouse().pixel_y(), 199);
    int buttons = 0, x = 0, y = 0;
    machine_->mouse().get_state(buttons, x, y);
    EXPECT_EQ(buttons, 1);
}

TEST_F(WindowHostTest, ClosingTheWindowEndsTheRunWithCodeZero) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    try {
        poll();
        FAIL() << "the run went on";
    } catch (const pc::ProgramExit& exit) {
        EXPECT_EQ(exit.code, 0);
    }
    // Also in the middle of a long delay (a beep, a pause).
    poll();
    // The poll before this must pass without throwing, which shows that the first request was used
    // up. The delay then has to notice the new one itself, as nothing else polls during its five
    // seconds.
    SDL_PushEvent(&quit);
    EXPECT_THROW(host_->delay_us(5000000), pc::ProgramExit);
}

TEST_F(WindowHostTest, DelaysLastAtLeastTheirTime) {
    std::uint64_t before = host_->now_us();
    host_->delay_us(3000);
    // Less than a millisecond: a delay cut down to whole milliseconds would add nothing here and
    // could leave the sum at 3000 of the 3300 required. No upper limit is checked, since a sleep
    // may run long on a busy system.
    host_->delay_us(300);
    EXPECT_GE(host_->now_us() - before, 3300u);
    host_->tone(440); // with the dummy sound card: heard by nobody, harmless
    host_->tone(0);
}

// Makes its hosts itself instead of using the fixture, since the trace path must be in the options
// beforehand and no machine is needed.
TEST(WindowHostTrace, TraceLinesGoToTheFileAndABadPathIsRefused) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const test_support::TempFolder folder("tess-window-trace");
    const fs::path file = folder.path() / "trace.txt";
    host::HostOptions options;
    options.trace = file.string();
    std::string error;
    {
        std::unique_ptr<pc::Host> host = host::make_window_host(options, "Tessforge", error);
        ASSERT_TRUE(host) << error;
        // The host lives in a block of its own, so it is destroyed, and its file finished, before
        // the file is read below.
        host->trace("video-mode 4");
    }
    std::ifstream in(file);
    std::string ms, event;
    in >> ms;
    // Reading ms stops at the blank after the time, so the rest of the line still begins with that
    // blank.
    std::getline(in, event);
    EXPECT_EQ(event, " video-mode 4");
    EXPECT_FALSE(ms.empty());

    options.trace = (folder.path() / "no such folder" / "t.txt").string();
    EXPECT_FALSE(host::make_window_host(options, "Tessforge", error));
    // The message must name the path exactly as it was given, and no host comes back with it.
    EXPECT_EQ(error, "cannot create the trace file " + options.trace);
}

TEST_F(WindowHostTest, DesktopCursorHidesOverThePictureWhileTheProgramsPointerShows) {
    ASSERT_TRUE(machine_->display().set_bios_mode(4));
    poll();
    int w = 0, h = 0;
    SDL_GetWindowSize(SDL_GetWindowFromID(1), &w, &h);
    motion(w / 2, h / 2);
    poll();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE); // the driver starts hidden
    pc::mouse_reset();
    pc::mouse_show();
    poll();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    // The leave event is what must bring the desktop's cursor back here; the program's pointer is
    // still shown at this point.
    SDL_Event leave{};
    leave.type = SDL_WINDOWEVENT;
    leave.window.event = SDL_WINDOWEVENT_LEAVE;
    SDL_PushEvent(&leave);
    poll();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE); // off the window: the desktop's own
    // Goes back over the picture first, so that hiding the program's pointer is tried with the
    // mouse inside the window and not after a leave.
    motion(w / 2, h / 2);
    poll();
    pc::mouse_hide();
    poll();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(WindowHostTest, AScreenshotAndAStartNoticeAreSaidInTheTitle) {
    key(SDL_SCANCODE_LCTRL, SDLK_LCTRL, true);
    poll();
    tap(SDL_SCANCODE_F5, SDLK_F5, KMOD_LCTRL);
    key(SDL_SCANCODE_LCTRL, SDLK_LCTRL, false);
    poll();
    SDL_Window* window = SDL_GetWindowFromID(1);
    ASSERT_NE(window, nullptr);
    EXPECT_NE(std::string(SDL_GetWindowTitle(window)).find("saved as"), std::string::npos)
        << SDL_GetWindowTitle(window);
    EXPECT_NE(std::string(SDL_GetWindowTitle(window)).find("tessellon-001.png"), std::string::npos);

    host_.reset();
    machine_.reset();
    host::HostOptions options;
    options.notice = "drive C: is /tmp/x, read-only";
    std::string error;
    host_ = host::make_window_host(options, "Tessforge", error);
    ASSERT_TRUE(host_) << error;
    SDL_Window* second = nullptr; // the newest window
    // Window ids rise as windows are made, so the last id found is the newest window. Id 1 would
    // not do, because this is the second host of the test.
    for (Uint32 id = 1; id < 64; ++id)
        second = SDL_GetWindowFromID(id) != nullptr ? SDL_GetWindowFromID(id) : second;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(std::string(SDL_GetWindowTitle(second)), "Tessforge - drive C: is /tmp/x, read-only");
}

TEST_F(WindowHostTest, EveryBlinkPacedByTheRetraceIsShownInTheWindow) {
    // A menu item blinks by drawing and waiting for the vertical retrace,
    // polling no input meanwhile: each state must reach the window.
    ASSERT_TRUE(machine_->display().set_bios_mode(4));
    poll();
    SDL_Window* window = nullptr; // the newest window
    for (Uint32 id = 1; id < 64; ++id)
        window = SDL_GetWindowFromID(id) != nullptr ? SDL_GetWindowFromID(id) : window;
    ASSERT_NE(window, nullptr);
    // Tells whether the pixel in the middle of the window is anything but black. The surface is
    // fetched anew at each call, because SDL may replace it when the window changes. Rows are
    // pitch bytes apart, pixels are taken as 4 bytes, and the mask leaves the top byte out of the
    // comparison.
    const auto centre_lit = [&] {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) +
                          static_cast<std::size_t>(surface->h / 2) * surface->pitch;
        const std::uint32_t pixel =
            *reinterpret_cast<const std::uint32_t*>(row + (surface->w / 2) * 4) & 0xFFFFFF;
        return pixel != 0;
    };
    int shown = 0;
    for (int blink = 0; blink < 6; ++blink) {
        const bool lit = blink % 2 == 0;
        // 0x4000 bytes are the whole CGA picture memory, even and odd lines alike. 0xFF sets four
        // pixels to colour 3 and 0x00 sets them to colour 0, so the centre changes with each
        // blink.
        for (std::uint16_t offset = 0; offset < 0x4000; ++offset)
            pc::poke(0xB800, offset, lit ? 0xFF : 0x00);
        // Two retraces' worth of status reads, as the maker's wait does.
        const std::uint64_t until = host_->now_us() + 40000;
        // No poll() here: the picture has to reach the window while the program does nothing but
        // read the status port and the clock.
        while (host_->now_us() < until)
            pc::inp(0x3DA);
        // Blinks 0, 2 and 4 must be lit and 1, 3 and 5 dark. One state that is skipped or shown
        // late brings the sum below 6.
        shown += centre_lit() == lit ? 1 : 0;
    }
    EXPECT_EQ(shown, 6);
}
