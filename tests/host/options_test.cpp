// The command line of the programs: every option, and one clear line for
// every bad one.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/common/options.h"

namespace {

// Feeds argument lists to host::parse_options and checks both of its outcomes: filled options for
// good input, or an empty result with a one-line message for bad input. The helper builds the
// argument array a main function would receive, with a program name in front and a null pointer at
// the end. The parsing tests go through it, each with its own error string, so they share no
// state; the usage test reads the help text directly.
std::optional<host::HostOptions> parse(std::vector<std::string> args, std::string& error) {
    // This comes before any pointer is taken: inserting can move the strings, and pointers
    // collected earlier would dangle.
    args.insert(args.begin(), "tessellon");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    // The terminator is not counted: for --time 23:59:59 the count is 3 and the array holds 4
    // pointers.
    argv.push_back(nullptr);
    return host::parse_options(static_cast<int>(args.size()), argv.data(), error);
}

TEST(Options, DefaultsWithNoArguments) {
    std::string error;
    const auto o = parse({}, error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->machine.adapter, pc::AdapterKind::vga);
    EXPECT_EQ(o->machine.mouse, pc::MouseSetup::present);
    EXPECT_TRUE(o->machine.drives.empty());
    EXPECT_FALSE(o->headless);
    // Tells a missing --time apart from a start at midnight.
    EXPECT_FALSE(o->time_given);
    EXPECT_TRUE(o->aspect);
    // 0 can only mean "not given", since --scale 0 is refused below.
    EXPECT_EQ(o->scale, 0);
}

TEST(Options, EveryOption) {
    // --drive refuses a folder that does not exist, so the test names one that does.
    const std::string here = std::filesystem::current_path().string();
    std::string error;
    const auto o = parse({"--adapter",
                          "hercules",
                          "--mouse=iret",
                          "--drive",
                          "c=" + here,
                          "--drive",
                          "D=" + here + ":ro",
                          "--cd",
                          "C:\\PICS",
                          "--scale",
                          "3",
                          "--fullscreen",
                          "--no-aspect",
                          "--script",
                          "s.txt",
                          "--trace=t.txt",
                          "--time",
                          "07:08:09.10",
                          "--help",
                          "--version"},
                         error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->machine.adapter, pc::AdapterKind::hercules);
    EXPECT_EQ(o->machine.mouse, pc::MouseSetup::iret);
    ASSERT_EQ(o->machine.drives.size(), 2u);
    // The letter was typed as c; folding it to upper case is also what makes C= and c= clash as
    // duplicates.
    EXPECT_EQ(o->machine.drives[0].letter, 'C');
    EXPECT_EQ(o->machine.drives[0].host_dir, here);
    EXPECT_FALSE(o->machine.drives[0].read_only);
    EXPECT_EQ(o->machine.drives[1].letter, 'D');
    EXPECT_EQ(o->machine.drives[1].host_dir, here);
    EXPECT_TRUE(o->machine.drives[1].read_only);
    EXPECT_EQ(o->machine.start_directory, "C:\\PICS");
    EXPECT_EQ(o->scale, 3);
    EXPECT_TRUE(o->fullscreen);
    EXPECT_FALSE(o->aspect);
    // --headless itself is not among the arguments, so the value comes from --script.
    EXPECT_TRUE(o->headless) << "a script means a headless run";
    EXPECT_EQ(o->script, "s.txt");
    EXPECT_EQ(o->trace, "t.txt");
    EXPECT_TRUE(o->time_given);
    EXPECT_EQ(o->machine.start_time.hour, 7);
    EXPECT_EQ(o->machine.start_time.hundredths, 10);
    EXPECT_TRUE(o->help);
    EXPECT_TRUE(o->version);

    const auto t = parse({"--time", "23:59:59"}, error);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->machine.start_time.second, 59);
    EXPECT_EQ(t->machine.start_time.hundredths, 0);
}

TEST(Options, BadOptionsGiveOneLine) {
    // Several values sit just past a limit: scale 0 and 17, hour 24, minute 60, a three-digit
    // fraction. VGA fails because adapter names, unlike drive letters, are not case-folded;
    // --headless=yes fails because a switch takes no value.
    const std::vector<std::vector<std::string>> cases = {
        {"--nope"},
        {"-x"},
        {"picture.pic"},
        {"--adapter"},
        {"--adapter", "VGA"},
        {"--mouse", "maybe"},
        {"--drive", "C"},
        {"--drive", "1=/tmp"},
        {"--drive", "C=/no/such/folder/anywhere"},
        {"--drive", "C=/tmp", "--drive", "c=/tmp"},
        {"--cd", ""},
        {"--cd", "C:\\*.PIC"},
        {"--cd", "CC:\\X"},
        {"--scale", "0"},
        {"--scale", "17"},
        {"--scale", "2x"},
        {"--time", "24:00:00.00"},
        {"--time", "12:60:00"},
        {"--time", "12:00:00.100"},
        {"--time", "1:02:03"},
        {"--headless=yes"},
        {"--script="},
    };
    for (const auto& args : cases) {
        // Fresh for each case, so a message left by the previous one cannot pass the check.
        std::string error;
        EXPECT_FALSE(parse(args, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(Options, UsageNamesEveryOption) {
    const std::string usage = host::usage_text("tessforge");
    for (const char* option :
         {"--adapter", "--mouse", "--drive", "--cd", "--scale", "--fullscreen", "--no-aspect",
          "--headless", "--script", "--trace", "--time", "--help", "--version"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    // Searching backwards from position 0 can match only at the start, so this is a "begins with"
    // test.
    EXPECT_EQ(usage.rfind("Usage: tessforge ", 0), 0u);
}

} // namespace
