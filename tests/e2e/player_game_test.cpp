// Whole games end to end: choosing a picture, the deal, giving up and
// resuming, saving and loading, finishing by keyboard and by mouse.
#include "player_support.h"

namespace {

using namespace player_e2e;

// Main-menu moves from item `from` to item `to` with Down.
std::string menu_moves(int from, int to) {
    std::string keys;
    for (int i = from; i != to; i = i % 6 + 1)
        keys += "key Down\n";
    return keys;
}

// Cursor keys from one cell of the 4 x 4 board to another.
std::string cursor_moves(int from, int to) {
    std::string keys;
    for (int c = from % 4; c < to % 4; ++c)
        keys += "key Right\n";
    for (int c = from % 4; c > to % 4; --c)
        keys += "key Left\n";
    for (int r = from / 4; r < to / 4; ++r)
        keys += "key Down\n";
    for (int r = from / 4; r > to / 4; --r)
        keys += "key Up\n";
    return keys;
}

std::string cell_centre(int cell) {
    return std::to_string((cell % 4) * 80 + 40) + " " + std::to_string((cell / 4) * 50 + 25);
}

const std::vector<std::string> fanfare = {
    "tone 698 350", "tone 523 350", "tone 698 350",  "tone 523 350",
    "tone 698 525", "tone 880 175", "tone 1046 525",
};

// The beeps of a game's last moves, then the fanfare of the finished picture.
std::vector<std::string> then_fanfare(std::vector<std::string> tones) {
    for (const std::string& tone : fanfare)
        tones.push_back(tone);
    return tones;
}

// Loads the first saved puzzle of the list and goes on solving it.
std::string load_first_and_solve() {
    return menu_moves(1, 5) + "key Enter\nkey Enter\n" + "key Up\nkey Up\nkey Enter\nkey Space\n";
}

bool contains_fanfare(const std::vector<std::string>& tones) {
    return std::search(tones.begin(), tones.end(), fanfare.begin(), fanfare.end()) != tones.end();
}

std::vector<int> pieces_shown(const e2e::Pgm& screen) {
    std::vector<int> pieces;
    for (int cell = 0; cell < 16; ++cell)
        pieces.push_back(piece_shown(screen, cell));
    return pieces;
}

std::vector<int> first16(const std::array<std::uint8_t, 160>& a) {
    return std::vector<int>(a.begin(), a.begin() + 16);
}

// The result box's two lines start where their texts, centred, would.
void expect_result(const e2e::Pgm& screen, int first_chars, int second_chars, const char* what) {
    EXPECT_TRUE(text_starts(screen, 88, centred_left(first_chars))) << what;
    EXPECT_TRUE(text_starts(screen, 97, centred_left(second_chars))) << what;
    EXPECT_TRUE(text_starts(screen, 106, centred_left(24))) << what;
}

// Plays swaps that put every piece home, cell by cell; the script and the
// placement beeps they must sound (1800 Hz where the piece is put down, then
// 1000 Hz where it was picked up, when each lands home).
struct Solution {
    std::string script;
    std::vector<std::string> beeps;
    int swaps = 0;
};

Solution solve_by_swaps(std::vector<int> board, bool by_mouse) {
    Solution s;
    int cursor = 0;
    for (int cell = 0; cell < 16; ++cell) {
        if (board[cell] == cell)
            continue;
        const int from =
            static_cast<int>(std::find(board.begin(), board.end(), cell) - board.begin());
        if (by_mouse) {
            s.script += "click " + cell_centre(from) + "\nclick " + cell_centre(cell) + "\n";
        } else {
            s.script += cursor_moves(cursor, from) + "key Enter\n" + cursor_moves(from, cell) +
                        "key Enter\n";
        }
        cursor = cell;
        std::swap(board[from], board[cell]);
        s.beeps.push_back("tone 1800 350");
        if (board[from] == from)
            s.beeps.push_back("tone 1000 350");
        ++s.swaps;
    }
    return s;
}

class PlayerGame : public ::testing::Test {
  protected:
    void SetUp() override { p.put("CAT.PIC", four_by_four_picture()); }

