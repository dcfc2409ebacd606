/*
 * Saves what the machine shows as a colour PNG, a PGM of raw colour numbers or plain text lines. A
 * writer first makes sure there is something to save, and fails with a one-line error before the
 * disk is touched. The contents then go through one shared routine that fills a temporary file and
 * renames it over the target.
 */
#include "host/headless/captures.h"

#include "host/png/png_encoder.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "platform/frame.h"

namespace host {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Writes through a temporary name so a failed capture never leaves half a
// file.  `write` returns false when it could not produce the contents.
bool write_through_temporary(const std::string& path, std::string& error,
                             const std::function<bool(std::FILE*)>& write) {
    // The temporary sits beside the target, so the rename stays within one folder: "out/a.png" is
    // first written as "out/a.png.tmp".
    const std::string temporary = path + ".tmp";
    File file(std::fopen(temporary.c_str(), "wb"));
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    // The PGM and text writers ignore what fwrite returns. The stream's error flag stays set once
    // raised, so the flush and ferror here catch a full disk for them.
    const bool written =
        write(file.get()) && std::fflush(file.get()) == 0 && !std::ferror(file.get());
    file.reset();
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool frame_is_whole(const pc::Frame& frame, const std::string& path, std::string& error) {
    const std::size_t pixels =
        static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
    // The signs are tested first because a negative size would make the product meaningless. A 320
    // x 200 frame must hold 64000 colour numbers: the PNG encoder gets a bare pointer and the two
    // sizes, and would read past a shorter buffer.
    if (frame.width > 0 && frame.height > 0 && frame.colours.size() == pixels)
        return true;
    error = "cannot write " + path + ": the screen shows no picture";
    return false;
}

} // namespace

bool write_png(const std::string& path, const pc::Frame& frame,
               const std::array<std::uint32_t, 16>& colours, std::string& error) {
    if (!frame_is_whole(frame, path, error))
        return false;
    return write_through_temporary(path, error, [&](std::FILE* file) {
        return encode_rgb_png(file, frame.width, frame.height, frame.colours.data(), colours);
    });
}

bool write_pgm(const std::string& path, const pc::Frame& frame, std::string& error) {
    if (!frame_is_whole(frame, path, error))
        return false;
    return write_through_temporary(path, error, [&](std::FILE* file) {
        std::fprintf(file, "P5\n%d %d\n255\n", frame.width, frame.height);
        std::fwrite(frame.colours.data(), 1, frame.colours.size(), file);
        return true;
    });
}

bool write_text_screen(const std::string& path, pc::Machine& machine, std::string& error) {
    std::vector<std::string> rows;
    if (!pc::text_screen_rows(machine, rows)) {
        error = "cannot write " + path + ": the screen shows a graphics mode, not text";
        return false;
    }
    return write_through_temporary(path, error, [&](std::FILE* file) {
        for (const std::string& row : rows) {
            std::fwrite(row.data(), 1, row.size(), file);
            std::fputc('\n', file);
        }
        return true;
    });
}

} // namespace host
