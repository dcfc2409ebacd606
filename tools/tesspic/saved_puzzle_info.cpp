#include "tools/tesspic/saved_puzzle_info.h"

#include <algorithm>
#include <array>

namespace tesspic {
namespace {

// Offsets of the fields `info` reports (little-endian numbers).
constexpr std::size_t name_length_offset = 640;
constexpr std::size_t name_offset = 641;
constexpr std::size_t solution_offset = 830;
constexpr std::size_t arrangement_offset = 990;
constexpr std::size_t piece_count_offset = 1151;
constexpr std::size_t columns_offset = 1152;
constexpr std::size_t rows_offset = 1153;
constexpr std::size_t move_count_offset = 1156;

bool in(int v, std::initializer_list<int> allowed) { return std::find(allowed.begin(), allowed.end(), v) != allowed.end(); }

} // namespace

void describe_saved_puzzle(const std::vector<std::uint8_t>& b, std::vector<std::string>& lines, bool& well_formed) {
    lines.push_back("kind: saved unfinished puzzle");
    well_formed = false;
    if (b.size() != saved_puzzle_size) {
        lines.push_back("problem: " + std::to_string(b.size()) + " bytes instead of 1158");
        return;
    }
    int length = std::min<int>(b[name_length_offset], 28);
    std::string name(b.begin() + name_offset, b.begin() + name_offset + length);
    int pieces = b[piece_count_offset], columns = b[columns_offset], rows = b[rows_offset];
    int moves = std::int16_t(b[move_count_offset] | b[move_count_offset + 1] << 8);
    lines.push_back("picture: " + (name.empty() ? std::string("(none)") : name));
    lines.push_back("grid: " + std::to_string(columns) + " x " + std::to_string(rows) + " (" +
                    std::to_string(pieces) + " pieces)");
    lines.push_back("moves: " + std::to_string(moves));
    std::array<int, 256> balance{};
    for (int i = 0; i < pieces && i < 160; ++i) {
        ++balance[b[solution_offset + i]];
        --balance[b[arrangement_offset + i]];
    }
    bool grid_ok = in(columns, {4, 5, 8, 10, 16}) && in(rows, {4, 5, 8, 10}) && pieces == columns * rows;
    bool arrangement_ok = std::all_of(balance.begin(), balance.end(), [](int v) { return v == 0; });
    if (!grid_ok) lines.push_back("problem: the grid is not one the player offers");
    if (grid_ok && !arrangement_ok) lines.push_back("problem: the arrangement is not a shuffle of the solution");
    if (b[name_length_offset] > 28) lines.push_back("problem: picture name longer than 28 characters");
    well_formed = grid_ok && arrangement_ok && b[name_length_offset] <= 28;
}

} // namespace tesspic
