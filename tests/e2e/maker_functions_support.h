// Fixtures and expected pictures for the maker's picture commands run end to
// end: a Print Shop library written from code, the maker run headless in a
// folder mounted as C:, and the picture a saved .DAB must hold.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace maker_e2e {

// Graphic k of the test library: every graphic differs, and no row or
// column repeats within one.
inline bool graphic_bit(int k, int x, int r) {
    return ((x * (k + 2) + r * (2 * k + 3) + x * r / 7 + k) % 11) < 5;
}

inline std::string graphic_name(int k) {
    static const char* const names[] = {"BALLOON", "CAKE",   "STAR", "HEART",
                                        "GIFT",    "CANDLE", "HAT",  "CLOWN"};
    return names[k % 8];
}

inline std::string binary_text(const std::vector<std::uint8_t>& bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// NAME.NAM with NAME.DAT, or NAME.PNM with NAME.POG (behind its 10-byte lead-in).
inline void write_library(const std::string& folder, const std::string& name, int count,
                          bool pog = false) {
    std::vector<std::uint8_t> names(std::size_t(count) * 16, 0);
    std::vector<std::uint8_t> data(pog ? 10 : 0, 0x77);
    for (int k = 0; k < count; ++k) {
        const std::string text = graphic_name(k);
        std::memcpy(&names[std::size_t(k) * 16], text.data(), text.size());
        std::vector<std::uint8_t> graphic(572, 0);
        for (int r = 0; r < 52; ++r)
            for (int x = 0; x < 88; ++x)
                if (graphic_bit(k, x, r))
                    graphic[std::size_t(r) * 11 + x / 8] |= std::uint8_t(0x80 >> (x % 8));
        data.insert(data.end(), graphic.begin(), graphic.end());
    }
    test_support::write_text(folder + "/" + name + (pog ? ".PNM" : ".NAM"), binary_text(names));
    test_support::write_text(folder + "/" + name + (pog ? ".POG" : ".DAT"), binary_text(data));
}

inline std::size_t image_offset(int line) {
    return std::size_t(line & 1) * 8192 + std::size_t(line >> 1) * 80;
}

// A picture as the maker saves it: the first 16377 bytes of a screen image.
struct Picture {
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(16377, 0);

    int pixel(int x, int y) const {
        return (bytes[image_offset(y) + x / 4] >> (6 - 2 * (x % 4))) & 3;
    }
    void set(int x, int y, int colour) {
        std::uint8_t& b = bytes[image_offset(y) + x / 4];
        const int shift = 6 - 2 * (x % 4);
        b = std::uint8_t((b & ~(3 << shift)) | (colour << shift));
    }
    // Graphic k enlarged and stamped with its top-left at byte column bx, line by.
    void stamp(int k, int across, int down, int foreground, int background, int bx, int by) {
        for (int y = 0; y < 52 * down; ++y)
            for (int x = 0; x < 88 * across; ++x)
                set(4 * bx + x, by + y,
                    graphic_bit(k, x / across, y / down) ? background : foreground);
    }
    void fill(int a, int b) {
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                set(x, y, (x + y) % 2 ? b : a);
    }
};

// The number of pixels of lines 0-199 that differ.
inline int pixel_differences(const Picture& a, const Picture& b) {
    int differences = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            differences += a.pixel(x, y) != b.pixel(x, y);
    return differences;
}

inline bool read_picture(const std::string& path, Picture& picture) {
    const std::string data = test_support::read_text(path);
    if (data.size() != picture.bytes.size())
        return false;
    std::memcpy(picture.bytes.data(), data.data(), data.size());
    return true;
}

// The maker run headless over `folder` as drive C:.
struct MakerRun {
    e2e::TempDir dir;
    std::string drive; // the folder mounted as C:
    e2e::RunResult result;
    std::vector<std::string> events;

    MakerRun() : drive(dir.file("C")) { std::filesystem::create_directories(drive); }

    void run(const std::string& script, std::vector<std::string> extra = {}) {
        test_support::write_text(dir.file("s.txt"), script);
        std::vector<std::string> args{"--headless", "--script",   "s.txt",  "--trace",    "t.txt",
                                      "--drive",    "C=" + drive, "--time", "10:00:00.00"};
        args.insert(args.end(), extra.begin(), extra.end());
        result = e2e::run(e2e::binary("tessforge"), args, dir.path());
        events = e2e::trace_events(e2e::read_lines(dir.file("t.txt")));
    }
    int count_starting(const std::string& prefix) const {
        int n = 0;
        for (const std::string& e : events)
            n += e.rfind(prefix, 0) == 0;
        return n;
    }
};

// Script pieces for keyboard control.  The maker starts with its title
// window and then the " ? " pull-down open: two Esc reach the bare bar.
inline const char* const start_keys = "wait 100\nkey Esc\nkey Esc\n";

inline std::string repeat(const std::string& key, int times) {
    return times > 0 ? "key " + key + " x" + std::to_string(times) + "\n" : std::string();
}

// From the bar: Ctrl+G, the first entry of the folder (the library), the
// graphic in `slot` of page 0.
inline std::string pick_graphic(int slot) {
    return "key Ctrl+g\nkey Enter\n" + repeat("Right", slot) + "key Enter\n";
}

// Size value v (0-8), then colours: each button of the colour window is
// reached with Down from the one highlighted before.
inline std::string size_and_colours(int size_value, int foreground, int background) {
    std::string s = repeat("Right", size_value) + "key Enter\n";
    s += repeat("Down", foreground) + "key Enter\n";
    s += repeat("Down", 4 + background - foreground) + "key Enter\n";
    s += repeat("Down", 8 - (4 + background)) + "key Enter\n";
    return s;
}

// Keyboard placement from the top-left corner, stamped with Enter.
inline std::string place(int right, int down) {
    return repeat("Right", right) + repeat("Down", down) + "key Enter\n";
}

// Ctrl+S, the focus to the buttons (Right; nothing when the list is empty
// and they have it already), down to the name field, the name typed.
inline std::string save_as(const std::string& name) {
    return "key Ctrl+s\nkey Right\n" + repeat("Down", 5) + "key Enter\ntype " + name +
           "\nkey Enter\n";
}

} // namespace maker_e2e
