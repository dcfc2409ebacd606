// Block moves on a 4 x 4 board whose pieces all differ: piece p belongs on
// cell p, and the board starts with every piece at home unless a case says
// otherwise.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "player/play/play_loop.h"
#include "player/shell/globals.h"
#include "player_machine.h"

namespace {

using namespace player;

struct Case {
    const char* what;
    std::vector<int> selected;
    int cursor;
    std::vector<std::pair<int, int>> expected; // cell, piece; other cells keep theirs
    int moves;                                 // counted
};

const Case cases[] = {
    {"one piece to the end of the first row", {0}, 3, {{3, 0}, {0, 3}}, 1},
    {"a 2-wide block wraps into the next row", {0, 1}, 3, {{3, 0}, {4, 1}, {0, 3}, {1, 4}}, 1},
    {"overlap with the block's own cells lists only the outside piece",
     {0, 1, 2},
     1,
     {{1, 0}, {2, 1}, {3, 2}, {0, 3}},
     1},
    {"the anchor before the block moves it back", {5, 6}, 2, {{2, 5}, {3, 6}, {5, 2}, {6, 3}}, 1},
    {"an L-shaped selection keeps its shape from its bounding box's corner",
     {1, 4},
     2,
     {{3, 1}, {6, 4}, {1, 3}, {4, 6}},
     1},
    {"displaced pieces refill the emptied cells in increasing order",
     {8, 9, 10},
     0,
     {{0, 8}, {1, 9}, {2, 10}, {8, 0}, {9, 1}, {10, 2}},
     1},
    {"the last cell of the board still fits", {0, 1}, 14, {{14, 0}, {15, 1}, {0, 14}, {1, 15}}, 1},
    {"past the end of the board is refused", {0, 1}, 15, {}, 0},
    {"no selection moves nothing and counts a move", {}, 7, {}, 1},
};

class BlockMove : public ::testing::Test {
  protected:
    player_test::PlayerMachine machine;

    void SetUp() override {
        columns = rows = 4;
        piece_count = 16;
        std::iota(solution.begin(), solution.begin() + 16, 0);
        arrangement = solution;
        selection.fill(no_image);
        sound_on = false;
        move_count = 7;
    }
    void select(const std::vector<int>& cells) {
        for (int c : cells)
            selection[c] = arrangement[c];
    }
};

TEST_F(BlockMove, MovesByCellNumbers) {
    for (const Case& c : cases) {
        SetUp();
        select(c.selected);
        std::vector<std::uint8_t> expected(arrangement.begin(), arrangement.begin() + 16);
        for (auto [cell, piece] : c.expected)
            expected[cell] = static_cast<std::uint8_t>(piece);
        block_move(c.cursor);
        EXPECT_EQ(std::vector<std::uint8_t>(arrangement.begin(), arrangement.begin() + 16),
                  expected)
            << c.what;
        EXPECT_EQ(move_count, 7 + c.moves) << c.what;
    }
}

TEST_F(BlockMove, RefusalSoundsTwoFallingBeepsAndKeepsTheMarks) {
    sound_on = false; // the refusal is heard anyway
    select({0, 1});
    block_move(15);
    EXPECT_EQ(machine.tones(), (std::vector<int>{800, 700}));
    EXPECT_EQ(selection[0], 0);
    EXPECT_EQ(selection[1], 1);
}

TEST_F(BlockMove, MarksAreClearedAndEveryPieceLandingHomeBeeps) {
    // Cells 0 and 3 hold each other's pieces; moving cell 3's piece to 0
    // brings it home (a beep) and the displaced piece refills cell 3 (no beep:
    // only the block's pieces sound).
    std::swap(arrangement[0], arrangement[3]);
    sound_on = true;
    select({3});
    block_move(0);
    EXPECT_EQ(arrangement[0], 0);
    EXPECT_EQ(arrangement[3], 3);
    EXPECT_EQ(machine.tones(), (std::vector<int>{1800}));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(selection[i], no_image);
}

} // namespace
