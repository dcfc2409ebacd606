// Helpers for end-to-end tests that drive the built executables:
//
//     e2e::TempDir dir;                                   // removed again at the end
//     test_support::write_text(dir.file("s.txt"), "key Enter\nkey Esc\n");
//     auto r = e2e::run(e2e::binary("tessellon"),
//                       {"--headless", "--script", "s.txt", "--trace", "t.txt",
//                        "--time", "12:00:00.00"}, dir.path());
//     EXPECT_EQ(r.exit_code, 0) << r.err;
//     auto events = e2e::trace_events(e2e::read_lines(dir.path() + "/t.txt"));
//     e2e::Pgm screen = e2e::read_pgm(dir.path() + "/p.pgm");
//
// run() uses fork/exec with an argument vector (no shell), collects stdout
// and stderr, and kills a child that outlives `timeout_seconds` (exit code
// -1), so a hanging program fails its test instead of stalling the suite.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace e2e {

// A built executable: build/NAME.
inline std::string binary(const std::string& name) {
    return std::string(TESS_BINARY_DIR) + "/" + name;
}

// A file of the source tree, e.g. source("samples/PARTY.DAB").
inline std::string source(const std::string& relative) {
    return std::string(TESS_SOURCE_DIR) + "/" + relative;
}

struct RunResult {
    int exit_code = -1; // -1 when killed by a signal or the timeout
    std::string out, err;
};

inline RunResult run(const std::string& executable, const std::vector<std::string>& args,
                     const std::string& working_dir = "", int timeout_seconds = 120) {
    RunResult result;
    int out_pipe[2], err_pipe[2];
    if (pipe(out_pipe) != 0)
        return result;
    if (pipe(err_pipe) != 0) {
        close(out_pipe[0]);
        close(out_pipe[1]);
        return result;
    }
    std::vector<std::string> argv_text{executable};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv_text)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        close(out_pipe[0]);
        close(err_pipe[0]);
        close(out_pipe[1]);
        close(err_pipe[1]);
        const int null_in = open("/dev/null", O_RDONLY);
        if (null_in >= 0)
            dup2(null_in, 0);
        if (!working_dir.empty() && chdir(working_dir.c_str()) != 0)
            _exit(127);
        execv(executable.c_str(), argv.data());
        _exit(127);
    }
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (child < 0) {
        close(out_pipe[0]);
        close(err_pipe[0]);
        return result;
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open_count = 2;
    bool killed = false;
    while (open_count > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(child, SIGKILL);
            killed = true;
            break;
        }
        if (::poll(fds, 2, static_cast<int>(std::min<long long>(left.count(), 1000))) < 0)
            break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
    for (pollfd& f : fds)
        if (f.fd >= 0)
            close(f.fd);
    int status = 0;
    waitpid(child, &status, 0);
    if (!killed && WIFEXITED(status))
        result.exit_code = WEXITSTATUS(status);
    return result;
}

// A TempFolder whose path is a string, since e2e tests build their paths
// and arguments as strings.
class TempDir {
  public:
    TempDir() : folder_("tess-e2e"), path_(folder_.str()) {}
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return folder_.file(name); }

  private:
    test_support::TempFolder folder_;
    std::string path_;
};

inline std::vector<std::string> read_lines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Trace lines without their leading time: "tone 1800 350", "exit 0".
inline std::vector<std::string> trace_events(const std::vector<std::string>& lines) {
    std::vector<std::string> events;
    for (const std::string& line : lines) {
        const std::size_t space = line.find(' ');
        events.push_back(space == std::string::npos ? line : line.substr(space + 1));
    }
    return events;
}

// A binary PGM (P5, maxval 255) as the `pixels` command writes it.
// width 0 when the file is missing or malformed.
struct Pgm {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    int at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return -1;
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

inline Pgm read_pgm(const std::string& path) {
    Pgm pgm;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maxval = 0;
    if (!(in >> magic >> width >> height >> maxval) || magic != "P5" || maxval != 255 ||
        width <= 0 || height <= 0)
        return pgm;
    in.get(); // the single blank after maxval
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) *
                                     static_cast<std::size_t>(height));
    if (!in.read(reinterpret_cast<char*>(pixels.data()),
                 static_cast<std::streamsize>(pixels.size())))
        return pgm;
    pgm.width = width;
    pgm.height = height;
    pgm.pixels = std::move(pixels);
    return pgm;
}

// Pixels of `colour` in the box x0..x1, y0..y1 (inclusive).
inline int count_colour(const Pgm& screen, int colour, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            n += screen.at(x, y) == colour;
    return n;
}

// The maker's desktop pattern (colours 0 and 1 in a checkerboard) fills the
// box; the pointer's corner pixels are not counted.
inline bool shows_desktop(const Pgm& screen, int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (screen.at(x, y) != ((x + y) % 2 == 0 ? 0 : 1) && !(x % 319 == 0 && y == 199))
                return false;
    return true;
}

// Width and height from a PNG's header; false when it is not a PNG.
inline bool png_size(const std::string& path, int& width, int& height) {
    const std::string data = test_support::read_text(path);
    if (data.size() < 24 || data.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        data.compare(12, 4, "IHDR") != 0)
        return false;
    auto be32 = [&](std::size_t at) {
        return static_cast<int>(
            (static_cast<std::uint32_t>(static_cast<unsigned char>(data[at])) << 24) |
            (static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + 1])) << 16) |
            (static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + 2])) << 8) |
            static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + 3])));
    };
    width = be32(16);
    height = be32(20);
    return true;
}

} // namespace e2e
