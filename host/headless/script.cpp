/*
 * Turns script text into the list of commands the headless host runs. The text is cut into lines,
 * blank lines and # comments are skipped, and the rest go one by one to a parser that appends
 * commands or returns what is wrong. The keys that down and up hold are remembered from line to
 * line, so releasing a key that is not down is reported before anything runs. The first bad line
 * ends the parse with the script's name and line number, and no partial script is returned.
 */
#include "host/headless/script.h"

#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/keyboard/us_layout.h"

namespace host {
namespace {

// Serves both the table of whole key names and the short one of prefixes such as "Ctrl+" in
// parse_key_name.
struct NamedKey {
    const char* name;
    KeyId key;
};

// The grey keys (arrows, Home, End, PgUp, PgDn, Ins, Del) are the
// enhanced keyboard's, sent with the 0xE0 prefix.
constexpr std::array<NamedKey, 30> named_keys = {{
    {"Enter", {pc::scan::enter, false}},
    {"Esc", {pc::scan::esc, false}},
    {"Tab", {pc::scan::tab, false}},
    {"Space", {pc::scan::space, false}},
    {"Backspace", {pc::scan::backspace, false}},
    {"Up", {pc::scan::up, true}},
    {"Down", {pc::scan::down, true}},
    {"Left", {pc::scan::left, true}},
    {"Right", {pc::scan::right, true}},
    {"Home", {pc::scan::home, true}},
    {"End", {pc::scan::end, true}},
    {"PgUp", {pc::scan::page_up, true}},
    {"PgDn", {pc::scan::page_down, true}},
    {"Ins", {pc::scan::insert, true}},
    {"Del", {pc::scan::del, true}},
    {"F1", {pc::scan::f1, false}},
    {"F2", {pc::scan::f2, false}},
    {"F3", {pc::scan::f3, false}},
    {"F4", {pc::scan::f4, false}},
    {"F5", {pc::scan::f5, false}},
    {"F6", {pc::scan::f6, false}},
    {"F7", {pc::scan::f7, false}},
    {"F8", {pc::scan::f8, false}},
    {"F9", {pc::scan::f9, false}},
    {"F10", {pc::scan::f10, false}},
    {"F11", {pc::scan::f11, false}},
    {"F12", {pc::scan::f12, false}},
    {"Shift", {pc::scan::left_shift, false}},
    {"Ctrl", {pc::scan::ctrl, false}},
    {"Alt", {pc::scan::alt, false}},
}};

constexpr KeyId shift_key{pc::scan::left_shift, false}, ctrl_key{pc::scan::ctrl, false},
    alt_key{pc::scan::alt, false};

// These bounds are inclusive. The repeat limit keeps the count well inside the 32 bits it is
// stored in, and the longest wait equals the host's 10 minute run limit.
constexpr std::uint64_t max_repeat = 100000;
constexpr std::uint64_t max_wait_ms = 10ull * 60 * 1000;
constexpr std::uint64_t max_coordinate = 4095;

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    // The casts matter: tolower is undefined for a negative char, which bytes above 127 can be.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The text must be longer than the prefix, so something is left to name a key. "Ctrl++" becomes
// "+", while a bare "Ctrl+" is left whole and later refused as an unknown name. On false the text
// is unchanged.
bool strip_prefix_ignoring_case(std::string_view& text, std::string_view prefix) {
    if (text.size() <= prefix.size() || !equal_ignoring_case(text.substr(0, prefix.size()), prefix))
        return false;
    text.remove_prefix(prefix.size());
    return true;
}

// Keeps a modifier once however often it is asked for, in the order first seen; a duplicate would
// send the same key down twice.
void add_modifier(KeyChord& chord, KeyId key) {
    for (const KeyId& m : chord.modifiers)
        if (m == key)
            return;
    chord.modifiers.push_back(key);
}

// Takes plain decimal digits, with no sign or blanks. The limit of 12 characters keeps the value
// below 10^12, so the sum cannot overflow before it is compared with `max`; leading zeros count
// towards it.
std::optional<std::uint64_t> parse_number(std::string_view text, std::uint64_t max) {
    if (text.empty() || text.size() > 12)
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value > max)
        return std::nullopt;
    return value;
}

// The words are views into `text`, so they are good only as long as the caller's characters are.
std::vector<std::string_view> split_words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        // After trailing blanks `i` has not moved past `start`, and this keeps an empty word out
        // of the list.
        if (i > start)
            words.push_back(text.substr(start, i - start));
    }
    return words;
}

