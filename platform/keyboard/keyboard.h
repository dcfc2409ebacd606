// The keyboard as a DOS program meets it: the keyboard controller sending
// set-1 make and break codes (0xE0 before the grey keys) with typematic
// repeat, port 60h holding the last byte sent, the BIOS keyboard interrupt
// turning bytes into (character, scan) pairs in its type-ahead buffer, the
// DOS console reading from that buffer, and a program's own handler taking
// the interrupt over.
#pragma once

#include <array>
#include <cstdint>

#include "platform/host.h"
#include "platform/keyboard/us_layout.h"
#include "platform/machine_types.h"

namespace pc {

class Keyboard {
  public:
    // Typematic repeat of a held key, in host time.
    static constexpr std::uint64_t repeat_delay_us = typematic_delay_us;
    static constexpr std::uint64_t repeat_interval_us = 100000;
    // The BIOS buffer has 16 slots of which one always stays free.
    static constexpr int buffer_capacity = 15;

    explicit Keyboard(Host& host);

    // ---- the controller, driven by the host ----
    // A key goes down: its make code (after 0xE0 for extended keys).  With
    // `repeat` the key repeats its make code while it stays down, as a held
    // key does; any other key going down stops the repeat.
    void press(std::uint8_t make_code, bool extended, bool repeat = true);
    void release(std::uint8_t make_code, bool extended);
    // A tapped key: like press without repeat, and tap_taken() turns true as
    // soon as the program has the key: read from the BIOS buffer (or flushed
    // from it), or handed to its own interrupt handler.  Keys that store
    // nothing in the buffer count as taken at once.
    void press_tap(std::uint8_t make_code, bool extended);
    // A tapped key still held past the typematic delay: its make again now,
    // then at the typematic rate until it is released.
    void resume_repeat(std::uint8_t make_code, bool extended);
    bool tap_taken() const { return tap_pending_ == 0; }
    // Sends the repeats that are due by the host's clock.
    void tick();

    // Port 60h: the last byte the controller sent.
    std::uint8_t data_port() const { return data_; }

    // ---- interrupt 09h ----
    InterruptHandler set_handler(InterruptHandler handler);
    bool hooked() const { return handler_ != nullptr; }
    // True when a program handler ran since the last call.
    bool take_handler_activity();

    // ---- BIOS (int 16h) ----
    bool read(KeyPress& key); // takes the oldest key; false when empty
    int buffered() const;
    void flush();
    ShiftState shifts() const;

    // ---- DOS console: AH=06h/07h hand out extended keys as 0, then the scan ----
    bool console_read(std::uint8_t& character);
    void console_flush(); // AH=0Ch

  private:
    struct Entry {
        KeyPress key;
        std::uint64_t tap = 0; // the tap this key came from, 0 = none
    };

    void send_key(std::uint8_t code, bool extended);
    void send(std::uint8_t byte);
    void bios_interrupt(std::uint8_t byte);
    bool update_shift_keys(std::uint8_t code, bool extended, bool down);
    void store(const KeyPress& key);
    void taken(const Entry& entry);

    Host& host_;
    std::uint8_t data_ = 0;
    InterruptHandler handler_ = nullptr;
    bool handler_ran_ = false;

    // Typematic repeat.
    bool repeating_ = false;
    std::uint8_t repeat_code_ = 0;
    bool repeat_extended_ = false;
    std::uint64_t next_repeat_us_ = 0;

    // Tap bookkeeping.
    std::uint64_t last_tap_ = 0;
    std::uint64_t tap_pending_ = 0;
    std::uint64_t sending_tap_ = 0;
    bool tap_stored_ = false;

    // BIOS state.
    std::array<Entry, buffer_capacity> buffer_{};
    int head_ = 0, count_ = 0;
    bool prefix_e0_ = false;
    bool left_shift_ = false, right_shift_ = false;
    bool left_ctrl_ = false, right_ctrl_ = false;
    bool left_alt_ = false, right_alt_ = false;

    // DOS: the scan code owed after an extended key's 0.
    bool scan_owed_ = false;
    std::uint8_t owed_scan_ = 0;
};

} // namespace pc
