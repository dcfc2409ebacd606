// The file dialog's list of entries and the rules that do not touch the
// screen: the sort order, the scrolling of the bar, the characters a typed
// name takes, the path line and the chosen path.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace maker {

constexpr int file_list_capacity = 512;
constexpr int list_rows = 15;
constexpr int path_buffer_size = 64;
constexpr int name_field_length = 12;
constexpr std::uint16_t directory_attribute = 0x10;
constexpr std::uint16_t archive_attribute = 0x20;
constexpr int no_row = -1;

// One line of the list: the DOS attribute masked to its upper four bits and
// the 8.3 name, zero-padded.
struct FileEntry {
    std::uint16_t attribute = 0;
    char name[14] = {};
};

// Which entries the 15 list rows show and where the bar stands.
struct ListView {
    int entry_count = 0;
    int first_visible = 0;
    int bar_row = no_row;
};

bool is_directory_entry(const FileEntry& entry);

// Order: attribute (low byte, then high byte), then the first 12 name bytes,
// all unsigned and ascending; adjacent-swap passes until none swaps.
bool entry_sorts_after(const FileEntry& a, const FileEntry& b);
void sort_file_list(FileEntry* list, int count);

// The keyboard's bar movements; they change first_visible and bar_row only.
void list_bar_down(ListView& view);
void list_bar_up(ListView& view);
void list_page_up(ListView& view);
void list_page_down(ListView& view);
// The mouse's page icons.
void list_icon_up(ListView& view);
void list_icon_down(ListView& view);

// A key typed into the name field: the upper-case character it adds, or 0
// when the key adds nothing (extended keys, control keys, the characters DOS
// names cannot hold).  Enter, Esc and Backspace are the caller's.
char name_entry_character(std::uint16_t key);

// A plain DOS file name: 1-8 characters, then optionally a dot and 0-3
// characters, no second dot.
bool is_dos_file_name(std::string_view name);

// The directory as the path line shows it from column 8: the whole of it up
// to 25 characters, else ".." and the tail that starts at the first
// backslash within its last 25 characters.
std::string path_line_text(std::string_view directory);

// drive:\directory\name (one backslash at the root) into `path`.  False, with
// `path` untouched, when the result would not fit 63 characters.
bool make_chosen_path(char drive_letter, std::string_view directory, std::string_view name,
                      char (&path)[path_buffer_size]);

// The file-name part of a path: what follows its last backslash (or colon).
std::string_view file_name_part(std::string_view path);

// A DOS error code as the messages carry it ("DOS Error 05."): two
// upper-case hexadecimal digits at `at`.
void put_hex_code(char* at, std::uint16_t code);

} // namespace maker
