// The host a person plays with, once for every front end: the window and
// the browser page are ports of it.
//
// At each poll of the program the core takes the front end's new events,
// hands them to the machine by the input queue's tap and click rules,
// presents the frame when it changed (at most once a display refresh), and
// when the program keeps polling without finding anything and without
// drawing, lets the front end sleep until the next event, frame or timer.
// A program's delays sleep (tiny ones spin), showing a changed frame on the
// way; so does its waiting for the vertical retrace, so a blink paced by the
// retrace is seen.  A text screen the program leaves at its end, unseen,
// stays in front of the user until a key, a click or closing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/common/input_queue.h"
#include "platform/frame.h"
#include "platform/host.h"

namespace host {

// What a front end supplies.
class HostPort {
  public:
    virtual ~HostPort() = default;

    // Host time in microseconds since the run started.
    virtual std::uint64_t now_us() const = 0;
    // Moves the events that arrived since the last call into `queue`
    // (never blocks).  Closing the front end throws host::RunStopped.
    virtual void fetch(InputQueue& queue) = 0;
    // The frame pixel under a position of the front end's events.
    virtual std::optional<std::pair<int, int>> to_frame(int x, int y) = 0;
    // Blocks until an event arrives or host time reaches `until_us`
    // (without a time: until an event).
    virtual void wait_for_input(std::optional<std::uint64_t> until_us) = 0;
    // Sleeps about `us` (the core finishes short waits itself).
    virtual void sleep_us(std::uint64_t us) = 0;
    // Between the parts of a delay too short to sleep in.
    virtual void spin() = 0;
    // Shows the machine's current frame.
    virtual void present(pc::Machine& machine) = 0;
    // Once every check for a new frame, with the pointer the program shows.
    virtual void pointer_shown(bool /*visible*/) {}
    // One display refresh of the front end.
    virtual std::uint64_t refresh_us() const = 0;
    virtual void tone(std::uint32_t hz) = 0;
    // A tone still sounds (the program may be timing it).
    virtual bool sounding() const = 0;
    // Called when the program settles into waiting for input.
    virtual void idle() {}
    // Before each such wait: whether input the program has yet to let pass
    // still waits in the queue (an unread click's release and what came
    // after it), so the program is not idle yet.
    virtual void input_held_back(bool /*held*/) {}
    // How long a program that waits with nothing held, timed or sounding
    // may sleep: nothing for "until an event".
    virtual std::optional<std::uint64_t> deep_sleep_until(std::uint64_t now) = 0;
    // A busy program's poll: the front end may need a turn of its own.
    virtual void busy() {}
    virtual void trace(std::string_view /*event*/) {}
    // The program's text screen was left unseen at its end: the lines go to
    // the user beside the screen (standard error, the page's status line).
    virtual void tell_user(const std::string& text) = 0;
    // The front end goes on showing the last frame after the run (a page),
    // so the end need not wait for the user.
    virtual bool keeps_last_frame() const { return false; }
    // The user closed the front end: nothing more is shown.
    virtual bool closed() const { return false; }
};

class HostCore : public pc::Host {
  public:
    // Empty polls in a row, with the screen unchanged, after which a program
    // is taken to be waiting for input.
    static constexpr int idle_after_polls = 2;
    // After this many empty polls (about two seconds at one poll a frame) a
    // program that watches no clock may sleep until the next event.
    static constexpr int deep_idle_polls = 120;
    // Delays of at least this long keep the front end alive (frames,
    // closing); shorter ones, such as a status port's read, stay cheap.
    static constexpr std::uint64_t serviced_delay_us = 1000;

    explicit HostCore(HostPort& port) : port_(port), input_(interactive_give_up) {}

    void poll(pc::Machine& machine, bool found_input) override;
    std::uint64_t now_us() const override { return port_.now_us(); }
    void delay_us(std::uint64_t us) override;
    void tone(std::uint32_t hz) override { port_.tone(hz); }
    void trace(std::string_view event) override { port_.trace(event); }
    void vertical_retrace() override;
    void finish(pc::Machine& machine, int exit_code) override;

    // The front end lost what it showed (a new canvas size, say): show the
    // frame again at the next chance.
    void show_again() { presented_ = false; }
    pc::Machine* machine() const { return machine_; }

  private:
    bool deliver_input(pc::Machine& machine);
    // Presents the frame if it changed and a refresh has passed since the
    // last present; true when a changed frame still waits to be shown.
    bool present_if_due(pc::Machine& machine);
    void wait_for_input(bool frame_waiting);
    void keep_alive();
    void show_unseen_text(pc::Machine& machine);

    HostPort& port_;
    InputQueue input_;
    pc::Machine* machine_ = nullptr; // the one polling us, for presents during delays

    bool presented_ = false;
    std::uint64_t shown_generation_ = 0;
    // The program waited for input with the shown frame in front of the
    // user: what it shows has been seen.
    bool waited_while_shown_ = false;
    pc::PointerLook shown_pointer_;
    std::uint64_t next_present_us_ = 0;
    std::uint64_t last_poll_generation_ = 0;
    int empty_polls_ = 0;
    // The program asked for the time or a delay since the last poll: its
    // wait has a clock in it (a blink, a timeout), so it must be woken.
    bool timed_since_poll_ = false;
    bool watching_time_ = false;
};

// A core that owns its front end.
class OwningHostCore : public HostCore {
  public:
    explicit OwningHostCore(std::unique_ptr<HostPort> port)
        : HostCore(*port), owned_(std::move(port)) {}

  private:
    std::unique_ptr<HostPort> owned_;
};

} // namespace host
