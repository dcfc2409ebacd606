// "Load Puzzle Screen" and "Save Puzzle Screen": the picture between
// picture_buffer and the screen picture files.  The maker decides the image
// header by the extension and writes only .DAB: exactly 16377 bytes of
// picture_buffer, no header.
#pragma once

#include <cstddef>
#include <cstdint>

#include "maker/functions/file_list.h"

namespace maker {

enum class PuzzleScreenKind { none, dab, dax, pak, rlb };

constexpr std::size_t saved_picture_size = 16377;

// The kind named by the file name's extension (never a dot in a directory).
PuzzleScreenKind puzzle_screen_kind(const char* path);

// Reads the file into picture_buffer and shows it as the command does:
// the palette of raw kinds, packed kinds unpacked onto the screen.  False,
// with nothing changed, when the file does not open; `error` is then the
// DOS error (0 for a name of none of the four kinds).
bool load_puzzle_screen(const char* path, std::uint16_t& error);
bool load_puzzle_screen(const char* path);

// `path` with ".DAB" in place of its file name's extension; false when the
// result would not fit 63 characters.
bool force_dab_extension(const char* path, char (&result)[path_buffer_size]);

// Writes the first 16377 bytes of picture_buffer to `path`, whole or not at
// all: an older file stays as it was when the write fails.  `error` is the
// DOS error of a failure.
bool save_picture_file(const char* path, std::uint16_t& error);
bool save_picture_file(const char* path);

// Why a load (saving false) or a save of `path` failed with DOS error
// `error`, in a few words for the message box; nullptr for device errors,
// which the I/O error box has shown already.
const char* file_failure_reason(const char* path, std::uint16_t error, bool saving);

} // namespace maker
