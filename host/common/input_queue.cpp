/*
 * Turns the input events a front end pushes into key, pointer and button calls on the machine, in
 * the order they came. The static makers only fill in an InputEvent. deliver() first breaks taps
 * that are due, then hands events from the front of the queue to deliver_one() until one has to
 * wait; that one stays at the front for a later call. What was sent is remembered in held_ and
 * buttons_, stamped with the time and the poll count from begin_poll(), and later releases are
 * judged against those stamps.
 */
#include "host/common/input_queue.h"

#include <algorithm>

#include "platform/keyboard/us_layout.h"
#include "platform/machine.h"
#include "platform/machine_types.h"

namespace host {

InputEvent InputEvent::key_down(int key, ScanCode scan, Press press) {
    InputEvent event;
    event.kind = Kind::key_down;
    event.key = key;
    event.scan = scan;
    event.press = press;
    return event;
}

// Only the code is compared, not the extended flag, so a prefixed key sharing one of these codes
// is a modifier as well.
InputEvent InputEvent::key_pressed(int key, ScanCode scan) {
    const bool modifier = scan.code == pc::scan::left_shift || scan.code == pc::scan::right_shift ||
                          scan.code == pc::scan::ctrl || scan.code == pc::scan::alt;
    return key_down(key, scan, modifier ? Press::modifier : Press::tap);
}

InputEvent InputEvent::key_up(int key) {
    InputEvent event;
    event.kind = Kind::key_up;
    event.key = key;
    return event;
}

InputEvent InputEvent::pointer_at(int x, int y) {
    InputEvent event;
    event.kind = Kind::pointer;
    event.x = x;
    event.y = y;
    return event;
}

InputEvent InputEvent::mouse_button(int button, bool down, bool click) {
    InputEvent event;
    event.kind = down ? Kind::button_down : Kind::button_up;
    event.button = button;
    event.click = click;
    return event;
}

InputEvent InputEvent::focus_lost() {
    InputEvent event;
    event.kind = Kind::focus_lost;
    return event;
}

bool InputQueue::gave_up(std::uint64_t since_us, std::uint64_t since_poll,
                         std::uint64_t now_us) const {
    if (give_up_.never)
        return false;
    // Both limits have to be reached. With 8 polls and 250000 us, a press stamped at poll 10 and
    // 1000000 us is given up from poll 18 on, but not before 1250000 us.
    return polls_ - since_poll >= static_cast<std::uint64_t>(give_up_.polls) &&
           now_us - since_us >= give_up_.us;
}

// The pointer goes into held_, so it is good only until the next push_back or erase there.
InputQueue::HeldKey* InputQueue::held_key(int key) {
    auto found = std::find_if(held_.begin(), held_.end(),
                              [key](const HeldKey& held) { return held.key == key; });
    return found == held_.end() ? nullptr : &*found;
}

// A tapped key counts until its key_up is delivered, even when its break has already been sent,
// because its entry stays in held_.
bool InputQueue::anything_held() const {
    return std::any_of(held_.begin(), held_.end(), [](const HeldKey& k) { return k.down; }) ||
           buttons_[0].down || buttons_[1].down;
}

bool InputQueue::key_or_click_waiting() const {
    return std::any_of(queue_.begin(), queue_.end(), [](const InputEvent& event) {
        return event.kind == InputEvent::Kind::key_down ||
               event.kind == InputEvent::Kind::button_down;
    });
}

// A tap whose key is still down gets its break as soon as the program has
// the make; the key's own release then has nothing left to send.
void InputQueue::release_taken_taps(pc::Machine& machine, bool force) {
    for (HeldKey& held : held_) {
        if (!held.break_owed || !held.down)
            continue;
        // key_tap_taken() names no key, so one answer serves every owed tap. The poll check keeps
        // a tap made during this poll from being broken within it.
        if (!force && !(polls_ > held.made_poll && machine.key_tap_taken()))
            continue;
        // The entry stays in held_ with nothing owed: its key_up then sends no second break, and
        // repeat_held_taps() can still pick it up.
        held.break_owed = false;
        machine.key_break(held.scan.code, held.scan.extended);
    }
}

void InputQueue::repeat_held_taps(pc::Machine& machine, std::uint64_t now_us) {
    for (HeldKey& held : held_) {
        if (held.press != InputEvent::Press::tap || !held.down || held.break_owed ||
            held.repeating || now_us < held.made_us + pc::typematic_delay_us)
            continue;
        // Set so that the repeat is started once only, and so that the key's release knows there
        // is a new make to break.
        held.repeating = true;
        machine.key_repeat(held.scan.code, held.scan.extended);
    }
}

bool InputQueue::deliver(pc::Machine& machine, std::uint64_t now_us, const PointerMap& map,
                         bool force) {
    holding_back_ = false;
    // Goes before the queue, so the break of an earlier tap reaches the machine ahead of the
    // events still waiting.
    release_taken_taps(machine, force);
    bool delivered = false;
    while (!queue_.empty()) {
        if (!deliver_one(machine, queue_.front(), now_us, map, force)) {
            holding_back_ = true;
            break;
        }
        // Copied first, since pop_front() destroys the event. Anything but focus_lost counts as
        // delivered, even an event that sent nothing, such as a second press of a held key.
        const InputEvent::Kind kind = queue_.front().kind;
        queue_.pop_front();
        delivered = delivered || kind != InputEvent::Kind::focus_lost;
    }
    // A tap made in this very delivery is not held yet: its break is owed.
    repeat_held_taps(machine, now_us);
    return delivered;
}

bool InputQueue::deliver_one(pc::Machine& machine, const InputEvent& event, std::uint64_t now_us,
                             const PointerMap& map, bool force) {
    switch (event.kind) {
    case InputEvent::Kind::key_down: {
        if (HeldKey* held = held_key(event.key); held != nullptr && held->down)
            return true; // the emulated keyboard repeats by itself
        // Stamped with the current time and poll: the typematic delay runs from the one, the wait
        // for a later poll from the other.
        HeldKey held{event.key, event.scan, event.press, now_us, polls_};
        switch (event.press) {
        case InputEvent::Press::tap:
            held.break_owed = true;
            machine.key_tap(event.scan.code, event.scan.extended);
            break;
        case InputEvent::Press::held:
            machine.key_make(event.scan.code, event.scan.extended, true);
            break;
        case InputEvent::Press::modifier:
            machine.key_make(event.scan.code, event.scan.extended, false);
            break;
        }
        held_.push_back(held);
        return true;
    }
    case InputEvent::Kind::key_up:
        return deliver_key_up(machine, event.key, force);
    case InputEvent::Kind::pointer:
        move_pointer(machine, event.x, event.y, map);
        return true;
    case InputEvent::Kind::button_down:
    case InputEvent::Kind::button_up:
        return deliver_button(machine, event, now_us, force);
    case InputEvent::Kind::focus_lost:
        release_everything(machine);
        return true;
    }
    return true;
}

// A tap made at poll 5 and let go at once returns false here during poll 5 and is broken at poll
// 6, whether or not the program took the make. A tap already broken and not repeating sends
// nothing and is just forgotten.
bool InputQueue::deliver_key_up(pc::Machine& machine, int key, bool force) {
    HeldKey* held = held_key(key);
    if (held == nullptr)
        return true; // a key pressed before we had the keyboard
    // The make has to have had a poll of its own: a loop that acts while a
    // key is down sees it down once.
    if (held->break_owed && !force && polls_ <= held->made_poll)
        return false;
    // The code sent at the press, even if the layout changed since.
    if (held->break_owed || held->press != InputEvent::Press::tap || held->repeating)
        machine.key_break(held->scan.code, held->scan.extended);
    // The pointer's distance from the start of the vector is the index of the entry to erase.
    held_.erase(held_.begin() + (held - held_.data()));
    return true;
}

bool InputQueue::deliver_button(pc::Machine& machine, const InputEvent& event, std::uint64_t now_us,
                                bool force) {
    // Other buttons are dropped, and true is returned so that they do not block the queue. This
    // also keeps the index within buttons_.
    if (event.button < 0 || event.button > 1)
        return true;
    PressedButton& button = buttons_[event.button];
    const bool down = event.kind == InputEvent::Kind::button_down;
    // release_waits is set only by a press that is a click, so a second release, or one after a
    // plain press, never waits here.
    if (!down && button.release_waits && !force && !machine.mouse_press_seen(event.button) &&
        !gave_up(button.since_us, button.since_poll, now_us))
        return false;
    // A repeated press or release changes nothing; the stamps of the first press stay, so repeats
    // cannot put off the give-up.
    if (down == button.down)
        return true;
    button.down = down;
    button.release_waits = down && event.click;
    button.since_us = now_us;
    button.since_poll = polls_;
    machine.mouse_button(event.button, down);
    return true;
}

void InputQueue::move_pointer(pc::Machine& machine, int x, int y, const PointerMap& map) {
    // Without a map the coordinates pass unchanged. With one, a point it rejects moves nothing,
    // though the event is still used up.
    const std::optional<std::pair<int, int>> point = map ? map(x, y) : std::make_pair(x, y);
    if (point)
        machine.mouse_move(point->first, point->second);
}

// Acts at once, without waiting for a poll or for a press to be read, and leaves the queue alone.
void InputQueue::release_everything(pc::Machine& machine) {
    // Keys let go while another window had the keyboard never send their
    // release here; without this they would stick.
    for (const HeldKey& held : held_) {
        // A tap whose break has gone out and that is not repeating is up for the machine already,
        // so it gets no second break.
        if (held.break_owed || held.press != InputEvent::Press::tap || held.repeating)
            machine.key_break(held.scan.code, held.scan.extended);
    }
    // A key_up that arrives later finds no entry and passes without effect.
    held_.clear();
    for (int b = 0; b < 2; ++b) {
        if (!buttons_[b].down)
            continue;
        // Clearing the whole record also drops release_waits, so a late button_up is taken as a
        // repeat and ignored.
        buttons_[b] = PressedButton{};
        machine.mouse_button(b, false);
    }
}

} // namespace host