// Case counts here, unlike in key names: "Left" is not a button.
std::optional<int> parse_button(std::string_view word) {
    if (word == "left")
        return 0;
    if (word == "right")
        return 1;
    return std::nullopt;
}

// Parses one line into `out` (appending, since type gives a command a
// character).  Returns an empty string or what is wrong.
class LineParser {
  public:
    // Both lists belong to the caller and must outlive the parser.
    LineParser(std::vector<Command>& out, std::vector<KeyChord>& held) : out_(out), held_(held) {}

    std::string parse(std::string_view line, int number) {
        number_ = number;
        const auto words = split_words(line);
        // Relies on the line having at least one word; parse_script skips blank lines before
        // calling.
        const std::string_view verb = words[0];
        const std::vector<std::string_view> args(words.begin() + 1, words.end());
        // Gets the whole line instead of the words, since the blanks inside the text are to be
        // typed too.
        if (verb == "type")
            return type(line);
        if (verb == "key")
            return key(args);
        if (verb == "down")
            return down(args);
        if (verb == "up")
            return up(args);
        if (verb == "mouse")
            return mouse(args);
        if (verb == "press" || verb == "release")
            return button(verb, args);
        if (verb == "click")
            return click(args);
        if (verb == "wait")
            return wait(args);
        if (verb == "shot")
            return capture(CommandKind::shot, verb, args);
        if (verb == "pixels")
            return capture(CommandKind::pixels, verb, args);
        if (verb == "text")
            return capture(CommandKind::text, verb, args);
        return "unknown command '" + std::string(verb) + "'";
    }

  private:
    // The reference points into the vector and is good only until the next add(), which may move
    // the commands. Callers fill in their fields straight away.
    Command& add(CommandKind kind) {
        out_.push_back(Command{});
        out_.back().kind = kind;
        out_.back().line = number_;
        return out_.back();
    }

    static std::string unknown_key(std::string_view name) {
        return "unknown key name '" + std::string(name) + "'";
    }

    std::string type(std::string_view line) {
        // The text is the rest of the line after "type" and one blank.
        std::string_view text = line.substr(line.find("type") + 4);
        // Takes off one blank and no more, so a line with two blanks before "a" leaves the text "
        // a".
        if (!text.empty() && (text[0] == ' ' || text[0] == '\t'))
            text.remove_prefix(1);
        if (text.empty())
            return "type needs the text to type";
        // Each character is looked up as a key name of one character, so "Up" is typed as Shift
        // with U and then P, not as the arrow key. Commands added before a character that cannot
        // be typed do no harm, as parse_script then drops the whole script.
        for (char c : text) {
            const auto chord = parse_key_name(std::string_view(&c, 1));
            if (!chord)
                return "type: cannot type the character code " +
                       std::to_string(static_cast<unsigned char>(c));
            add(CommandKind::tap).chord = *chord;
        }
        return {};
    }

    std::string key(const std::vector<std::string_view>& args) {
        if (args.empty() || args.size() > 2)
            return "key needs a key name and optionally xN";
        const auto chord = parse_key_name(args[0]);
        if (!chord)
            return unknown_key(args[0]);
        std::uint64_t times = 1;
        if (args.size() == 2) {
            // The count must be written with its x: "x3" is 3, while "3", "x" and "x0" are
            // refused. The repeats stay one command with a count, which the host runs one tap at a
            // time.
            const auto n = args[1].size() > 1 && args[1][0] == 'x'
                               ? parse_number(args[1].substr(1), max_repeat)
                               : std::nullopt;
            if (!n || *n == 0)
                return "key: bad repeat count '" + std::string(args[1]) + "' (x1 to x100000)";
            times = *n;
        }
        Command& tap = add(CommandKind::tap);
        tap.chord = *chord;
        tap.times = static_cast<std::uint32_t>(times);
        return {};
    }

