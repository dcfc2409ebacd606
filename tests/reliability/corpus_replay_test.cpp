// Every seed and regression input of the fuzz targets, replayed through the
// pure readers in the ordinary build (and so under the sanitizers in CI),
// where no fuzzer is built.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/headless/script.h"
#include "picture/ilbm_format.h"
#include "picture/screen_formats.h"
#include "platform/dos/dos_names.h"
#include "player/play/saved_puzzle.h"
#include "tests/reliability/fault_plan.h"
#include "tools/tesspic/file_kinds.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The input less its first byte, which the fuzz targets use as a selector.
std::span<const std::uint8_t> after_selector(const Bytes& input) {
    // An empty input must be caught here, because subspan(1) needs at least one element; an input
    // of one byte gives an empty span as well.
    return input.empty() ? std::span<const std::uint8_t>() : std::span(input).subspan(1);
}

void replay_ilbm(const Bytes& input) {
    picture::IlbmPicture decoded;
    // Any status but ok is accepted without a check: a malformed input only has to come back from
    // the decoder.
    if (picture::decode_ilbm(after_selector(input), decoded) == picture::IlbmStatus::ok) {
        EXPECT_EQ(decoded.pixels.size(), std::size_t(decoded.header.width) * decoded.header.height);
    }
}

void replay_screen(const Bytes& input) {
    // Each input is tried both ways, so the selector byte that is dropped here does not decide the
    // packing.
    for (bool packed : {false, true}) {
        picture::ScreenPicture decoded;
        picture::decode_screen_picture(after_selector(input), packed,
                                       picture::HeaderRule::first_byte, picture::player_data_limit,
                                       decoded);
        // The decoder's result is ignored, so this bound has to hold for refused inputs too.
        EXPECT_LE(decoded.stream_bytes, picture::visible_bytes);
    }
}

void replay_saved_puzzle(const Bytes& input) {
    player::SavedPuzzle puzzle;
    // The whole input goes in, first byte included, unlike the readers that take a selector.
    if (player::decode_saved_puzzle(input, puzzle) == player::PuzzleCheck::ok) {
        EXPECT_LE(puzzle.picture_name.size(), 28u);
        // Each used entry must be a piece number below the count: with 16 pieces, 0 to 15 pass and
        // 16 fails.
        for (int i = 0; i < puzzle.piece_count; ++i)
            EXPECT_LT(puzzle.arrangement[i], puzzle.piece_count);
    }
}

void replay_info(const Bytes& input) {
    static const char* const names[] = {"a.pic", "a.scn", "a.dab", "a.dax", "a.pak",
                                        "a.rlb", "a.lbm", "a.iff", "a.qms", "a.nam",
                                        "a.pnm", "a.dat", "a.pog", "a.bin"};
    const auto rest = after_selector(input);
    // The remainder keeps any byte inside the list: 16 % 14 is 2, which picks "a.dab". The 14 must
    // stay equal to the number of names. An empty input takes "a.pic".
    const std::string name = names[(input.empty() ? 0 : input[0]) % 14];
    tesspic::describe_file(name, Bytes(rest.begin(), rest.end()));
}

void replay_script(const Bytes& input) {
    std::string error;
    const std::string text(input.begin(), input.end());
    if (!host::parse_script(text, "replay", error)) {
        // A refused script must give an error that starts with the name passed to the parser;
        // searching back from position 0 can match only at the very start.
        EXPECT_EQ(error.rfind("replay:", 0), 0u) << error;
    }
}

// Zero bytes separate the names, and empty ones are dropped: A, 0, 0, B gives the two names "A"
// and "B".
void replay_dos_names(const Bytes& input) {
    std::vector<std::string> names;
    std::string current;
    for (std::uint8_t byte : input) {
        if (byte == 0) {
            if (!current.empty())
                names.push_back(current);
            current.clear();
        } else {
            current += char(byte);
        }
    }
    // The last name may end with the input instead of a zero byte.
    if (!current.empty())
        names.push_back(current);
    // Sorting brings equal names together, since unique removes only neighbouring duplicates. The
    // names handed over are then distinct, so a clash found below comes from the assignment.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::vector<std::string> shown = pc::dos::assign_dos_names(names);
    ASSERT_EQ(shown.size(), names.size());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(std::adjacent_find(shown.begin(), shown.end()), shown.end()) << "names clash";
}

TEST(CorpusReplay, EverySeedAndRegressionInputReadsSafely) {
    const std::vector<std::pair<const char*, std::function<void(const Bytes&)>>> targets = {
        {"fuzz_ilbm", replay_ilbm},
        {"fuzz_screen_picture", replay_screen},
        {"fuzz_saved_puzzle", replay_saved_puzzle},
        {"fuzz_tesspic_info", replay_info},
        {"fuzz_script", replay_script},
        {"fuzz_dos_names", replay_dos_names},
    };
    for (const auto& [target, replay] : targets) {
        const fs::path folder = fs::path(TESS_SOURCE_DIR) / "tests" / "fuzz_corpus" / target;
        // Stops the test here, before the iterator below would throw on a folder that is not
        // there.
        ASSERT_TRUE(fs::is_directory(folder)) << folder;
        int inputs = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            // Adds the input's path to any failure reported inside the replay function.
            SCOPED_TRACE(entry.path().string());
            const std::string bytes = reliability::read_text(entry.path());
            replay(Bytes(bytes.begin(), bytes.end()));
            ++inputs;
        }
        // An empty folder would otherwise pass without having checked anything.
        EXPECT_GT(inputs, 0) << target;
    }
}

} // namespace
