// The DOS kernel model: mounted drives, current drive and directories, and
// the services that work on them.  Files are in dos_files.cpp, find first /
// find next in dos_find.cpp, disks and critical errors in dos_disk.cpp.
#include "platform/dos/dos.h"
#include "platform/machine.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "platform/dos/dos_bind.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_state.h"

namespace pc {

namespace {

// Keeps the drive table of the DOS model and answers requests on drives and directories.
// Construction mounts the drives, picks the current one and then enters the start directory, in
// that order because each step reads what the earlier ones set. Later requests get their state
// from kernel(), and a directory change is stored only after the path has been parsed, resolved
// and opened. This pointer does not own the kernel it names, so bind(nullptr) must come before a
// bound Dos is destroyed.
Dos* bound_dos = nullptr;

std::string current_host_folder() {
    char buffer[4096];
    // getcwd fails if the path does not fit the buffer; "." still names the same folder when it is
    // opened.
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
}

// Either case is accepted, so 'c' and 'C' both give 2; anything but a letter gives -1.
int drive_index(char letter) {
    if (letter >= 'a' && letter <= 'z')
        letter = static_cast<char>(letter - 'a' + 'A');
    return (letter >= 'A' && letter <= 'Z') ? letter - 'A' : -1;
}

void mount(Dos::State& state, const DriveMount& mount) {
    int index = drive_index(mount.letter);
    if (index < 0)
        return;
    dos::Drive& drive = state.drives[index];
    // Start from a fresh Drive so that no directory or open root of an earlier mount on this
    // letter survives.
    drive = dos::Drive{};
    drive.mounted = true;
    drive.read_only = mount.read_only;
    drive.host_dir = mount.host_dir.empty() ? "." : mount.host_dir;
    // A folder that is not there is a drive with no disk in it: requests
    // answer "not ready" until it appears.
    drive.root.reset(dos::posix::open_at(AT_FDCWD, drive.host_dir.c_str(), O_RDONLY | O_DIRECTORY));
}

// Prefers C:, then the lowest mounted letter. With nothing mounted it still returns 2, so
// current_drive is a valid index.
int first_mounted(const Dos::State& state) {
    if (state.drives[2].mounted)
        return 2;
    for (int i = 0; i < dos::drive_count; ++i)
        if (state.drives[i].mounted)
            return i;
    return 2;
}

// An empty text counts as success and changes nothing. On failure the current drive may already
// have moved to the one in the path, while that drive's directory stays as it was.
bool start_in(Dos::State& state, const std::string& start_directory) {
    if (start_directory.empty())
        return true;
    std::uint16_t error = 0;
    dos::DosPath path;
    if (!dos::parse_path(state, start_directory, path, error))
        return false;
    state.current_drive = path.drive;
    if (path.parts.empty())
        return true;
    std::vector<std::string> names;
    dos::Folder folder;
    if (!dos::resolve_names(state, path, path.parts.size(), names, error) ||
        !dos::open_folder(state, path.drive, names, folder, error))
        return false;
    state.drives[path.drive].cwd = folder.dos_path;
    return true;
}

void set_up(Dos::State& state, const MachineConfig& config) {
    if (config.drives.empty())
        mount(state, DriveMount{'C', current_host_folder(), false});
    for (const DriveMount& drive : config.drives)
        mount(state, drive);
    state.current_drive = first_mounted(state);
    // The result is not passed on here; config_problem goes through the same steps and turns a
    // failure into a message.
    start_in(state, config.start_directory);
}

// No leading backslash: PICS and OLD give PICS\OLD, and the root, an empty list, gives "".
std::string join(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : "\\") + name;
    return text;
}

} // namespace

Dos::Dos(const MachineConfig& config, Host& host) : state_(std::make_unique<State>()) {
    (void)host; // the file services need nothing from the host but its file system
    set_up(*state_, config);
}

// Defined here because State is incomplete in dos.h, and unique_ptr needs the full type to delete
// it.
Dos::~Dos() = default;

