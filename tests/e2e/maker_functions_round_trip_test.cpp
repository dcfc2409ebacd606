// Across the two programs: a picture made in the maker, saved as PARTY.DAB,
// then played to the end in the player.  The player deals the same board
// for the same time of day, so a first run shows the deal and a second run
// makes the swaps that put every piece home.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "maker_functions_support.h"

namespace {

using namespace maker_e2e;

// 16 cells of 80 x 50 that all differ: cell c has colour c mod 4 in its top
// half and c div 4 in its bottom half.
Picture four_by_four() {
    Picture p;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const int cell = (y / 50) * 4 + x / 80;
            p.set(x, y, (y % 50) < 25 ? cell % 4 : cell / 4);
        }
    return p;
}

e2e::RunResult run_player(const std::string& drive, const std::string& dir,
                          const std::string& script) {
    test_support::write_text(dir + "/p.txt", script);
    return e2e::run(e2e::binary("tessellon"),
                    {"--headless", "--script", "p.txt", "--trace", "pt.txt", "--drive",
                     "C=" + drive, "--time", "12:34:56.00"},
                    dir);
}

// Which cell of the picture each screen cell shows: the best match over
// the cell's pixels (the cursor marker covers a few of them).
std::vector<int> dealt_pieces(const e2e::Pgm& screen, const Picture& picture) {
    std::vector<int> pieces(16, -1);
    for (int cell = 0; cell < 16; ++cell) {
        int best = -1, best_differences = 80 * 50 + 1;
        for (int piece = 0; piece < 16; ++piece) {
            int differences = 0;
            for (int y = 0; y < 50; ++y)
                for (int x = 0; x < 80; ++x)
                    differences += screen.at((cell % 4) * 80 + x, (cell / 4) * 50 + y) !=
                                   picture.pixel((piece % 4) * 80 + x, (piece / 4) * 50 + y);
            if (differences < best_differences)
                best = piece, best_differences = differences;
        }
        pieces[cell] = best;
    }
    return pieces;
}

std::string cursor_keys(int& at, int to) {
    std::string keys;
    keys += repeat(to % 4 > at % 4 ? "Right" : "Left", std::abs(to % 4 - at % 4));
    keys += repeat(to / 4 > at / 4 ? "Down" : "Up", std::abs(to / 4 - at / 4));
    at = to;
    return keys;
}

TEST(MakerToPlayer, APictureMadeInTheMakerIsPlayedToTheEnd) {
    // The maker: load a picture whose cells all differ, stamp a graphic over
    // it, save PARTY.DAB.
    MakerRun maker;
    write_library(maker.drive, "PARTY", 6);
    const Picture start = four_by_four();
    test_support::write_text(maker.drive + "/START.DAB", binary_text(start.bytes));
    maker.run(std::string(start_keys) + "key Ctrl+l\nkey Enter\n" + pick_graphic(2) +
              size_and_colours(4, 3, 0) + place(20, 40) + save_as("PARTY"));
    Picture made = start;
    made.stamp(2, 2, 2, 3, 0, 20, 40);
    Picture saved;
    ASSERT_TRUE(read_picture(maker.drive + "/PARTY.DAB", saved));
    ASSERT_EQ(saved.bytes, made.bytes);
    std::filesystem::remove(maker.drive + "/START.DAB");
    std::filesystem::remove(maker.drive + "/PARTY.NAM");
    std::filesystem::remove(maker.drive + "/PARTY.DAT");

    // The player: Choose Screen Picture (party.dab), Solve Puzzle, a key
    // after the whole picture was shown.
    const std::string deal =
        "wait 200\nkey Down\nkey Enter\nkey Enter\nkey Down\nkey Enter\nkey Enter\n";
    e2e::TempDir first;
    run_player(maker.drive, first.path(), deal + "pixels deal.pgm\n");
    const e2e::Pgm dealt = e2e::read_pgm(first.file("deal.pgm"));
    ASSERT_EQ(dealt.width, 320);
    std::vector<int> pieces = dealt_pieces(dealt, saved);

    // Swap each piece home: pick it up where it lies, put it down on its cell.
    std::string swaps;
    int cursor = 0, moves = 0;
    for (int cell = 0; cell < 16; ++cell) {
        if (pieces[cell] == cell)
            continue;
        int from = cell + 1;
        while (from < 16 && pieces[from] != cell)
            ++from;
        ASSERT_LT(from, 16) << "piece " << cell << " is not on the board";
        swaps += cursor_keys(cursor, from) + "key Enter\n";
        swaps += cursor_keys(cursor, cell) + "key Enter\n";
        std::swap(pieces[cell], pieces[from]);
        ++moves;
    }
    ASSERT_GT(moves, 0) << "the deal left the picture whole";

    e2e::TempDir second;
    const e2e::RunResult played =
        run_player(maker.drive, second.path(), deal + swaps + "pixels end.pgm\n");
    EXPECT_EQ(played.exit_code, 3) << played.err;
    // The picture is whole: outside the result box in its middle and the
    // cursor's marker in the middle of its cell, the screen shows the maker's
    // picture pixel for pixel.
    const e2e::Pgm end = e2e::read_pgm(second.file("end.pgm"));
    ASSERT_EQ(end.width, 320);
    int differences = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (y < 60 || y >= 140) {
                const int marker_x = (cursor % 4) * 80 + 36, marker_y = (cursor / 4) * 50 + 21;
                if (x >= marker_x && x < marker_x + 9 && y >= marker_y && y < marker_y + 9)
                    continue;
                differences += end.at(x, y) != saved.pixel(x, y);
            }
    EXPECT_EQ(differences, 0);
}

} // namespace
