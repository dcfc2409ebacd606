/*
 * Works on data passed in by the caller, with no screen or disk access and no shared state. The
 * sort gathers plain directories into one run, which the folder reader then cuts out. The bar
 * functions edit a ListView in which the marked entry is first_visible plus bar_row: up to 15
 * entries only the bar moves, beyond that the list scrolls as well. The remaining functions filter
 * typed keys, check names, and build or take apart paths.
 */
#include "maker/functions/file_list.h"

#include <algorithm>
#include <cstring>

namespace maker {

bool is_directory_entry(const FileEntry& entry) {
    // Exact match: an entry with a further bit set, such as 30h, is not a directory here, just as
    // the directory listing keeps only entries equal to 10h.
    return entry.attribute == directory_attribute;
}

bool entry_sorts_after(const FileEntry& a, const FileEntry& b) {
    // Attribute 00h sorts before directories (10h) and 20h after them, so files can stand on both
    // sides of the directories.
    const std::uint8_t a_key[2] = {std::uint8_t(a.attribute & 0xFF),
                                   std::uint8_t(a.attribute >> 8)};
    const std::uint8_t b_key[2] = {std::uint8_t(b.attribute & 0xFF),
                                   std::uint8_t(b.attribute >> 8)};
    for (int i = 0; i < 2; ++i) {
        if (a_key[i] != b_key[i])
            return a_key[i] > b_key[i];
    }
    for (int i = 0; i < 12; ++i) {
        // Zero padding puts a name before any longer one that begins with it; unsigned bytes keep
        // codes above 7Fh after the letters.
        const auto ca = std::uint8_t(a.name[i]);
        const auto cb = std::uint8_t(b.name[i]);
        if (ca != cb)
            return ca > cb;
    }
    return false;
}

void sort_file_list(FileEntry* list, int count) {
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int i = 0; i + 1 < count; ++i) {
            // Equal entries must not swap, or the passes would never end. Lists of zero or one
            // entry skip this loop.
            if (entry_sorts_after(list[i], list[i + 1])) {
                std::swap(list[i], list[i + 1]);
                swapped = true;
            }
        }
    }
}

// The bar rides on row 7 while the list scrolls under it; it leaves that row
// only near either end of the list.
constexpr int middle_row = 7;

namespace {

// An empty list, or one shown without its bar, has nothing to move.
bool bar_can_move(const ListView& view) {
    return view.entry_count > 0 && view.bar_row != no_row;
}

} // namespace

void list_bar_down(ListView& view) {
    const int n = view.entry_count, f = view.first_visible;
    int& b = view.bar_row;
    if (!bar_can_move(view))
        return;
    if (n <= list_rows) {
        if (b != n - 1)
            ++b;
        return;
    }
    // From row 7 the list scrolls until 15 or fewer entries remain from first_visible. With 20
    // entries first_visible stops at 5, then the bar walks on to row 14.
    if (b < middle_row) {
        ++b;
    } else if (b == n - f - 1) {
        // the last entry: nothing below it
    } else if (b > n - f - 9) {
        ++b;
    } else {
        ++view.first_visible;
    }
}

void list_bar_up(ListView& view) {
    const int n = view.entry_count, f = view.first_visible;
    int& b = view.bar_row;
    if (!bar_can_move(view))
        return;
    if (n <= list_rows) {
        if (b != 0)
            --b;
        return;
    }
    // The mirror of moving down: with 20 entries and first_visible 5, the bar climbs from row 14
    // to row 7 (20 - 5 - 7 = 8), and then the list scrolls back.
    if (n - f - b < 8) {
        --b;
    } else if (f == 0) {
        if (b != 0)
            --b;
    } else {
        --view.first_visible;
    }
}

void list_page_up(ListView& view) {
    const int n = view.entry_count;
    int& b = view.bar_row;
    int& f = view.first_visible;
    if (!bar_can_move(view))
        return;
    // The bar first stops at row 7 or row 0 without scrolling; only a press made on row 7 moves
    // the list, by 7 entries.
    if (n <= list_rows) {
        b = 0;
    } else if (b < middle_row) {
        b = 0;
    } else if (b > middle_row) {
        b = middle_row;
    } else if (f == 0) {
        b = 0;
    } else if (f < middle_row) {
        f = 0;
    } else {
        f -= middle_row;
    }
}