    // Deals a game, makes one swap, gives up, resumes, gives up again and
    // saves it as DEAL.QMS.
    Puzzle deal_and_save() {
        const std::string script =
            menu_moves(1, 2) + "key Enter\nkey Enter\n" + // choose cat.pic
            menu_moves(2, 3) +
            "key Enter\npixels view.pgm\nkey Space\npixels dealt.pgm\n"
            "key Enter\nkey Right\npixels holding.pgm\nkey Enter\n" // swap cells 0 and 1
            "key Esc\npixels giveup.pgm\nkey Space\n"
            "key Enter\nkey Space\npixels resumed.pgm\nkey Esc\nkey Space\n" +
            menu_moves(3, 4) + "key Enter\nkey Enter\ntype deal\nkey Enter\nkey Esc\n";
        const auto r = p.run(script);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        Puzzle deal;
        EXPECT_TRUE(read_puzzle(p.drive_file("DEAL.QMS"), deal));
        return deal;
    }

    // NEARLY.QMS: every piece at home but those of cells `a` and `b`, swapped.
    void put_nearly_solved(int a, int b, int moves) {
        Puzzle nearly;
        nearly.picture_name = "cat.pic";
        for (int i = 0; i < 16; ++i)
            nearly.arrangement[i] = static_cast<std::uint8_t>(i);
        std::swap(nearly.arrangement[a], nearly.arrangement[b]);
        nearly.move_count = moves;
        p.put("NEARLY.QMS", puzzle_bytes(nearly));
    }

    PlayerRun p;
};

TEST_F(PlayerGame, DealGiveUpResumeAndSave) {
    const Puzzle deal = deal_and_save();
    EXPECT_EQ(deal.picture_name, "cat.pic");
    EXPECT_EQ(deal.move_count, 1);
    EXPECT_EQ(pieces_shown(p.screen("view.pgm")),
              first16(std::array<std::uint8_t, 160>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
                                                    14, 15}))
        << "the whole picture first";

    // Before the swap the board showed the deal: the saved board with cells 0 and 1 swapped back.
    std::vector<int> dealt = first16(deal.arrangement);
    std::swap(dealt[0], dealt[1]);
    EXPECT_EQ(pieces_shown(p.screen("dealt.pgm")), dealt);
    for (int cell = 0; cell < 16; ++cell)
        EXPECT_NE(dealt[cell], cell) << "all pieces differ, so none starts at home";
    const e2e::Pgm holding = p.screen("holding.pgm");
    EXPECT_EQ(colours_in(holding, 0, 0, 79, 49), (std::set<int>{0}))
        << "the cell it came from is empty";
    EXPECT_EQ(piece_shown(holding, 1), dealt[0]) << "the held piece travels with the cursor";
    EXPECT_EQ(pieces_shown(p.screen("resumed.pgm")), first16(deal.arrangement))
        << "Solve Puzzle after giving up shows the same board";
    expect_result(p.screen("giveup.pgm"), 10, 13, "Unfinished / After 1 move.");
    EXPECT_FALSE(contains_fanfare(p.tones())) << "no fanfare for a game given up";
}

