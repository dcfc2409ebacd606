/*
 * Moves bytes between the toolkit and files, pipes and standard streams. Reading goes through
 * read_some, which stops at a byte limit and peeks one byte further to report whether the input
 * goes on; with_input wraps it with opening, closing and error text. read_input calls it twice: a
 * first look lets kind_of choose the limit, then the rest is read up to that limit. open_seekable
 * serves decoders that must rewind, so it copies standard input to a temporary file.
 * write_whole_file sends regular output through a temporary neighbour and a rename.
 */
#include "tools/tesspic/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/tesspic/file_kinds.h"

namespace tesspic {
namespace {

// Enough of any file to tell its kind, and all of a screen picture.
constexpr std::size_t first_look = 16391;

// Two 32-bit draws, each padded to eight hex digits, make 16 characters; the 17th place in the
// buffer holds the terminator.
std::string random_part() {
    std::random_device device;
    char text[17];
    std::snprintf(text, sizeof text, "%08x%08x", unsigned(device()), unsigned(device()));
    return text;
}

// Loops because write may take only part of the buffer. An interrupted call is repeated, while a
// return of 0 counts as failure so that the loop cannot spin. On a failed write errno is left for
// the caller to report.
bool write_all(int fd, const std::vector<unsigned char>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

} // namespace

// Appends and does not clear, which lets read_input continue where its first look stopped. A limit
// of 0 skips the loop and goes straight to the one-byte peek.
bool read_some(std::FILE* file, std::size_t limit, std::vector<unsigned char>& bytes, bool& more) {
    more = false;
    unsigned char buffer[65536];
    std::size_t left = limit;
    while (left > 0) {
        std::size_t n = std::fread(buffer, 1, std::min(left, sizeof buffer), file);
        if (n == 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + n);
        left -= n;
    }
    if (std::ferror(file))
        return false;
    if (left == 0) {
        // One byte more tells whether the input goes on; it stays unread.
        int c = std::fgetc(file);
        if (c != EOF) {
            std::ungetc(c, file);
            more = true;
        } else if (std::ferror(file)) {
            return false;
        }
    }
    return true;
}

namespace {

// Opens `path` ("-": standard input), reads it with `read` and closes it;
// a failure to open or read is said in `error`.
template <typename Read> bool with_input(const std::string& path, std::string& error, Read read) {
    // Standard input is borrowed, so it is neither opened nor closed here; any other file is
    // closed before the read result is judged.
    std::FILE* f = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    if (!f) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    const bool ok = read(f);
    if (f != stdin)
        std::fclose(f);
    if (!ok)
        error = path + ": read error";
    return ok;
}

} // namespace

bool read_file(const std::string& path, std::size_t limit, std::vector<unsigned char>& bytes,
               bool& more, std::string& error) {
    return with_input(path, error, [&](std::FILE* f) {
        bytes.clear();
        return read_some(f, limit, bytes, more);
    });
}

bool read_input(std::FILE* file, const std::string& name, std::vector<unsigned char>& bytes,
                bool& more) {
    bytes.clear();
    if (!read_some(file, first_look, bytes, more))
        return false;
    // The kind is guessed from the first look alone. If that look already holds more than the kind
    // allows, the surplus is dropped and counts as more; if the input ended within it, nothing
    // further is read.
    std::size_t limit = largest_file_of(kind_of(name, bytes));
    if (bytes.size() > limit) {
        bytes.resize(limit);
        more = true;
    } else if (more) {
        // The byte that read_some peeked at was pushed back, so this second call starts with it
        // and leaves no gap. The subtraction cannot wrap, because the branch above took the case
        // where bytes is larger than limit.
        return read_some(file, limit - bytes.size(), bytes, more);
    }
    return true;
}

bool read_input(const std::string& path, std::vector<unsigned char>& bytes, bool& more,
                std::string& error) {
    return with_input(path, error, [&](std::FILE* f) { return read_input(f, path, bytes, more); });
}

// A named file is returned as opened, without applying the limit; only the copy of standard input
// is bounded. The caller owns the returned stream.
std::FILE* open_seekable(const std::string& path, std::size_t limit, std::string& error) {
    if (path != "-") {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f)
            error = path + ": " + std::strerror(errno);
        return f;
    }
    std::FILE* copy = std::tmpfile();
    if (!copy) {
        error = "cannot buffer standard input";
        return nullptr;
    }
    unsigned char buffer[65536];
    std::size_t left = limit;
    bool ok = true;
    for (std::size_t n;
         ok && (n = std::fread(buffer, 1, std::min(left, sizeof buffer), stdin)) > 0;) {
        ok = std::fwrite(buffer, 1, n, copy) == n;
        left -= n;
        // Probes for one byte past the limit. At the exact end of input the loop then asks fread
        // for 0 bytes, gets 0 and stops.
        if (left == 0 && std::fgetc(stdin) != EOF) {
            error = "standard input: more than " + std::to_string(limit >> 20) + " MiB";
            std::fclose(copy);
            return nullptr;
        }
    }
    // Flushing before the rewind brings out write errors that buffering had held back, such as a
    // full disk.
    if (!ok || std::ferror(stdin) || std::fflush(copy) != 0) {
        error = "cannot buffer standard input";
        std::fclose(copy);
        return nullptr;
    }
    std::rewind(copy);
    return copy;
}

void close_input(std::FILE* file) {
    if (file && file != stdin)
        std::fclose(file);
}

bool write_whole_file(const std::string& path, const std::vector<unsigned char>& bytes,
                      std::string& error) {
    if (path == "-") {
        bool ok = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() &&
                  std::fflush(stdout) == 0;
        if (!ok)
            error = "cannot write to standard output";
        return ok;
    }
    // Settles the permission bits before anything is created: those of the file being replaced, or
    // the usual 0666 less the umask for a new one.
    mode_t mode;
    struct stat old;
    if (::lstat(path.c_str(), &old) == 0) {
        if (S_ISLNK(old.st_mode)) {
            error = path + ": is a symbolic link; give the file it names instead";
            return false;
        }
        if (!S_ISREG(old.st_mode)) {
            error = path + ": not a regular file";
            return false;
        }
        mode = old.st_mode & 07777;
    } else if (errno == ENOENT) {
        // The umask can be read only by setting it, so it is set to 0 and put back at once.
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    } else {
        error = path + ": " + std::strerror(errno);
        return false;
    }

    // Splits the path so that the temporary file lands in the target's own folder, since rename
    // cannot cross file systems. "out/a.png" gives "out/" and "a.png"; a bare "a.png" gives "./".
    std::size_t slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (slash == 0)
        folder = "/";
    if (folder.back() != '/')
        folder += '/';
    // A fresh name each attempt, created exclusively: whatever is planted
    // beside the target is never opened.
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary =
            folder + "." + base + ".tesspic-" + std::to_string(::getpid()) + "-" + random_part();
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Only a name already in use is worth another attempt; other errors would come back the
        // same.
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    // The file was created as 0600, so the final bits are set explicitly, unaffected by the umask.
    // Syncing before the rename keeps the target name from pointing at data not yet on disk.
    bool ok = ::fchmod(fd, mode) == 0 && write_all(fd, bytes) && ::fsync(fd) == 0;
    // close may overwrite errno, so the value from the steps above is kept first.
    int saved = errno;
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(temporary.c_str(), path.c_str()) == 0) {
        // Syncing the folder makes the rename itself durable. Its result is ignored because the
        // new file is already in place.
        int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        return true;
    }
    int cause = ok ? errno : saved;
    error = path + ": " + (cause ? std::strerror(cause) : "cannot write");
    ::unlink(temporary.c_str());
    return false;
}

} // namespace tesspic
