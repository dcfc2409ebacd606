/*
 * Builds the devices of one emulated PC around a shared host and forwards calls to them. Input
 * from the host goes straight to the keyboard or mouse, while a program's polls give the host its
 * turn. Services find their machine through one file-wide pointer, so a machine must be installed
 * before any of them runs.
 */
#include "platform/machine.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/clock/clock.h"
#include "platform/display/display.h"
#include "platform/dos/dos.h"
#include "platform/keyboard/keyboard.h"
#include "platform/mouse/mouse.h"
#include "platform/speaker/speaker.h"

namespace pc {
namespace {

Machine* installed = nullptr;

} // namespace

// The mouse keeps a reference to the display, so display_ must stay declared before mouse_ in the
// class.
Machine::Machine(const MachineConfig& config, Host& host)
    : config_(config), host_(host), display_(std::make_unique<Display>(config.adapter, host)),
      keyboard_(std::make_unique<Keyboard>(host)),
      mouse_(std::make_unique<Mouse>(config.mouse, *display_)),
      speaker_(std::make_unique<Speaker>(host)),
      clock_(std::make_unique<Clock>(config.start_time, host)),
      dos_(std::make_unique<Dos>(config, host)) {}

Machine::~Machine() {
    // Destroying a machine that is not the installed one leaves the installed one in place.
    if (installed == this)
        installed = nullptr;
}

// A keyboard handler that ran since the last poll counts as input found:
// the program has something new to look at.
void Machine::poll(bool found_input) {
    // The keyboard call stands first so that || cannot skip it when found_input is already true.
    found_input = keyboard_->take_handler_activity() || found_input;
    host_.poll(*this, found_input);
    keyboard_->tick();
}

void Machine::key_make(std::uint8_t scan, bool extended, bool repeat) {
    keyboard_->press(scan, extended, repeat);
}
void Machine::key_tap(std::uint8_t scan, bool extended) {
    keyboard_->press_tap(scan, extended);
}
void Machine::key_repeat(std::uint8_t scan, bool extended) {
    keyboard_->resume_repeat(scan, extended);
}
bool Machine::key_tap_taken() const {
    return keyboard_->tap_taken();
}
void Machine::key_break(std::uint8_t scan, bool extended) {
    keyboard_->release(scan, extended);
}
void Machine::mouse_move(int x, int y) {
    mouse_->move_to(x, y);
}
void Machine::mouse_button(int button, bool down) {
    mouse_->set_button(button, down);
}
bool Machine::mouse_press_seen(int button) const {
    return mouse_->press_seen(button);
}
std::uint64_t Machine::screen_generation() const {
    return display_->generation();
}
void Machine::silence() {
    speaker_->stop();
}

void Host::finish(Machine& machine, int exit_code) {
    // Stopping the speaker first puts a last tone's trace ahead of the exit line.
    machine.silence();
    trace("exit " + std::to_string(exit_code));
}

Machine& machine() {
    if (installed == nullptr) {
        std::fputs("platform: a service was called with no machine installed\n", stderr);
        std::abort();
    }
    return *installed;
}

void install_machine(Machine* machine) {
    // Takes no ownership; nullptr uninstalls.
    installed = machine;
}

// DOS hands the program's exit code on as one byte.
void terminate(int exit_code) {
    // 256 becomes 0 and -1 becomes 255.
    throw ProgramExit{exit_code & 0xFF};
}

} // namespace pc
