/*
 * Turns the command line into a HostOptions and supplies the help text. A Parser walks argv once:
 * run() splits each word, option() separates plain switches from options that take a value, and
 * valued() converts that value through the name tables or the small parse helpers. The position in
 * argv is shared, so fetching a value from the next word also moves the walk past it. The first
 * failure stops everything, leaves one message in the caller's error string and discards the
 * options gathered so far.
 */
#include "host/common/options.h"

#include <sys/stat.h>

#include <array>
#include <cctype>
#include <filesystem>

#include "platform/dos/dos.h"

namespace host {
namespace {

struct AdapterName {
    const char* name;
    pc::AdapterKind kind;
};

// The size has to match the list: a larger one would leave entries with a null name, which
// adapter_by_name() would then compare with a string.
constexpr std::array<AdapterName, 11> adapter_names = {{
    {"cga", pc::AdapterKind::cga},
    {"mcga", pc::AdapterKind::mcga},
    {"ega", pc::AdapterKind::ega},
    {"ega64", pc::AdapterKind::ega64},
    {"egamono", pc::AdapterKind::egamono},
    {"vga", pc::AdapterKind::vga},
    {"hercules", pc::AdapterKind::hercules},
    {"att", pc::AdapterKind::att},
    {"ibm8514", pc::AdapterKind::ibm8514},
    {"pc3270", pc::AdapterKind::pc3270},
    {"mono", pc::AdapterKind::mono},
}};

struct MouseName {
    const char* name;
    pc::MouseSetup setup;
};

constexpr std::array<MouseName, 4> mouse_names = {{
    {"present", pc::MouseSetup::present},
    {"none", pc::MouseSetup::none},
    {"iret", pc::MouseSetup::iret},
    {"dead", pc::MouseSetup::dead},
}};

constexpr int max_scale = 16;
constexpr std::size_t max_dos_path = 67; // drive, colon, backslash and 64 more

// Follows symbolic links, so a link to a folder counts as a folder; a path that cannot be examined
// counts as none.
bool is_directory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Accepts digits only, so signs and spaces fail, and `value` is written only on success.
bool parse_int(const std::string& text, int low, int high, int& value) {
    // Nine digits reach at most 999999999, which fits a 32-bit int, so the sum below cannot
    // overflow before the range check.
    if (text.empty() || text.size() > 9)
        return false;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    if (v < low || v > high)
        return false;
    value = v;
    return true;
}

// HH:MM:SS.hh, hundredths optional.
bool parse_time(const std::string& text, pc::TimeOfDay& time) {
    if (text.size() != 8 && text.size() != 11)
        return false;
    // The length test above makes these positions exist: 09:05:30 has 8 characters, 09:05:30.25
    // has 11 with the point at position 8.
    if (text[2] != ':' || text[5] != ':' || (text.size() == 11 && text[8] != '.'))
        return false;
    // Filled apart from `time`, so a bad minute after a good hour leaves the caller's value
    // untouched.
    pc::TimeOfDay t;
    if (!parse_int(text.substr(0, 2), 0, 23, t.hour) ||
        !parse_int(text.substr(3, 2), 0, 59, t.minute) ||
        !parse_int(text.substr(6, 2), 0, 59, t.second))
        return false;
    if (text.size() == 11 && !parse_int(text.substr(9, 2), 0, 99, t.hundredths))
        return false;
    time = t;
    return true;
}

// L=DIR or L=DIR:ro, read by the DOS layer's own rule; the folder must
// exist and is kept as an absolute path.
bool parse_drive(const std::string& text, pc::DriveMount& mount, std::string& error) {
    std::string problem;
    if (!pc::dos::parse_drive_mount(text, mount, problem)) {
        error = "--drive wants L=FOLDER or L=FOLDER:ro, not '" + text + "'";
        return false;
    }
    if (!is_directory(mount.host_dir)) {
        error = "--drive " + std::string(1, mount.letter) + ": no such folder: " + mount.host_dir;
        return false;
    }
    // If the absolute path cannot be formed the result is empty, and the folder is kept as it was
    // typed.
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(mount.host_dir, ignored);
    if (!absolute.empty())
        mount.host_dir = absolute.lexically_normal().string();
    return true;
}

// Checks the form only, not whether the directory exists. C:\PICS and PICS pass; CC:\PICS and
// C:\A:B fail because a colon may stand only once, right after a single drive letter.
bool parse_dos_directory(const std::string& text) {
    if (text.empty() || text.size() > max_dos_path)
        return false;
    for (char c : text) {
        // Plain char may be signed; without the cast, bytes from 0x80 up would be negative and be
        // refused as control characters.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || c == '*' || c == '?' || c == '/' || c == '"' || c == '<' || c == '>' ||
            c == '|')
            return false;
    }
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        return true;
    return colon == 1 && std::isalpha(static_cast<unsigned char>(text[0])) &&
           text.find(':', 2) == std::string::npos;
}

class Parser {
  public:
    Parser(int argc, char** argv, std::string& error) : argc_(argc), argv_(argv), error_(error) {}

