/*
 * Runs a program against a script in virtual time, driven by the program's own calls. Delays and
 * empty polls move the clock, and a poll that finds the program settled starts the next commands.
 * Input commands fill a queue that is handed to the machine during polls, captures write their
 * files at once, and the end of the script or a passed limit leaves by throwing RunStopped. A
 * watchdog thread runs beside this in wall time, watches the activity counter and ends the process
 * when it stands still.
 */
#include "host/headless/headless_host.h"

#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "host/common/run_stopped.h"
#include "host/headless/captures.h"
#include "platform/frame.h"
#include "platform/machine.h"

namespace host {
namespace {

// The watchdog's loop needs little: a few calls deep, with room for sanitizers.
constexpr std::size_t watchdog_stack_bytes = 256 * 1024;

} // namespace

HeadlessHost::HeadlessHost(Script script) : script_(std::move(script)) {}

// The watchdog is joined before the trace file is closed, because its loop may still write to that
// file.
HeadlessHost::~HeadlessHost() {
    if (watchdog_running_) {
        {
            // Setting the flag under the mutex keeps the wake-up from slipping in between the
            // loop's test of the flag and its wait.
            std::lock_guard<std::mutex> lock(watchdog_mutex_);
            watchdog_quit_ = true;
        }
        watchdog_wake_.notify_all();
        pthread_join(watchdog_, nullptr);
    }
    if (trace_file_)
        std::fclose(trace_file_);
}

bool HeadlessHost::open_trace(const std::string& path, std::string& error) {
    // The new file is opened before the old one is closed, so a failure leaves an earlier trace
    // running.
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        error = "cannot create the trace file " + path;
        return false;
    }
    std::lock_guard<std::mutex> lock(trace_mutex_);
    if (trace_file_)
        std::fclose(trace_file_);
    trace_file_ = file;
    return true;
}

// ---- time and limits ---------------------------------------------------------------

void HeadlessHost::delay_us(std::uint64_t us) {
    // The gap counts from the last poll, so short delays add up: after 60 delays of one second
    // without a poll the run goes on, and the 61st stops it.
    note_activity();
    now_.fetch_add(us, std::memory_order_relaxed);
    if (now_us() - last_poll_us_ > poll_gap_limit_us)
        stop(4, "the program polled no input for 60 s of virtual time");
    check_limits();
}

void HeadlessHost::check_limits() {
    if (now_us() > run_limit_us)
        stop(4, "the run passed 10 minutes of virtual time");
}

// Leaves by exception, unwinding through the program that made the call, so nothing after a call
// to this runs.
void HeadlessHost::stop(int code, const std::string& reason) {
    throw RunStopped{code, reason};
}

// ---- polls and the script ------------------------------------------------------------

void HeadlessHost::poll(pc::Machine& machine, bool found_input) {
    // Noted before the nested-poll test, so polls from inside an interrupt keep the watchdog quiet
    // although they neither count nor move the clock.
    note_activity();
    // A keyboard handler that polls from inside the interrupt a command
    // raised gets no further commands until that command is done.
    if (in_poll_)
        return;
    // Clears the flag on every way out, including the exception from stop(). A flag left set would
    // make later polls return without doing anything.
    struct Guard {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    } guard(in_poll_);
    ++polls_;
    if (found_input) {
        empty_polls_ = 0;
        last_input_us_ = now_us();
    } else {
        ++empty_polls_;
        // With 1 ms for an empty poll, a program that does nothing but poll reaches the 20 ms of
        // settle_us at its 20th empty poll.
        now_.fetch_add(idle_poll_us, std::memory_order_relaxed);
    }
    last_poll_us_ = now_us();
    check_limits();
    input_.begin_poll();
    deliver(machine, false);
    while (ready()) {
        // Captures and waits leave the quiet count alone, so several can run in one poll. The end
        // of the script is noticed only once the program has settled again, which gives it time to
        // react to the last command.
        if (next_ == script_.commands.size())
            stop(3, "");
        // What a command still owes (a tap's break, a click's release)
        // comes before the next one.
        deliver(machine, true);
        const Command& command = script_.commands[next_];
        // A tap with times 3 runs on three settled polls: repeated_ becomes 1, then 2, and at 3
        // next_ moves on and the count is cleared. The place is advanced before the command runs;
        // `command` still refers to the same entry, since the list does not change during the run.
        if (++repeated_ >= command.times) {
            ++next_;
            repeated_ = 0;
        }
        run_command(machine, command);
    }
}

