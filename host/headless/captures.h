// What the script's shot, pixels and text commands write.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/frame.h"

namespace host {

// The frame's colour numbers, in `colours`, as an 8-bit RGB PNG.
bool write_png(const std::string& path, const pc::Frame& frame,
               const std::array<std::uint32_t, 16>& colours, std::string& error);
// The frame's colour numbers as a binary PGM (P5, maxval 255).
bool write_pgm(const std::string& path, const pc::Frame& frame, std::string& error);
// The 80 x 25 text screen, one line a row without trailing blanks.  Fails
// when a graphics mode is shown.
bool write_text_screen(const std::string& path, pc::Machine& machine, std::string& error);

} // namespace host