TEST_F(PlayerGame, LoadedPuzzleFinishedBySwapsWithThePeek) {
    const Puzzle deal = deal_and_save();
    const Solution s = solve_by_swaps(first16(deal.arrangement), false);
    ASSERT_GT(s.swaps, 2);
    const std::string script =
        menu_moves(1, 5) + "key Enter\nkey Enter\n" +               // load deal.qms
        "key Up\nkey Up\nkey Enter\nkey Space\npixels loaded.pgm\n" // Solve Puzzle
        "key F10\npixels peek.pgm\nkey Space\n" +
        s.script + "pixels done.pgm\nkey Space\n" + menu_moves(3, 4) +
        "key Enter\nkey Down\nkey Enter\ntype after\nkey Enter\nkey Esc\n";
    const auto r = p.run(script);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(pieces_shown(p.screen("loaded.pgm")), first16(deal.arrangement));
    EXPECT_EQ(pieces_shown(p.screen("peek.pgm")),
              (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(p.tones(), then_fanfare(s.beeps));
    const int moves = 1 + 2 + s.swaps; // saved, the peek, the swaps
    const int digits = moves >= 10 ? 2 : 1;
    expect_result(p.screen("done.pgm"), 11, 3 + digits + 7, "Finished!!! / In N moves.");
    const e2e::Pgm done = p.screen("done.pgm");
    for (int cell : {0, 1, 2, 3, 12, 13, 14, 15})
        EXPECT_EQ(piece_shown(done, cell), cell) << "the picture is whole around the box";
    Puzzle after;
    ASSERT_TRUE(read_puzzle(p.drive_file("AFTER.QMS"), after));
    EXPECT_EQ(after.move_count, 0) << "a finished game starts afresh";
}

TEST_F(PlayerGame, FinishedByMouse) {
    const Puzzle deal = deal_and_save();
    const Solution s = solve_by_swaps(first16(deal.arrangement), true);
    const std::string script =
        "key m\n" + load_first_and_solve() + s.script + "pixels done.pgm\nkey Space\nkey Esc\n";
    const auto r = p.run(script);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(p.tones(), then_fanfare(s.beeps));
    expect_result(p.screen("done.pgm"), 11, 3 + (1 + s.swaps >= 10 ? 2 : 1) + 7, "by mouse");
}

TEST_F(PlayerGame, SwapOnTheSameCellCountsNothingAndTheRightButtonGivesUp) {
    const Puzzle deal = deal_and_save();
    // Pick up and put down on one cell, then end with the right button.
    const std::string script = "key m\n" + load_first_and_solve() +
                               "click 100 60\nclick 100 60\nclick 100 60 right\n"
                               "pixels giveup.pgm\nkey Space\n" +
                               menu_moves(3, 4) + "key Enter\nkey Enter\nkey Esc\n";
    ASSERT_EQ(p.run(script).exit_code, 0);
    Puzzle after;
    ASSERT_TRUE(read_puzzle(p.drive_file("DEAL.QMS"), after));
    EXPECT_EQ(after.move_count, 1);
    EXPECT_EQ(first16(after.arrangement), first16(deal.arrangement));
    expect_result(p.screen("giveup.pgm"), 10, 13, "Unfinished / After 1 move.");
    EXPECT_FALSE(contains_fanfare(p.tones()));
}

TEST_F(PlayerGame, BlockMoveOnTheBoard) {
    // A crafted puzzle: cells 0 and 1 hold pieces 1 and 0, the rest at home.
    put_nearly_solved(0, 1, 4);
    // Block mode: mark cell 1, anchor on cell 0 and Tab: piece 0 goes home,
    // piece 1 refills cell 1, and the game is finished by the block move.
    const std::string script = load_first_and_solve() +
                               "key m\nkey Right\nkey Enter\npixels marked.pgm\nkey Left\nkey Tab\n"
                               "pixels done.pgm\nkey Space\nkey Esc\n";
    ASSERT_EQ(p.run(script).exit_code, 0);
    const e2e::Pgm marked = p.screen("marked.pgm");
    EXPECT_EQ(marked.at(80 + 2, 2), 3) << "selection frame, outer rectangles in white";
    EXPECT_EQ(marked.at(80 + 4, 20), 1) << "inner rectangles in cyan, over piece 0's black";
    EXPECT_EQ(p.tones(), then_fanfare({"tone 1800 84"}));
    expect_result(p.screen("done.pgm"), 11, 11, "Finished!!! / In 5 moves.");
}

TEST_F(PlayerGame, DiagonalKeysAndTheBoardsEdges) {
    // Cells 0 and 5 hold each other's pieces.
    put_nearly_solved(0, 5, 1);
    // Up and Left stop at the edge; End goes to cell 4, PgUp to 1, Home
    // back to 0; there the piece is picked up and PgDn takes it to cell 5.
    const std::string script = load_first_and_solve() +
                               "key Up\nkey Left\nkey End\nkey PgUp\nkey Home\n"
                               "key Enter\nkey PgDn\nkey Enter\nkey Space\nkey Esc\n";
    ASSERT_EQ(p.run(script).exit_code, 0);
    EXPECT_EQ(p.tones(), then_fanfare({"tone 1800 350", "tone 1000 350"}));

    // With the sound switched off only the fanfare is heard.
    ASSERT_EQ(p.run("key s\n" + script).exit_code, 0);
    EXPECT_EQ(p.tones(), fanfare);
}

TEST_F(PlayerGame, IffThatCannotBeShownThenAGoodPicture) {
    p.put("BAD.IFF", std::string("FORM\0\0\0\x04XXXX", 12));
    // bad.iff is entry 1, cat.pic entry 2.
    const std::string script =
        menu_moves(1, 2) + "key Enter\nkey Enter\n" + menu_moves(2, 3) +
        "key Enter\npixels failed.pgm\nkey Space\n" + "key Up\nkey Enter\nkey Down\nkey Enter\n" +
        menu_moves(2, 3) + "key Enter\npixels view.pgm\nkey Space\nkey Esc\nkey Space\nkey Esc\n";
    const auto r = p.run(script);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const e2e::Pgm failed = p.screen("failed.pgm");
    EXPECT_TRUE(text_starts(failed, 88, centred_left(13))) << "Couldn't load";
    EXPECT_TRUE(text_starts(failed, 97, centred_left(14))) << "chosen picture";
    EXPECT_EQ(colours_in(failed, 0, 0, 319, 70), (std::set<int>{0})) << "on a cleared screen";
    EXPECT_EQ(pieces_shown(p.screen("view.pgm")),
              (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    EXPECT_FALSE(contains_fanfare(p.tones()));
}

// A 320 x 200 ILBM with two planes, uncompressed: cell i of a 4 x 4 grid in
// colour i mod 4 (top half) and i div 4 (bottom half), as the raw picture.
std::string ilbm_picture() {
    auto be32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 8), static_cast<char>(v)};
    };
    std::string bmhd =
        std::string("\x01\x40\x00\xC8\0\0\0\0\x02\0\0\0\0\0\x0A\x0B\x01\x40\x00\xC8", 20);
    std::string cmap = std::string("\0\0\0\0\xAA\xAA\xAA\0\xAA\xFF\xFF\xFF", 12);
    std::string body;
    for (int y = 0; y < 200; ++y) {
        for (int plane = 0; plane < 2; ++plane) {
            for (int byte = 0; byte < 40; ++byte) {
                int bits = 0;
                for (int b = 0; b < 8; ++b) {
                    const int x = byte * 8 + b;
                    const int cell = (y / 50) * 4 + x / 80;
                    const int colour = (y % 50) < 25 ? cell % 4 : cell / 4;
                    if (colour & (1 << plane))
                        bits |= 0x80 >> b;
                }
                body += static_cast<char>(bits);
            }
        }
    }
    std::string form = "ILBM" + std::string("BMHD") + be32(20) + bmhd + "CMAP" + be32(12) + cmap +
                       "BODY" + be32(static_cast<std::uint32_t>(body.size())) + body;
    return "FORM" + be32(static_cast<std::uint32_t>(form.size())) + form;
}

TEST_F(PlayerGame, IffPictureInItsOwnModeThenTheStandardModeAgain) {
    p.put("ART.LBM", ilbm_picture());
    // art.lbm is entry 1.
    const std::string script = menu_moves(1, 2) + "key Enter\nkey Enter\n" + menu_moves(2, 3) +
                               "key Enter\npixels view.pgm\nkey Space\nkey Esc\nkey Space\n"
                               "pixels menu.pgm\nkey Esc\n";
    const auto r = p.run(script);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::vector<std::string> modes;
    for (const std::string& e : p.events())
        if (e.rfind("mode ", 0) == 0)
            modes.push_back(e);
    EXPECT_EQ(modes, (std::vector<std::string>{"mode 9 2", "mode 1 1", "mode 9 0", "mode 1 1"}));
    EXPECT_EQ(p.screen("view.pgm").width, 640);
    const e2e::Pgm menu = p.screen("menu.pgm");
    EXPECT_EQ(menu.width, 320);
    EXPECT_EQ(colours_in(menu, 0, 15, 319, 22), (std::set<int>{0, 1}));
}

} // namespace
