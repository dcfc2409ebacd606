/*
 * Writes a frame as a PNG, either to a given path or under the first free number in a folder. Both
 * ways check the size before creating anything, then open the file exclusively and hand it to
 * finish_file, which closes it and deletes it if writing failed.
 */
#include "host/window/screenshot.h"

#include "host/png/png_encoder.h"

#include <cerrno>
#include <cstdio>

namespace host {
namespace {

// Writes into a file just created exclusively; removes it on failure.
bool finish_file(std::FILE* file, const std::string& path, int w, int h,
                 const std::vector<std::uint32_t>& rgb) {
    bool ok = encode_rgb_png(file, w, h, rgb.data());
    // Closed even when encoding failed; closing flushes buffered bytes, so it can fail too.
    ok = std::fclose(file) == 0 && ok;
    if (!ok)
        std::remove(path.c_str());
    return ok;
}

bool valid_picture(int w, int h, const std::vector<std::uint32_t>& rgb) {
    return w > 0 && h > 0 && rgb.size() >= static_cast<std::size_t>(w) * h;
}

} // namespace

bool write_png_rgb(const std::string& path, int w, int h, const std::vector<std::uint32_t>& rgb) {
    if (!valid_picture(w, h, rgb))
        return false;
    // "x": fail rather than overwrite a file that appeared meanwhile.
    std::FILE* file = std::fopen(path.c_str(), "wbx");
    if (file == nullptr)
        return false;
    return finish_file(file, path, w, h, rgb);
}

std::string save_screenshot(const std::string& folder, const std::string& stem, int w, int h,
                            const std::vector<std::uint32_t>& rgb) {
    if (!valid_picture(w, h, rgb))
        return "";
    for (int number = 1; number <= 999; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "-%03d.png", number);
        std::string path = (folder.empty() ? std::string(".") : folder) + "/" + stem + name;
        // Opening exclusively both tests and claims the number, so no other process can take it in
        // between.
        std::FILE* file = std::fopen(path.c_str(), "wbx");
        if (file == nullptr) {
            // Another error, such as a missing folder, would likely recur at every number, so the
            // search ends.
            if (errno == EEXIST)
                continue;
            return "";
        }
        return finish_file(file, path, w, h, rgb) ? path : "";
    }
    return "";
}

} // namespace host
