/*
 * Finds the folder that becomes drive C:, the samples it is first filled from and the folder for
 * screenshots. The data and samples folders are sought in a fixed order of places, and an empty
 * string means none was found. default_drive takes an existing data folder as it is, else has one
 * built under a hidden name and renamed into place, else falls back to a read-only drive with a
 * warning. pictures_folder asks an outside program first and goes through default_drive when that
 * gives nothing usable.
 */
#include "host/common/user_folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace host {
namespace {

namespace fs = std::filesystem;

#ifndef TESS_RELATIVE_DATADIR
#define TESS_RELATIVE_DATADIR "../share"
#endif

constexpr const char* folder_name = "tessellon";

bool absolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

// A HOME that is unset or relative is passed over for the home folder in the user database.
std::string home_folder() {
    const char* home = std::getenv("HOME");
    if (absolute(home))
        return home;
    const passwd* user = getpwuid(getuid());
    if (user != nullptr && absolute(user->pw_dir))
        return user->pw_dir;
    return "";
}

bool is_folder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool writable(const std::string& path) {
    return ::access(path.c_str(), W_OK | X_OK) == 0;
}

// Brings paths to one spelling so they can be compared as text: /home/u/./x/ becomes /home/u/x.
// Links are not resolved, and the length test keeps a bare / from being emptied.
std::string same_form(const std::string& path) {
    std::string p = fs::path(path).lexically_normal().string();
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

// Makes the missing folders of `path`; new ones private to the user, as the
// base-directory rules ask of the data home.
bool make_parents(const fs::path& path, std::string& error) {
    fs::path made;
    // For /home/u/.local this tries /, /home, /home/u and /home/u/.local in turn; EEXIST lets the
    // walk pass the ones already there.
    for (const fs::path& part : path) {
        made /= part;
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
            error = made.string() + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

// The mask can only be read by setting it, so it is put back at once. A mask of 022 gives 0755.
mode_t folder_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0777 & ~mask;
}

// The first start: the samples are copied into a hidden folder beside the
// data folder, which is renamed into place only when complete, so a failed
// or interrupted copy never leaves a half-filled data folder behind.
bool make_data_folder(const std::string& data, const std::string& samples, std::string& error) {
    const fs::path target(data);
    if (!make_parents(target.parent_path(), error))
        return false;
    // The temporary folder shares the target's parent because rename cannot cross file systems.
    // mkdtemp fills in the X's in place, so temp then holds the real name.
    std::string temp = target.parent_path().string();
    temp += "/.";
    temp += target.filename().string();
    temp += "-XXXXXX";
    if (::mkdtemp(temp.data()) == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    std::error_code failed;
    if (!samples.empty()) {
        // temp already exists, so the contents of samples land in it directly, not in a subfolder.
        fs::copy(samples, temp, fs::copy_options::recursive, failed);
        // Installed samples may be read-only; the user's copies are theirs.
        for (auto it = fs::recursive_directory_iterator(temp, failed);
             !failed && it != fs::recursive_directory_iterator(); it.increment(failed))
            fs::permissions(it->path(), fs::perms::owner_read | fs::perms::owner_write,
                            fs::perm_options::add, failed);
    }
    // mkdtemp makes the folder 0700; this gives it the mode a plain mkdir with 0777 would.
    if (!failed)
        ::chmod(temp.c_str(), folder_mode());
    if (!failed && ::rename(temp.c_str(), data.c_str()) != 0) {
        // Kept now, since the stat inside is_folder may change errno.
        const int code = errno;
        // Another start made it meanwhile: theirs counts.
        if ((code != EEXIST && code != ENOTEMPTY) || !is_folder(data))
            failed = std::error_code(code, std::generic_category());
    }
    // After a successful rename nothing is left under this name; otherwise the partial or surplus
    // copy goes. The separate error code keeps the first cause in failed.
    std::error_code ignored;
    fs::remove_all(temp, ignored);
    if (failed) {
        error = failed.message();
        return false;
    }
    return true;
}

pc::DriveMount read_only_fallback(const std::string& samples) {
    if (!samples.empty())
        return pc::DriveMount{'C', samples, true};
    std::error_code ignored;
    return pc::DriveMount{'C', fs::current_path(ignored).string(), true};
}

// What a program prints on its stdout, first line; "" when it cannot run.
std::string first_line_of(const char* const* argv) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child writes its stdout to the pipe; stdin and stderr go to /dev/null so it neither
    // waits for input nor prints to the user's terminal.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t child = 0;
    const int started =
        posix_spawnp(&child, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
    // The parent's writing end has to be closed before the read loop, which would otherwise never
    // see end of file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    if (started == 0) {
        char buffer[512];
        ssize_t n;
        // Reads to the end, not just the first line, so the child cannot block on a full pipe
        // before waitpid.
        while ((n = ::read(out[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0)
                text.append(buffer, static_cast<std::size_t>(n));
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            text.clear();
    }
    ::close(out[0]);
    return text.substr(0, text.find('\n'));
}

} // namespace

std::string data_folder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative paths in these variables are to be ignored.
    if (absolute(xdg))
        return same_form(std::string(xdg) + "/" + folder_name);
    const std::string home = home_folder();
    if (home.empty())
        return "";
    return same_form(home + "/.local/share/" + folder_name);
}

std::string executable_folder() {
    std::error_code failed;
    // This link names the running binary itself, however it was started.
    const fs::path exe = fs::read_symlink("/proc/self/exe", failed);
    return failed ? "" : exe.parent_path().string();
}

std::string samples_folder() {
    const std::string folder = executable_folder();
    if (folder.empty())
        return "";
    const fs::path here = folder;
    // From /usr/bin the default first candidate is /usr/bin/../share/tessellon/samples, returned
    // as /usr/share/tessellon/samples. The first that exists wins.
    for (const fs::path& candidate : {here / TESS_RELATIVE_DATADIR / folder_name / "samples",
                                      here / "share" / folder_name / "samples"}) {
        if (is_folder(candidate.string()))
            return candidate.lexically_normal().string();
    }
    return "";
}

pc::DriveMount default_drive(const std::string& data, const std::string& samples,
                             std::string& warning) {
    pc::DriveMount fallback = read_only_fallback(samples);
    if (data.empty()) {
        warning = "no home folder known for the data folder; drive C: is " + fallback.host_dir +
                  ", read-only";
        return fallback;
    }
    // An existing data folder is never refilled, so samples the user deleted stay deleted.
    struct stat info {};
    if (::stat(data.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode)) {
            warning = "the data folder " + data + " is not a folder; drive C: is " +
                      fallback.host_dir + ", read-only";
            return fallback;
        }
        if (writable(data))
            return pc::DriveMount{'C', data, false};
        warning = "cannot write to the data folder " + data + " (" + std::strerror(errno) +
                  "); drive C: is read-only";
        return pc::DriveMount{'C', data, true};
    }
    std::string error;
    if (make_data_folder(data, samples, error))
        return pc::DriveMount{'C', data, false};
    warning = "cannot make the data folder " + data + " (" + error + "); drive C: is " +
              fallback.host_dir + ", read-only";
    return fallback;
}

std::string pictures_folder() {
    const char* const argv[] = {"xdg-user-dir", "PICTURES", nullptr};
    std::string pictures = first_line_of(argv);
    // Without a pictures folder of its own the tool names the home folder.
    if (absolute(pictures.c_str()) && is_folder(pictures) &&
        same_form(pictures) != same_form(home_folder()))
        return pictures;
    // The warning is dropped here, but the call may make the data folder as a side effect.
    std::string warning;
    const pc::DriveMount data = default_drive(data_folder(), samples_folder(), warning);
    return data.read_only ? data_folder() : data.host_dir;
}

} // namespace host
