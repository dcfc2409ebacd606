// The emulated PC: which devices are fitted and how they are wired together.
// Programs never see this class; they call the services in the device
// headers (display/video_bios.h, keyboard/bios_keyboard.h, mouse/int33.h,
// dos/dos.h, speaker/speaker.h, clock/clock.h, ports.h), which reach the one
// installed machine.  Hosts and tests build a Machine, install it and feed it
// input.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host.h"

namespace pc {

enum class AdapterKind {
    cga,
    mcga,
    ega,
    ega64,
    egamono,
    vga,
    hercules,
    att,
    ibm8514,
    pc3270,
    mono
};

// How the interrupt 33h vector and the driver behind it look to a program.
enum class MouseSetup {
    present, // driver loaded, mouse answers the reset
    none,    // vector 0000:0000
    iret,    // vector points at an IRET byte (0xCF)
    dead,    // driver loaded, reset answers "no mouse"
};

struct DriveMount {
    char letter = 'C';      // 'A'..'Z'
    std::string host_dir;   // host folder the drive shows
    bool read_only = false; // write-protected drive
};

struct TimeOfDay {
    int hour = 0, minute = 0, second = 0, hundredths = 0;
};

struct MachineConfig {
    AdapterKind adapter = AdapterKind::vga;
    MouseSetup mouse = MouseSetup::present;
    std::vector<DriveMount> drives; // empty: C = the host's current folder
    std::string start_directory;    // DOS path such as "C:\\PICS"; empty = root of C:
    TimeOfDay start_time;           // time of day when the run starts
};

class Display;
class Keyboard;
class Mouse;
class Speaker;
class Dos;
class Clock;

// Thrown by pc::terminate() and caught by the executable's main(): the DOS
// "terminate with exit code" request unwinds the program back to the host.
struct ProgramExit {
    int code;
};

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

    // Input entry points for hosts (set-1 scan codes; extended keys carry
    // their 0xE0 prefix in `extended`).  Mouse x, y are pixels of the
    // current display mode.
    void key_make(std::uint8_t scan, bool extended);
    void key_break(std::uint8_t scan, bool extended);
    void mouse_move(int x, int y);
    void mouse_button(int button, bool down); // 0 left, 1 right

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
