/*
 * Turns an error number and a name into one or two lines of text, then shows them in a framed box
 * in the middle of the screen until a key or button is pressed. The screen under the box is not
 * saved, so a caller that needs it must redraw it. The fatal path instead closes the graphics
 * display, prints a report on the text screen and ends the program.
 */
#include "player/shell/failure.h"

#include <algorithm>

#include "platform/dos/dos.h"
#include "platform/graphics/graphics.h"
#include "platform/pc.h"
#include "player/shell/drawing.h"
#include "player/shell/globals.h"
#include "player/shell/input.h"

namespace player {

namespace {

const char* const press_text = "Press any button or key.";

struct ErrorText {
    std::uint16_t error;
    const char* text;
    bool with_name; // followed by ": " and the file name
};

// DOS error numbers, and the run-time library's for short files and writes.
const ErrorText error_texts[] = {
    {pc::dos::file_not_found, "File not found", true},
    {pc::dos::path_not_found, "Path not found", true},
    {pc::dos::too_many_open_files, "Too many open files", false},
    {pc::dos::access_denied, "Access denied", true},
    {pc::dos::invalid_handle, "Invalid file handle", false},
    {pc::dos::invalid_drive, "Invalid drive", false},
    {pc::dos::write_protected, "Disk is write-protected", false},
    {pc::dos::drive_not_ready, "Drive not ready", false},
    {29, "Disk is full", false},
    {30, "Disk read fault", false},
    {pc::dos::general_failure, "Disk failure", false},
    {39, "Disk is full", false},
    {error_read_past_end, "Disk read error", true},
    {error_disk_write, "Disk is full", false},
};

// Widest text that still fits the box in a 320-pixel screen.
constexpr std::size_t widest_line = 35;

} // namespace

std::vector<std::string> describe_failure(std::uint16_t error, std::string_view name) {
    // Kept for a number the table lacks: 99 with cat.pak gives "DOS error 99: cat.pak".
    std::string text = "DOS error " + std::to_string(error);
    bool with_name = true;
    for (const ErrorText& entry : error_texts) {
        if (entry.error == error) {
            text = entry.text;
            with_name = entry.with_name;
            break;
        }
    }
    if (!with_name || name.empty())
        return {text};
    return text_with_name(text, name);
}

std::vector<std::string> text_with_name(const std::string& text, std::string_view name) {
    std::string one_line = text + ": " + std::string(name);
    // "File not found: " takes 16 characters, so a name of up to 19 stays on the same line.
    if (one_line.size() <= widest_line)
        return {one_line};
    return {text + ":", std::string(name)};
}

void show_message_box(const std::vector<std::string>& lines,
                      const std::function<void()>& before_prompt) {
    hide_pointer_in_use();
    int widest = text_width(press_text);
    for (const std::string& line : lines)
        widest = std::max(widest, text_width(line));
    // Leaves 18 pixels beside the widest text; the cap keeps the box on the screen: at 320 pixels
    // half is at most 159, so the edges are 1 and 319.
    const int half = std::min(widest / 2 + 18, screen_width / 2 - 1);
    const int top = screen_height / 2 - 20;
    const int left = screen_width / 2 - half, right = screen_width / 2 + half;
    clear_area(left, top, right, top + 40);
    draw_frame(left, top, right, top + 40);
    bgi::setcolor(max_colour);
    // With 200 rows top is 80, so the lines go at 88 and 97 and the prompt at 106, in a box ending
    // at 120.
    int y = top + 8;
    for (std::size_t i = 0; i < lines.size() && i < 2; ++i, y += 9)
        draw_centred(y, lines[i]);
    if (before_prompt)
        before_prompt();
    draw_centred(top + 26, press_text);
    show_pointer_in_use();
    // Keys already waiting are dropped first, so an earlier keystroke cannot close the box unread.
    wait_key_or_button();
}

void report_failure(const Failure& failure) {
    show_message_box(describe_failure(failure.error, failure.name));
}

void runtime_error(std::uint16_t number, Place place) {
    // The labels stand for the code addresses a DOS run-time report gives.
    const char* label = "0000:0000";
    switch (place) {
    case Place::restore_directory:
        label = "0000:0116";
        break;
    }
    // Back to the text screen so the report can be read.
    bgi::closegraph();
    pc::text_write_line("Runtime error " + std::to_string(number) + " at " + label + ".");
    pc::terminate(number);
}

} // namespace player
