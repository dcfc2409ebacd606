#include "host/common/user_folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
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

// An open descriptor, closed when it goes (leaving errno as it was, for
// the failure being reported).
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        const int saved = errno;
        if (fd_ >= 0)
            ::close(fd_);
        errno = saved;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now, telling whether the last of the writes reached the disk.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

bool write_all(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// One file copied to its last byte and flushed: a full disk or a size limit
// shows here, not later as a sample cut short.  The copy is the user's to
// change whatever the installed file's rights.  False with errno set.
bool copy_file_checked(const fs::path& from, const fs::path& to) {
    Descriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    Descriptor out(in.valid() ? ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666)
                              : -1);
    if (!out.valid())
        return false;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (!write_all(out.get(), buffer, static_cast<std::size_t>(n)))
            return false;
    }
    return ::fsync(out.get()) == 0 && out.close();
}

// The samples' folders and files copied into `to`, every step checked.
bool copy_samples(const fs::path& samples, const fs::path& to, std::string& error) {
    std::error_code failed;
    fs::recursive_directory_iterator it(samples, failed);
    for (; !failed && it != fs::recursive_directory_iterator(); it.increment(failed)) {
        const fs::path relative = it->path().lexically_relative(samples);
        const fs::path target = to / relative;
        bool copied = true;
        if (it->is_directory(failed))
            copied = ::mkdir(target.c_str(), 0777) == 0;
        else if (!failed && it->is_regular_file(failed))
            copied = copy_file_checked(it->path(), target);
        if (!copied) {
            error = "copying " + relative.string() + ": " + std::strerror(errno);
            return false;
        }
    }
    if (failed) {
        error = "reading the samples: " + failed.message();
        return false;
    }
    return true;
}

// The copy is made in a hidden folder beside the data folder, named with
// the pid of the start that makes it and locked (flock) while it is made.
// A folder of that name that is neither locked nor of a living process was
// left by a start that died, and any later start removes it.
std::string copy_prefix(const fs::path& data) {
    std::string prefix = ".";
    prefix += data.filename().string();
    prefix += '-';
    return prefix;
}

bool all_digits(const std::string& text) {
    return !text.empty() && text.size() <= 9 &&
           text.find_first_not_of("0123456789") == std::string::npos;
}

bool process_alive(const std::string& digits) {
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

// Whether `name` is one of our copies and, by its name, may be abandoned:
// "<prefix><pid>-XXXXXX" with no such process, or "<prefix>XXXXXX" as made
// before copies carried a pid.
bool maybe_abandoned(const std::string& name, const std::string& prefix) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    const std::string rest = name.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    if (dash == std::string::npos)
        return rest.size() == 6;
    const std::string pid = rest.substr(0, dash);
    return rest.size() - dash - 1 == 6 && all_digits(pid) && !process_alive(pid);
}

void remove_abandoned_copies(const fs::path& data) {
    const std::string prefix = copy_prefix(data);
    std::error_code failed;
    for (fs::directory_iterator it(data.parent_path(), failed);
         !failed && it != fs::directory_iterator(); it.increment(failed)) {
        if (!maybe_abandoned(it->path().filename().string(), prefix))
            continue;
        // Never through a link, and never a copy still being made (locked),
        // nor one whose lock cannot be told.
        Descriptor folder(
            ::open(it->path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!folder.valid() || ::flock(folder.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        std::error_code ignored;
        fs::remove_all(it->path(), ignored);
    }
}

// The first start: the samples are copied into a hidden folder beside the
// data folder, which is renamed into place only when complete, so a failed
// or interrupted copy never leaves a half-filled data folder behind.
bool make_data_folder(const std::string& data, const std::string& samples, std::string& error) {
    const fs::path target(data);
    if (!make_parents(target.parent_path(), error))
        return false;
    std::string temp = (target.parent_path() / copy_prefix(target)).string();
    temp += std::to_string(::getpid()) + "-XXXXXX";
    if (::mkdtemp(temp.data()) == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    // Where folders cannot be locked (some network file systems) the copy
    // goes on all the same; later starts cannot tell its owner and keep it.
    Descriptor lock(::open(temp.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (lock.valid())
        ::flock(lock.get(), LOCK_EX);
    bool made = copy_samples(samples, temp, error);
    if (made && ::chmod(temp.c_str(), folder_mode()) != 0) {
        error = std::strerror(errno);
        made = false;
    }
    if (made && ::rename(temp.c_str(), data.c_str()) != 0) {
        const int code = errno;
        // Another start made it meanwhile: theirs counts.
        if ((code != EEXIST && code != ENOTEMPTY) || !is_folder(data)) {
            error = std::strerror(code);
            made = false;
        }
    }
    std::error_code ignored;
    fs::remove_all(temp, ignored);
    return made;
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
    if (!data.empty())
        remove_abandoned_copies(data);
    if (data.empty()) {
        warning = "no home folder known for the data folder; drive C: is " + fallback.host_dir +
                  ", read-only";
        return fallback;
    }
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
    if (samples.empty()) {
        // A copy of the program without its samples: an empty data folder
        // would stay empty for good.
        warning = "no samples found beside the program to fill the data folder " + data +
                  "; drive C: is " + fallback.host_dir + ", read-only";
        return fallback;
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
