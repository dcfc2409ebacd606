// The board's arithmetic and the deal.
#include <gtest/gtest.h>

#include <numeric>

#include "player/play/board.h"
#include "player/shell/globals.h"
#include "player/shell/random.h"

namespace {

using namespace player;

// Checks the board's cell lookup, its tiling of the screen, the seeded deal and the comparison of
// an arrangement with the solution. The code under test works on the player's global variables, so
// a case first calls reset_globals and then sets the grid here. The deal and comparison tests also
// fill solution before they call scramble or arrangement_fits. The largest grid, 16 x 10, has 160
// pieces, so the counts fit in a byte.
void set_grid(int across, int down) {
    columns = static_cast<std::uint8_t>(across);
    rows = static_cast<std::uint8_t>(down);
    piece_count = static_cast<std::uint8_t>(across * down);
}

TEST(Board, CellIndexWrapsModulo256AndClampsToTheLastCell) {
    struct Case {
        int across, down, column, row, cell;
    };
    // The index is column + row * columns held in a byte: 255 + 255 * 4 is 1275, which wraps to
    // 251 and is then clamped to cell 15.
    const Case cases[] = {
        {4, 4, 0, 0, 0},      {4, 4, 3, 3, 15},     {4, 4, 4, 3, 15},   // past the board: last cell
        {4, 4, 255, 255, 15}, {16, 10, 15, 9, 159}, {16, 10, 0, 16, 0}, // 256 wraps to 0
        {5, 8, 4, 7, 39},     {10, 5, 3, 2, 23},
    };
    for (const Case& c : cases) {
        reset_globals();
        set_grid(c.across, c.down);
        EXPECT_EQ(cell_index(c.column, c.row), c.cell)
            << c.across << "x" << c.down << " at " << c.column << "," << c.row;
    }
}

TEST(Board, CellsTileTheScreenAndTheRemainderBelongsToNoCell) {
    struct Case {
        int width, height, across, down, cell_w, cell_h;
    };
    // Cell sizes are whole quotients: 348 rows over 5 cells give 69 each, and the 3 rows left at
    // the bottom stay unused.
    const Case cases[] = {
        {320, 200, 4, 4, 80, 50},  {320, 200, 16, 10, 20, 20}, {320, 200, 5, 8, 64, 25},
        {720, 348, 4, 5, 180, 69}, {720, 348, 16, 8, 45, 43},  {720, 348, 10, 10, 72, 34},
    };
    for (const Case& c : cases) {
        reset_globals();
        screen_width = static_cast<std::int16_t>(c.width);
        screen_height = static_cast<std::int16_t>(c.height);
        set_grid(c.across, c.down);
        size_cells();
        place_cells();
        EXPECT_EQ(cell_width, c.cell_w);
        EXPECT_EQ(cell_height, c.cell_h);
        const int last = piece_count - 1;
        EXPECT_EQ(cell_x[last], (c.across - 1) * c.cell_w);
        EXPECT_EQ(cell_y[last], (c.down - 1) * c.cell_h);
        EXPECT_EQ(cell_x[c.across], 0); // second row starts at the left edge
        EXPECT_EQ(cell_y[c.across], c.cell_h);
    }
}

TEST(Board, DealFollowsTheTimeSeededGenerator) {
    reset_globals();
    set_grid(4, 4);
    seed_random({12, 34, 56, 78});
    // The four values are 0C, 22, 38 and 4E in hexadecimal; from the top byte down the seed holds
    // the third, fourth, first and second.
    EXPECT_EQ(random_seed, 0x384E0C22u);
    std::iota(solution.begin(), solution.begin() + 16, 0);
    scramble();
    const std::uint8_t expected[16] = {12, 15, 6, 0, 2, 8, 9, 4, 1, 13, 7, 14, 5, 11, 3, 10};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(arrangement[i], expected[i]) << "cell " << i;
}

TEST(Board, DealIsOneCycleOverAllCellsOnEveryGrid) {
    for (int across : {4, 5, 8, 10, 16}) {
        for (int down : {4, 5, 8, 10}) {
            reset_globals();
            set_grid(across, down);
            seed_random({across, down, 7, 3});
            std::iota(solution.begin(), solution.begin() + piece_count, 0);
            scramble();
            int cell = 0, length = 0;
            // Following the pieces from cell 0 must lead back there after exactly piece_count
            // steps. The bound on length ends the walk if it falls into a loop that misses cell 0.
            do {
                ASSERT_NE(arrangement[cell], cell) << "a piece starts on its own cell";
                cell = arrangement[cell];
                ++length;
            } while (cell != 0 && length <= piece_count);
            EXPECT_EQ(length, piece_count) << across << "x" << down;
        }
    }
}

TEST(Board, ArrangementFitsOnlyAPermutationOfTheSolution) {
    reset_globals();
    set_grid(4, 4);
    // Image 0 lies on cells 0, 1 and 15, so swapping cells 0 and 15 changes nothing, while
    // swapping cells 1 and 2 does.
    const std::uint8_t cut[16] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0};
    std::copy(std::begin(cut), std::end(cut), solution.begin());
    arrangement = solution;
    std::swap(arrangement[1], arrangement[2]);
    EXPECT_TRUE(arrangement_fits());
    EXPECT_FALSE(is_solved());
    arrangement = solution;
    std::swap(arrangement[0], arrangement[15]);
    EXPECT_TRUE(is_solved()) << "two identical looks are interchangeable";
    arrangement[3] = 1; // one 2 lost, one 1 too many
    EXPECT_FALSE(arrangement_fits());
    arrangement = solution;
    arrangement[5] = 14; // an image the picture no longer has
    EXPECT_FALSE(arrangement_fits());
}

} // namespace
