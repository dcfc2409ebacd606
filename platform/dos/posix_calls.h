// The DOS layer's own calls into the host file system.  Every open, read,
// write, flush, rename and directory change goes through these wrappers so
// that tests can make them fail (a full disk, a flush that fails, a rename
// that never happens) without needing a real broken disk.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include <sys/types.h>

namespace pc::dos {

enum class SystemCall { open, read, write, fsync, rename, mkdir, unlink, truncate, close };

// A fault hook sees each call before it is made.  It may shorten `count`
// (reads and writes: the call then moves at most that many bytes, as a disk
// that fills up half-way does) and returns an errno to fail the call with,
// or 0 to let it run.
using FaultHook = std::function<int(SystemCall call, std::size_t& count)>;
void set_fault_hook(FaultHook hook); // an empty hook switches injection off

// An owned file descriptor.
class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd();

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release();
    void reset(int fd = -1);

  private:
    int fd_ = -1;
};

namespace posix {

// Each returns what the system call returns (-1 with errno set on failure).
int open_at(int dir_fd, const char* name, int flags, mode_t mode = 0);
// Opens `relative` (host names joined by '/') below `root_fd`, refusing any
// resolution that leaves it.  errno ENOSYS when the kernel cannot do that.
int open_beneath(int root_fd, const std::string& relative, int flags);
ssize_t read(int fd, void* buffer, std::size_t count);
ssize_t write(int fd, const void* buffer, std::size_t count);
int fsync(int fd);
int rename_at(int dir_fd, const char* from, const char* to);
int mkdir_at(int dir_fd, const char* name, mode_t mode);
int unlink_at(int dir_fd, const char* name, int flags);
int truncate(int fd, off_t length);
int close(int fd);

} // namespace posix

} // namespace pc::dos
