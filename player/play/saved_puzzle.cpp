/*
 * Turns the board held in the globals into a fixed-size byte image and back, and runs the menu
 * steps that pick a picture and write or read such an image. Saving goes from the globals through
 * current_puzzle and encode_saved_puzzle to disk. Loading goes through read_puzzle_file and
 * decode_saved_puzzle, and apply_puzzle changes the board only after the checks have passed. Each
 * menu step works on local copies of the name and list position, so a failed menu or file leaves
 * the remembered names alone.
 */
#include "player/play/saved_puzzle.h"

#include "platform/dos/dos.h"
#include "platform/graphics/graphics.h"
#include "player/files/file_menu.h"
#include "player/play/size_dialog.h"
#include "player/shell/drawing.h"
#include "player/shell/failure.h"
#include "player/shell/input.h"

namespace player {

namespace {

// Encoder and decoder share these offsets, and moving one makes existing files unreadable. The
// last field ends at 1156 + 2 = 1158, which is saved_puzzle_size.
constexpr std::size_t cell_x_at = 0, cell_y_at = 320, name_length_at = 640, name_at = 641,
                      selection_at = 670, solution_at = 830, arrangement_at = 990,
                      piece_count_at = 1151, columns_at = 1152, rows_at = 1153,
                      piece_image_size_at = 1154, move_count_at = 1156;

// Low byte first whatever the host's byte order: 1158 is 0x0486 and is stored as 86 04.
void put16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value & 0xFF);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

std::uint16_t get16(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

const char* const prompt = "Enter file name:  ";
constexpr std::size_t typed_limit = 8;

// The name entry's text field.
struct NameField {
    // x is the left edge of the cursor, just past the typed text, and moves by the width of each
    // character added or removed.
    int x = 0, y = 160;
    std::string text;

    void cursor_at(int left, int right) {
        clear_area(left, y, right, y + line_height);
        draw_text(x, y, "_");
    }
};

// read_key can return with no key, so this polls until there is one.
void read_key_wait() {
    do
        read_key();
    while (key_event.kind == no_key);
}

} // namespace

SavedPuzzle current_puzzle() {
    SavedPuzzle p;
    p.cell_x = cell_x;
    p.cell_y = cell_y;
    // Cut here as well as in the encoder, so the struct holds just what the file can keep.
    p.picture_name = picture_name.substr(0, max_name_length);
    p.selection = selection;
    p.solution = solution;
    p.arrangement = arrangement;
    p.piece_count = piece_count;
    p.columns = columns;
    p.rows = rows;
    p.piece_image_size = piece_image_size;
    p.move_count = move_count;
    return p;
}

// Overwrites the whole board without checking it, so pass only a puzzle that decode_saved_puzzle
// accepted or current_puzzle made.
void apply_puzzle(const SavedPuzzle& p) {
    cell_x = p.cell_x;
    cell_y = p.cell_y;
    picture_name = p.picture_name;
    selection = p.selection;
    solution = p.solution;
    arrangement = p.arrangement;
    piece_count = p.piece_count;
    columns = p.columns;
    rows = p.rows;
    piece_image_size = p.piece_image_size;
    move_count = p.move_count;
}

std::array<std::uint8_t, saved_puzzle_size> encode_saved_puzzle(const SavedPuzzle& p) {
    // Zeroed first, which gives the spare bytes and the unused tail of the name their 0.
    std::array<std::uint8_t, saved_puzzle_size> bytes{};
    for (int i = 0; i < max_pieces; ++i) {
        // The cast keeps the bit pattern, so a negative position survives: -1 is stored as FF FF
        // and the decoder's cast back to 16 signed bits gives -1 again.
        put16(&bytes[cell_x_at + 2 * i], static_cast<std::uint16_t>(p.cell_x[i]));
        put16(&bytes[cell_y_at + 2 * i], static_cast<std::uint16_t>(p.cell_y[i]));
    }
    const std::size_t length = std::min(p.picture_name.size(), max_name_length);
    bytes[name_length_at] = static_cast<std::uint8_t>(length);
    for (std::size_t i = 0; i < length; ++i)
        bytes[name_at + i] = static_cast<std::uint8_t>(p.picture_name[i]);
    for (int i = 0; i < max_pieces; ++i) {
        bytes[selection_at + i] = p.selection[i];
        bytes[solution_at + i] = p.solution[i];
        bytes[arrangement_at + i] = p.arrangement[i];
    }
    bytes[piece_count_at] = p.piece_count;
    bytes[columns_at] = p.columns;
    bytes[rows_at] = p.rows;
    put16(&bytes[piece_image_size_at], p.piece_image_size);
    put16(&bytes[move_count_at], static_cast<std::uint16_t>(p.move_count));
    return bytes;
}

PuzzleCheck decode_saved_puzzle(std::span<const std::uint8_t> bytes, SavedPuzzle& puzzle) {
    // Must come first, since the reads below index up to the last byte of the layout.
    if (bytes.size() < saved_puzzle_size)
        return PuzzleCheck::too_short;
    const std::uint8_t count = bytes[piece_count_at], across = bytes[columns_at],
                       down = bytes[rows_at];
    // The product is compared as an int, so it cannot wrap: 8 across and 5 down need a count of
    // 40, and the largest grid, 16 by 10, gives 160, which still fits the byte.
    if (!is_horizontal_count(across) || !is_vertical_count(down) || count != across * down)
        return PuzzleCheck::bad_grid;
    // Only the entries in use are tested; those past count are copied as they stand.
    for (int i = 0; i < count; ++i)
        if (bytes[arrangement_at + i] >= count)
            return PuzzleCheck::bad_arrangement;
    const std::size_t length = bytes[name_length_at];
    // Checked before the string is built, because a length byte can say up to 255 and would run on
    // into the selection bytes.
    if (length > max_name_length)
        return PuzzleCheck::bad_name;
    std::string name(reinterpret_cast<const char*>(&bytes[name_at]), length);
    // The picture is kept by file name only; a path would reach outside
    // the directory the puzzle is played in.
    if (name.find_first_of("\\/:") != std::string::npos || name.find('\0') != std::string::npos)
        return PuzzleCheck::bad_name;

    // Filled separately and assigned at the end, so that a refused file never leaves the caller's
    // puzzle half changed.
    SavedPuzzle p;
    for (int i = 0; i < max_pieces; ++i) {
        p.cell_x[i] = static_cast<std::int16_t>(get16(&bytes[cell_x_at + 2 * i]));
        p.cell_y[i] = static_cast<std::int16_t>(get16(&bytes[cell_y_at + 2 * i]));
        p.selection[i] = bytes[selection_at + i];
        p.solution[i] = bytes[solution_at + i];
        p.arrangement[i] = bytes[arrangement_at + i];
    }
    p.picture_name = name;
    p.piece_count = count;
    p.columns = across;
    p.rows = down;
    p.piece_image_size = get16(&bytes[piece_image_size_at]);
    p.move_count = static_cast<std::int16_t>(get16(&bytes[move_count_at]));
    puzzle = p;
    return PuzzleCheck::ok;
}

std::string enter_file_name() {
    hide_pointer_in_use();
    const int prompt_width = text_width(prompt);
    clear_area(0, 160, prompt_width + 84, 160 + line_height);
    draw_text(12, 160, prompt);
    NameField field;
    field.x = prompt_width + 12;
    draw_text(field.x, field.y, "_");
    for (;;) {
        read_key_wait();
        // Arrow and function keys arrive as another kind and are ignored.
        if (key_event.kind != character_key)
            continue;
        const std::uint8_t c = key_event.character;
        // Leaves out the space and the control codes; backspace, Esc and Enter are handled in the
        // branches below.
        if (c > 32) {
            if (field.text.size() >= typed_limit) {
                beep(800, 400);
                continue;
            }
            const std::string typed(1, static_cast<char>(c));
            field.text += typed;
            // Wipes the old cursor where the new character goes, then draws the character and a
            // fresh cursor together.
            clear_area(field.x, field.y, field.x + text_width(typed), field.y + line_height);
            draw_text(field.x, field.y, typed + "_");
            field.x += text_width(typed);
        } else if (c == key_backspace && !field.text.empty()) {
            // Measured before pop_back removes the character. The cleared strip covers its width
            // plus 8 pixels for the cursor that stood after it.
            const int w = text_width(field.text.substr(field.text.size() - 1));
            field.x -= w;
            field.cursor_at(field.x, field.x + w + 8);
            field.text.pop_back();
        } else if (c == key_esc) {
            const int w = text_width(field.text);
            field.x -= w;
            field.cursor_at(field.x, field.x + w + 8);
            field.text.clear();
            break;
        } else if (c == key_enter) {
            // An empty entry stays empty instead of becoming a bare extension, since callers take
            // an empty name as giving up.
            if (!field.text.empty())
                field.text += ".qms";
            break;
        }
    }
    show_pointer_in_use();
    return field.text.substr(0, max_name_length);
}

void choose_picture() {
    std::string name = picture_name;
    std::int16_t position = picture_list_position;
    const Failure failure = file_menu(name, position, false, false);
    if (failure) {
        report_failure(failure);
        return;
    }
    // The list position is kept even when no picture was chosen, so the menu reopens at the same
    // place.
    picture_list_position = position;
    if (!name.empty()) {
        picture_name = name;
        move_count = 0; // a new picture always starts a new deal
    }
}

void save_puzzle() {
    std::string name = puzzle_name;
    std::int16_t position = puzzle_list_position;
    Failure failure = file_menu(name, position, true, true);
    if (failure) {
        report_failure(failure);
        return;
    }
    // The menu returns this exact text for a new file. Giving up in the name entry yields an empty
    // name, which the next test handles.
    if (name == "NewFile")
        name = enter_file_name();
    if (name.empty()) {
        puzzle_list_position = position;
        return;
    }
    const auto bytes = encode_saved_puzzle(current_puzzle());
    std::uint16_t error = 0;
    // Written whole to a temporary file and renamed over the old one, so a
    // failed save leaves the previous file as it was.
    if (!pc::dos::save_file(name, bytes, error)) {
        // The name carries no directory, so a path DOS cannot find is a name
        // it cannot create (a wildcard, a second extension).
        if (error == pc::dos::path_not_found)
            show_message_box(text_with_name("Invalid file name", name));
        else
            report_failure({error, name});
        return;
    }
    // Reached only after a successful write, so puzzle_name does not change to a file that was not
    // saved.
    puzzle_name = name;
    puzzle_list_position = position;
}

namespace {

// Reads at most saved_puzzle_size bytes, so a longer file is accepted and its tail is not looked
// at.
Failure read_puzzle_file(const std::string& name, std::vector<std::uint8_t>& bytes) {
    std::uint16_t handle = 0, error = 0, done = 0;
    if (!pc::dos::open_file(name, pc::dos::OpenMode::read, handle, error))
        return {error, name};
    bytes.assign(saved_puzzle_size, 0);
    const bool read = pc::dos::read_file(handle, bytes.data(),
                                         static_cast<std::uint16_t>(bytes.size()), done, error);
    // Kept apart from error so that closing, which is done even after a failed read, cannot
    // overwrite the read's own error; that one is reported first.
    std::uint16_t close_error = 0;
    const bool closed = pc::dos::close_file(handle, close_error);
    if (!read)
        return {error, name};
    if (!closed)
        return {close_error, name};
    // Shrinks to what was really read: a file of 1000 bytes leaves 1000, and the decoder answers
    // too_short instead of seeing zero padding.
    bytes.resize(done);
    return {};
}

} // namespace

void load_puzzle() {
    std::string name = puzzle_name;
    std::int16_t position = puzzle_list_position;
    Failure failure = file_menu(name, position, true, false);
    if (failure) {
        report_failure(failure);
        return;
    }
    puzzle_list_position = position;
    if (name.empty())
        return;
    std::vector<std::uint8_t> bytes;
    failure = read_puzzle_file(name, bytes);
    if (failure) {
        report_failure(failure);
        return;
    }
    SavedPuzzle puzzle;
    if (decode_saved_puzzle(bytes, puzzle) != PuzzleCheck::ok) {
        show_message_box(text_with_name("Damaged puzzle file", name));
        return;
    }
    apply_puzzle(puzzle);
    // Set last, so after a damaged or unreadable file the name still belongs to the board in play.
    puzzle_name = name;
}

} // namespace player
