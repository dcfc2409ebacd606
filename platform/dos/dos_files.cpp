// File handles (create, open, read, write, seek, close) and the loss-free
// save.  Device faults (a write-protected drive, a full disk, a failing
// disk) go through the critical-error path before the request fails.
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/dos/dos_state.h"

namespace pc::dos {

namespace {

// The temporary name of a save: ".tess~PID-N.tmp".
std::string temporary_name(Dos::State& state) {
    return ".tess~" + std::to_string(getpid()) + "-" + std::to_string(state.temp_counter++) +
           ".tmp";
}

// The process id in a temporary name of ours; 0 when `name` is not one.
pid_t temporary_owner(const char* name) {
    static constexpr char prefix[] = ".tess~";
    if (std::strncmp(name, prefix, sizeof prefix - 1) != 0)
        return 0;
    const char* p = name + sizeof prefix - 1;
    long long pid = 0;
    const char* digits = p;
    while (*p >= '0' && *p <= '9' && pid <= 0x7FFFFFFF)
        pid = pid * 10 + (*p++ - '0');
    if (p == digits || *p++ != '-' || pid <= 0 || pid > 0x7FFFFFFF)
        return 0;
    digits = p;
    while (*p >= '0' && *p <= '9')
        ++p;
    if (p == digits || std::strcmp(p, ".tmp") != 0)
        return 0;
    return static_cast<pid_t>(pid);
}

// A save killed before its rename leaves its temporary file behind.  Before
// saving into a folder, those whose process is gone are removed; a living
// process's may be a save in progress and stay.
void remove_stale_temporaries(int folder) {
    const int fd = ::dup(folder); // no open: nothing new for fault hooks to see
    if (fd < 0)
        return;
    DIR* dir = fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    ::rewinddir(dir);
    std::vector<std::string> stale;
    while (const dirent* item = readdir(dir)) {
        const pid_t owner = temporary_owner(item->d_name);
        if (owner == 0 || owner == getpid())
            continue;
        struct stat info;
        if (fstatat(folder, item->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode))
            continue;
        if (::kill(owner, 0) != 0 && errno == ESRCH)
            stale.emplace_back(item->d_name);
    }
    closedir(dir);
    for (const std::string& name : stale)
        posix::unlink_at(folder, name.c_str(), 0);
}

int free_handle(const Dos::State& state) {
    for (int i = first_file_handle; i < handle_count; ++i)
        if (!state.handles[i].open)
            return i;
    return -1;
}

FileHandle* open_handle(Dos::State& state, std::uint16_t handle) {
    if (handle < first_file_handle || handle >= handle_count || !state.handles[handle].open)
        return nullptr;
    return &state.handles[handle];
}

// Opens an existing entry as a plain file.  O_NONBLOCK keeps a pipe that
// took the entry's place from hanging the open; it is cleared again.
int open_plain_file(Dos::State& state, const Target& target, int flags, struct stat& info) {
    int fd = open_entry(state, target.folder, *target.entry, flags | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EACCES;
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool read_only_file(const struct stat& info) {
    return !(info.st_mode & S_IWUSR);
}

std::uint16_t take_handle(Dos::State& state, int slot, int drive, OpenMode mode, int fd,
                          bool host_read_only) {
    FileHandle& handle = state.handles[slot];
    handle.open = true;
    handle.drive = drive;
    handle.mode = mode;
    handle.host_read_only = host_read_only;
    handle.fd.reset(fd);
    return static_cast<std::uint16_t>(slot);
}

// Writes all of `count` bytes, as far as the disk takes them.  A write that
// moves nothing is a full disk.
bool write_all(int fd, const std::uint8_t* bytes, std::size_t count, std::size_t& done) {
    while (done < count) {
        ssize_t n = posix::write(fd, bytes + done, count - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0)
            errno = ENOSPC;
        return false;
    }
    return true;
}

// The open handle a read or a write goes through; none (and the DOS error)
// when it is not open or was opened only for the other way.
FileHandle* transfer_handle(Dos::State& state, std::uint16_t handle, OpenMode refused,
                            std::uint16_t& error) {
    FileHandle* file = open_handle(state, handle);
    if (!file) {
        error = invalid_handle;
        return nullptr;
    }
    if (file->mode == refused) {
        error = access_denied;
        return nullptr;
    }
    return file;
}

} // namespace

bool create_file(std::string_view path, std::uint16_t& handle, std::uint16_t& error) {
    Dos::State& state = current_kernel();
    Target target;
    if (!resolve_target(state, path, {path_not_found, access_denied}, target, error))
        return false;
    if (target.entry && target.entry->directory) {
        error = access_denied;
        return false;
    }
    int slot = free_handle(state);
    if (slot < 0) {
        error = too_many_open_files;
        return false;
    }
    int drive = target.folder.drive;
    int retries = 0;
    for (;;) {
        if (!wait_until_writable(state, drive, state.drives[drive].read_only, error, retries))
            return false;
        int fd;
        if (target.entry) {
            struct stat info;
            fd = open_plain_file(state, target, O_RDWR, info);
            if (fd >= 0 && read_only_file(info)) {
                ::close(fd);
                error = access_denied;
                return false;
            }
            if (fd >= 0 && posix::truncate(fd, 0) != 0) {
                int failure = errno;
                ::close(fd);
                errno = failure;
                fd = -1;
            }
        } else {
            fd = posix::open_at(target.folder.fd.get(), target.name.c_str(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY, 0666);
        }
        if (fd >= 0) {
            handle = take_handle(state, slot, drive, OpenMode::read_write, fd, false);
            return true;
        }
        if (!host_failure(state, drive, errno, true, error, retries, path_not_found))
            return false;
    }
}

bool open_file(std::string_view path, OpenMode mode, std::uint16_t& handle, std::uint16_t& error) {
    Dos::State& state = current_kernel();
    if (mode != OpenMode::read && mode != OpenMode::write && mode != OpenMode::read_write) {
        error = invalid_access_code;
        return false;
    }
    Target target;
    if (!resolve_target(state, path, {file_not_found, access_denied}, target, error))
        return false;
    if (!target.entry) {
        error = file_not_found;
        return false;
    }
    if (target.entry->directory) {
        error = access_denied;
        return false;
    }
    int slot = free_handle(state);
    if (slot < 0) {
        error = too_many_open_files;
        return false;
    }
    int drive = target.folder.drive;
    bool writing = mode != OpenMode::read;
    // A write-protected disk still opens for writing under DOS; the writes
    // are what fail.  So such handles read through a read-only host file.
    bool host_read_only = !writing || state.drives[drive].read_only;
    int retries = 0;
    for (;;) {
        int flags = host_read_only ? O_RDONLY : mode == OpenMode::write ? O_WRONLY : O_RDWR;
        struct stat info;
        int fd = open_plain_file(state, target, flags, info);
        if (fd >= 0 && writing && read_only_file(info)) {
            ::close(fd);
            error = access_denied;
            return false;
        }
        if (fd >= 0) {
            handle = take_handle(state, slot, drive, mode, fd, host_read_only);
            return true;
        }
        if (errno == EROFS && !host_read_only) {
            host_read_only = true;
            continue;
        }
        if (!host_failure(state, drive, errno, writing, error, retries))
            return false;
    }
}

bool close_file(std::uint16_t handle, std::uint16_t& error) {
    Dos::State& state = current_kernel();
    FileHandle* file = open_handle(state, handle);
    if (!file) {
        error = invalid_handle;
        return false;
    }
    file->open = false;
    if (posix::close(file->fd.release()) == 0)
        return true;
    int retries = max_retries; // the descriptor is gone: nothing to retry
    host_failure(state, file->drive, errno, true, error, retries);
    return false;
}

bool read_file(std::uint16_t handle, void* buffer, std::uint16_t count, std::uint16_t& done,
               std::uint16_t& error) {
    Dos::State& state = current_kernel();
    done = 0;
    FileHandle* file = transfer_handle(state, handle, OpenMode::write, error);
    if (!file)
        return false;
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    int retries = 0;
    while (done < count) {
        ssize_t n = posix::read(file->fd.get(), bytes + done, count - done);
        if (n > 0) {
            done = static_cast<std::uint16_t>(done + n);
            continue;
        }
        if (n == 0)
            break; // the end of the file: a short count, and no error
        if (!host_failure(state, file->drive, errno, false, error, retries))
            return false;
    }
    return true;
}

bool write_file(std::uint16_t handle, const void* buffer, std::uint16_t count, std::uint16_t& done,
                std::uint16_t& error) {
    Dos::State& state = current_kernel();
    done = 0;
    FileHandle* file = transfer_handle(state, handle, OpenMode::read, error);
    if (!file)
        return false;
    int retries = 0;
    for (;;) {
        if (!wait_until_writable(state, file->drive, file->host_read_only, error, retries))
            return false;
        bool written;
        if (count == 0) { // DOS: a write of nothing cuts the file at the position
            off_t position = lseek(file->fd.get(), 0, SEEK_CUR);
            written = position >= 0 && posix::truncate(file->fd.get(), position) == 0;
        } else {
            std::size_t moved = done;
            written =
                write_all(file->fd.get(), static_cast<const std::uint8_t*>(buffer), count, moved);
            done = static_cast<std::uint16_t>(moved);
        }
        if (written)
            return true;
        if (!host_failure(state, file->drive, errno, true, error, retries))
            return false;
    }
}

bool seek_file(std::uint16_t handle, std::int32_t offset, SeekOrigin origin,
               std::uint32_t& position, std::uint16_t& error) {
    Dos::State& state = current_kernel();
    FileHandle* file = open_handle(state, handle);
    if (!file) {
        error = invalid_handle;
        return false;
    }
    off_t base;
    switch (origin) {
    case SeekOrigin::start:
        base = 0;
        break;
    case SeekOrigin::current:
        base = lseek(file->fd.get(), 0, SEEK_CUR);
        break;
    case SeekOrigin::end: {
        struct stat info;
        base = fstat(file->fd.get(), &info) == 0 ? info.st_size : -1;
        break;
    }
    default:
        error = invalid_function;
        return false;
    }
    // A position before the start, or past what 32 bits can say, is refused
    // rather than wrapped round.
    off_t target = base + offset;
    if (base < 0 || target < 0 || target > 0xFFFFFFFFll ||
        lseek(file->fd.get(), target, SEEK_SET) != target) {
        error = invalid_function;
        return false;
    }
    position = static_cast<std::uint32_t>(target);
    return true;
}

bool save_file(std::string_view path, std::span<const std::uint8_t> contents,
               std::uint16_t& error) {
    Dos::State& state = current_kernel();
    Target target;
    if (!resolve_target(state, path, {path_not_found, access_denied}, target, error))
        return false;
    mode_t mode = 0666;
    bool keep_mode = false;
    if (target.entry) {
        struct stat info;
        UniqueFd old(open_entry(state, target.folder, *target.entry, O_PATH));
        if (target.entry->directory || !old.valid() || fstat(old.get(), &info) != 0 ||
            !S_ISREG(info.st_mode) || read_only_file(info)) {
            error = access_denied;
            return false;
        }
        mode = info.st_mode & 07777;
        keep_mode = true;
    }
    const std::string final_name = target.entry ? target.entry->host_name : target.name;
    struct stat hidden;
    if (!target.entry &&
        fstatat(target.folder.fd.get(), final_name.c_str(), &hidden, AT_SYMLINK_NOFOLLOW) == 0) {
        error = access_denied; // something the drive does not show: never replaced
        return false;
    }
    int folder = target.folder.fd.get();
    int drive = target.folder.drive;
    if (!state.drives[drive].read_only)
        remove_stale_temporaries(folder);
    int retries = 0;
    for (;;) {
        if (!wait_until_writable(state, drive, state.drives[drive].read_only, error, retries))
            return false;
        // A dot name: if the run dies before the rename, what is left is a
        // hidden file the programs never list, and the old file is whole.
        std::string temp;
        UniqueFd fd;
        for (int attempt = 0; attempt < 100 && !fd.valid(); ++attempt) {
            temp = temporary_name(state);
            fd.reset(posix::open_at(folder, temp.c_str(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY, mode));
            if (!fd.valid() && errno != EEXIST)
                break;
        }
        bool saved = false;
        if (fd.valid()) {
            if (keep_mode)
                fchmod(fd.get(), mode);
            std::size_t done = 0;
            saved = write_all(fd.get(), contents.data(), contents.size(), done) &&
                    posix::fsync(fd.get()) == 0 && posix::close(fd.release()) == 0 &&
                    posix::rename_at(folder, temp.c_str(), final_name.c_str()) == 0;
            int failure = errno;
            if (!saved) {
                if (fd.valid())
                    posix::close(fd.release());
                posix::unlink_at(folder, temp.c_str(), 0);
            }
            errno = failure;
        }
        if (saved) {
            ::fsync(folder); // the rename itself reaches the disk
            return true;
        }
        if (!host_failure(state, drive, errno, true, error, retries, path_not_found))
            return false;
    }
}

} // namespace pc::dos
