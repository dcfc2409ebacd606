// The saved unfinished puzzle: the player's checks, a resumed board set up
// from what passed them (cut, compared, dealt), and the toolkit's report.
#include <algorithm>

#include "fuzz/fuzz_machine.h"
#include "platform/graphics/graphics.h"
#include "player/play/board.h"
#include "player/play/saved_puzzle.h"
#include "player/shell/display_setup.h"
#include "player/shell/globals.h"
#include "tools/tesspic/saved_puzzle_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> lines;
    bool well_formed = false;
    tesspic::describe_saved_puzzle(std::vector<std::uint8_t>(data, data + size), lines,
                                   well_formed);

    player::SavedPuzzle puzzle;
    if (player::decode_saved_puzzle({data, size}, puzzle) != player::PuzzleCheck::ok)
        return 0;
    // What passed the checks is written back the same.
    const auto encoded = player::encode_saved_puzzle(puzzle);
    player::SavedPuzzle again;
    if (player::decode_saved_puzzle(encoded, again) != player::PuzzleCheck::ok ||
        again.picture_name != puzzle.picture_name || again.arrangement != puzzle.arrangement ||
        again.move_count != puzzle.move_count)
        __builtin_trap();

    // Start-up as the player does it, once: drivers, detection, the
    // standard mode the game cuts its pieces in.
    static bool display_open = false;
    fuzz::machine_for(pc::AdapterKind::cga);
    if (!display_open) {
        player::reset_globals();
        player::register_drivers();
        int driver = bgi::DETECT, mode = 0;
        bgi::initgraph(&driver, &mode, "");
        player::detected_adapter = static_cast<std::int16_t>(driver);
        display_open = player::open_standard_display_mode();
    }
    if (!display_open)
        __builtin_trap();
    player::apply_puzzle(puzzle);
    player::set_up_board();
    // The board dealt from a resumed puzzle holds exactly the cut pieces.
    if (!player::arrangement_fits())
        __builtin_trap();
    for (int i = 0; i < player::piece_count; ++i)
        if (player::arrangement[i] >= player::image_count)
            __builtin_trap();
    player::release_board();
    return 0;
}
