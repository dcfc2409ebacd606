// The words the machine, its devices, the hosts and the programs share: what
// is fitted (adapter, mouse, drives), times of day, key presses, interrupt
// handlers.  Plain values only, so any header may include this one without
// seeing the Machine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc {

// A held key starts repeating after this long (the keyboard's typematic
// delay); hosts that turn a finger's press into taps go by it too.
inline constexpr std::uint64_t typematic_delay_us = 500000;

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

// A key as the BIOS hands it over.
struct KeyPress {
    std::uint8_t character = 0; // 0 for extended keys
    std::uint8_t scan = 0;
};

// A handler hooked into a hardware interrupt (the keyboard's 09h).
using InterruptHandler = void (*)();

// Thrown by pc::terminate() and caught by the executable's main(): the DOS
// "terminate with exit code" request unwinds the program back to the host.
struct ProgramExit {
    int code;
};

} // namespace pc
