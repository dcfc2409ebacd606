// The saved-puzzle file: its 1158 bytes and what a reader refuses.
#include <gtest/gtest.h>

#include "player/play/saved_puzzle.h"

namespace {

using namespace player;

// Every field distinct, multi-byte values with different high and low bytes.
SavedPuzzle sample_puzzle() {
    SavedPuzzle p;
    for (int i = 0; i < max_pieces; ++i) {
        // With 160 pieces the values run from 0x0100 to 0x019F, so the low byte tells the entry
        // and the high byte tells cell_x from cell_y.
        p.cell_x[i] = static_cast<std::int16_t>(0x0100 + i);
        p.cell_y[i] = static_cast<std::int16_t>(0x0200 + i);
        p.selection[i] = static_cast<std::uint8_t>(i % 3 == 0 ? 0xFF : i % 40);
        p.solution[i] = static_cast<std::uint8_t>(i % 40);
        // 7 and 40 share no factor, so the first 40 entries hold each of 0 to 39 once, all below
        // piece_count as the decoder demands.
        p.arrangement[i] = static_cast<std::uint8_t>((i * 7) % 40);
    }
    p.picture_name = "cat.pak";
    p.piece_count = 40;
    // 8 x 5 must equal the piece_count of 40, or the decoder would answer bad_grid and the refusal
    // cases would not start from a good file.
    p.columns = 8;
    p.rows = 5;
    p.piece_image_size = 0x0A1B;
    p.move_count = -2; // signed, stored as 0xFFFE
    return p;
}

// Pins the offsets with literal numbers, because a round trip alone would miss a mistake made
// alike in encoder and decoder. The two cell arrays take 2 x 160 bytes each, which puts the name
// at 640; the three byte arrays of 160 start at 670, 830 and 990, and the single values follow
// from 1150.
TEST(SavedPuzzle, LayoutIsByteForByte) {
    const auto bytes = encode_saved_puzzle(sample_puzzle());
    ASSERT_EQ(bytes.size(), 1158u);
    EXPECT_EQ(bytes[0], 0x00); // cell_x[0] = 0x0100, little-endian
    EXPECT_EQ(bytes[1], 0x01);
    EXPECT_EQ(bytes[318], 0x9F); // cell_x[159] = 0x019F
    EXPECT_EQ(bytes[319], 0x01);
    EXPECT_EQ(bytes[320], 0x00); // cell_y[0] = 0x0200
    EXPECT_EQ(bytes[321], 0x02);
    // The name is stored as a length byte followed by its characters, here 7 for "cat.pak".
    EXPECT_EQ(bytes[640], 7);
    EXPECT_EQ(std::string(bytes.begin() + 641, bytes.begin() + 648), "cat.pak");
    // At most 28 characters fit in 641 to 668, and 669 is the spare byte.
    for (int i = 648; i <= 669; ++i)
        EXPECT_EQ(bytes[i], 0) << "name padding and spare byte at " << i;
    EXPECT_EQ(bytes[670], 0xFF); // selection[0]
    EXPECT_EQ(bytes[671], 1);
    EXPECT_EQ(bytes[830 + 41], 1); // solution[41] = 41 % 40
    EXPECT_EQ(bytes[990 + 6], 2);  // arrangement[6] = 42 % 40
    EXPECT_EQ(bytes[1150], 0);
    EXPECT_EQ(bytes[1151], 40);
    EXPECT_EQ(bytes[1152], 8);
    EXPECT_EQ(bytes[1153], 5);
    EXPECT_EQ(bytes[1154], 0x1B);
    EXPECT_EQ(bytes[1155], 0x0A);
    EXPECT_EQ(bytes[1156], 0xFE);
    EXPECT_EQ(bytes[1157], 0xFF);
}

TEST(SavedPuzzle, DecodeGivesBackEveryField) {
    const SavedPuzzle original = sample_puzzle();
    auto bytes = encode_saved_puzzle(original);
    std::vector<std::uint8_t> longer(bytes.begin(), bytes.end());
    longer.push_back(0x55); // bytes past the layout are ignored
    SavedPuzzle back;
    ASSERT_EQ(decode_saved_puzzle(longer, back), PuzzleCheck::ok);
    EXPECT_EQ(back.cell_x, original.cell_x);
    EXPECT_EQ(back.cell_y, original.cell_y);
    EXPECT_EQ(back.picture_name, original.picture_name);
    EXPECT_EQ(back.selection, original.selection);
    EXPECT_EQ(back.solution, original.solution);
    EXPECT_EQ(back.arrangement, original.arrangement);
    EXPECT_EQ(back.piece_count, 40);
    EXPECT_EQ(back.columns, 8);
    EXPECT_EQ(back.rows, 5);
    EXPECT_EQ(back.piece_image_size, 0x0A1B);
    EXPECT_EQ(back.move_count, -2);
}

// Each case spoils one byte of a good encoding, so the refusal can only come from that byte. The
// limits are tried at their edge: 29 is one over the longest name, and entry 39 is the last one
// played when piece_count is 40.
TEST(SavedPuzzle, RefusesFilesTheGameCouldNotPlay) {
    struct Case {
        const char* what;
        std::size_t at;
        std::uint8_t value;
        PuzzleCheck check;
    };
    const Case cases[] = {
        {"columns not in the table", 1152, 6, PuzzleCheck::bad_grid},
        {"rows not in the table", 1153, 16, PuzzleCheck::bad_grid},
        {"piece_count not columns x rows", 1151, 41, PuzzleCheck::bad_grid},
        {"zero columns", 1152, 0, PuzzleCheck::bad_grid},
        {"an arrangement entry not below piece_count", 990 + 39, 40, PuzzleCheck::bad_arrangement},
        {"a name longer than 28", 640, 29, PuzzleCheck::bad_name},
        {"a name with a directory", 643, '\\', PuzzleCheck::bad_name},
        {"a name with a drive", 642, ':', PuzzleCheck::bad_name},
    };
    for (const Case& c : cases) {
        auto bytes = encode_saved_puzzle(sample_puzzle());
        bytes[c.at] = c.value;
        SavedPuzzle kept;
        // The sample encodes -2, so a decoder that stored fields before it had checked them all
        // would replace this 99.
        kept.move_count = 99;
        EXPECT_EQ(decode_saved_puzzle(bytes, kept), c.check) << c.what;
        EXPECT_EQ(kept.move_count, 99) << c.what << ": the puzzle was changed";
    }
    const auto bytes = encode_saved_puzzle(sample_puzzle());
    SavedPuzzle kept;
    // One byte less than the layout is already refused.
    EXPECT_EQ(decode_saved_puzzle(std::span(bytes.data(), 1157), kept), PuzzleCheck::too_short);
    // Entries past piece_count are not played and not checked.
    auto unused = encode_saved_puzzle(sample_puzzle());
    // Entries 0 to 39 are played, so this is the first unused one; 0xEE would be refused one place
    // earlier.
    unused[990 + 40] = 0xEE;
    EXPECT_EQ(decode_saved_puzzle(unused, kept), PuzzleCheck::ok);
}

} // namespace