namespace dos {

void bind(Dos* dos) {
    bound_dos = dos;
}

namespace {

Dos::State& kernel() {
    // machine() is called only when nothing is bound, so a tool with its own Dos needs no machine.
    return bound_dos ? bound_dos->state() : machine().dos().state();
}

} // namespace

Dos::State& current_kernel() {
    return kernel();
}

int get_current_drive() {
    return kernel().current_drive;
}

int select_drive(int drive) {
    Dos::State& state = kernel();
    // A drive that is out of range or not mounted leaves the current one alone; the caller still
    // gets the drive count and must ask get_current_drive to see whether the change took place.
    if (drive >= 0 && drive < drive_count && state.drives[drive].mounted)
        state.current_drive = drive;
    // DOS reports LASTDRIVE, E: unless a higher drive exists.
    int last = 5;
    // The index is zero-based and the result a count: a mounted H: (7) gives 8, while A: and C:
    // alone give 5.
    for (int i = 0; i < drive_count; ++i)
        if (state.drives[i].mounted)
            last = std::max(last, i + 1);
    return last;
}

bool get_current_directory(int drive, std::string& directory, std::uint16_t& error) {
    Dos::State& state = kernel();
    // Here 0 means the current drive and 1 is A:, unlike select_drive, where 0 is A:.
    int index = drive == 0 ? state.current_drive : drive - 1;
    if (index < 0 || index >= drive_count || !state.drives[index].mounted) {
        error = invalid_drive;
        return false;
    }
    directory = join(state.drives[index].cwd);
    return true;
}

bool change_directory(std::string_view text, std::uint16_t& error) {
    Dos::State& state = kernel();
    DosPath path;
    if (!parse_path(state, text, path, error))
        return false;
    // A path with neither names nor a root gives no directory to change to. The root itself also
    // has no names, but it is absolute and passes.
    if (path.parts.empty() && !path.absolute) {
        error = path_not_found;
        return false;
    }
    std::vector<std::string> names;
    if (!resolve_names(state, path, path.parts.size(), names, error))
        return false;
    // The limit applies to the joined names, without drive letter and leading backslash, and is
    // checked before the folder is opened.
    if (join(names).size() > max_directory_length) {
        error = path_not_found;
        return false;
    }
    Folder folder;
    if (!open_folder(state, path.drive, names, folder, error))
        return false;
    // Only the directory of the path's drive changes; the current drive stays, even if the path
    // names another one.
    state.drives[path.drive].cwd = folder.dos_path;
    return true;
}

bool make_directory(std::string_view text, std::uint16_t& error) {
    Dos::State& state = kernel();
    Target target;
    if (!resolve_target(state, text, {path_not_found, access_denied}, target, error))
        return false;
    // An existing entry of that name, be it a file or a directory, refuses the request.
    if (target.entry) {
        error = access_denied;
        return false;
    }
    std::vector<std::string> names = target.folder.dos_path;
    names.push_back(target.name);
    if (join(names).size() > max_directory_length) { // it could never be made current
        error = path_not_found;
        return false;
    }
    int drive = target.folder.drive;
    int retries = 0;
    // Each round repeats both the write-protect check and the mkdir. host_failure returns true
    // only when the critical-error handler asked for a retry, and the one retries counter is
    // shared by both calls, so max_retries bounds the whole request.
    for (;;) {
        if (!wait_until_writable(state, drive, state.drives[drive].read_only, error, retries))
            return false;
        if (posix::mkdir_at(target.folder.fd.get(), target.name.c_str(), 0777) == 0)
            return true;
        if (!host_failure(state, drive, errno, true, error, retries, path_not_found))
            return false;
    }
}

// The old handler is returned so that a caller can put it back later. With nullptr stored,
// critical_error takes the action as fail.
CriticalErrorHandler set_critical_error_handler(CriticalErrorHandler handler) {
    Dos::State& state = kernel();
    CriticalErrorHandler previous = state.critical_handler;
    state.critical_handler = handler;
    return previous;
}

// For example "c=/pics:ro" gives letter C, folder /pics and read_only true. The mount is written
// only on success; on failure just the problem text is set.
bool parse_drive_mount(std::string_view text, DriveMount& mount, std::string& problem) {
    if (text.size() < 3 || text[1] != '=' || drive_index(text[0]) < 0) {
        problem = "expected L=DIR or L=DIR:ro";
        return false;
    }
    std::string_view dir = text.substr(2);
    bool read_only = dir.size() >= 3 && dir.substr(dir.size() - 3) == ":ro";
    if (read_only)
        dir.remove_suffix(3);
    // "C=:ro" passes the length check above but has nothing left once the suffix is removed.
    if (dir.empty()) {
        problem = "no folder given";
        return false;
    }
    mount.letter = static_cast<char>('A' + drive_index(text[0]));
    mount.host_dir = std::string(dir);
    mount.read_only = read_only;
    return true;
}

std::string config_problem(const MachineConfig& config) {
    bool seen[drive_count] = {};
    for (const DriveMount& drive : config.drives) {
        int index = drive_index(drive.letter);
        if (index < 0)
            return std::string("drive letter ") + drive.letter + " is not A to Z";
        std::string name = std::string(1, static_cast<char>('A' + index)) + ":";
        // Needed because mount would silently let the second entry replace the first.
        if (seen[index])
            return "drive " + name + " is mounted twice";
        seen[index] = true;
        // Opened only as a test; the descriptor is closed again at the end of each round.
        UniqueFd folder(posix::open_at(AT_FDCWD, drive.host_dir.c_str(), O_RDONLY | O_DIRECTORY));
        if (!folder.valid())
            return "drive " + name + " " + drive.host_dir + " is not a folder";
    }
    // A throwaway state, built in the same steps as set_up, lets the start directory be tried
    // without touching a running kernel. Keep the two in step.
    Dos::State state;
    if (config.drives.empty())
        mount(state, DriveMount{'C', current_host_folder(), false});
    for (const DriveMount& drive : config.drives)
        mount(state, drive);
    state.current_drive = first_mounted(state);
    if (!start_in(state, config.start_directory))
        return "start directory " + config.start_directory + " does not exist";
    return "";
}

} // namespace dos

} // namespace pc
