/*
 * Builds, draws and runs a file picker over the current DOS directory. file_menu() has show() read
 * and draw the list, then run() turns keys and mouse into a highlighted entry until Enter or Esc;
 * Enter on a subdirectory changes into it and shows the new list in the same loop. Entries are
 * numbered from 1, and highlight 0 stands for a mouse cancel. The shared key_event carries the
 * last key between the steps, and file_menu() still reads it after run() to tell Esc from a
 * choice.
 */
#include "player/files/file_menu.h"

#include <algorithm>

#include "platform/dos/dos.h"
#include "platform/graphics/graphics.h"
#include "player/shell/drawing.h"
#include "player/shell/globals.h"
#include "player/shell/input.h"

namespace player {

namespace {

const char* const picture_kinds[] = {".PIC", ".SCN", ".PAK", ".RLB",
                                     ".DAB", ".DAX", ".LBM", ".IFF"};
const char* const no_files = "No Files";
const char* const new_file = "NewFile";

// Works because a DOS file name cannot hold a backslash, while build_file_list ends each directory
// entry with one.
bool is_directory_entry(const std::string& entry) {
    return entry.find('\\') != std::string::npos;
}

std::string lower_case(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Lists the current directory: normal files and subdirectories.
Failure read_listing(std::vector<ListingEntry>& listing) {
    listing.clear();
    pc::dos::FindRecord record{};
    // Each search call delivers its result through the transfer area, so it is set before the
    // first one, and record must live through the whole loop.
    pc::dos::set_disk_transfer_area(&record);
    std::uint16_t error = 0;
    bool more = pc::dos::find_first("*.*", pc::dos::attr_directory, error);
    while (more) {
        listing.push_back({record.name, record.attribute});
        more = pc::dos::find_next(error);
    }
    // Running out of entries is the normal end of the search, and an empty directory is no failure
    // either.
    if (error == pc::dos::no_more_files || error == pc::dos::file_not_found || error == 0)
        return {};
    return {error, ""};
}

// Entries fill columns of 13 from the top down: entry 14 starts the second column at x 108, y 20.
int entry_x(int i) {
    return 4 + 104 * ((i - 1) / 13);
}
int entry_y(int i) {
    return 20 + 10 * ((i - 1) % 13);
}

class FileMenu {
  public:
    FileMenu(const std::string& name, bool pick_saved_puzzles, bool allow_new_file)
        : wanted(name), saved(pick_saved_puzzles), allow_new(allow_new_file) {}
    Failure show();
    Failure run();

    int highlight = 1;
    std::vector<std::string> entries; // the shown ones

  private:
    void draw_bar_on(int i);
    void follow_mouse();
    Failure enter_directory();

    std::string wanted;
    bool saved, allow_new;
    // The entry that carries the bar on the screen; highlight may already have moved on.
    int drawn = 0;
};

void FileMenu::draw_bar_on(int i) {
    set_bar_width(text_width(entries[i - 1]) + 5);
    draw_bar(entry_x(i) - 3, entry_y(i) - 1);
}

Failure FileMenu::show() {
    std::vector<ListingEntry> listing;
    Failure failure = read_listing(listing);
    if (failure)
        return failure;
    entries = build_file_list(listing, saved, allow_new);
    hide_pointer_in_use();
    bgi::cleardevice();
    bgi::setcolor(3);
    draw_centred(5, "File Selection Menu");
    // Cut before the search for the wanted name, so the highlight cannot land on an entry that is
    // not drawn.
    if (entries.size() > shown_entries)
        entries.resize(shown_entries);
    highlight = 1;
    // The match is exact, and file entries are lower-cased, so a wanted file name must be in lower
    // case to be found. Without a match the first entry is highlighted.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == wanted)
            highlight = static_cast<int>(i) + 1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        bgi::setcolor(is_directory_entry(entries[i]) ? 1 : 3);
        draw_text(entry_x(index), entry_y(index), entries[i]);
    }
    draw_bar_on(highlight);
    drawn = highlight;
    draw_help_lines(2);
    if (mouse_in_use)
        draw_text(5, 160, "Cancel");
    return {};
}

void FileMenu::follow_mouse() {
    poll_mouse();
    if (in_range(mouse_y, 20, 148) && in_range(mouse_x, 4, 315)) {
        // The pointer at x 120, y 35 gives row 2 and column 1, so entry 15, which is drawn at x
        // 108, y 30. The right edge and the unfilled rows give numbers past the list, which the
        // size test drops.
        const int index = (mouse_y - 9) / 10 + 13 * ((mouse_x - 10) / 100);
        if (index != highlight && index <= static_cast<int>(entries.size()))
            highlight = index;
    }
    if (in_range(mouse_x, 5, text_width("Cancel") + 5) && in_range(mouse_y, 160, 169) &&
        mouse_buttons != 0) {
        // Cancelling is passed on as Enter with highlight 0, which run() leaves alone and
        // file_menu() turns into an empty name.
        highlight = 0;
        make_key(key_enter);
    }
    if (mouse_buttons & 1) {
        // Waiting for the release keeps one click from counting again on the next turn or in the
        // next screen.
        wait_button_release();
        make_key(key_enter);
    }
}

Failure FileMenu::enter_directory() {
    std::string directory = entries[highlight - 1];
    // Drops the closing backslash, which marks the entry in the list and is not part of the name.
    directory.pop_back();
    if (directory == "PrevDir")
        directory = "..";
    std::uint16_t error = 0;
    if (!pc::dos::change_directory(directory, error))
        return {error, directory};
    Failure failure = show();
    show_pointer_in_use();
    // Forgets the Enter that opened the directory; otherwise run() would end on its next turn.
    key_event = {};
    return failure;
}

Failure FileMenu::run() {
    key_event = {};
    for (;;) {
        if (key_is(key_enter) || key_is(key_esc))
            break;
        read_key();
        if (mouse_in_use)
            follow_mouse();
        const int count = static_cast<int>(entries.size());
        if (key_event.kind == extended_key) {
            switch (key_event.scan) {
            case scan_up:
                --highlight;
                break;
            case scan_down:
                ++highlight;
                break;
            case scan_left:
                highlight -= 13;
                break;
            case scan_right:
                highlight += 13;
                break;
            default:
                break;
            }
        }
        // Moves past either end wrap to the opposite end of the list, not within the column: Left
        // from entry 3 gives -10 and so the last entry. On Enter this is skipped, because it would
        // turn the 0 of a mouse cancel into the last entry.
        if (!key_is(key_enter)) {
            if (highlight < 1)
                highlight = count;
            else if (highlight > count)
                highlight = 1;
        }
        if (highlight != 0 && highlight != drawn) {
            hide_pointer_in_use();
            // Uses the old entry's own text again, so this bar has the same place and width as the
            // one drawn there before.
            draw_bar_on(drawn);
            draw_bar_on(highlight);
            drawn = highlight;
            show_pointer_in_use();
        }
        // Enter on a file does nothing here; the test at the top of the loop ends the menu with
        // highlight on that file.
        if (highlight != 0 && key_is(key_enter) && is_directory_entry(entries[highlight - 1])) {
            Failure failure = enter_directory();
            if (failure)
                return failure;
        }
    }
    return {};
}

} // namespace

bool is_listed_file(const std::string& name, bool pick_saved_puzzles) {
    // The kinds are in upper case, so the name must be tested before lower_case changes it.
    if (pick_saved_puzzles)
        return name.find(".QMS") != std::string::npos;
    return std::any_of(std::begin(picture_kinds), std::end(picture_kinds),
                       [&](const char* kind) { return name.find(kind) != std::string::npos; });
}

std::vector<std::string> build_file_list(const std::vector<ListingEntry>& listing,
                                         bool pick_saved_puzzles, bool allow_new_file) {
    std::vector<std::string> list;
    std::size_t directories = 0;
    for (const ListingEntry& entry : listing) {
        if (list.size() >= collected_entries)
            break;
        if (entry.attribute & pc::dos::attr_directory) {
            // A directory is never offered as a file, whatever its name.
            if (entry.name == ".")
                continue;
            const std::string shown = entry.name == ".." ? "PrevDir\\" : entry.name + "\\";
            // Inserting after the directories found so far keeps them ahead of the files and in
            // DOS order: A.PIC, SUB, B.PIC, TOOLS becomes SUB\, TOOLS\, a.pic, b.pic.
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(directories), shown);
            ++directories;
        } else if (is_listed_file(entry.name, pick_saved_puzzles)) {
            list.push_back(lower_case(entry.name));
        }
    }
    if (allow_new_file)
        list.push_back(new_file);
    else if (list.empty())
        list.push_back(no_files);
    return list;
}

Failure file_menu(std::string& name, std::int16_t& highlight, bool pick_saved_puzzles,
                  bool allow_new_file) {
    FileMenu menu(name, pick_saved_puzzles, allow_new_file);
    Failure failure = menu.show();
    if (!failure) {
        show_pointer_in_use();
        failure = menu.run();
    }
    highlight = static_cast<std::int16_t>(failure ? 0 : menu.highlight);
    // Esc clears the name but leaves the highlight index for the caller. A real file cannot be
    // mistaken for the "No Files" line, since file entries have no capitals.
    if (failure || menu.highlight <= 0 || key_is(key_esc) ||
        menu.entries[menu.highlight - 1] == no_files)
        name.clear();
    else
        name = menu.entries[menu.highlight - 1];
    return failure;
}

} // namespace player
