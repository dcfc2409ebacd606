// The headless host: the program runs against a script in virtual time.
//
// Time: starts at 0 and moves only when the program makes it move: every
// delay it asks for (beeps, retrace waits, port reads) passes at once, and
// every input poll that finds nothing new adds `idle_poll_us` (1 ms), as if
// the program's loop took that long to come round.
//
// Timing rule: the next command runs only when the program is waiting for
// input: it has polled at least `settle_polls` times in a row without finding
// anything new, for at least `settle_us` of virtual time since input last
// arrived or was found, and any earlier `wait` has elapsed.  A tapped key's
// break code follows as soon as the program has taken the make code (at a
// later poll), a click's release as soon as the program has seen the press;
// both follow at the latest before the next command.
//
// The run ends with code 3 when the script is used up and the program waits
// again, and with code 4 when it stops polling for 60 s of virtual time,
// passes 10 minutes of virtual time, or (with the watchdog) makes no platform
// call at all for 60 s of wall time.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <pthread.h>
#include <string>
#include <vector>

#include "host/common/input_queue.h"
#include "host/headless/script.h"
#include "platform/host.h"

namespace host {

class HeadlessHost : public pc::Host {
  public:
    static constexpr std::uint64_t idle_poll_us = 1000;
    static constexpr std::uint64_t settle_us = 20000;
    static constexpr int settle_polls = 2;
    static constexpr std::uint64_t poll_gap_limit_us = 60ull * 1000 * 1000;
    static constexpr std::uint64_t run_limit_us = 10ull * 60 * 1000 * 1000;

    explicit HeadlessHost(Script script);
    ~HeadlessHost() override;
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // Trace lines also go to this file as they happen.  False (with
    // `error`) when it cannot be created.
    bool open_trace(const std::string& path, std::string& error);
    // Ends the run with code 4 (after writing "exit 4" to the trace) when no
    // poll or delay comes for `seconds` of wall time: a program that spins
    // without calling the platform cannot hang the run.
    void start_watchdog(int seconds);

    void poll(pc::Machine& machine, bool found_input) override;
    std::uint64_t now_us() const override { return now_.load(std::memory_order_relaxed); }
    void delay_us(std::uint64_t us) override;
    void tone(std::uint32_t hz) override { tone_hz_ = hz; }
    void trace(std::string_view event) override;

    // Stops the tone still sounding, traces "exit CODE" and flushes the trace.
    void finish(pc::Machine& machine, int code) override;

    std::vector<std::string> trace_lines() const;
    std::uint32_t tone_hz() const { return tone_hz_; }
    std::uint64_t polls() const { return polls_; }
    // Messages about script commands that could not be carried out (a
    // capture that could not be written); each also went to stderr.
    const std::vector<std::string>& problems() const { return problems_; }

  private:
    bool ready() const;
    void run_command(pc::Machine& machine, const Command& command);
    void deliver(pc::Machine& machine, bool force);
    void push_chord(const KeyChord& chord, bool down, bool up, InputEvent::Press press);
    void capture(pc::Machine& machine, const Command& command);
    void check_limits();
    [[noreturn]] void stop(int code, const std::string& reason);
    void note_activity() { activity_.fetch_add(1, std::memory_order_relaxed); }
    void watchdog_loop(int seconds);

    Script script_;
    std::size_t next_ = 0;
    std::uint32_t repeated_ = 0; // taps of script_.commands[next_] already made

    std::atomic<std::uint64_t> now_{0};
    std::uint64_t last_poll_us_ = 0;
    std::uint64_t last_input_us_ = 0; // input delivered or found
    std::uint64_t wait_until_us_ = 0;
    int empty_polls_ = 0;
    std::uint64_t polls_ = 0;
    bool in_poll_ = false;

    // The script's input, with the taps' and clicks' release rule; what a
    // command owes is forced out before the next command.
    InputQueue input_{scripted_give_up};

    std::uint32_t tone_hz_ = 0;
    std::vector<std::string> problems_;

    mutable std::mutex trace_mutex_;
    std::vector<std::string> trace_;
    std::FILE* trace_file_ = nullptr;

    std::atomic<std::uint64_t> activity_{0};
    pthread_t watchdog_{};
    bool watchdog_running_ = false;
    int watchdog_seconds_ = 0;
    std::mutex watchdog_mutex_;
    std::condition_variable watchdog_wake_;
    bool watchdog_quit_ = false;
};

} // namespace host
