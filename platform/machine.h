// The emulated PC: which devices are fitted and how they are wired together.
// Programs never see this class; they call the services of platform/pc.h,
// platform/dos/dos.h and platform/graphics/graphics.h, which reach the one
// installed machine.  Hosts and tests build a Machine, install it and feed it
// input.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/host.h"
#include "platform/machine_types.h"

namespace pc {

class Display;
class Keyboard;
class Mouse;
class Speaker;
class Dos;
class Clock;

class Machine {
  public:
    Machine(const MachineConfig& config, Host& host);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    const MachineConfig& config() const { return config_; }
    Host& host() { return host_; }

    Display& display() { return *display_; }
    Keyboard& keyboard() { return *keyboard_; }
    Mouse& mouse() { return *mouse_; }
    Speaker& speaker() { return *speaker_; }
    Clock& clock() { return *clock_; }
    Dos& dos() { return *dos_; }

    // Every input poll of a program ends here: the host gets its turn.
    void poll(bool found_input);

    // ---- what hosts reach for; they need no device header ----
    // Input (set-1 scan codes; extended keys carry their 0xE0 prefix in
    // `extended`).  A made key repeats while it stays down unless `repeat`
    // is false.  Mouse x, y are pixels of the current display mode.
    void key_make(std::uint8_t scan, bool extended, bool repeat = true);
    void key_break(std::uint8_t scan, bool extended);
    // A tapped key: made without repeat; key_tap_taken() turns true once the
    // program has the key (read, flushed, or handed to its handler).
    void key_tap(std::uint8_t scan, bool extended);
    bool key_tap_taken() const;
    // A tapped key held past the typematic delay repeats from now on.
    void key_repeat(std::uint8_t scan, bool extended);
    void mouse_move(int x, int y);
    void mouse_button(int button, bool down); // 0 left, 1 right
    // True once the program has read `button` as down since it went down.
    bool mouse_press_seen(int button) const;
    // Changes whenever anything the monitor shows may have changed.
    std::uint64_t screen_generation() const;
    // The speaker falls silent (the run is over).
    void silence();

  private:
    MachineConfig config_;
    Host& host_;
    std::unique_ptr<Display> display_;
    std::unique_ptr<Keyboard> keyboard_;
    std::unique_ptr<Mouse> mouse_;
    std::unique_ptr<Speaker> speaker_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<Dos> dos_;
};

// The machine the services talk to.  Exactly one is installed at a time.
Machine& machine();
void install_machine(Machine* machine);

// DOS terminate (int 21h, AH = 4Ch): throws ProgramExit.
[[noreturn]] void terminate(int exit_code);

} // namespace pc
