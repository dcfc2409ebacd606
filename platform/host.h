// The one interface between the emulated PC and whatever makes it real: a
// window on a desktop, or a scripted headless run.  The machine calls the host;
// the host feeds input back through the Machine's input entry points.
#pragma once

#include <cstdint>
#include <string_view>

namespace pc {

class Machine;

class Host {
  public:
    virtual ~Host() = default;

    // Called by the machine on every input poll of a program (keyboard or
    // mouse).  `found_input` says whether that poll returned something new.
    // The host presents the frame when it changed, feeds pending input into
    // the machine (Machine::key_make/key_break/mouse_move/mouse_button) and
    // may block or let virtual time pass.
    virtual void poll(Machine& machine, bool found_input) = 0;

    // Microseconds since the run started (virtual when headless).
    virtual std::uint64_t now_us() const = 0;

    // A program asked to wait: beep lengths, retrace waits, busy loops, and
    // the few microseconds each read of a status port takes.  Headless hosts
    // pass the time at once; window hosts sleep (or spin for tiny waits).
    virtual void delay_us(std::uint64_t us) = 0;

    // The program read the display's status while the vertical retrace
    // lasts: a host that shows frames may show a changed one now.
    virtual void vertical_retrace() {}

    // The speaker: a tone in Hz, 0 = silent.
    virtual void tone(std::uint32_t hz) = 0;

    // One machine event for the trace ("mode 1 1", "palette 0 0x00", ...).
    virtual void trace(std::string_view event) = 0;

    // The program ended with `exit_code`.  By default the speaker falls
    // silent and the trace gets "exit N"; a host that keeps more (the
    // headless host's trace file) writes it here.
    virtual void finish(Machine& machine, int exit_code);
};

} // namespace pc