// The poll count matters beside the time: one long delay uses up the 20 ms at once, but the
// program must still have looked for input twice in vain.
bool HeadlessHost::ready() const {
    return empty_polls_ >= settle_polls && now_us() - last_input_us_ >= settle_us &&
           now_us() >= wait_until_us_;
}

void HeadlessHost::deliver(pc::Machine& machine, bool force) {
    input_.deliver(machine, now_us(), {}, force);
}

namespace {

// The 0xE0 prefix becomes bit 8, so a grey key and the keypad key with the same make code stay
// apart: 0x48 gives 0x48 plain and 0x148 extended. Press and release must form the number alike to
// mean the same key.
int key_of(const KeyId& key) {
    return key.make | (key.extended ? 0x100 : 0);
}

InputEvent key_down(const KeyId& key, InputEvent::Press press) {
    return InputEvent::key_down(key_of(key), ScanCode{key.make, key.extended}, press);
}

} // namespace

// A chord's shift keys go down first and up last, around the key.
void HeadlessHost::push_chord(const KeyChord& chord, bool down, bool up, InputEvent::Press press) {
    // For Ctrl+Alt+Del this queues Ctrl, Alt and Del down, then Del, Alt and Ctrl up. A `down`
    // command queues the first half and `up` the second.
    if (down) {
        for (const KeyId& m : chord.modifiers)
            input_.push(key_down(m, InputEvent::Press::modifier));
        input_.push(key_down(chord.key, press));
    }
    if (up) {
        input_.push(InputEvent::key_up(key_of(chord.key)));
        for (auto m = chord.modifiers.rbegin(); m != chord.modifiers.rend(); ++m)
            input_.push(InputEvent::key_up(key_of(*m)));
    }
}

void HeadlessHost::run_command(pc::Machine& machine, const Command& command) {
    bool input = true;
    switch (command.kind) {
    case CommandKind::tap:
        push_chord(command.chord, true, true, InputEvent::Press::tap);
        break;
    case CommandKind::down:
        push_chord(command.chord, true, false, InputEvent::Press::held);
        break;
    case CommandKind::up:
        push_chord(command.chord, false, true, InputEvent::Press::held);
        break;
    case CommandKind::mouse:
        input_.push(InputEvent::pointer_at(command.x, command.y));
        break;
    case CommandKind::press:
    case CommandKind::release:
        input_.push(
            InputEvent::mouse_button(command.button, command.kind == CommandKind::press, false));
        break;
    case CommandKind::click:
        // The move is queued first so that the button goes down at the new position.
        input_.push(InputEvent::pointer_at(command.x, command.y));
        input_.push(InputEvent::mouse_button(command.button, true));
        input_.push(InputEvent::mouse_button(command.button, false));
        break;
    case CommandKind::wait:
        // Sets a deadline and does not move the clock: 500 ms asked for at 2000000 us gives
        // 2500000 us, and the program's own polls and delays have to bring the time there.
        wait_until_us_ = now_us() + command.ms * 1000;
        input = false;
        break;
    case CommandKind::shot:
    case CommandKind::pixels:
    case CommandKind::text:
        capture(machine, command);
        input = false;
        break;
    }
    if (input) {
        // Offers the new input within this same poll, then restarts the quiet count. That makes
        // ready() false and ends the loop in poll(), so at most one input command runs in a poll.
        deliver(machine, false);
        last_input_us_ = now_us();
        empty_polls_ = 0;
    }
}

