// The platform end to end: build/tess_probe run headless through scripts,
// checked by its exit code, trace, screens and stderr.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "e2e_support.h"

namespace {

// Runs the tess_probe binary as a whole, and in one test tessellon and tessforge too. A Probe
// stands for one run: run() writes the script into the Probe's own temporary folder, starts the
// binary there and fills result and lines, which events(), has() and starting() then read, so call
// run() first. Tests that need other options or a prepared folder call e2e::run directly. A digit
// key ends the probe with that digit as its exit code; 2 means a refused start, 3 a script that
// ran out while the probe still waited, and 4 a hang.
struct Probe {
    e2e::TempDir dir;
    e2e::RunResult result;
    std::vector<std::string> lines; // the trace with times

    void run(const std::string& script, std::vector<std::string> extra = {}) {
        test_support::write_text(dir.file("s.txt"), script);
        // The script and trace are bare names because the run gets the same folder as its last
        // argument. The fixed clock gives the time-of-day test a known value to expect.
        std::vector<std::string> args{"--headless", "--script", "s.txt",      "--trace",
                                      "t.txt",      "--time",   "12:34:56.00"};
        args.insert(args.end(), extra.begin(), extra.end());
        result = e2e::run(e2e::binary("tess_probe"), args, dir.path());
        lines = e2e::read_lines(dir.file("t.txt"));
    }
    std::vector<std::string> events() const { return e2e::trace_events(lines); }
    bool has(const std::string& event) const {
        // events() returns a new vector at each call, so begin() and end() must come from this one
        // copy. The whole event has to match: "text mouse on 0" is not found in "text mouse on
        // 65535".
        const auto e = events();
        return std::find(e.begin(), e.end(), event) != e.end();
    }
    // The events that start with `prefix`, in order.
    std::vector<std::string> starting(const std::string& prefix) const {
        std::vector<std::string> found;
        // rfind with position 0 can match only at the very start, which makes it a prefix test.
        for (const std::string& e : events())
            if (e.rfind(prefix, 0) == 0)
                found.push_back(e);
        return found;
    }
};

int stderr_lines(const std::string& err) {
    return static_cast<int>(std::count(err.begin(), err.end(), '\n'));
}

TEST(PlatformProbe, BadOptionsStopBeforeAnythingRuns) {
    // In turn: an unknown option, an unknown adapter, an option without its value, an hour past
    // 23, a scale of zero, a folder that does not exist and a stray argument.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},      {"--adapter", "cga2"},
        {"--mouse"},      {"--time", "25:00:00.00"},
        {"--scale", "0"}, {"--drive", "C=/no/such/folder"},
        {"extra"},
    };
    for (const auto& args : cases) {
        e2e::TempDir dir;
        const auto r = e2e::run(e2e::binary("tess_probe"), args, dir.path());
        EXPECT_EQ(r.exit_code, 2) << args[0];
        EXPECT_EQ(stderr_lines(r.err), 1) << r.err;
        EXPECT_EQ(r.err.rfind("tess_probe: ", 0), 0u) << r.err;
    }
}

