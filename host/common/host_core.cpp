#include "host/common/host_core.h"

#include <algorithm>
#include <vector>

#include "host/common/run_stopped.h"
#include "platform/machine.h"
#include "platform/machine_types.h"

namespace host {

// ---- presenting ----------------------------------------------------------------

bool HostCore::present_if_due(pc::Machine& machine) {
    const std::uint64_t generation = machine.screen_generation();
    const pc::PointerLook pointer = pc::pointer_look(machine);
    port_.pointer_shown(pointer.visible);
    if (presented_ && generation == shown_generation_ && pointer == shown_pointer_)
        return false;
    const std::uint64_t now = now_us();
    if (now < next_present_us_)
        return true;
    port_.present(machine);
    if (!presented_ || generation != shown_generation_)
        waited_while_shown_ = false;
    presented_ = true;
    shown_generation_ = generation;
    shown_pointer_ = pointer;
    next_present_us_ = now + port_.refresh_us();
    return false;
}

void HostCore::vertical_retrace() {
    // A program that paces its drawing by the retrace is showing frames.
    if (machine_ != nullptr)
        present_if_due(*machine_);
}

// ---- time ------------------------------------------------------------------------

void HostCore::delay_us(std::uint64_t us) {
    timed_since_poll_ = true;
    const std::uint64_t target = now_us() + us;
    const bool serviced = us >= serviced_delay_us && machine_ != nullptr;
    if (serviced) {
        port_.fetch(input_); // closing is seen here too
        present_if_due(*machine_);
    }
    for (;;) {
        const std::uint64_t now = now_us();
        if (now >= target)
            return;
        const std::uint64_t remaining = target - now;
        if (remaining > serviced_delay_us) {
            // Sleep short of the target and finish by spinning: a sleep may
            // overshoot by a fraction of a millisecond.
            port_.sleep_us(std::min<std::uint64_t>(remaining - 500, 10000));
            if (serviced) {
                port_.fetch(input_);
                present_if_due(*machine_);
            }
        } else {
            port_.spin();
        }
    }
}

// ---- polling ------------------------------------------------------------------------

bool HostCore::deliver_input(pc::Machine& machine) {
    port_.fetch(input_);
    return input_.deliver(machine, now_us(), [this](int x, int y) { return port_.to_frame(x, y); });
}

void HostCore::poll(pc::Machine& machine, bool found_input) {
    machine_ = &machine;
    watching_time_ = timed_since_poll_;
    timed_since_poll_ = false;
    input_.begin_poll();
    const bool delivered = deliver_input(machine);
    const std::uint64_t generation = machine.screen_generation();
    const bool drawing = generation != last_poll_generation_;
    last_poll_generation_ = generation;
    const bool frame_waiting = present_if_due(machine);
    if (found_input || delivered || drawing) {
        empty_polls_ = 0;
        port_.busy();
        return;
    }
    if (++empty_polls_ < idle_after_polls) {
        port_.busy();
        return;
    }
    port_.idle();
    // The user had the screen in front of them while the program waited.
    if (!frame_waiting && presented_ && shown_generation_ == generation)
        waited_while_shown_ = true;
    wait_for_input(frame_waiting);
    deliver_input(machine);
    present_if_due(machine);
}

void HostCore::wait_for_input(bool frame_waiting) {
    // Input held behind a release is no input the program could take now,
    // though the program is not idle while it waits.
    if (input_.ready())
        return;
    port_.input_held_back(!input_.empty());
    const std::uint64_t now = now_us();
    // A waiting program that still has a clock to watch (typematic repeat,
    // its own timeouts, a tone to end) gets a turn at least once a frame; a
    // changed frame is shown as soon as its refresh comes.
    std::optional<std::uint64_t> until = now + port_.refresh_us();
    if (frame_waiting) {
        until = std::clamp(next_present_us_, now + 1000, *until);
    } else if (empty_polls_ >= deep_idle_polls && !input_.anything_held() && !watching_time_ &&
               !port_.sounding() && input_.empty()) {
        // Nothing can change without an event.
        until = port_.deep_sleep_until(now);
    }
    port_.wait_for_input(until);
}

// ---- the end ------------------------------------------------------------------------

void HostCore::finish(pc::Machine& machine, int exit_code) {
    Host::finish(machine, exit_code);
    try {
        show_unseen_text(machine);
    } catch (const pc::ProgramExit&) {
        // Closed while the message stood.
    } catch (const RunStopped&) {
    }
}

// A program that says something in text mode and ends at once (no colour
// adapter, say) would otherwise end in silence.
void HostCore::show_unseen_text(pc::Machine& machine) {
    std::vector<std::string> rows;
    if (port_.closed() || !pc::text_screen_rows(machine, rows))
        return;
    std::string text;
    for (std::string& row : rows) {
        row.erase(row.find_last_not_of(' ') + 1);
        if (!row.empty())
            text += row + '\n';
    }
    if (text.empty())
        return;
    const bool seen =
        presented_ && shown_generation_ == machine.screen_generation() && waited_while_shown_;
    if (seen)
        return;
    port_.tell_user(text);
    next_present_us_ = 0;
    present_if_due(machine);
    if (port_.keeps_last_frame())
        return;
    // Until a key, a click or closing.
    InputQueue answer(interactive_give_up);
    for (port_.fetch(answer); !answer.key_or_click_waiting(); port_.fetch(answer))
        port_.wait_for_input(std::nullopt);
}

} // namespace host
