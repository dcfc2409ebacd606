// The order in which a front end's input reaches the emulated PC, and when
// the second half of a tap or a click may follow the first.
//
// Every host (the window, the page, a headless script) pushes what happened
// as InputEvents and lets the queue hand them to the machine at each poll of
// the program:
//
// - A tapped key is made once and broken at a later poll: at the next one
//   when the key was already let go, else as soon as the program has taken
//   the make (read it, flushed it or had it through its own keyboard
//   handler), even while the finger is still on the key.  So a tap is one
//   make and one break to the program, however the press and the release
//   fall between its polls.  A key still held when the typematic delay has
//   passed is made again and repeats until it is let go.
// - A click's release waits until the program has read the button down, so a
//   click acts however short it was.
// - A release the program has not let pass yet holds everything behind it,
//   so input keeps its order; a program that never reads the key or the
//   mouse gets it anyway once the give-up rule says so.
// - Shift, Ctrl and Alt are held as they are, without repeat.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "host/common/scan_code.h"

namespace pc {
class Machine;
}

namespace host {

// A frame pixel, or nothing when the position is off the picture's map.
using PointerMap = std::function<std::optional<std::pair<int, int>>(int x, int y)>;

struct InputEvent {
    enum class Kind {
        key_down,    // `key` identifies the physical key, `scan` what it sends
        key_up,      // `key` as at the press
        pointer,     // x, y in the front end's own coordinates (see PointerMap)
        button_down, // `button` 0 left, 1 right (the pointer moves first)
        button_up,
        focus_lost, // every key and button held is let go
    };
    enum class Press {
        tap,      // the tap rule above (desktop keys, scripted `key`)
        held,     // made with typematic repeat, broken at its key_up (scripted `down`)
        modifier, // made once, no repeat, broken at its key_up
    };

    Kind kind = Kind::key_down;
    int key = 0;
    ScanCode scan;
    Press press = Press::tap;
    int x = 0, y = 0;
    int button = 0;
    // button_down: whether the release waits until the press was read.
    bool click = true;

    static InputEvent key_down(int key, ScanCode scan, Press press);
    // A key of a person's keyboard going down: Shift, Ctrl and Alt are held
    // as they are, every other key follows the tap rule.
    static InputEvent key_pressed(int key, ScanCode scan);
    static InputEvent key_up(int key);
    static InputEvent pointer_at(int x, int y);
    static InputEvent mouse_button(int button, bool down, bool click = true);
    static InputEvent focus_lost();
};

// When a click's release passes although the program has not read the press: after `polls` polls
// and `us` of host time since the press.  `never`: only when forced (a script's next command).
struct GiveUpRule {
    int polls = 8;
    std::uint64_t us = 250000;
    bool never = false;
};

// The desktop's rule for both hosts a person plays with.
inline constexpr GiveUpRule interactive_give_up{};
inline constexpr GiveUpRule scripted_give_up{0, 0, true};

class InputQueue {
  public:
    explicit InputQueue(GiveUpRule give_up) : give_up_(give_up) {}

    void push(const InputEvent& event) { queue_.push_back(event); }

    // A poll of the program begins: "a later poll" and the give-up rule
    // count these.
    void begin_poll() { ++polls_; }
    // Delivery at host time `now_us` (any number of times a poll).  With `force` every owed
    // release passes and nothing is held back.  True when the machine got
    // anything.
    bool deliver(pc::Machine& machine, std::uint64_t now_us, const PointerMap& map,
                 bool force = false);

    // Lets go of every key and button the machine holds (focus lost, or
    // the front end going away).
    void release_everything(pc::Machine& machine);

    // Events wait that the program could take now (not held behind a
    // release the program has yet to let pass).
    bool ready() const { return !queue_.empty() && !holding_back_; }
    bool empty() const { return queue_.empty(); }
    // A key or a button went down among the waiting events.
    bool key_or_click_waiting() const;
    // A key or button is down: a program's loop may act while it stays so.
    bool anything_held() const;

  private:
    struct HeldKey {
        int key = 0;
        ScanCode scan;
        InputEvent::Press press = InputEvent::Press::tap;
        std::uint64_t made_us = 0;
        std::uint64_t made_poll = 0;
        bool break_owed = false; // a tap whose break the program has not let pass
        bool down = true;        // the key itself is still held
        bool repeating = false;  // made again after the typematic delay
    };
    struct PressedButton {
        bool down = false;
        bool release_waits = false; // the press is unread
        std::uint64_t since_us = 0;
        std::uint64_t since_poll = 0;
    };

    bool gave_up(std::uint64_t since_us, std::uint64_t since_poll, std::uint64_t now_us) const;
    void release_taken_taps(pc::Machine& machine, bool force);
    void repeat_held_taps(pc::Machine& machine, std::uint64_t now_us);
    // False when the event must wait for a later poll.
    bool deliver_one(pc::Machine& machine, const InputEvent& event, std::uint64_t now_us,
                     const PointerMap& map, bool force);
    bool deliver_key_up(pc::Machine& machine, int key, bool force);
    bool deliver_button(pc::Machine& machine, const InputEvent& event, std::uint64_t now_us,
                        bool force);
    void move_pointer(pc::Machine& machine, int x, int y, const PointerMap& map);
    HeldKey* held_key(int key);

    GiveUpRule give_up_;
    std::deque<InputEvent> queue_;
    std::vector<HeldKey> held_;
    PressedButton buttons_[2];
    std::uint64_t polls_ = 0;
    bool holding_back_ = false;
};

} // namespace host
