#include "platform/keyboard/keyboard.h"

namespace pc {
namespace {

constexpr std::uint8_t prefix_byte = 0xE0;
constexpr std::uint8_t break_bit = 0x80;
// Repeats sent at most per tick: a program that stopped polling for a long
// time finds a full buffer, as on the real machine, and the loop stays short.
constexpr int max_repeats_per_tick = Keyboard::buffer_capacity + 1;

} // namespace

Keyboard::Keyboard(Host& host) : host_(host) {}

// ---- controller ---------------------------------------------------------------

void Keyboard::press(std::uint8_t make_code, bool extended, bool repeat) {
    repeating_ = repeat;
    if (repeat) {
        repeat_code_ = make_code;
        repeat_extended_ = extended;
        next_repeat_us_ = host_.now_us() + repeat_delay_us;
    }
    send_key(make_code, extended);
}

void Keyboard::release(std::uint8_t make_code, bool extended) {
    if (repeating_ && repeat_code_ == make_code && repeat_extended_ == extended)
        repeating_ = false;
    send_key(static_cast<std::uint8_t>(make_code | break_bit), extended);
}

void Keyboard::press_tap(std::uint8_t make_code, bool extended) {
    tap_pending_ = ++last_tap_;
    sending_tap_ = tap_pending_;
    tap_stored_ = false;
    press(make_code, extended, false);
    sending_tap_ = 0;
    // Handed to the program's handler, or nothing (left) in the buffer.
    if (!tap_stored_)
        tap_pending_ = 0;
}

void Keyboard::resume_repeat(std::uint8_t make_code, bool extended) {
    press(make_code, extended, true);
    next_repeat_us_ = host_.now_us() + repeat_interval_us;
}

void Keyboard::tick() {
    if (!repeating_)
        return;
    const std::uint64_t now = host_.now_us();
    for (int sent = 0; now >= next_repeat_us_ && sent < max_repeats_per_tick; ++sent) {
        send_key(repeat_code_, repeat_extended_);
        next_repeat_us_ += repeat_interval_us;
    }
    if (now >= next_repeat_us_)
        next_repeat_us_ = now + repeat_interval_us;
}

void Keyboard::send_key(std::uint8_t code, bool extended) {
    if (extended)
        send(prefix_byte);
    send(code);
}

// Each byte raises interrupt 09h at once: the program's handler if it has
// one, else the BIOS's.
void Keyboard::send(std::uint8_t byte) {
    data_ = byte;
    if (handler_) {
        handler_ran_ = true;
        handler_();
    } else {
        bios_interrupt(byte);
    }
}

// ---- interrupt 09h ---------------------------------------------------------------

InterruptHandler Keyboard::set_handler(InterruptHandler handler) {
    InterruptHandler previous = handler_;
    handler_ = handler;
    return previous;
}

bool Keyboard::take_handler_activity() {
    const bool ran = handler_ran_;
    handler_ran_ = false;
    return ran;
}

void Keyboard::bios_interrupt(std::uint8_t byte) {
    if (byte == prefix_byte) {
        prefix_e0_ = true;
        return;
    }
    const bool extended = prefix_e0_;
    prefix_e0_ = false;
    const bool down = (byte & break_bit) == 0;
    const auto code = static_cast<std::uint8_t>(byte & ~break_bit);
    if (update_shift_keys(code, extended, down))
        return;
    if (!down)
        return;
    if (const auto key = bios_translate(code, extended, shifts()))
        store(*key);
}

// True when the byte belonged to a shift key (or to the fake shifts some
// keyboards send around the grey keys), which store nothing.
bool Keyboard::update_shift_keys(std::uint8_t code, bool extended, bool down) {
    switch (code) {
    case scan::left_shift:
        if (!extended)
            left_shift_ = down;
        return true;
    case scan::right_shift:
        if (!extended)
            right_shift_ = down;
        return true;
    case scan::ctrl:
        (extended ? right_ctrl_ : left_ctrl_) = down;
        return true;
    case scan::alt:
        (extended ? right_alt_ : left_alt_) = down;
        return true;
    default:
        return false;
    }
}

void Keyboard::store(const KeyPress& key) {
    if (count_ == buffer_capacity) {
        // A full buffer drops the key (the real BIOS also beeps; we stay quiet
        // so a trace shows only what the program itself sounds).
        return;
    }
    buffer_[(head_ + count_) % buffer_capacity] = Entry{key, sending_tap_};
    ++count_;
    if (sending_tap_ != 0)
        tap_stored_ = true;
}

void Keyboard::taken(const Entry& entry) {
    if (entry.tap != 0 && entry.tap == tap_pending_)
        tap_pending_ = 0;
}

// ---- BIOS -----------------------------------------------------------------------------

bool Keyboard::read(KeyPress& key) {
    if (count_ == 0)
        return false;
    const Entry& entry = buffer_[head_];
    key = entry.key;
    taken(entry);
    head_ = (head_ + 1) % buffer_capacity;
    --count_;
    return true;
}

int Keyboard::buffered() const {
    return count_;
}

void Keyboard::flush() {
    KeyPress ignored;
    while (read(ignored)) {
    }
}

ShiftState Keyboard::shifts() const {
    return ShiftState{left_shift_ || right_shift_, left_ctrl_ || right_ctrl_,
                      left_alt_ || right_alt_};
}

// ---- DOS console ----------------------------------------------------------------------

bool Keyboard::console_read(std::uint8_t& character) {
    if (scan_owed_) {
        scan_owed_ = false;
        character = owed_scan_;
        return true;
    }
    KeyPress key;
    if (!read(key))
        return false;
    character = key.character;
    if (key.character == 0) {
        scan_owed_ = true;
        owed_scan_ = key.scan;
    }
    return true;
}

void Keyboard::console_flush() {
    flush();
    scan_owed_ = false;
}

} // namespace pc