    std::string down(const std::vector<std::string_view>& args) {
        if (args.size() != 1)
            return "down needs one key name";
        const auto chord = parse_key_name(args[0]);
        if (!chord)
            return unknown_key(args[0]);
        // Compares the parsed chords and not their spelling, so "down esc" after "down Esc" is
        // refused.
        for (const KeyChord& h : held_)
            if (h == *chord)
                return "down: " + std::string(args[0]) + " is already down";
        held_.push_back(*chord);
        add(CommandKind::down).chord = *chord;
        return {};
    }

    std::string up(const std::vector<std::string_view>& args) {
        if (args.size() != 1)
            return "up needs one key name";
        const auto chord = parse_key_name(args[0]);
        if (!chord)
            return unknown_key(args[0]);
        // The chord must match one that an earlier down recorded. Removing it here lets the same
        // key go down again later in the script.
        for (auto it = held_.begin(); it != held_.end(); ++it) {
            if (*it == *chord) {
                held_.erase(it);
                add(CommandKind::up).chord = *chord;
                return {};
            }
        }
        return "up: " + std::string(args[0]) + " is not down";
    }

    std::string position(std::string_view verb, std::string_view xs, std::string_view ys,
                         Command& command) {
        // Both numbers are checked before either is stored, so a bad position leaves `command` as
        // it was. Coordinates run from 0 to 4095.
        const auto x = parse_number(xs, max_coordinate), y = parse_number(ys, max_coordinate);
        if (!x || !y)
            return std::string(verb) + ": bad position '" + std::string(xs) + " " +
                   std::string(ys) + "'";
        command.x = static_cast<int>(*x);
        command.y = static_cast<int>(*y);
        return {};
    }

    std::string mouse(const std::vector<std::string_view>& args) {
        if (args.size() != 2)
            return "mouse needs X Y";
        // A scratch command takes the position first, so that a bad one appends nothing to the
        // script.
        Command command;
        if (auto e = position("mouse", args[0], args[1], command); !e.empty())
            return e;
        Command& added = add(CommandKind::mouse);
        added.x = command.x;
        added.y = command.y;
        return {};
    }

    std::string button(std::string_view verb, const std::vector<std::string_view>& args) {
        const auto b = args.size() == 1 ? parse_button(args[0]) : std::nullopt;
        if (!b)
            return std::string(verb) + " needs left or right";
        add(verb == "press" ? CommandKind::press : CommandKind::release).button = *b;
        return {};
    }

    std::string click(const std::vector<std::string_view>& args) {
        if (args.size() < 2 || args.size() > 3)
            return "click needs X Y and optionally left or right";
        Command command;
        if (auto e = position("click", args[0], args[1], command); !e.empty())
            return e;
        // Without a third word the button is 0, the left one. An empty result therefore means a
        // word was given that is neither left nor right.
        const auto b = args.size() == 3 ? parse_button(args[2]) : std::optional<int>(0);
        if (!b)
            return "click: button must be left or right";
        Command& added = add(CommandKind::click);
        added.x = command.x;
        added.y = command.y;
        added.button = *b;
        return {};
    }

    std::string wait(const std::vector<std::string_view>& args) {
        // A missing, extra or malformed argument ends up as the same empty result and gets the
        // same message.
        const auto ms = args.size() == 1 ? parse_number(args[0], max_wait_ms) : std::nullopt;
        if (!ms)
            return "wait needs milliseconds (0 to 600000)";
        add(CommandKind::wait).ms = *ms;
        return {};
    }

    std::string capture(CommandKind kind, std::string_view verb,
                        const std::vector<std::string_view>& args) {
        if (args.size() != 1)
            return std::string(verb) + " needs one file name";
        // Copied into a string of its own, because the word is a view into script text that may be
        // gone when the command runs. Being a single word, the name cannot contain blanks.
        add(kind).file = std::string(args[0]);
        return {};
    }

