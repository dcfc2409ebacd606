/*
 * Moves whole pictures between disk files and picture_buffer, with the dialogs and failure
 * messages around that. The file name's extension alone decides how a file is read. Raw kinds are
 * read straight into picture_buffer, while packed kinds are unpacked onto the screen and copied
 * back from there. Saving writes the start of picture_buffer under a name forced to .DAB. The load
 * and save functions hand back a DOS error, which the two commands turn into words for a message
 * box.
 */
#include "maker/functions/puzzle_screen.h"

#include <cstdio>
#include <cstring>
#include <span>
#include <string_view>

#include "maker/functions/file_dialog.h"
#include "maker/functions/function_globals.h"
#include "maker/functions/remembered_folder.h"
#include "maker/shell/commands.h"
#include "maker/shell/input.h"
#include "maker/shell/maker_globals.h"
#include "maker/shell/menu.h"
#include "maker/shell/screen.h"
#include "maker/shell/windows.h"
#include "picture/screen_formats.h"
#include "platform/dos/dos.h"

namespace maker {

namespace {

namespace dos = pc::dos;

const char load_title[] = MAKER_COLOUR_1 "      Load Puzzle Screen";
const char save_title[] = MAKER_COLOUR_2 "      Save Puzzle Screen";
const char* const puzzle_screen_patterns[] = {"*.DAB", "*.DAX", "*.PAK", "*.RLB"};

// The one answer that stops a save over an existing file; any other value lets it go on.
constexpr std::uint16_t overwrite_no = 1;

bool is_packed(PuzzleScreenKind kind) {
    return kind == PuzzleScreenKind::pak || kind == PuzzleScreenKind::rlb;
}

// Independent of packing: DAB is raw without a header, DAX raw with one, PAK packed without and
// RLB packed with one.
bool has_header(PuzzleScreenKind kind) {
    return kind == PuzzleScreenKind::dax || kind == PuzzleScreenKind::rlb;
}

// Only the four kinds can be loaded; a typed name of any other kind is
// refused in the dialog.
const char* check_loadable(const char* path) {
    return puzzle_screen_kind(path) == PuzzleScreenKind::none ? "Not a picture" : nullptr;
}

// Tests the length of the name that will really be written, since forcing the extension can
// lengthen the typed one. The forced path is dropped here and built again by the save command.
const char* check_savable(const char* path) {
    char forced[path_buffer_size];
    return force_dab_extension(path, forced) ? nullptr : "Path too long";
}

// "Cannot save OUT.DAB:" over the reason; nothing for device errors.
void report_failure(const char* doing, const char* path, std::uint16_t error, bool saving) {
    const char* reason = file_failure_reason(path, error, saving);
    if (reason == nullptr)
        return;
    const std::string_view name = file_name_part(path);
    char first_line[message_line_length + 1];
    // The buffer holds one message line; snprintf cuts a longer name to fit and still ends the
    // text with a zero.
    std::snprintf(first_line, sizeof first_line, "%s%.*s:", doing, int(name.size()), name.data());
    show_message_box(first_line, reason);
}

// The open alone decides the answer; the byte read and its error are not looked at.
bool file_exists(const char* path) {
    std::uint16_t handle = 0, error = 0, done = 0;
    if (!dos::open_file(path, dos::OpenMode::read, handle, error))
        return false;
    std::uint8_t scratch = 0;
    dos::read_file(handle, &scratch, 1, done, error);
    dos::close_file(handle, error);
    return true;
}

} // namespace

PuzzleScreenKind puzzle_screen_kind(const char* path) {
    const std::string_view name = file_name_part(path);
    // The first dot in the name counts, so A.B.DAB has the extension B.DAB and is no picture. The
    // comparison is exact and matches upper case only.
    const auto dot = name.find('.');
    if (dot == std::string_view::npos)
        return PuzzleScreenKind::none;
    const std::string_view extension = name.substr(dot + 1);
    if (extension == "DAB")
        return PuzzleScreenKind::dab;
    if (extension == "DAX")
        return PuzzleScreenKind::dax;
    if (extension == "PAK")
        return PuzzleScreenKind::pak;
    if (extension == "RLB")
        return PuzzleScreenKind::rlb;
    return PuzzleScreenKind::none;
}

bool load_puzzle_screen(const char* path) {
    std::uint16_t error = 0;
    return load_puzzle_screen(path, error);
}

bool load_puzzle_screen(const char* path, std::uint16_t& error) {
    error = 0;
    const PuzzleScreenKind kind = puzzle_screen_kind(path);
    if (kind == PuzzleScreenKind::none)
        return false;
    std::uint16_t handle = 0, done = 0;
    // Read access only, so read-only files and write-protected disks load.
    if (!dos::open_file(path, dos::OpenMode::read, handle, error))
        return false;
    // Once the file is open the picture is taken as it comes: a failed read
    // or close leaves what was read.
    std::uint32_t position = 0;
    // Failures after the open go here, so they do not reach the caller through `error`.
    std::uint16_t ignored = 0;
    const std::int32_t skip = has_header(kind) ? std::int32_t(picture::image_header_size) : 0;
    // If the seek fails, `done` stays 0 and a packed kind is unpacked from an empty stream.
    if (dos::seek_file(handle, skip, dos::SeekOrigin::start, position, ignored)) {
        dos::read_file(handle, picture_buffer, std::uint16_t(picture::maker_data_limit), done,
                       ignored);
    }
    dos::close_file(handle, ignored);

    if (is_packed(kind)) {
        // The stream is what the file held, no more: a short stream never
        // reads on into the rest of picture_buffer.
        std::uint8_t* screen = screen_memory();
        // The packed stream occupies picture_buffer itself, so it is unpacked to the screen first
        // and only then copied back over the stream. The copy comes before the menu bar is drawn,
        // or the bar would become part of the picture.
        if (screen != nullptr) {
            hide_pointer();
            picture::unpack_screen(std::span<const std::uint8_t>(picture_buffer, done),
                                   std::span<std::uint8_t>(screen, screen_size));
            copy_screen_to_picture();
            draw_menu_bar();
            show_pointer();
        }
    } else {
        // A raw picture is already in its final form in picture_buffer; only its palette is set
        // here, and the caller copies it to the screen.
        set_palette_registers(
            picture::effective_palette(std::span<const std::uint8_t>(picture_buffer, screen_size),
                                       picture::maker_standard_palette));
    }
    return true;
}

bool force_dab_extension(const char* path, char (&result)[path_buffer_size]) {
    const std::string_view whole = path;
    const std::string_view name = file_name_part(whole);
    const auto dot = name.find('.');
    // The stem is everything before the name's dot, or the whole path without one. For
    // A:\ART.V2\HOUSE.PAK it is 19 - 9 + 5 = 15 characters, so the dot in the directory is left
    // alone.
    const std::size_t stem =
        whole.size() - name.size() + (dot == std::string_view::npos ? name.size() : dot);
    // Four characters are needed for .DAB, with the last byte of the buffer kept for the zero that
    // the five-byte copy below brings along.
    if (stem + 4 > path_buffer_size - 1)
        return false;
    std::memcpy(result, whole.data(), stem);
    std::memcpy(result + stem, ".DAB", 5);
    return true;
}

bool save_picture_file(const char* path) {
    std::uint16_t error = 0;
    return save_picture_file(path, error);
}

bool save_picture_file(const char* path, std::uint16_t& error) {
    error = 0;
    return dos::save_file(path, std::span<const std::uint8_t>(picture_buffer, saved_picture_size),
                          error);
}

const char* file_failure_reason(const char* path, std::uint16_t error, bool saving) {
    auto& dos_error = globals.dos_error_reason;
    // Must come before the switch, whose default would otherwise give these codes a text.
    if (error >= dos::write_protected)
        return nullptr;
    switch (error) {
    case 0:
        return "it is not a picture";
    case dos::file_not_found:
        return "not found";
    case dos::path_not_found:
        return "its folder is not there";
    case dos::too_many_open_files:
        return "too many files are open";
    case dos::invalid_drive:
        return "no such drive";
    case dos::access_denied:
        break;
    default:
        // The code is written into a text held in globals, so the returned pointer stays valid
        // after the return, but a later unknown error overwrites the digits.
        put_hex_code(dos_error + 10, error);
        return dos_error;
    }
    // Denied: the entry itself tells why, if there is one.
    dos::FindRecord record{};
    std::uint16_t find_error = 0;
    dos::set_disk_transfer_area(&record);
    // Without these attributes the search would pass over directories, hidden and system entries,
    // and a folder of that name could not be recognised.
    const bool found = dos::find_first(
        path, dos::attr_directory | dos::attr_hidden | dos::attr_system, find_error);
    // The record is a local variable, so DOS must not keep its address as the transfer area after
    // this function returns.
    dos::set_disk_transfer_area(nullptr);
    if (found && (record.attribute & dos::attr_directory) != 0)
        return "it is a folder";
    if (!saving)
        return "the file cannot be read";
    // Read-only explains a refused write but not a refused read, so it is tested only for saves.
    if (found && (record.attribute & dos::attr_read_only) != 0)
        return "the file is read-only";
    // Nothing the drive shows tells why (a name held by a link that leads
    // off the drive, a folder that may not be written): no guess.
    return "access denied";
}

void load_puzzle_screen_command() {
    return_to_folder(puzzle_screen_folder);
    const bool chosen = run_file_dialog(FileDialogMode::load, load_title, puzzle_screen_patterns,
                                        chosen_path, check_loadable);
    restore_window_area();
    if (!chosen)
        return;
    // The folder is remembered as soon as a file is chosen, even if loading it then fails.
    remember_folder(chosen_path, puzzle_screen_folder);
    std::uint16_t error = 0;
    if (!load_puzzle_screen(chosen_path, error)) {
        report_failure("Cannot open ", chosen_path, error, false);
        return;
    }
    set_menu_field(save_puzzle_screen_item, MenuField::enabled, 1);
    hide_pointer();
    // Raw kinds have not been on the screen yet, so the copy is what shows them; the menu bar goes
    // on top afterwards.
    copy_picture_to_screen();
    draw_menu_bar();
    show_pointer();
}

void save_puzzle_screen_command() {
    const bool chosen = run_file_dialog(FileDialogMode::save, save_title, puzzle_screen_patterns,
                                        chosen_path, check_savable);
    restore_window_area();
    if (!chosen)
        return;
    // The forced path needs its own buffer, because the source and result of force_dab_extension
    // must not overlap. Copying it back first means that the existence check, the save and any
    // message all use the final name: HOUSE.PAK is checked and written as HOUSE.DAB.
    char path[path_buffer_size];
    if (!force_dab_extension(chosen_path, path))
        return;
    std::memcpy(chosen_path, path, sizeof path);
    if (file_exists(chosen_path)) {
        const std::uint16_t answer = run_dialog(file_exists_window, true);
        restore_window_area();
        if (answer == overwrite_no)
            return;
    }
    std::uint16_t error = 0;
    if (!save_picture_file(chosen_path, error))
        report_failure("Cannot save ", chosen_path, error, true);
}

} // namespace maker
