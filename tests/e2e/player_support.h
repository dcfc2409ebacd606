// Helpers for the player's end-to-end tests: a drive folder to fill, a run
// of build/tessellon against a script, and readers for what it left.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace player_e2e {

// A 320 x 200 raw screen picture cut 4 x 4 whose pieces all differ: cell i
// shows colour i mod 4 in its top half and i div 4 in its bottom half.
inline std::string four_by_four_picture() {
    std::string image(16384, '\0');
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const int cell = (y / 50) * 4 + x / 80;
            const int colour = (y % 50) < 25 ? cell % 4 : cell / 4;
            const std::size_t at = static_cast<std::size_t>((y & 1) * 8192 + (y >> 1) * 80 + x / 4);
            image[at] = static_cast<char>(image[at] | (colour << (6 - 2 * (x % 4))));
        }
    }
    return image;
}

// The piece a 4 x 4 board shows in `cell`, read from the two halves of the
// cell away from its centre and edges (where markers and frames go).
inline int piece_shown(const e2e::Pgm& screen, int cell) {
    const int x = (cell % 4) * 80 + 20, y = (cell / 4) * 50;
    return screen.at(x, y + 10) + 4 * screen.at(x, y + 40);
}

// The fields of a saved puzzle the tests look at, and a writer for crafted ones.
struct Puzzle {
    std::string picture_name;
    std::array<std::uint8_t, 160> arrangement{};
    int piece_count = 16, columns = 4, rows = 4;
    int move_count = 0;
};

inline bool read_puzzle(const std::string& path, Puzzle& p) {
    const std::string b = test_support::read_text(path);
    if (b.size() != 1158)
        return false;
    auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(b[at]); };
    p.picture_name = b.substr(641, byte(640));
    for (int i = 0; i < 160; ++i)
        p.arrangement[i] = byte(990 + i);
    p.piece_count = byte(1151);
    p.columns = byte(1152);
    p.rows = byte(1153);
    p.move_count = static_cast<std::int16_t>(byte(1156) | (byte(1157) << 8));
    return true;
}

inline std::string puzzle_bytes(const Puzzle& p) {
    std::string b(1158, '\0');
    b[640] = static_cast<char>(p.picture_name.size());
    b.replace(641, p.picture_name.size(), p.picture_name);
    for (int i = 0; i < 160; ++i)
        b[990 + i] = static_cast<char>(p.arrangement[i]);
    b[1151] = static_cast<char>(p.piece_count);
    b[1152] = static_cast<char>(p.columns);
    b[1153] = static_cast<char>(p.rows);
    b[1156] = static_cast<char>(p.move_count & 0xFF);
    b[1157] = static_cast<char>((p.move_count >> 8) & 0xFF);
    return b;
}

class PlayerRun {
  public:
    PlayerRun() { std::filesystem::create_directory(drive()); }

    // Drive C's host folder.
    std::string drive() const { return dir_.file("c"); }
    std::string drive_file(const std::string& name) const { return drive() + "/" + name; }
    void put(const std::string& name, const std::string& contents) const {
        std::filesystem::create_directories(std::filesystem::path(drive_file(name)).parent_path());
        test_support::write_text(drive_file(name), contents);
    }

    // Runs the player on the script; `options` go before the script's.
    e2e::RunResult run(const std::string& script, std::vector<std::string> options = {}) {
        test_support::write_text(dir_.file("script.txt"), script);
        std::vector<std::string> args = {
            "--headless", "--script",   dir_.file("script.txt"), "--trace", dir_.file("trace.txt"),
            "--time",     "12:00:00.00"};
        bool drive_given = false;
        for (const std::string& o : options)
            drive_given = drive_given || o == "--drive";
        if (!drive_given)
            args.insert(args.end(), {"--drive", "C=" + drive()});
        args.insert(args.end(), options.begin(), options.end());
        return e2e::run(e2e::binary("tessellon"), args, dir_.path());
    }

    std::vector<std::string> events() const {
        return e2e::trace_events(e2e::read_lines(dir_.file("trace.txt")));
    }
    // The tones sounded, "tone HZ MS", in order.
    std::vector<std::string> tones() const {
        std::vector<std::string> found;
        for (const std::string& e : events())
            if (e.rfind("tone ", 0) == 0)
                found.push_back(e);
        return found;
    }
    e2e::Pgm screen(const std::string& name) const { return e2e::read_pgm(dir_.file(name)); }
    std::string file(const std::string& name) const { return dir_.file(name); }

  private:
    e2e::TempDir dir_;
};

// The colours found in a rectangle (inclusive corners).
inline std::set<int> colours_in(const e2e::Pgm& p, int x1, int y1, int x2, int y2) {
    std::set<int> found;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            found.insert(p.at(x, y));
    return found;
}

// Leftmost x in [x1, x2] of a pixel other than colour 0 on rows y..y+7: where
// a line of 8 x 8 text starts (-1 when the rows are empty).
inline int text_left(const e2e::Pgm& p, int y, int x1 = 0, int x2 = -1) {
    if (x2 < 0)
        x2 = p.width - 1;
    for (int x = x1; x <= x2; ++x)
        for (int row = y; row < y + 8; ++row)
            if (p.at(x, row) > 0)
                return x;
    return -1;
}

// Where a centred text of n characters starts on a 320-pixel screen.
constexpr int centred_left(int characters) {
    return 160 - characters * 8 / 2;
}

// A line of text starts at `left` (its first glyph may leave a column or
// two blank); looked for from 6 pixels before, so a frame further out
// does not count.
inline ::testing::AssertionResult text_starts(const e2e::Pgm& p, int y, int left) {
    const int found = text_left(p, y, left - 6, left + 40);
    if (found >= left && found <= left + 2)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "text at y " << y << " starts at " << found << ", expected " << left;
}

} // namespace player_e2e