    std::vector<Command>& out_;
    // Chords that are down at this point of the script, shared by the lines so that up can be
    // checked against an earlier down.
    std::vector<KeyChord>& held_;
    int number_ = 0;
};

} // namespace

// Strips modifier prefixes first, then looks up a longer rest among the named keys and a single
// character in the US layout. Named keys and prefixes ignore case; for a single character case can
// decide whether Shift is added.
std::optional<KeyChord> parse_key_name(std::string_view name) {
    KeyChord chord;
    bool modified = false;
    static constexpr std::array<NamedKey, 3> modifiers = {
        {{"Ctrl+", ctrl_key}, {"Shift+", shift_key}, {"Alt+", alt_key}}};
    // Goes over the prefixes until a pass strips none, so their order is free. "Alt+Ctrl+Q" loses
    // "Alt+" in the first pass and "Ctrl+" in the second, the third finds nothing, and "Q" is
    // left.
    for (bool more = true; more;) {
        more = false;
        for (const NamedKey& m : modifiers) {
            if (!strip_prefix_ignoring_case(name, m.name))
                continue;
            add_modifier(chord, m.key);
            more = modified = true;
        }
    }
    // One character is never looked up in the table, so "F" is the letter key and "F1" the
    // function key.
    if (name.size() > 1) {
        for (const NamedKey& named : named_keys) {
            if (equal_ignoring_case(name, named.name)) {
                chord.key = named.key;
                return chord;
            }
        }
        return std::nullopt;
    }
    if (name.empty())
        return std::nullopt;
    const char c = name[0];
    const auto typed = pc::key_for_character(c);
    if (!typed)
        return std::nullopt;
    // Keys found through the layout are sent without the 0xE0 prefix.
    chord.key = KeyId{typed->scan, false};
    // "Ctrl+Q" means the Q key with Ctrl, as on the key cap; a capital
    // letter alone, or a shifted symbol, needs Shift.
    const bool letter = std::isalpha(static_cast<unsigned char>(c)) != 0;
    // "Q" alone gets Shift, and "Ctrl+Q" does not. "Ctrl+!" does get it, because the symbol cannot
    // be reached on its key otherwise.
    if (typed->shift && !(letter && modified))
        add_modifier(chord, shift_key);
    return chord;
}

std::optional<Script> parse_script(std::string_view text, const std::string& name,
                                   std::string& error) {
    Script script;
    script.name = name;
    std::vector<KeyChord> held;
    // One parser serves the whole script, so that `held` carries over from line to line.
    LineParser parser(script.commands, held);
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline is still parsed: `end` is npos, the line takes all that is
        // left, and the text becomes empty, which ends the loop.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++number;
        // Drops the carriage return of a CRLF line end, which `type` would otherwise try to type.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Looks at the first word and not the first character, so an indented # also starts a
        // comment. A # further along belongs to the command, as in "type #1".
        const auto words = split_words(line);
        if (words.empty() || words[0][0] == '#')
            continue;
        const std::string problem = parser.parse(line, number);
        if (!problem.empty()) {
            // Gives messages such as "demo.txt:7: mouse needs X Y". Skipped lines were counted
            // too, so the number is the one an editor shows.
            error = name + ":" + std::to_string(number) + ": " + problem;
            return std::nullopt;
        }
    }
    return script;
}

std::optional<Script> load_script(const std::string& path, std::string& error) {
    // A folder opens and reads as empty: it would run as an empty script.
    std::error_code ignored;
    // With an error code the test does not throw. A path that does not exist answers false and is
    // reported by the open below.
    if (std::filesystem::is_directory(path, ignored)) {
        error = "the script " + path + " is a folder, not a file";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the script " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file sets the fail bit on `text` and not on `in`, so it passes here and gives a
    // script without commands.
    if (in.bad()) {
        error = "cannot read the script " + path;
        return std::nullopt;
    }
    // The path doubles as the script's name in later messages.
    return parse_script(text.str(), path, error);
}

} // namespace host
