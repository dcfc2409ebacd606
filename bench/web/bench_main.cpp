// Runs the benchmarks registered through bench/web/benchmark/benchmark.h.
// Each runs in rounds of growing iteration counts until one round's timed
// loop lasts the minimum time; that round gives the nanoseconds per
// iteration (wall time: the browser has no per-thread CPU clock).
//
//   tess_bench [--benchmark_filter=REGEX] [--benchmark_min_time=SECONDS]
//              [--benchmark_format=console|json]
//
// The names are the ones Google Benchmark gives (BM_X/name:arg,
// /iterations:N, /real_time), so one filter selects the same benchmarks in
// both builds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace {

using benchmark::IterationCount;
using benchmark::State;
using benchmark::internal::Benchmark;

// What both printers read for one benchmark with one argument set. A non-empty error marks a run
// that gave up, and the printers test for that rather than for a separate flag.
struct Result {
    std::string name;
    IterationCount iterations = 0;
    double ns_per_iteration = 0;
    std::string error, label;
    std::vector<std::pair<std::string, double>> counters;
    double items_per_second = 0;
};

// The filter and the printed result both take their name from here, so a name copied from the
// output selects the same run. Names may be fewer than arguments: with arguments {2, 1} and the
// single name "scale", BM_X becomes BM_X/scale:2/1.
std::string run_name(const Benchmark& benchmark, const std::vector<std::int64_t>& args) {
    std::string name = benchmark.name();
    for (std::size_t i = 0; i < args.size(); ++i) {
        name += '/';
        if (i < benchmark.arg_names().size() && !benchmark.arg_names()[i].empty())
            name += benchmark.arg_names()[i] + ':';
        name += std::to_string(args[i]);
    }
    if (benchmark.fixed_iterations() > 0)
        name += "/iterations:" + std::to_string(benchmark.fixed_iterations());
    if (benchmark.real_time())
        name += "/real_time";
    return name;
}

// Calls the body afresh with a new State each round, so its setup runs again every time and
// nothing carries over from a shorter round. Only the last round's figures are kept.
Result run(const Benchmark& benchmark, const std::vector<std::int64_t>& args, double min_time) {
    Result result;
    result.name = run_name(benchmark, args);
    IterationCount count = benchmark.fixed_iterations() > 0 ? benchmark.fixed_iterations() : 1;
    for (;;) {
        State state(count, args);
        benchmark.function()(state);
        const double seconds = state.seconds();
        // A failed body is not retried, and a fixed count gets exactly one round. The cap on the
        // count ends the search for a body too fast to ever fill the minimum time.
        const bool last = state.failed() || benchmark.fixed_iterations() > 0 ||
                          seconds >= min_time || count >= 1'000'000'000;
        if (last) {
            result.iterations = count;
            result.ns_per_iteration = seconds * 1e9 / static_cast<double>(count);
            result.error = state.error();
            result.label = state.label();
            result.counters.assign(state.counters.begin(), state.counters.end());
            if (state.items() > 0 && seconds > 0)
                result.items_per_second = static_cast<double>(state.items()) / seconds;
            return result;
        }
        // Aim a little past the minimum from this round's rate, growing at
        // most tenfold so that a round timed too short to tell is not trusted.
        const double wanted = seconds > 0 ? static_cast<double>(count) * min_time * 1.2 / seconds
                                          : static_cast<double>(count) * 10;
        // With a minimum of 0.5 s and 1 ms per iteration, the wanted count is 600 each time, so
        // the rounds run 1, 10, 100 and then 600 iterations, and the last takes 0.6 s.
        const double grown = std::min(wanted, static_cast<double>(count) * 10);
        // The cast drops the fraction, so one iteration of 0.49 s wants about 1.22 and would stay
        // at 1 for ever; count + 1 makes each round longer than the one before.
        count = std::max(count + 1, static_cast<IterationCount>(grown));
    }
}