TEST(PlatformProbe, UnusableStartFolderOrScriptIsRefused) {
    struct Case {
        std::vector<std::string> args;
        const char* message; // "" when the run goes ahead
    };
    // "C:\PICS\.." resolves to the root and is accepted, while one more ".." would climb above the
    // root and is refused. CON and NUL are DOS device names, LOOSE.TXT exists but is a file, and
    // no drive D: is given.
    const Case cases[] = {
        {{"--cd", "C:\\NOPE"}, "start directory C:\\NOPE does not exist"},
        {{"--cd", "C:\\..\\.."}, "start directory C:\\..\\.. does not exist"},
        {{"--cd", "C:\\PICS\\..\\.."}, "start directory C:\\PICS\\..\\.. does not exist"},
        {{"--cd", "C:\\CON"}, "start directory C:\\CON does not exist"},
        {{"--cd", "C:\\PICS\\NUL"}, "start directory C:\\PICS\\NUL does not exist"},
        {{"--cd", "C:\\LOOSE.TXT"}, "start directory C:\\LOOSE.TXT does not exist"},
        {{"--cd", "D:\\"}, "start directory D:\\ does not exist"},
        {{"--script", "FOLDER"}, "the script FOLDER is a folder, not a file"},
        {{"--cd", "C:\\PICS"}, ""},
        {{"--cd", "C:\\PICS\\.."}, ""},
    };
    for (const Case& c : cases) {
        e2e::TempDir dir;
        std::filesystem::create_directories(dir.file("c/PICS"));
        std::filesystem::create_directories(dir.file("FOLDER"));
        test_support::write_text(dir.file("c/LOOSE.TXT"), "x");
        test_support::write_text(dir.file("s.txt"), "");
        // The case's options come last, so for FOLDER the second --script must win over s.txt. The
        // script is empty, which is why an accepted start ends with 3: no key ever tells the probe
        // to leave.
        std::vector<std::string> args{
            "--headless", "--drive", "C=" + dir.file("c"), "--script", "s.txt", "--trace", "t.txt"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = e2e::run(e2e::binary("tess_probe"), args, dir.path());
        const std::string what = c.args[0] + " " + c.args[1];
        if (*c.message == '\0') {
            EXPECT_EQ(r.exit_code, 3) << what << "\n" << r.err;
            continue;
        }
        EXPECT_EQ(r.exit_code, 2) << what;
        EXPECT_EQ(r.err, std::string("tess_probe: ") + c.message + "\n") << what;
        EXPECT_FALSE(std::filesystem::exists(dir.file("t.txt"))) << what << ": nothing ran";
    }
    // The programs themselves, through the same start.
    for (const char* program : {"tessellon", "tessforge"}) {
        e2e::TempDir dir;
        const auto r =
            e2e::run(e2e::binary(program),
                     {"--headless", "--drive", "C=" + dir.path(), "--cd", "C:\\NOPE"}, dir.path());
        EXPECT_EQ(r.exit_code, 2) << program;
        EXPECT_EQ(r.err, std::string(program) + ": start directory C:\\NOPE does not exist\n");
    }
}

TEST(PlatformProbe, HelpAndVersion) {
    const auto help = e2e::run(e2e::binary("tess_probe"), {"--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.out.find("--drive L=DIR[:ro]"), std::string::npos);
    const auto version = e2e::run(e2e::binary("tess_probe"), {"--version"});
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.out.rfind("tess_probe ", 0), 0u);
}

TEST(PlatformProbe, BadScriptLineNamesTheLineAndRunsNothing) {
    Probe p;
    p.run("key a\n# fine\nclick 10\nkey 0\n");
    EXPECT_EQ(p.result.exit_code, 2);
    EXPECT_EQ(p.result.err, "tess_probe: s.txt:3: click needs X Y and optionally left or right\n");
    EXPECT_FALSE(std::filesystem::exists(p.dir.file("t.txt")));

    const auto missing =
        e2e::run(e2e::binary("tess_probe"), {"--script", "nowhere.txt"}, p.dir.path());
    EXPECT_EQ(missing.exit_code, 2);
    EXPECT_EQ(stderr_lines(missing.err), 1);
}

TEST(PlatformProbe, KeysReachTheBiosAsCharacterAndScan) {
    Probe p;
    p.run("type aQ\nkey Enter\nkey Shift+Tab\nkey Ctrl+c\nkey F1\nkey Up\nkey 7\n");
    EXPECT_EQ(p.result.exit_code, 7) << p.result.err;
    // Each pair is the character, then the scan code. Keys without a character, such as F1, Up and
    // Shift+Tab, give 0 and are told apart by the scan code alone; Ctrl+c gives character 3.
    EXPECT_EQ(p.starting("text key"),
              (std::vector<std::string>{"text key 97 30", "text key 81 16", "text key 13 28",
                                        "text key 0 15", "text key 3 46", "text key 0 59",
                                        "text key 0 72", "text key 55 8"}));
    EXPECT_EQ(p.events().back(), "exit 7");
}

TEST(PlatformProbe, ExitCodes) {
    Probe returns, waits, hangs;
    returns.run("key 0\n");
    EXPECT_EQ(returns.result.exit_code, 0);
    EXPECT_EQ(returns.events().back(), "exit 0");

    // No key follows that would end the probe, so the script runs out while it waits for input.
    waits.run("key a\n");
    EXPECT_EQ(waits.result.exit_code, 3);
    EXPECT_EQ(waits.events().back(), "exit 3");

    hangs.run("key z\n"); // delays forever without polling input
    EXPECT_EQ(hangs.result.exit_code, 4);
    EXPECT_EQ(hangs.events().back(), "exit 4");
    EXPECT_NE(hangs.result.err.find("60 s"), std::string::npos);
}

TEST(PlatformProbe, TonesAreTracedWithTheirLength) {
    Probe p;
    p.run("key b\nkey B\nkey 0\n");
    EXPECT_EQ(p.starting("tone"), (std::vector<std::string>{"tone 1800 350", "tone 440 200"}));
    // The line is written when the tone stops, 350 ms after its key.
    const auto key_line = std::find_if(p.lines.begin(), p.lines.end(), [](const std::string& l) {
        // This searches the raw lines, not events(), because the times are needed below. 98 is the
        // character code of "b".
        return l.find("text key 98") != std::string::npos;
    });
    const auto tone_line = std::find_if(p.lines.begin(), p.lines.end(), [](const std::string& l) {
        return l.find("tone 1800") != std::string::npos;
    });
    // Both must be found before they are dereferenced below, hence ASSERT and not EXPECT.
    ASSERT_NE(key_line, p.lines.end());
    ASSERT_NE(tone_line, p.lines.end());
    // stoi reads the time at the front of a trace line and stops at the first character that is
    // not a digit.
    EXPECT_EQ(std::stoi(*tone_line) - std::stoi(*key_line), 350);
}

TEST(PlatformProbe, ScreensAtTheModesOwnResolution) {
    struct Case {
        const char* adapter;
        int width, height;
        int box, line, frame; // colours of the probe's three shapes
    };
    // Hercules has two colours, so all three shapes read back as 1 there; the other adapters keep
    // them apart as 1, 2 and 3.
    const Case cases[] = {
        {"cga", 320, 200, 1, 2, 3}, {"vga", 320, 200, 1, 2, 3}, {"hercules", 720, 348, 1, 1, 1}};
    for (const Case& c : cases) {
        Probe p;
        p.run("pixels p.pgm\nshot s.png\nkey 0\n", {"--adapter", c.adapter});
        EXPECT_EQ(p.result.exit_code, 0) << c.adapter << p.result.err;
        const e2e::Pgm pgm = e2e::read_pgm(p.dir.file("p.pgm"));
        ASSERT_EQ(pgm.width, c.width) << c.adapter;
        ASSERT_EQ(pgm.height, c.height);
        // (200,20) and (239,59) are opposite corners of a 40 by 40 box; the point (220,40) near
        // its centre must stay 0.
        EXPECT_EQ(pgm.at(200, 20), c.box) << c.adapter;
        EXPECT_EQ(pgm.at(239, 59), c.box);
        EXPECT_EQ(pgm.at(220, 40), 0);
        EXPECT_EQ(pgm.at(250, 100), c.line); // two colours: colour 2 is lit
        EXPECT_EQ(pgm.at(299, 79), c.frame);
        int w = 0, h = 0;
        ASSERT_TRUE(e2e::png_size(p.dir.file("s.png"), w, h));
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
    }
}

TEST(PlatformProbe, MouseCoordinatesButtonsAndPointer) {
    Probe p;
    p.run("key m\nmouse 10 20\nclick 30 40\npixels p.pgm\nkey 0\n");
    EXPECT_EQ(p.result.exit_code, 0) << p.result.err;
    // The reported x is twice the script's x on this 320-wide screen: 10 becomes 20 and 30 becomes
    // 60, while y is unchanged. The pointer starts in the middle, at 320 100. The first number is
    // the button state, so one click gives two events, pressed and released.
    EXPECT_EQ(p.starting("text mouse"),
              (std::vector<std::string>{"text mouse on 65535", "text mouse 0 320 100",
                                        "text mouse 0 20 20", "text mouse 1 60 40",
                                        "text mouse 0 60 40"}));
    // The default arrow: its tip in the brightest colour, black inside.
    const e2e::Pgm pgm = e2e::read_pgm(p.dir.file("p.pgm"));
    // Screen pixels are not doubled, so the tip is at x 30 although the mouse reported 60.
    EXPECT_EQ(pgm.at(30, 40), 3);
    EXPECT_EQ(pgm.at(31, 40), 0);
    EXPECT_EQ(pgm.at(30, 42), 3);
    EXPECT_EQ(pgm.at(31, 42), 0);
    EXPECT_EQ(pgm.at(32, 42), 3);
}

TEST(PlatformProbe, MouseSettings) {
    // "iret" must look to the program just like "none", whereas "dead" still answers but reports 0
    // in place of 65535.
    const std::pair<const char*, const char*> cases[] = {
        {"present", "text mouse on 65535"},
        {"none", "text mouse none"},
        {"iret", "text mouse none"},
        {"dead", "text mouse on 0"},
    };
    for (const auto& [setting, event] : cases) {
        Probe p;
        p.run("key m\nkey 0\n", {"--mouse", setting});
        EXPECT_TRUE(p.has(event)) << setting;
    }
}

TEST(PlatformProbe, KeyboardHookSeesEachTapOnceAndKeepsKeysFromTheBios) {
    Probe taps, held;
    // The "a" between the two taps must not count as a move, and "waiting 0" shows that no key was
    // left for the BIOS. Esc leaves the hook, so that "key 0" can end the probe.
    taps.run("key h\nkey Right\nkey a\nkey Right\nkey Esc\nkey 0\n");
    EXPECT_TRUE(taps.has("text moves 2 waiting 0")) << taps.result.err;

    held.run("key h\ndown Right\nwait 1000\nup Right\nkey Esc\nkey 0\n");
    const auto moves = held.starting("text moves");
    ASSERT_EQ(moves.size(), 1u);
    // "text moves " is 11 characters long, so the number starts there. A key held for 1000 ms has
    // to count on more than a hundred times, not once per press.
    EXPECT_GT(std::stoi(moves[0].substr(11)), 100);
}

TEST(PlatformProbe, DosConsoleGivesExtendedKeysAsZeroThenScan) {
    Probe p;
    p.run("key c\nkey Up\nkey a\nkey Esc\nkey 0\n");
    // Up takes two reads, 0 and then its scan code 72, while "a" and Esc take one each.
    EXPECT_EQ(p.starting("text con"), (std::vector<std::string>{"text con 0", "text con 72",
                                                                "text con 97", "text con 27"}));
}

TEST(PlatformProbe, TextScreenCapture) {
    Probe p;
    p.run("text g.txt\nkey t\ntext screen.txt\nkey 0\n");
    EXPECT_EQ(p.result.exit_code, 0);
    EXPECT_NE(p.result.err.find("s.txt:1: "), std::string::npos) << p.result.err;
    EXPECT_FALSE(std::filesystem::exists(p.dir.file("g.txt")));
    const auto rows = e2e::read_lines(p.dir.file("screen.txt"));
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[0], "TEXT MODE");
    EXPECT_EQ(rows[1], "second line");
    EXPECT_EQ(rows[2], "");
    EXPECT_TRUE(p.has("video-mode 3"));
}

TEST(PlatformProbe, TimeOfDayStartsAtTheGivenTime) {
    Probe p;
    p.run("key T\nkey 0\n");
    const auto times = p.starting("text time");
    ASSERT_EQ(times.size(), 1u);
    // The comparison stops before the hundredths, as the clock may have moved on a little by the
    // time the key is read.
    EXPECT_EQ(times[0].substr(0, 19), "text time 12:34:56.");
}

TEST(PlatformProbe, RunsAreDeterministic) {
    const std::string script =
        "key m\nmouse 100 50\nkey b\nclick 10 10\ndown Right\nwait 700\nup Right\n"
        "pixels p.pgm\nkey Q\n";
    Probe first, second;
    first.run(script);
    second.run(script);
    EXPECT_EQ(first.result.exit_code, 3);
    // These lines include the times, so the two runs must agree in timing as well as in events.
    // Each Probe has its own folder, so neither reads the other's files.
    EXPECT_EQ(first.lines, second.lines);
    EXPECT_EQ(test_support::read_text(first.dir.file("p.pgm")),
              test_support::read_text(second.dir.file("p.pgm")));
}

} // namespace
