/*
 * Turns a saved puzzle into printable lines, appended to whatever the caller's list already holds.
 * The decoder judges the bytes first, and a failed check ends the listing after its problem line,
 * so puzzle fields are printed only once they have decoded.
 */
#include "tools/tesspic/saved_puzzle_info.h"

#include "player/play/saved_puzzle.h"

namespace tesspic {

void describe_saved_puzzle(const std::vector<std::uint8_t>& bytes, std::vector<std::string>& lines,
                           bool& well_formed) {
    // Indexed by int(check), so the texts must keep the order of the PuzzleCheck values.
    static const char* problems[] = {"", "shorter than 1158 bytes",
                                     "the grid is not one the player offers",
                                     "the arrangement names a piece the grid does not have",
                                     "the picture name is too long or names a folder"};
    lines.push_back("kind: saved unfinished puzzle");
    player::SavedPuzzle puzzle;
    player::PuzzleCheck check = player::decode_saved_puzzle(bytes, puzzle);
    // Length counts separately: bytes that decode but are not 1158 long still get every line, then
    // a length problem.
    well_formed = check == player::PuzzleCheck::ok && bytes.size() == saved_puzzle_size;
    if (check != player::PuzzleCheck::ok) {
        lines.push_back(std::string("problem: ") + problems[int(check)]);
        return;
    }
    lines.push_back("picture: " +
                    (puzzle.picture_name.empty() ? std::string("(none)") : puzzle.picture_name));
    lines.push_back("grid: " + std::to_string(puzzle.columns) + " x " +
                    std::to_string(puzzle.rows) + " (" + std::to_string(puzzle.piece_count) +
                    " pieces)");
    lines.push_back("moves: " + std::to_string(puzzle.move_count));
    if (bytes.size() != saved_puzzle_size)
        lines.push_back("problem: " + std::to_string(bytes.size()) + " bytes instead of 1158");
}

} // namespace tesspic
