// How the player reports what went wrong.
//
// A failing file or directory operation does not end the program: the flow
// that met it shows a framed box naming the failure and goes back to the
// main menu with its state as it was.  Only leaving the program (the start
// directory cannot be restored) still ends with the classic report
// "Runtime error N at SSSS:OOOO." and exit code N, the place being a fixed
// label of the routine that made the call (see failure.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace player {

// Error numbers beyond the DOS ones, as the player's run-time library counts them.
constexpr std::uint16_t error_read_past_end = 100; // a file shorter than its format
constexpr std::uint16_t error_disk_write = 101;    // a write that stored fewer bytes

// A failed file or directory operation: its DOS error number (0 = none)
// and the name it was given.
struct Failure {
    std::uint16_t error = 0;
    std::string name;
    explicit operator bool() const { return error != 0; }
};

// The box's text lines for a failed file operation on `name`, in the
// user's words: "File not found: cat.pak", "Disk is full", ...
std::vector<std::string> describe_failure(std::uint16_t error, std::string_view name);

// "text: name" as one box line, or as two when that is too wide.
std::vector<std::string> text_with_name(const std::string& text, std::string_view name);

// The box for a failure.
void report_failure(const Failure& failure);

// Framed box over the current screen with up to two lines and "Press any
// button or key.", then waits for a key or a button.  The game's result box
// plays its fanfare in `before_prompt`, between the lines and the prompt.
void show_message_box(const std::vector<std::string>& lines,
                      const std::function<void()>& before_prompt = {});

// Routine labels for the run-time error report.
enum class Place { restore_directory };

// Writes "Runtime error N at PLACE." on the text screen and ends with exit code N.
[[noreturn]] void runtime_error(std::uint16_t number, Place place);

} // namespace player
