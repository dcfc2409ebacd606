// The file selection menu: the subdirectories and the matching files of the
// current directory in three columns, with a walk up and down the tree.
// Directory changes stay in force after it returns, so the returned name
// (without a path) is relative to the directory it was left in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "player/shell/failure.h"

namespace player {

constexpr std::size_t collected_entries = 112;
constexpr std::size_t shown_entries = 38;

// One entry of the DOS listing: its 8.3 name as DOS reports it and its
// attribute byte.
struct ListingEntry {
    std::string name;
    std::uint8_t attribute = 0;
};

// The menu's entries for a listing: subdirectories first ("PrevDir\" for
// "..", no "."), then matching files lower-cased, then "NewFile" when
// allowed; "No Files" for an empty list without it.  At most 112 collected.
std::vector<std::string> build_file_list(const std::vector<ListingEntry>& listing,
                                         bool pick_saved_puzzles, bool allow_new_file);

// Whether a name as DOS reports it (upper case) is a picture or a saved puzzle.
bool is_listed_file(const std::string& name, bool pick_saved_puzzles);

// `name`: in, the entry to highlight first; out, the chosen entry ("NewFile"
// included) or empty when cancelled or nothing was there to choose.
// `highlight`: out, the index last highlighted (0 after a mouse cancel).
// A directory that cannot be listed or entered ends the menu with `name`
// empty and the failure returned.
Failure file_menu(std::string& name, std::int16_t& highlight, bool pick_saved_puzzles,
                  bool allow_new_file);

} // namespace player