    std::optional<HostOptions> run() {
        HostOptions options;
        // Starts at 1 to skip the program name. take_value() may advance index_ inside the loop
        // body, so a value is not read again as an option.
        for (index_ = 1; index_ < argc_; ++index_) {
            std::string arg = argv_[index_];
            std::string value;
            bool inline_value = false;
            // Only the first equals sign splits: --drive=C=/games becomes --drive with the value
            // C=/games. Words without the two dashes stay whole.
            const std::size_t equals = arg.find('=');
            if (arg.rfind("--", 0) == 0 && equals != std::string::npos) {
                // The value has to be copied out before arg is cut down to the option's name.
                value = arg.substr(equals + 1);
                arg.resize(equals);
                inline_value = true;
            }
            if (!option(options, arg, value, inline_value))
                return std::nullopt;
        }
        return options;
    }

  private:
    bool fail(const std::string& message) {
        error_ = message;
        return false;
    }

    bool take_value(const std::string& name, std::string& value, bool inline_value) {
        // An inline value may be empty, as in --script=, which is why inline_value is passed
        // separately from the text; valued() judges the content.
        if (inline_value)
            return true;
        if (index_ + 1 >= argc_)
            return fail(name + " needs a value");
        // The next word is taken as it stands, even when it begins with dashes.
        value = argv_[++index_];
        return true;
    }

    // Sets the switch and lets the walk go on, so a bad option after --help still fails the whole
    // parse.
    bool flag(const std::string& name, bool inline_value, bool& target) {
        if (inline_value)
            return fail(name + " takes no value");
        target = true;
        return true;
    }

    bool option(HostOptions& o, const std::string& name, std::string value, bool inline_value) {
        if (name == "--help")
            return flag(name, inline_value, o.help);
        if (name == "--version")
            return flag(name, inline_value, o.version);
        if (name == "--fullscreen")
            return flag(name, inline_value, o.fullscreen);
        if (name == "--headless")
            return flag(name, inline_value, o.headless);
        // This switch clears a field that starts out true, so flag(), which can only set one, does
        // not fit.
        if (name == "--no-aspect") {
            if (inline_value)
                return fail(name + " takes no value");
            o.aspect = false;
            return true;
        }
        // Each name listed here needs its own branch in valued(): whatever matches none there is
        // stored as a trace file.
        const bool takes_value = name == "--adapter" || name == "--mouse" || name == "--drive" ||
                                 name == "--cd" || name == "--scale" || name == "--script" ||
                                 name == "--trace" || name == "--time";
        if (!takes_value) {
            if (name.rfind('-', 0) == 0)
                return fail("unknown option " + name);
            return fail("unexpected argument '" + name + "' (the programs take no arguments)");
        }
        if (!take_value(name, value, inline_value))
            return false;
        return valued(o, name, value);
    }