std::string json_string(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // Quotes and backslashes would end or alter the JSON string, so each gets a backslash in
        // front.
        if (c == '"' || c == '\\') {
            out += '\\';
            // The cast matters where char is signed: bytes from 0x80 up would be negative there
            // and be escaped as control characters instead of passing through unchanged.
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + '"';
}

void print_console(const Result& r) {
    if (!r.error.empty()) {
        std::printf("%-50s ERROR OCCURRED: '%s'\n", r.name.c_str(), r.error.c_str());
        return;
    }
    std::printf("%-50s %14.0f ns %12lld", r.name.c_str(), r.ns_per_iteration,
                static_cast<long long>(r.iterations));
    for (const auto& [name, value] : r.counters)
        std::printf(" %s=%g", name.c_str(), value);
    if (r.items_per_second > 0)
        std::printf(" items_per_second=%.4g/s", r.items_per_second);
    if (!r.label.empty())
        std::printf(" %s", r.label.c_str());
    std::printf("\n");
}

// The fields of Google Benchmark's JSON that name a run and give its time.
void print_json(const std::vector<Result>& results) {
    std::printf("{\n  \"benchmarks\": [");
    for (std::size_t i = 0; i < results.size(); ++i) {
        const Result& r = results[i];
        // Times are in nanoseconds whatever unit the benchmark asked for. The comma goes before
        // every entry but the first, as JSON allows none after the last.
        std::printf("%s\n    {\"name\": %s, \"iterations\": %lld, \"real_time\": %.6g, "
                    "\"time_unit\": \"ns\"",
                    i ? "," : "", json_string(r.name).c_str(), static_cast<long long>(r.iterations),
                    r.ns_per_iteration);
        if (!r.error.empty())
            std::printf(", \"error_occurred\": true, \"error_message\": %s",
                        json_string(r.error).c_str());
        for (const auto& [name, value] : r.counters)
            std::printf(", %s: %.6g", json_string(name).c_str(), value);
        std::printf("}");
    }
    std::printf("\n  ]\n}\n");
}

// Writes to stderr, which keeps stdout for results, and returns the exit status for main to pass
// on.
int usage(const char* bad) {
    std::fprintf(stderr,
                 "tess_bench: unknown option %s\n"
                 "usage: tess_bench [--benchmark_filter=REGEX] [--benchmark_min_time=SECONDS] "
                 "[--benchmark_format=console|json]\n",
                 bad);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string filter = ".", format = "console";
    double min_time = 0.5;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // An empty view means either another option or one with nothing after the equals sign, so
        // "--benchmark_filter=" ends in the usage message.
        auto value = [&arg](std::string_view option) {
            return arg.substr(0, option.size()) == option ? arg.substr(option.size())
                                                          : std::string_view();
        };
        if (const auto v = value("--benchmark_filter="); !v.empty()) {
            filter = v;
        } else if (const auto v = value("--benchmark_min_time="); !v.empty()) {
            // "0.5" or "0.5s", as either version of the library spells it.
            char* end = nullptr;
            const std::string text(v);
            min_time = std::strtod(text.c_str(), &end);
            // Rejects text with no number and any ending but "s", so "0.5ms" fails. Writing
            // !(min_time > 0) turns away NaN along with zero and negatives.
            if (end == text.c_str() || (*end != '\0' && std::string_view(end) != "s") ||
                !(min_time > 0))
                return usage(argv[i]);
        } else if (const auto v = value("--benchmark_format="); v == "console" || v == "json") {
            format = v;
        } else {
            return usage(argv[i]);
        }
    }
    std::regex pattern;
    try {
        // Compiled before any benchmark runs, so a malformed expression costs no measuring time.
        pattern = std::regex(filter);
    } catch (const std::regex_error&) {
        std::fprintf(stderr, "tess_bench: bad filter %s\n", filter.c_str());
        return 2;
    }

    std::vector<Result> results;
    for (const Benchmark* benchmark : benchmark::internal::registry()) {
        std::vector<std::vector<std::int64_t>> arg_sets = benchmark->arg_sets();
        // A benchmark registered without arguments still runs once, with an empty set; otherwise
        // the loop below would pass over it.
        if (arg_sets.empty())
            arg_sets.emplace_back();
        for (const auto& args : arg_sets) {
            // A match anywhere in the name is enough: BM_X/1 also selects BM_X/16 unless the
            // expression ends in $.
            if (!std::regex_search(run_name(*benchmark, args), pattern))
                continue;
            results.push_back(run(*benchmark, args, min_time));
            // Console lines appear as each run finishes, and the flush shows them at once even
            // through a pipe. JSON is one document, so it waits for all the results.
            if (format == "console") {
                print_console(results.back());
                std::fflush(stdout);
            }
        }
    }
    if (format == "json")
        print_json(results);
    return 0;
}