void list_page_down(ListView& view) {
    const int n = view.entry_count;
    int& b = view.bar_row;
    int& f = view.first_visible;
    if (!bar_can_move(view))
        return;
    if (n <= list_rows) {
        b = n - 1;
    } else if (b < middle_row) {
        b = middle_row;
    } else if (b > middle_row) {
        b = list_rows - 1;
    } else if (n - f < list_rows) {
        f = n - list_rows;
    } else if (n - f == list_rows) {
        b = list_rows - 1;
    } else {
        // The clamp keeps the last page full: 30 entries with first_visible 10 give 17, which
        // leaves 13 rows filled, so it becomes 15.
        f += middle_row;
        if (n - f < list_rows)
            f = n - list_rows;
    }
}

void list_icon_up(ListView& view) {
    // The bar keeps its row, so the entry it marks changes with the scroll.
    view.first_visible = std::max(0, view.first_visible - 7);
}

void list_icon_down(ListView& view) {
    // Without this return a short list would get a negative start, such as 10 - 15 = -5.
    if (view.entry_count <= list_rows)
        return;
    view.first_visible = std::min(view.first_visible + 7, view.entry_count - list_rows);
}

char name_entry_character(std::uint16_t key) {
    if (key >= 0x100 || key < 0x20)
        return 0;
    if (std::strchr(" ;[]<>|\\/:*?,\"", int(key)) != nullptr)
        return 0;
    // Folds lower case and higher codes into 40h-5Fh: 'a' (61h) becomes 41h, and E1h also ends at
    // 41h. What then lies above 'Z' is refused, the underscore included.
    while (key >= 0x60)
        key -= 0x20;
    if (key > 'Z')
        return 0;
    return char(key);
}

bool is_dos_file_name(std::string_view name) {
    // With no dot the base is the whole name. "." and ".." have an empty base and fail, while
    // "AB." passes with an empty extension.
    const auto dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    if (base.empty() || base.size() > 8)
        return false;
    if (dot == std::string_view::npos)
        return true;
    const std::string_view extension = name.substr(dot + 1);
    return extension.size() <= 3 && extension.find('.') == std::string_view::npos;
}

std::string path_line_text(std::string_view directory) {
    constexpr std::size_t room = 25;
    if (directory.size() <= room)
        return std::string(directory);
    // For 30 characters the tail starts at index 5; if its first backslash is at index 8, 22
    // characters remain and the result has 24.
    std::string_view tail = directory.substr(directory.size() - room);
    const auto slash = tail.find('\\');
    // A path component is at most 12 characters, so a backslash is always
    // there; without one the tail is cut so the line still fits.
    tail = slash == std::string_view::npos ? tail.substr(2) : tail.substr(slash);
    return ".." + std::string(tail);
}

bool make_chosen_path(char drive_letter, std::string_view directory, std::string_view name,
                      char (&path)[path_buffer_size]) {
    // Built apart from `path` so that a refusal leaves the caller's buffer alone. `directory` must
    // come without a leading backslash, since one is added here. A 12-character name leaves room
    // for a directory of 47: 3 + 47 + 1 + 12 = 63.
    std::string chosen;
    chosen += drive_letter;
    chosen += ":\\";
    if (!directory.empty()) {
        chosen += directory;
        chosen += '\\';
    }
    chosen += name;
    if (chosen.size() > path_buffer_size - 1)
        return false;
    std::memcpy(path, chosen.c_str(), chosen.size() + 1);
    return true;
}

std::string_view file_name_part(std::string_view path) {
    // The result is a view into `path`, valid only as long as that text; a path ending in a
    // backslash gives an empty name.
    const auto cut = path.find_last_of("\\:");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

void put_hex_code(char* at, std::uint16_t code) {
    const char* digits = "0123456789ABCDEF";
    // Only the low byte is shown and no terminator is written, so 18 puts "12" over two characters
    // of an existing message.
    at[0] = digits[(code >> 4) & 0xF];
    at[1] = digits[code & 0xF];
}

} // namespace maker