// A capture that fails does not stop the run. Its message, such as "demo:12: cannot write a.png",
// goes to stderr and is kept in problems_.
void HeadlessHost::capture(pc::Machine& machine, const Command& command) {
    std::string error;
    bool done;
    if (command.kind == CommandKind::text) {
        done = write_text_screen(command.file, machine, error);
    } else {
        // The colour numbers are the picture: no RGB copy of a whole screen.
        pc::Frame frame;
        pc::compose_frame(machine, frame, nullptr, 0);
        done = command.kind == CommandKind::shot
                   ? write_png(command.file, frame, pc::colours_of_numbers(machine), error)
                   : write_pgm(command.file, frame, error);
    }
    if (done)
        return;
    const std::string message = script_.name + ":" + std::to_string(command.line) + ": " + error;
    std::fprintf(stderr, "%s\n", message.c_str());
    problems_.push_back(message);
}

// ---- trace --------------------------------------------------------------------------------

void HeadlessHost::trace(std::string_view event) {
    // Whole milliseconds, cut off: 12345 us is written as 12.
    std::string line = std::to_string(now_us() / 1000);
    line += ' ';
    line += event;
    // The watchdog thread traces too, so the file and the list are changed under one lock and keep
    // the same order.
    std::lock_guard<std::mutex> lock(trace_mutex_);
    if (trace_file_) {
        std::fputs(line.c_str(), trace_file_);
        std::fputc('\n', trace_file_);
    }
    trace_.push_back(std::move(line));
}

// Returns a copy made under the lock, as another thread may be adding lines.
std::vector<std::string> HeadlessHost::trace_lines() const {
    std::lock_guard<std::mutex> lock(trace_mutex_);
    return trace_;
}

void HeadlessHost::finish(pc::Machine& machine, int code) {
    // Runs before the lock is taken: the exit line goes through trace(), which locks the same
    // mutex and would deadlock. The flush comes after, so that it covers that line.
    Host::finish(machine, code);
    std::lock_guard<std::mutex> lock(trace_mutex_);
    if (trace_file_)
        std::fflush(trace_file_);
}

// ---- watchdog -------------------------------------------------------------------------------

void HeadlessHost::start_watchdog(int seconds) {
    // A second call changes nothing, and zero or fewer seconds leaves the watchdog off.
    if (watchdog_running_ || seconds <= 0)
        return;
    // A plain thread on a small stack: std::thread hands its state to the
    // new thread to free, which gives that thread a malloc arena of its own
    // to set up and tear down; together a quarter of a short run's time.
    watchdog_seconds_ = seconds;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, watchdog_stack_bytes);
    // The thread reads watchdog_seconds_ through the host pointer, so that is set beforehand. The
    // result tells the destructor whether there is a thread to join.
    watchdog_running_ = pthread_create(
                            &watchdog_, &attributes,
                            [](void* host) -> void* {
                                auto* self = static_cast<HeadlessHost*>(host);
                                self->watchdog_loop(self->watchdog_seconds_);
                                return nullptr;
                            },
                            this) == 0;
    pthread_attr_destroy(&attributes);
    // Without threads (a browser without workers) the run goes on without
    // its safety net rather than not at all.
}

void HeadlessHost::watchdog_loop(int seconds) {
    using clock = std::chrono::steady_clock;
    std::uint64_t seen = activity_.load(std::memory_order_relaxed);
    clock::time_point since = clock::now();
    std::unique_lock<std::mutex> lock(watchdog_mutex_);
    while (!watchdog_quit_) {
        // Lets go of the mutex while waiting, so the destructor can set the quit flag. An early
        // wake does no harm, since each pass compares the counter and the clock again.
        watchdog_wake_.wait_for(lock, std::chrono::milliseconds(100));
        const std::uint64_t now = activity_.load(std::memory_order_relaxed);
        if (now != seen) {
            seen = now;
            since = clock::now();
        } else if (clock::now() - since >= std::chrono::seconds(seconds)) {
            // Must come before the lock below, because trace() takes trace_mutex_ itself.
            trace("exit 4");
            {
                std::lock_guard<std::mutex> trace_lock(trace_mutex_);
                if (trace_file_)
                    std::fflush(trace_file_);
            }
            std::fprintf(stderr,
                         "headless: the program made no platform call for %d s; run stopped\n",
                         seconds);
            std::fflush(stderr);
            // Ends the process without destructors or stdio flushing, since the program's thread
            // is stuck and cannot be unwound. That is why the trace and stderr are flushed by hand
            // first.
            _exit(4);
        }
    }
}

} // namespace host
