// The programs in a real window, on an X server of the test's own (Xvfb on
// a display number it picks itself; the user's display is never touched).
// Keys and pointer moves go in through xdotool; what the window shows comes
// out through the window host's screenshot key, Ctrl+F5, and is compared
// with the headless run's shot after the same input.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"
#include "player_support.h"
#include "tests/support/files.h"
#include "tests/support/rgb_picture.h"

namespace fs = std::filesystem;

extern char** environ;

namespace {

const fs::path build_dir = TESS_BINARY_DIR;

using test_support::read_png;
using Picture = test_support::RgbPicture;

bool on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        if (access((dirs.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// Starts a process in the background: argv[0] searched on PATH, the
// environment with `env` added, in `cwd`, stdout into `out_fd` (or
// /dev/null), stderr into `err_fd` or kept unless `quiet`.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const fs::path& cwd, int out_fd = -1, int keep_fd = -1, bool quiet = false,
            int err_fd = -1) {
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    if (!cwd.empty() && chdir(cwd.c_str()) != 0)
        _exit(127);
    int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    dup2(out_fd >= 0 ? out_fd : null_fd, 1);
    if (err_fd >= 0)
        dup2(err_fd, 2);
    else if (quiet)
        dup2(null_fd, 2);
    for (int fd = 3; fd < 256; ++fd) {
        if (fd != keep_fd)
            close(fd);
    }
    for (const std::string& e : env)
        putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

// The exit code, or -1 when the process had to be killed after `timeout`.
int wait_for(pid_t pid, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Runs a command to its end and returns what it printed.
std::string output_of(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0)
        return "";
    pid_t pid = spawn(argv, env, {}, pipe_fds[1]);
    close(pipe_fds[1]);
    std::string text;
    char buffer[256];
    ssize_t n;
    // A command that hangs is killed by wait_for; its pipe then closes.
    std::thread reaper([&] { wait_for(pid, timeout); });
    while ((n = read(pipe_fds[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, n);
    close(pipe_fds[0]);
    reaper.join();
    return text;
}

std::uint32_t big_endian(const std::string& bytes, std::size_t at) {
    if (at + 4 > bytes.size())
        return 0;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// What the X server shows in a window, from xwd's dump (24-bit TrueColor,
// 32 bits a pixel, as Xvfb -screen 0 WxHx24 gives).
Picture read_xwd(const std::string& dump) {
    Picture picture;
    auto field = [&](int index) { return big_endian(dump, 4 * static_cast<std::size_t>(index)); };
    std::uint32_t header_size = field(0), width = field(4), height = field(5),
                  byte_order = field(7), bits_per_pixel = field(11), bytes_per_line = field(12),
                  colours = field(19);
    if (bits_per_pixel != 32 || width == 0 || height == 0)
        return picture;
    std::size_t data = header_size + 12 * static_cast<std::size_t>(colours);
    if (data + static_cast<std::size_t>(bytes_per_line) * height > dump.size())
        return picture;
    picture.w = static_cast<int>(width);
    picture.h = static_cast<int>(height);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const unsigned char* p = reinterpret_cast<const unsigned char*>(dump.data()) + data +
                                     y * bytes_per_line + 4 * x;
            std::uint32_t v = byte_order == 0 ? (p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24)
                                              : (p[3] | p[2] << 8 | p[1] << 16 | p[0] << 24);
            picture.rgb.push_back(static_cast<unsigned char>(v >> 16));
            picture.rgb.push_back(static_cast<unsigned char>(v >> 8));
            picture.rgb.push_back(static_cast<unsigned char>(v));
        }
    }
    return picture;
}

std::uint32_t pixel(const Picture& p, int x, int y) {
    std::size_t i = 3 * (static_cast<std::size_t>(y) * p.w + x);
    return static_cast<std::uint32_t>(p.rgb[i]) << 16 | p.rgb[i + 1] << 8 | p.rgb[i + 2];
}

// How many frame pixels the window shows at the centre of their area, when
// the frame fills `area` (x, y, w, h) of the window.
double share_shown(const Picture& window, const Picture& frame, int ax, int ay, int aw, int ah) {
    if (window.w < ax + aw || window.h < ay + ah || frame.w == 0)
        return 0;
    int same = 0;
    for (int y = 0; y < frame.h; ++y) {
        for (int x = 0; x < frame.w; ++x) {
            int wx = ax + (2 * x + 1) * aw / (2 * frame.w),
                wy = ay + (2 * y + 1) * ah / (2 * frame.h);
            same += pixel(window, wx, wy) == pixel(frame, x, y);
        }
    }
    return static_cast<double>(same) / (frame.w * frame.h);
}

bool black_outside(const Picture& window, int ax, int ay, int aw, int ah) {
    for (int y = 0; y < window.h; ++y) {
        for (int x = 0; x < window.w; ++x) {
            bool inside = x >= ax && x < ax + aw && y >= ay && y < ay + ah;
            if (!inside && pixel(window, x, y) != 0)
                return false;
        }
    }
    return true;
}

class WindowSmoke : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!on_path("Xvfb") || !on_path("xdotool") || !on_path("xwd"))
            return;
        int fds[2];
        if (pipe(fds) != 0)
            return;
        // -displayfd: the server picks a free display and tells us which.
        xvfb_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
                       "-nolisten", "tcp", "-noreset"},
                      {}, {}, -1, fds[1], true);
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty())
            display_ = ":" + number;
    }
    static void TearDownTestSuite() {
        if (xvfb_ > 0) {
            kill(xvfb_, SIGTERM);
            wait_for(xvfb_, std::chrono::seconds(5));
        }
    }