    bool valued(HostOptions& o, const std::string& name, const std::string& value) {
        if (name == "--adapter") {
            if (adapter_by_name(value, o.machine.adapter))
                return true;
            return fail(
                "--adapter: unknown adapter '" + value +
                "' (cga, mcga, ega, ega64, egamono, vga, hercules, att, ibm8514, pc3270, mono)");
        }
        if (name == "--mouse") {
            for (const MouseName& m : mouse_names) {
                if (value != m.name)
                    continue;
                o.machine.mouse = m.setup;
                return true;
            }
            return fail("--mouse: unknown state '" + value + "' (present, none, iret, dead)");
        }
        if (name == "--drive") {
            pc::DriveMount mount;
            if (!parse_drive(value, mount, error_))
                return false;
            // Repeating another valued option replaces the earlier value; drives add up instead,
            // so a second mount of the same letter is refused.
            for (const pc::DriveMount& d : o.machine.drives)
                if (d.letter == mount.letter)
                    return fail("--drive " + std::string(1, mount.letter) + " given twice");
            o.machine.drives.push_back(mount);
            return true;
        }
        if (name == "--cd") {
            if (!parse_dos_directory(value))
                return fail("--cd: not a DOS directory: '" + value + "'");
            o.machine.start_directory = value;
            return true;
        }
        if (name == "--scale") {
            // Zero is out of range, which keeps it free to mean that no scale was given.
            if (!parse_int(value, 1, max_scale, o.scale))
                return fail("--scale wants a whole number from 1 to 16");
            return true;
        }
        if (name == "--time") {
            if (!parse_time(value, o.machine.start_time))
                return fail("--time wants HH:MM:SS.hh, not '" + value + "'");
            // Midnight is a valid start time, so the value alone could not show that one was
            // given.
            o.time_given = true;
            return true;
        }
        // Only --script and --trace get this far.
        if (value.empty())
            return fail(name + " needs a file name");
        // A script or a trace only makes sense without a window.
        o.headless = true;
        (name == "--script" ? o.script : o.trace) = value;
        return true;
    }

    int argc_;
    char** argv_;
    std::string& error_;
    int index_ = 1;
};

} // namespace

// The match is exact, so VGA in capitals is not found; `kind` is left alone when nothing matches.
bool adapter_by_name(const std::string& name, pc::AdapterKind& kind) {
    for (const AdapterName& a : adapter_names)
        if (name == a.name) {
            kind = a.kind;
            return true;
        }
    return false;
}

std::optional<HostOptions> parse_options(int argc, char** argv, std::string& error) {
    return Parser(argc, argv, error).run();
}

// Adapter and mouse names are written out by hand here and in the messages of valued(), so a
// change to either table has to be repeated in both.
std::string usage_text(const std::string& program) {
    return "Usage: " + program +
           " [OPTION]...\n"
           "Runs the DOS program on an emulated PC, in a window or headless.\n"
           "\n"
           "The emulated PC:\n"
           "  --adapter NAME       display adapter: cga, mcga, ega, ega64, egamono, vga,\n"
           "                       hercules, att, ibm8514, pc3270, mono (default vga)\n"
           "  --mouse STATE        present, none (no driver), iret (vector at an IRET),\n"
           "                       dead (driver without a mouse); default present\n"
           "  --drive L=DIR[:ro]   show host folder DIR as drive L (repeatable);\n"
           "                       :ro makes it write-protected (default C = the\n"
           "                       data folder, ~/.local/share/tessellon)\n"
           "  --cd PATH            DOS current directory at start, e.g. C:\\PICS\n"
           "  --time HH:MM:SS.hh   time of day at start (default: the host clock)\n"
           "\n"
           "The window:\n"
           "  --scale N            window size as a whole multiple (default: fit)\n"
           "  --fullscreen         full screen (Alt+Enter toggles)\n"
           "  --no-aspect          square pixels instead of 4:3\n"
           "\n"
           "Headless runs:\n"
           "  --headless           no window\n"
           "  --script FILE        input commands to play (implies --headless)\n"
           "  --trace FILE         write the machine's events (implies --headless)\n"
           "\n"
           "  --help               this text\n"
           "  --version            the program's version\n"
           "\n"
           "Exit code: the program's own; 2 for bad options or script lines; headless\n"
           "runs 3 when the script ends first, 4 when the program stops responding.\n";
}

} // namespace host
