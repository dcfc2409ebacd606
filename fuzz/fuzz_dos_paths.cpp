// DOS path resolution over small mounted trees with ways out placed in them:
// symbolic links to a folder beside the drives (relative and absolute), one
// to the system's root, a long host name.  The input is lines, each an
// operation letter and a path: c change directory, o open and read, f find
// first/next, g current directory; and on drive E, whose tree has no link to
// the system's root, w save a file, n create and write one, m make a folder.
// Nothing outside the drives may ever be listed, read or written.
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/fuzz_machine.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_bind.h"
#include "tests/support/files.h"

namespace {

namespace dos = pc::dos;
namespace fs = std::filesystem;

constexpr std::string_view outside_marker = "OUTSIDE-THE-DRIVE";

using test_support::write_text;

pc::Dos& kernel() {
    static pc::FakeHost host;
    static std::unique_ptr<pc::Dos> made = [] {
        const fs::path base = fuzz::scratch_folder();
        const fs::path c = base / "c";
        write_text(c / "PICS" / "A.PIC", "inside");
        write_text(c / "PICS" / "DEEP" / "B.DAB", "inside");
        write_text(c / "Long Holiday Name.pic", "inside");
        write_text(base / "outside" / "SECRET.TXT", outside_marker);
        std::error_code ignored;
        fs::create_directory_symlink("../outside", c / "OUT", ignored);
        fs::create_directory_symlink("/", c / "ROOT", ignored);
        fs::create_directory_symlink("PICS", c / "INSIDE", ignored);
        fs::create_symlink("../outside/SECRET.TXT", c / "SECRET.LNK", ignored);
        const fs::path e = base / "e";
        write_text(e / "SUB" / "KEEP.DAB", "inside");
        write_text(e / "FILE.DAB", "inside");
        fs::create_directory_symlink("../outside", e / "OUT", ignored);
        fs::create_directory_symlink(base / "outside", e / "ABS", ignored);
        pc::MachineConfig config;
        config.drives.push_back({'C', c.string(), false});
        config.drives.push_back({'E', e.string(), false});
        config.drives.push_back({'D', (base / "outside" / "missing").string(), true});
        return std::make_unique<pc::Dos>(config, host);
    }();
    return *made;
}

void read_whole(std::string_view path) {
    std::uint16_t handle = 0, error = 0, done = 0;
    if (!dos::open_file(path, dos::OpenMode::read, handle, error))
        return;
    std::string text;
    char buffer[512];
    while (dos::read_file(handle, buffer, sizeof buffer, done, error) && done > 0 &&
           text.size() < 65536)
        text.append(buffer, done);
    dos::close_file(handle, error);
    if (text.find(outside_marker) != std::string::npos)
        __builtin_trap();
}

void list(std::string_view pattern) {
    dos::FindRecord record{};
    dos::set_disk_transfer_area(&record);
    std::uint16_t error = 0;
    int count = 0;
    for (bool more = dos::find_first(pattern, 0x37, error); more && count < 1000;
         more = dos::find_next(error), ++count) {
        if (std::string_view(record.name) == "SECRET.TXT")
            __builtin_trap();
        if (std::memchr(record.name, 0, sizeof record.name) == nullptr)
            __builtin_trap();
    }
    dos::set_disk_transfer_area(nullptr);
}

// Drive E as it was made: what an earlier input wrote there goes.
void reset_drive_e() {
    const fs::path e = fs::path(fuzz::scratch_folder()) / "e";
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(e)) {
        const std::string name = entry.path().filename().string();
        if (name != "SUB" && name != "FILE.DAB" && name != "OUT" && name != "ABS")
            fs::remove_all(entry.path(), ignored);
    }
    for (const auto& entry : fs::directory_iterator(e / "SUB"))
        if (entry.path().filename() != "KEEP.DAB")
            fs::remove_all(entry.path(), ignored);
}

// Beside the drives only the outside folder, holding only its own file.
void check_outside_untouched() {
    const fs::path base = fuzz::scratch_folder();
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(base)) {
        const std::string name = entry.path().filename().string();
        if (name != "c" && name != "e" && name != "outside")
            __builtin_trap();
        ++entries;
    }
    int outside = 0;
    for (const auto& entry : fs::directory_iterator(base / "outside")) {
        if (entry.path().filename() != "SECRET.TXT")
            __builtin_trap();
        ++outside;
    }
    if (entries != 3 || outside != 1 ||
        fs::file_size(base / "outside" / "SECRET.TXT") != outside_marker.size())
        __builtin_trap();
}

// A write on drive E; paths naming a drive are not tried, so no write can
// reach the tree with the link to the system's root.
void write_on_e(char op, std::string_view path) {
    if (path.find(':') != std::string_view::npos)
        return;
    const int drive = dos::get_current_drive();
    dos::select_drive(4);
    std::uint16_t error = 0, handle = 0, done = 0;
    static const std::uint8_t bytes[] = {'n', 'e', 'w'};
    switch (op) {
    case 'w':
        dos::save_file(path, bytes, error);
        break;
    case 'm':
        dos::make_directory(path, error);
        break;
    default:
        if (dos::create_file(path, handle, error)) {
            dos::write_file(handle, bytes, sizeof bytes, done, error);
            dos::close_file(handle, error);
        }
        break;
    }
    dos::select_drive(drive);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dos::bind(&kernel());
    std::uint16_t error = 0;
    dos::select_drive(4);
    dos::change_directory("E:\\", error);
    dos::select_drive(2);
    dos::change_directory("C:\\", error);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    for (int op = 0; start < text.size() && op < 16; ++op) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty())
            continue;
        const std::string_view path = line.substr(1);
        std::string directory;
        switch (line[0]) {
        case 'c':
            dos::change_directory(path, error);
            break;
        case 'o':
            read_whole(path);
            break;
        case 'f':
            list(path);
            break;
        case 'g':
            dos::get_current_directory(path.empty() ? 0 : path[0] & 3, directory, error);
            if (directory.size() > 64)
                __builtin_trap();
            break;
        case 'w':
        case 'n':
        case 'm':
            write_on_e(line[0], path);
            break;
        default:
            dos::select_drive(line[0] & 7);
            break;
        }
    }
    dos::bind(nullptr);
    check_outside_untouched();
    reset_drive_e();
    return 0;
}
