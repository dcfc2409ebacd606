// Saved unfinished puzzles (.qms, 1158 bytes) and the three main-menu flows
// that work with files: choose a picture, save and load a puzzle.
//
// File layout, multi-byte numbers little-endian, no header:
//     0  320  cell_x, 160 x 16-bit
//   320  320  cell_y, 160 x 16-bit
//   640    1  length of picture_name (0-28)
//   641   28  picture_name's characters (written 0 past the length)
//   669    1  spare, written 0
//   670  160  selection
//   830  160  solution
//   990  160  arrangement
//  1150    1  spare, written 0
//  1151    1  piece_count
//  1152    1  columns
//  1153    1  rows
//  1154    2  piece_image_size
//  1156    2  move_count, signed
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "player/shell/globals.h"

namespace player {

constexpr std::size_t saved_puzzle_size = 1158;

struct SavedPuzzle {
    std::array<std::int16_t, max_pieces> cell_x{};
    std::array<std::int16_t, max_pieces> cell_y{};
    std::string picture_name;
    std::array<std::uint8_t, max_pieces> selection{};
    std::array<std::uint8_t, max_pieces> solution{};
    std::array<std::uint8_t, max_pieces> arrangement{};
    std::uint8_t piece_count = 0, columns = 0, rows = 0;
    std::uint16_t piece_image_size = 0;
    std::int16_t move_count = 0;
};

// The board as the globals hold it, and back.
SavedPuzzle current_puzzle();
void apply_puzzle(const SavedPuzzle& puzzle);

std::array<std::uint8_t, saved_puzzle_size> encode_saved_puzzle(const SavedPuzzle& puzzle);

// Why a file cannot be taken as a saved puzzle.
enum class PuzzleCheck {
    ok,
    too_short,       // fewer than 1158 bytes
    bad_grid,        // columns or rows outside the size table, piece_count not their product
    bad_arrangement, // an arrangement entry not below piece_count
    bad_name,        // picture name longer than 28, or with a drive or directory in it
};

// Decodes the bytes into `puzzle` when they are a usable saved puzzle; on
// anything else `puzzle` is left as it was.  Extra bytes are ignored.
PuzzleCheck decode_saved_puzzle(std::span<const std::uint8_t> bytes, SavedPuzzle& puzzle);

// The one-line name entry at y 160: up to 8 characters, ".qms" appended;
// empty when the user gives up with Esc or enters nothing.
std::string enter_file_name();

void choose_picture();
void save_puzzle();
void load_puzzle();

} // namespace player
