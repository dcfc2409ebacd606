// The benchmark interface bench/*.cpp are written against, for the browser
// edition's build, which has no benchmark library: the calls those files
// make and nothing more.  bench/web/bench_main.cpp runs what BENCHMARK
// registers and prints the time of one iteration.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace benchmark {

enum TimeUnit { kNanosecond, kMicrosecond, kMillisecond, kSecond };

using IterationCount = std::int64_t;

// One round of a benchmark: the body's loop runs `iterations()` times and
// only that loop is timed, so the setup before it is not counted.
class State {
    using Clock = std::chrono::steady_clock;

  public:
    State(IterationCount iterations, std::vector<std::int64_t> args)
        : counters(), iterations_(iterations), args_(std::move(args)) {}

    class Iterator {
      public:
        Iterator() = default;
        explicit Iterator(State* state) : state_(state), left_(state->iterations_) {}
        // What `for (auto _ : state)` holds: nothing, and not worth a warning.
        struct [[maybe_unused]] Value {};
        Value operator*() const { return {}; }
        Iterator& operator++() {
            --left_;
            return *this;
        }
        // Ends the timed loop when the count runs out or the body gave up.
        bool operator!=(const Iterator&) {
            if (left_ > 0 && !state_->failed_)
                return true;
            state_->stop();
            return false;
        }

      private:
        State* state_ = nullptr;
        IterationCount left_ = 0;
    };

    Iterator begin() {
        started_ = true;
        start_ = Clock::now();
        return Iterator(this);
    }
    Iterator end() { return Iterator(); }

    std::int64_t range(std::size_t index = 0) const {
        return index < args_.size() ? args_[index] : 0;
    }
    IterationCount iterations() const { return iterations_; }

    void SkipWithError(const std::string& message) {
        if (!failed_)
            error_ = message;
        failed_ = true;
    }
    void SetLabel(const std::string& label) { label_ = label; }
    void SetItemsProcessed(std::int64_t items) { items_ = items; }

    std::map<std::string, double> counters;

    // For the runner.
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }
    const std::string& label() const { return label_; }
    std::int64_t items() const { return items_; }
    double seconds() const {
        return started_ ? std::chrono::duration<double>(stop_ - start_).count() : 0.0;
    }

  private:
    void stop() {
        if (started_ && stop_ == Clock::time_point())
            stop_ = Clock::now();
    }

    IterationCount iterations_;
    std::vector<std::int64_t> args_;
    bool started_ = false;
    bool failed_ = false;
    std::string error_, label_;
    std::int64_t items_ = 0;
    Clock::time_point start_, stop_;
};

// The value (or the memory behind it) must be computed: its address goes
// to an empty assembly block that may read any memory.
template <class T> inline void DoNotOptimize(T&& value) {
    asm volatile("" : : "r"(&value) : "memory");
}
inline void ClobberMemory() {
    asm volatile("" : : : "memory");
}

namespace internal {

using Function = void (*)(State&);

// One registered benchmark with its argument sets; the setters chain as
// BENCHMARK(f)->Arg(1)->Unit(...) is written.
class Benchmark {
  public:
    Benchmark(std::string name, Function function) : name_(std::move(name)), function_(function) {}

    Benchmark* Arg(std::int64_t value) {
        arg_sets_.push_back({value});
        return this;
    }
    Benchmark* Args(const std::vector<std::int64_t>& values) {
        arg_sets_.push_back(values);
        return this;
    }
    Benchmark* ArgName(const std::string& name) {
        arg_names_ = {name};
        return this;
    }
    Benchmark* ArgNames(const std::vector<std::string>& names) {
        arg_names_ = names;
        return this;
    }
    Benchmark* Unit(TimeUnit unit) {
        unit_ = unit;
        return this;
    }
    Benchmark* Iterations(IterationCount count) {
        fixed_iterations_ = count;
        return this;
    }
    Benchmark* UseRealTime() {
        real_time_ = true;
        return this;
    }

    const std::string& name() const { return name_; }
    Function function() const { return function_; }
    const std::vector<std::vector<std::int64_t>>& arg_sets() const { return arg_sets_; }
    const std::vector<std::string>& arg_names() const { return arg_names_; }
    TimeUnit unit() const { return unit_; }
    IterationCount fixed_iterations() const { return fixed_iterations_; }
    bool real_time() const { return real_time_; }

  private:
    std::string name_;
    Function function_;
    std::vector<std::vector<std::int64_t>> arg_sets_;
    std::vector<std::string> arg_names_;
    TimeUnit unit_ = kNanosecond;
    IterationCount fixed_iterations_ = 0;
    bool real_time_ = false;
};

// Every benchmark in the order of registration (one list, made on first use
// so that registrations from any file's static initialisers find it).
inline std::vector<Benchmark*>& registry() {
    static std::vector<Benchmark*> benchmarks;
    return benchmarks;
}
inline Benchmark* add(const char* name, Function function) {
    registry().push_back(new Benchmark(name, function));
    return registry().back();
}

} // namespace internal
} // namespace benchmark

#define TESS_BENCHMARK_JOIN2(a, b) a##b
#define TESS_BENCHMARK_JOIN(a, b) TESS_BENCHMARK_JOIN2(a, b)
#define BENCHMARK(function)                                                                        \
    [[maybe_unused]] static ::benchmark::internal::Benchmark* const TESS_BENCHMARK_JOIN(           \
        tess_benchmark_, __COUNTER__) = ::benchmark::internal::add(#function, function)
