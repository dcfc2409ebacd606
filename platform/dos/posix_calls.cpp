/*
 * Runs host file calls behind a single process-wide hook that is asked first and can make a call
 * fail with a chosen errno. The posix functions then return -1 without touching the host, except
 * close, which still closes. Opens, reads and writes are repeated when a signal interrupts them,
 * but the hook is asked once per request, not per repeat. UniqueFd closes its descriptor directly,
 * so the hook does not see those closes.
 */
#include "platform/dos/posix_calls.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#if __has_include(<linux/openat2.h>)
#include <linux/openat2.h>
#define TESS_HAVE_OPENAT2 1
#endif

namespace pc::dos {

namespace {

FaultHook& fault_hook() {
    // Built on first use, so a hook can be set even while other static objects are still being
    // initialised.
    static FaultHook hook;
    return hook;
}

// The injected errno for this call, 0 when it should run.
int injected(SystemCall call, std::size_t& count) {
    FaultHook& hook = fault_hook();
    return hook ? hook(call, count) : 0;
}

int injected(SystemCall call) {
    std::size_t none = 0;
    return injected(call, none);
}

int fail_with(int error) {
    errno = error;
    return -1;
}

} // namespace

void set_fault_hook(FaultHook hook) {
    fault_hook() = std::move(hook);
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    // release leaves other at -1, so its destructor will not close the descriptor that moved here.
    if (this != &other)
        reset(other.release());
    return *this;
}

UniqueFd::~UniqueFd() {
    reset();
}

int UniqueFd::release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

void UniqueFd::reset(int fd) {
    // The held descriptor is closed first, so fd must not be the one already held. Descriptor 0 is
    // valid; only negative values mean none.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

namespace posix {

int open_at(int dir_fd, const char* name, int flags, mode_t mode) {
    if (int error = injected(SystemCall::open))
        return fail_with(error);
    int fd;
    do {
        fd = ::openat(dir_fd, name, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int open_beneath(int root_fd, const std::string& relative, int flags) {
    if (int error = injected(SystemCall::open))
        return fail_with(error);
#ifndef TESS_HAVE_OPENAT2
    // No openat2 here (the browser's file system): callers fall back to
    // resolving the path themselves, as on kernels without it.
    (void)root_fd;
    (void)relative;
    (void)flags;
    return fail_with(ENOSYS);
#else
    open_how how;
    // The kernel rejects stray values in this structure, and mode must be 0 when no file is being
    // created.
    std::memset(&how, 0, sizeof how);
    how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
    // Absolute paths, links to absolute paths and ".." above root_fd all fail, as do the special
    // links found under /proc.
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    long fd;
    // EAGAIN means the kernel could not rule out an escape because something was renamed or
    // mounted during the lookup, so the lookup is run again.
    do {
        fd = ::syscall(SYS_openat2, root_fd, relative.c_str(), &how, sizeof how);
    } while (fd < 0 && (errno == EINTR || errno == EAGAIN));
    return static_cast<int>(fd);
#endif
}

ssize_t read(int fd, void* buffer, std::size_t count) {
    // The hook may lower this function's own copy of count: a request for 512 bytes cut to 100
    // returns at most 100, which the caller sees as a short read.
    if (int error = injected(SystemCall::read, count))
        return fail_with(error);
    ssize_t done;
    do {
        done = ::read(fd, buffer, count);
    } while (done < 0 && errno == EINTR);
    return done;
}

ssize_t write(int fd, const void* buffer, std::size_t count) {
    if (int error = injected(SystemCall::write, count))
        return fail_with(error);
    ssize_t done;
    do {
        done = ::write(fd, buffer, count);
    } while (done < 0 && errno == EINTR);
    return done;
}

int fsync(int fd) {
    if (int error = injected(SystemCall::fsync))
        return fail_with(error);
    return ::fsync(fd);
}

int rename_at(int dir_fd, const char* from, const char* to) {
    if (int error = injected(SystemCall::rename))
        return fail_with(error);
    // Both names are relative to the same folder descriptor, and an existing file called to is
    // replaced.
    return ::renameat(dir_fd, from, dir_fd, to);
}

int mkdir_at(int dir_fd, const char* name, mode_t mode) {
    if (int error = injected(SystemCall::mkdir))
        return fail_with(error);
    return ::mkdirat(dir_fd, name, mode);
}

int unlink_at(int dir_fd, const char* name, int flags) {
    if (int error = injected(SystemCall::unlink))
        return fail_with(error);
    return ::unlinkat(dir_fd, name, flags);
}

int truncate(int fd, off_t length) {
    if (int error = injected(SystemCall::truncate))
        return fail_with(error);
    return ::ftruncate(fd, length);
}

int close(int fd) {
    int error = injected(SystemCall::close);
    int result = ::close(fd); // the descriptor goes away whatever the hook says
    // errno is set after the real close so that the injected error is the one the caller finds.
    return error ? fail_with(error) : result;
}

} // namespace posix

} // namespace pc::dos
