// The headless run's script: one command a line, parsed whole before the
// program starts so that a bad line stops the run before anything happens.
// A repeat count stays a count, so a script's size is its text's.
//
//   key NAME [xN]      tap a key (N times)      type TEXT   tap each character
//   down NAME, up NAME hold / let go a key       mouse X Y   move the pointer
//   press B, release B mouse button (left|right) click X Y [B]
//   wait MS            shot F.png, pixels F.pgm, text F.txt
//
// Key names: printable characters as themselves, Enter Esc Tab Space
// Backspace Up Down Left Right Home End PgUp PgDn Ins Del F1-F12 (and Shift,
// Ctrl, Alt alone, for down/up), with Ctrl+ Shift+ Alt+ in front.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// A key of the keyboard: its set-1 make code, 0xE0-prefixed or not.
struct KeyId {
    std::uint8_t make = 0;
    bool extended = false;
    bool operator==(const KeyId&) const = default;
};

// A key with the shift keys held around it, pressed in order.
struct KeyChord {
    std::vector<KeyId> modifiers;
    KeyId key;
    bool operator==(const KeyChord&) const = default;
};

enum class CommandKind { tap, down, up, mouse, press, release, click, wait, shot, pixels, text };

struct Command {
    CommandKind kind = CommandKind::wait;
    int line = 0;            // line number in the script, from 1
    KeyChord chord;          // tap, down, up
    std::uint32_t times = 1; // tap: key xN is one command, repeated as it runs
    int x = 0, y = 0;        // mouse, click
    int button = 0;          // press, release, click: 0 left, 1 right
    std::uint64_t ms = 0;    // wait
    std::string file;        // shot, pixels, text
};

struct Script {
    std::string name; // for messages: the file name
    std::vector<Command> commands;
};

// Parses a whole script.  On a bad line returns nullopt and sets `error` to
// "NAME:LINE: what is wrong".
std::optional<Script> parse_script(std::string_view text, const std::string& name,
                                   std::string& error);
// Reads and parses a script file; an unreadable file is an error too.
std::optional<Script> load_script(const std::string& path, std::string& error);

// A key name as the script spells it; nullopt when unknown.
std::optional<KeyChord> parse_key_name(std::string_view name);

} // namespace host
