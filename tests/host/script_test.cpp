// The headless script language: commands, key names, and the line a bad
// command is reported on.
#include <gtest/gtest.h>

#include "host/headless/script.h"

namespace {

using host::CommandKind;
using host::KeyChord;
using host::KeyId;

// Checks how script text becomes commands: first single key names turned into chords, then whole
// scripts turned into a flat command list, then the exact message for a script that is refused. A
// chord is a list of modifiers plus one key, and each key is a make code with a flag that is true
// for Up, PgDn and Del in the table below. The parser keeps state from line to line, such as which
// keys are held down, and each command remembers its source line. The three modifiers here are the
// expected values both for key names and for typed text.
constexpr KeyId shift{0x2A, false}, ctrl{0x1D, false}, alt{0x38, false};

TEST(ScriptKeys, Names) {
    struct Case {
        const char* name;
        KeyChord chord;
    };
    // A capital or a shifted sign brings its own Shift, but after a named modifier the case of a
    // letter no longer counts: Ctrl+q and Ctrl+Q are equal. Ctrl++ still gains Shift, because the
    // plus sign needs it. Modifiers are compared in order, so Ctrl+Alt+Del must give ctrl first.
    // Ctrl alone is the key itself, with no modifier.
    const Case cases[] = {
        {"a", {{}, {0x1E, false}}},
        {"A", {{shift}, {0x1E, false}}},
        {"!", {{shift}, {0x02, false}}},
        {"#", {{shift}, {0x04, false}}},
        {"+", {{shift}, {0x0D, false}}},
        {"enter", {{}, {0x1C, false}}},
        {"Esc", {{}, {0x01, false}}},
        {"Space", {{}, {0x39, false}}},
        {"Up", {{}, {0x48, true}}},
        {"PgDn", {{}, {0x51, true}}},
        {"Del", {{}, {0x53, true}}},
        {"F12", {{}, {0x58, false}}},
        {"Ctrl+q", {{ctrl}, {0x10, false}}},
        {"Ctrl+Q", {{ctrl}, {0x10, false}}},
        {"Shift+Tab", {{shift}, {0x0F, false}}},
        {"Alt+x", {{alt}, {0x2D, false}}},
        {"Ctrl+Alt+Del", {{ctrl, alt}, {0x53, true}}},
        {"Ctrl++", {{ctrl, shift}, {0x0D, false}}},
        {"Ctrl", {{}, {0x1D, false}}},
    };
    for (const Case& c : cases) {
        const auto chord = host::parse_key_name(c.name);
        // Stops the test before an empty result is dereferenced on the next line.
        ASSERT_TRUE(chord) << c.name;
        EXPECT_EQ(*chord, c.chord) << c.name;
    }
    // Near misses: Ctrl+ has no key after the plus, Enterr shows that a matching beginning is not
    // enough, and ab is neither one character nor a known name.
    for (const char* bad : {"", "Enterr", "F13", "Ctrl+", "Meta+a", "ab", "\t"})
        EXPECT_FALSE(host::parse_key_name(bad)) << bad;
}

TEST(Script, CommandsAndExpansion) {
    std::string error;
    // Covers the layout rules too: a comment, an empty line, a carriage return before the line
    // feed and leading blanks are all accepted.
    const auto script = host::parse_script("# a comment\n"
                                           "\n"
                                           "key Enter x3\r\n"
                                           "type a B\n"
                                           "  down Right\n"
                                           "up Right\n"
                                           "mouse 10 20\n"
                                           "press right\n"
                                           "release right\n"
                                           "click 5 6\n"
                                           "click 7 8 right\n"
                                           "wait 250\n"
                                           "shot out.png\n"
                                           "pixels out.pgm\n"
                                           "text out.txt\n",
                                           "s.txt", error);
    ASSERT_TRUE(script) << error;
    const auto& c = script->commands;
    // The key line gives 1 command, "type a B" gives 3 (a, blank, B), and the other 11 lines give
    // one each: 15.
    ASSERT_EQ(c.size(), 15u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(c[static_cast<std::size_t>(i)].kind, CommandKind::tap);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[0].times, 3u) << "key xN stays one command";
    EXPECT_EQ(c[1].times, 1u);
    EXPECT_EQ(c[2].chord.key.make, 0x39) << "type keeps the blank";
    EXPECT_EQ(c[3].chord.modifiers, std::vector<KeyId>{shift});
    EXPECT_EQ(c[4].kind, CommandKind::down);
    EXPECT_EQ(c[5].kind, CommandKind::up);
    EXPECT_EQ(c[6].kind, CommandKind::mouse);
    EXPECT_EQ(c[6].x, 10);
    EXPECT_EQ(c[6].y, 20);
    EXPECT_EQ(c[7].kind, CommandKind::press);
    EXPECT_EQ(c[7].button, 1);
    EXPECT_EQ(c[8].kind, CommandKind::release);
    // A click without a button name means left, which is 0; right is 1.
    EXPECT_EQ(c[9].button, 0);
    EXPECT_EQ(c[10].button, 1);
    EXPECT_EQ(c[11].ms, 250u);
    EXPECT_EQ(c[12].file, "out.png");
    EXPECT_EQ(c[14].kind, CommandKind::text);
    EXPECT_EQ(c[14].line, 15);
}

TEST(Script, RepeatCountsDoNotGrowTheScript) {
    std::string text;
    // Ten million key strokes in all, yet one command a line. 100000 is also the highest count
    // accepted.
    for (int i = 0; i < 100; ++i)
        text += "key Right x100000\n";
    std::string error;
    const auto script = host::parse_script(text, "s.txt", error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->commands.size(), 100u);
    EXPECT_EQ(script->commands[99].times, 100000u);
    EXPECT_EQ(script->commands[99].line, 100);
}

TEST(Script, BadLinesAreNamedWithTheirNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"jump 3", "s.txt:1: unknown command 'jump'"},
        {"key", "s.txt:1: key needs a key name and optionally xN"},
        {"key Foo", "s.txt:1: unknown key name 'Foo'"},
        {"key a x0", "s.txt:1: key: bad repeat count 'x0' (x1 to x100000)"},
        {"key a 3", "s.txt:1: key: bad repeat count '3' (x1 to x100000)"},
        {"type", "s.txt:1: type needs the text to type"},
        {"type a\tb", "s.txt:1: type: cannot type the character code 9"},
        {"up a", "s.txt:1: up: a is not down"},
        {"down a\ndown a", "s.txt:2: down: a is already down"},
        {"mouse 1", "s.txt:1: mouse needs X Y"},
        {"mouse -1 2", "s.txt:1: mouse: bad position '-1 2'"},
        {"press middle", "s.txt:1: press needs left or right"},
        {"click 1 2 middle", "s.txt:1: click: button must be left or right"},
        {"wait", "s.txt:1: wait needs milliseconds (0 to 600000)"},
        {"wait 600001", "s.txt:1: wait needs milliseconds (0 to 600000)"},
        {"wait 1.5", "s.txt:1: wait needs milliseconds (0 to 600000)"},
        {"shot", "s.txt:1: shot needs one file name"},
        {"pixels a b", "s.txt:1: pixels needs one file name"},
        {"# fine\n\nkey a\nKEY a", "s.txt:4: unknown command 'KEY'"},
    };
    for (const auto& [text, message] : cases) {
        std::string error;
        EXPECT_FALSE(host::parse_script(text, "s.txt", error)) << text;
        EXPECT_EQ(error, message);
    }
}

TEST(Script, UnreadableFile) {
    std::string error;
    EXPECT_FALSE(host::load_script("/no/such/script.txt", error));
    // No line number here: the failure comes before any line is parsed.
    EXPECT_EQ(error, "cannot read the script /no/such/script.txt");
}

} // namespace
