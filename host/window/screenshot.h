// The screenshot key's files: the shown frame as an RGB PNG at the mode's
// own resolution, under the first free numbered name in a folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// Writes `rgb` (0xRRGGBB, w x h) to `path` as an 8-bit RGB PNG.  Never
// replaces an existing file.  False (and no file left behind) on failure.
bool write_png_rgb(const std::string& path, int w, int h, const std::vector<std::uint32_t>& rgb);

// Writes the frame as "<stem>-NNN.png" in `folder` with the lowest number
// not yet taken (001 to 999).  Returns the path written, or "" on failure.
std::string save_screenshot(const std::string& folder, const std::string& stem, int w, int h,
                            const std::vector<std::uint32_t>& rgb);

} // namespace host