    void SetUp() override {
        if (display_.empty())
            GTEST_SKIP() << "Xvfb, xdotool or xwd missing";
        folder_ = temp_.path();
        fs::create_directories(folder_ / "window");
        fs::create_directories(folder_ / "headless");
        // Ctrl+F5 shots go to the user's pictures folder: here, window/.
        test_support::write_text(folder_ / "config" / "user-dirs.dirs",
                                 "XDG_PICTURES_DIR=\"" + (folder_ / "window").string() + "\"\n");
        env_ = {"DISPLAY=" + display_, "SDL_AUDIODRIVER=dummy",
                "XDG_CONFIG_HOME=" + (folder_ / "config").string()};
        // The X pointer stays clear of the window until a test moves it.
        xdo({"mousemove", "0", "0"});
    }
    void TearDown() override {
        if (program_ > 0) {
            kill(program_, SIGKILL);
            wait_for(program_, std::chrono::seconds(5));
        }
    }

    std::string xdo(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        return output_of(args, env_);
    }

    // Starts the program in a window, its stderr into stderr.txt; returns
    // the X window id.
    std::string start(const std::string& executable, const std::string& title,
                      const std::vector<std::string>& options) {
        std::vector<std::string> argv = {(build_dir / executable).string()};
        argv.insert(argv.end(), options.begin(), options.end());
        int err_fd = open((folder_ / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        program_ = spawn(argv, env_, folder_ / "window", -1, -1, false, err_fd);
        if (err_fd >= 0)
            close(err_fd);
        std::string id =
            output_of({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^" + title + "$"},
                      env_, std::chrono::seconds(20));
        id = id.substr(0, id.find('\n'));
        if (!id.empty())
            xdo({"windowfocus", "--sync", id});
        return id;
    }

    // The headless run's last screen after `script` (a shot is added), and
    // its exit code in `exit_code` (3: still running at the script's end).
    Picture headless_shot(const std::string& executable, const std::vector<std::string>& options,
                          const std::string& script, int* exit_code = nullptr) {
        fs::path script_file = folder_ / "headless" / "script.txt";
        fs::path shot = folder_ / "headless" / "shot.png";
        fs::remove(shot);
        test_support::write_text(script_file, script + "shot " + shot.string() + "\n");
        std::vector<std::string> args = {"--headless", "--script", script_file.string()};
        args.insert(args.end(), options.begin(), options.end());
        const e2e::RunResult run =
            e2e::run(e2e::binary(executable), args, (folder_ / "headless").string(), 60);
        if (exit_code != nullptr)
            *exit_code = run.exit_code;
        return read_png(shot);
    }

    // Takes screenshots with Ctrl+F5 until one shows `expected`, for a few
    // seconds: the program may still be drawing after the last input.
    bool window_shows(const std::string& stem, const Picture& expected, Picture& last) {
        for (int attempt = 0; attempt < 25; ++attempt) {
            xdo({"key", "ctrl+F5"});
            char name[32];
            std::snprintf(name, sizeof name, "-%03d.png", ++shots_[stem]);
            fs::path shot = folder_ / "window" / (stem + name);
            for (int i = 0; i < 100 && !fs::exists(shot); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50)); // written whole
            last = read_png(shot);
            if (last == expected)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return false;
    }

    // Asks the program to close as the desktop does (SDL turns SIGTERM into
    // the same quit request as the close button); returns its exit code.
    int close_program() {
        kill(program_, SIGTERM);
        int code = wait_for(program_, std::chrono::seconds(10));
        program_ = 0;
        return code;
    }

    // The window's contents once `good` holds for them (a few seconds at
    // most: the window may not have drawn the latest frame yet).
    template <typename Check> Picture window_contents(const std::string& id, Check good) {
        Picture window;
        for (int attempt = 0; attempt < 30; ++attempt) {
            window = read_xwd(output_of({"xwd", "-silent", "-id", id}, env_));
            if (good(window))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return window;
    }

    // Waits, as window_contents does, for `good` to hold, and checks the
    // window's size.
    template <typename Check>
    void expect_window(const std::string& id, Check good, int w, int h, const char* what) {
        const Picture window = window_contents(id, good);
        EXPECT_EQ(window.w, w) << what;
        EXPECT_EQ(window.h, h) << what;
        EXPECT_TRUE(good(window)) << what;
    }

    // A window position over frame pixel (x, y).
    std::pair<int, int> window_point(const std::string& id, int x, int y, int frame_w,
                                     int frame_h) {
        std::string geometry = xdo({"getwindowgeometry", "--shell", id});
        int w = 0, h = 0;
        std::sscanf(geometry.c_str() + geometry.find("WIDTH="), "WIDTH=%d", &w);
        std::sscanf(geometry.c_str() + geometry.find("HEIGHT="), "HEIGHT=%d", &h);
        return {(2 * x + 1) * w / (2 * frame_w), (2 * y + 1) * h / (2 * frame_h)};
    }

    static inline pid_t xvfb_ = 0;
    static inline std::string display_;
    e2e::TempDir temp_;
    fs::path folder_;
    std::vector<std::string> env_;
    pid_t program_ = 0;
    std::map<std::string, int> shots_; // Ctrl+F5 shots taken, by file name stem
};

} // namespace

TEST_F(WindowSmoke, PlayerShowsItsScreensAndTakesKeysAndTheMouse) {
    if (!fs::exists(build_dir / "tessellon"))
        GTEST_SKIP() << "tessellon not built";
    const std::vector<std::string> options = {"--time", "12:00:00.00", "--scale", "2"};
    std::string id = start("tessellon", "Tessellon", options);
    ASSERT_FALSE(id.empty()) << "no window titled Tessellon";
    Picture shown;

    Picture first = headless_shot("tessellon", options, "");
    ASSERT_GT(first.w, 0);
    EXPECT_TRUE(window_shows("tessellon", first, shown)) << "the first screen";
    // 320 x 200 on a 4:3 area at scale 2; lines of 2 or 3 rows are smoothed
    // only where they meet, so nearly every pixel's centre is its own colour.
    auto smooth_4_3 = [&](const Picture& w) { return share_shown(w, first, 0, 0, 640, 480) > 0.9; };
    expect_window(id, smooth_4_3, 640, 480, "smoothed to 4:3");

    xdo({"key", "Down"});
    Picture after_down = headless_shot("tessellon", options, "key Down\n");
    EXPECT_NE(after_down, first) << "Down should change the screen";
    EXPECT_TRUE(window_shows("tessellon", after_down, shown)) << "after Down";

    // The pointer over a pixel of the picture lands on that mode pixel.
    auto [wx, wy] = window_point(id, 100, 52, first.w, first.h);
    xdo({"mousemove", "--window", id, std::to_string(wx), std::to_string(wy)});
    Picture after_mouse = headless_shot("tessellon", options, "key Down\nmouse 100 52\n");
    EXPECT_TRUE(window_shows("tessellon", after_mouse, shown)) << "after the pointer moved";

    EXPECT_EQ(close_program(), 0);
}

// The window's libraries come with the window: loaded when it opens (a
// headless run maps none of them, HeadlessLibraries).
TEST_F(WindowSmoke, AWindowRunLoadsSdlAndTheXLibraries) {
    if (!fs::exists(build_dir / "tessforge"))
        GTEST_SKIP() << "tessforge not built";
    std::string id = start("tessforge", "Tessforge", {});
    ASSERT_FALSE(id.empty()) << "no window titled Tessforge";
    const std::string mapped =
        test_support::read_text("/proc/" + std::to_string(program_) + "/maps");
    EXPECT_NE(mapped.find("libSDL2"), std::string::npos);
    EXPECT_NE(mapped.find("libX11"), std::string::npos);
    EXPECT_NE(mapped.find("tessellon-window.so"), std::string::npos);
    EXPECT_EQ(close_program(), 0);
}

TEST_F(WindowSmoke, MakerShowsItsScreensAndTakesKeys) {
    if (!fs::exists(build_dir / "tessforge"))
        GTEST_SKIP() << "tessforge not built";
    const std::vector<std::string> options = {"--scale", "2", "--no-aspect", "--mouse", "none"};
    std::string id = start("tessforge", "Tessforge", options);
    ASSERT_FALSE(id.empty()) << "no window titled Tessforge";
    Picture shown;

    Picture first = headless_shot("tessforge", options, "");
    ASSERT_GT(first.w, 0);
    EXPECT_TRUE(window_shows("tessforge", first, shown)) << "the first screen";
    // Square pixels at scale 2: every frame pixel exactly, 2 x 2.
    auto exact = [&](const Picture& w) { return share_shown(w, first, 0, 0, w.w, w.h) == 1.0; };
    expect_window(id, exact, 2 * first.w, 2 * first.h, "square pixels");
    // A wider window: the picture keeps its whole scale, centred, with
    // black bars around it.
    xdo({"windowmove", "--sync", id, "0", "0"}); // all of it on the screen
    xdo({"windowsize", "--sync", id, "1000", "450"});
    auto boxed = [&](const Picture& w) {
        return w.w == 1000 && w.h == 450 && share_shown(w, first, 180, 25, 640, 400) == 1.0 &&
               black_outside(w, 180, 25, 640, 400);
    };
    expect_window(id, boxed, 1000, 450, "in a wider window");

    xdo({"key", "Return"});
    Picture after_enter = headless_shot("tessforge", options, "key Enter\n");
    EXPECT_TRUE(window_shows("tessforge", after_enter, shown)) << "after Enter";

    EXPECT_EQ(close_program(), 0);
}

TEST_F(WindowSmoke, TextScreenIsShownAndItsKeyWaitWorks) {
    // On a monochrome display the player can only report, in text mode, and
    // wait for a key before it ends.
    if (!fs::exists(build_dir / "tessellon"))
        GTEST_SKIP() << "tessellon not built";
    const std::vector<std::string> options = {"--adapter", "mono"};
    std::string id = start("tessellon", "Tessellon", options);
    ASSERT_FALSE(id.empty());
    Picture shown;
    Picture text = headless_shot("tessellon", options, "");
    EXPECT_EQ(text.w, 640);
    EXPECT_EQ(text.h, 200);
    EXPECT_TRUE(window_shows("tessellon", text, shown));
    xdo({"key", "space"});
    EXPECT_EQ(wait_for(program_, std::chrono::seconds(10)), 0)
        << test_support::read_text((folder_ / "stderr.txt").string());
    program_ = 0;
}

TEST_F(WindowSmoke, ZeroLengthClicksPickUpAndPutDownPieces) {
    // xdotool's click sends the press and the release together, as touchpad
    // taps do: the host gets both in one batch of events.
    if (!fs::exists(build_dir / "tessellon"))
        GTEST_SKIP() << "tessellon not built";
    const std::string picture = player_e2e::four_by_four_picture();
    test_support::write_text((folder_ / "window" / "CAT.PIC").string(), picture);
    test_support::write_text((folder_ / "headless" / "CAT.PIC").string(), picture);
    const std::vector<std::string> options = {"--time", "12:00:00.00", "--scale", "2"};
    std::string id = start("tessellon", "Tessellon", options);
    ASSERT_FALSE(id.empty()) << "no window titled Tessellon";
    Picture shown;

    // Mouse control, cat.pic chosen, a game dealt (by keys).
    std::string script;
    for (const char* key : {"m", "Down", "Return", "Return", "Down", "Return", "space"}) {
        xdo({"key", key});
        script += std::string("key ") +
                  (key == std::string("Return")  ? "Enter"
                   : key == std::string("space") ? "Space"
                                                 : key) +
                  "\n";
    }
    Picture dealt = headless_shot("tessellon", options, script);
    ASSERT_TRUE(window_shows("tessellon", dealt, shown)) << "the dealt board";

    // Two swaps: each a click on one piece and a click on another.
    const int cells[][2] = {{0, 5}, {10, 15}};
    for (const auto& swap : cells) {
        for (int cell : swap) {
            const int x = (cell % 4) * 80 + 40, y = (cell / 4) * 50 + 25;
            auto [wx, wy] = window_point(id, x, y, dealt.w, dealt.h);
            xdo({"mousemove", "--window", id, std::to_string(wx), std::to_string(wy)});
            xdo({"click", "1"});
            script += "click " + std::to_string(x) + " " + std::to_string(y) + "\n";
        }
        Picture swapped = headless_shot("tessellon", options, script);
        EXPECT_NE(swapped, dealt);
        EXPECT_TRUE(window_shows("tessellon", swapped, shown))
            << "after swapping cells " << swap[0] << " and " << swap[1];
    }

    EXPECT_EQ(close_program(), 0);
}

TEST_F(WindowSmoke, AScaleLargerThanTheDesktopIsCutToTheLargestThatFits) {
    if (!fs::exists(build_dir / "tessellon"))
        GTEST_SKIP() << "tessellon not built";
    // 320 x 240 on 1024 x 768, less room for a title bar and panels: 2 fits.
    struct Case {
        const char* scale;
        bool noted;
    } cases[] = {{"16", true}, {"3", true}, {"2", false}};
    for (const Case& c : cases) {
        std::string id = start("tessellon", "Tessellon", {"--scale", c.scale});
        ASSERT_FALSE(id.empty()) << "no window titled Tessellon";
        std::string geometry;
        for (int attempt = 0; attempt < 50; ++attempt) {
            geometry = xdo({"getwindowgeometry", "--shell", id});
            if (geometry.find("WIDTH=640\n") != std::string::npos)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_NE(geometry.find("WIDTH=640\nHEIGHT=480\n"), std::string::npos)
            << "--scale " << c.scale << ": " << geometry;
        EXPECT_EQ(close_program(), 0);
        const std::vector<std::string> lines = e2e::read_lines((folder_ / "stderr.txt").string());
        if (c.noted) {
            ASSERT_EQ(lines.size(), 1u) << "--scale " << c.scale;
            EXPECT_EQ(lines[0], std::string("tessellon: --scale ") + c.scale +
                                    " does not fit the desktop; using --scale 2");
        } else {
            EXPECT_TRUE(lines.empty()) << "--scale " << c.scale << ": " << lines[0];
        }
    }
}

TEST_F(WindowSmoke, MakerTakesAZeroLengthClickOnAButton) {
    if (!fs::exists(build_dir / "tessforge"))
        GTEST_SKIP() << "tessforge not built";
    const std::vector<std::string> options = {"--scale", "2", "--no-aspect"};
    std::string id = start("tessforge", "Tessforge", options);
    ASSERT_FALSE(id.empty()) << "no window titled Tessforge";
    Picture shown;
    Picture first = headless_shot("tessforge", options, "");
    ASSERT_TRUE(window_shows("tessforge", first, shown)) << "the first screen";
    auto move = [&](int x, int y) {
        auto [wx, wy] = window_point(id, x, y, first.w, first.h);
        xdo({"mousemove", "--window", id, std::to_string(wx), std::to_string(wy)});
    };

    // "Select mouse..." by keys, then File > Quit by a held drag.
    for (const char* key : {"Return", "Down", "Down", "Return"})
        xdo({"key", key});
    Picture by_mouse =
        headless_shot("tessforge", options, "key Enter\nkey Down\nkey Down\nkey Enter\nwait 300\n");
    ASSERT_TRUE(window_shows("tessforge", by_mouse, shown)) << "under mouse control";
    move(40, 5);
    xdo({"mousedown", "1"});
    move(60, 24);
    move(60, 40);
    xdo({"mouseup", "1"});
    Picture asked = headless_shot("tessforge", options,
                                  "key Enter\nkey Down\nkey Down\nkey Enter\nwait 300\n"
                                  "mouse 40 5\npress left\nmouse 60 24\nmouse 60 40\nwait 50\n"
                                  "release left\nwait 300\n");
    ASSERT_TRUE(window_shows("tessforge", asked, shown)) << "the Quit box";

    // " Yes" by a click whose press and release come together.
    move(120, 105);
    xdo({"click", "1"});
    EXPECT_EQ(wait_for(program_, std::chrono::seconds(10)), 0);
    program_ = 0;
}

namespace {

// A key as a headless script names it and as xdotool does.
struct RandomKey {
    const char* script;
    const char* xdotool;
};

const RandomKey player_keys[] = {
    {"Up", "Up"},       {"Down", "Down"}, {"Left", "Left"}, {"Right", "Right"}, {"Enter", "Return"},
    {"Space", "space"}, {"Home", "Home"}, {"End", "End"},   {"PgUp", "Prior"},  {"PgDn", "Next"},
    {"Tab", "Tab"},     {"F10", "F10"},   {"m", "m"},       {"k", "k"},         {"Esc", "Escape"},
};
const RandomKey maker_keys[] = {
    {"Up", "Up"},         {"Down", "Down"},     {"Left", "Left"},     {"Right", "Right"},
    {"Enter", "Return"},  {"Tab", "Tab"},       {"Esc", "Escape"},    {"Ctrl+g", "ctrl+g"},
    {"Ctrl+a", "ctrl+a"}, {"Ctrl+l", "ctrl+l"}, {"Ctrl+s", "ctrl+s"}, {"F1", "F1"},
};

} // namespace

// Seeded random but plausible input, keys, pointer moves and clicks, in the
// window and headless: after every step the window shows the headless
// screen.  A step that would end the program is drawn again.
TEST_F(WindowSmoke, RandomInputShowsTheHeadlessScreens) {
    struct Run {
        const char* program;
        const char* title;
        std::uint32_t seed;
    };
    const Run runs[] = {{"tessellon", "Tessellon", 1},
                        {"tessellon", "Tessellon", 2},
                        {"tessforge", "Tessforge", 2}};
    constexpr int steps = 8;
    for (const Run& run : runs) {
        if (!fs::exists(build_dir / run.program))
            GTEST_SKIP() << run.program << " not built";
        SCOPED_TRACE(std::string(run.program) + ", seed " + std::to_string(run.seed));
        const bool player = std::string(run.program) == "tessellon";
        const std::vector<std::string> options = {"--time", "12:00:00.00", "--scale", "2"};
        std::string id = start(run.program, run.title, options);
        ASSERT_FALSE(id.empty()) << "no window titled " << run.title;
        Picture shown;
        Picture screen = headless_shot(run.program, options, "");
        ASSERT_TRUE(window_shows(run.program, screen, shown)) << "the first screen";

        // The raw generator's numbers are the same everywhere.
        std::mt19937 random(run.seed);
        auto below = [&](std::uint32_t n) { return static_cast<int>(random() % n); };
        std::string script;
        for (int step = 0; step < steps; ++step) {
            std::string line;
            std::vector<std::vector<std::string>> input;
            for (int exit_code = 0; exit_code != 3;) {
                input.clear();
                const int roll = below(10);
                const int x = below(screen.w), y = below(screen.h);
                if (roll < 7) {
                    const RandomKey& key = player ? player_keys[below(std::size(player_keys))]
                                                  : maker_keys[below(std::size(maker_keys))];
                    line = std::string("key ") + key.script;
                    input.push_back({"key", key.xdotool});
                } else {
                    auto [wx, wy] = window_point(id, x, y, screen.w, screen.h);
                    line = (roll < 8 ? "mouse " : "click ") + std::to_string(x) + " " +
                           std::to_string(y);
                    input.push_back(
                        {"mousemove", "--window", id, std::to_string(wx), std::to_string(wy)});
                    if (roll >= 8)
                        input.push_back({"click", "1"});
                }
                screen = headless_shot(run.program, options, script + line + "\n", &exit_code);
            }
            script += line + "\n";
            for (const std::vector<std::string>& command : input)
                xdo(command);
            ASSERT_TRUE(window_shows(run.program, screen, shown)) << "after:\n" << script;
        }
        EXPECT_EQ(close_program(), 0);
    }
}
