// The browser build's stand-in for the benchmark library: the timed loop
// runs as many times as the round asks, a skip ends it, and BENCHMARK keeps
// the argument sets and names the runner turns into run names.
#include <gtest/gtest.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

void BM_Nothing(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(state.range(0));
}
// Registered during static initialisation, so the registration test below can find it by name.
// Each Args call adds a set, and the loop body reads only the first value of a set.
BENCHMARK(BM_Nothing)
    ->ArgNames({"w", "h"})
    ->Args({320, 200})
    ->Args({640, 480})
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

TEST(BenchHarness, TheLoopRunsTheRoundsCountUnlessSkipped) {
    struct Case {
        const char* what;
        int skip_before; // -1: no skip; 0: before the loop; n: in the nth iteration
        int expected_runs;
    };
    const Case cases[] = {
        {"whole round", -1, 5},
        {"skipped before the loop", 0, 0},
        {"skipped in the first iteration", 1, 1},
        {"skipped in the third iteration", 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Five iterations are asked for, so a run count below five can only come from a skip.
        benchmark::State state(5, {7});
        if (c.skip_before == 0)
            state.SkipWithError("before");
        int runs = 0;
        for (auto _ : state) {
            ++runs;
            // A skip does not break out of the current pass: with skip_before 3 the third pass is
            // counted and the fourth never starts. With -1 or 0 this condition is never met, as
            // runs is at least 1 here.
            if (runs == c.skip_before) {
                state.SkipWithError("first");
                // The second message must not replace the first, which error() is expected to
                // return below.
                state.SkipWithError("second");
            }
        }
        EXPECT_EQ(runs, c.expected_runs);
        EXPECT_EQ(state.failed(), c.skip_before >= 0);
        EXPECT_EQ(state.error(), c.skip_before < 0 ? "" : c.skip_before == 0 ? "before" : "first");
        EXPECT_GE(state.seconds(), 0.0);
    }
}

TEST(BenchHarness, RangeGivesTheArgumentsAndZeroPastThem) {
    benchmark::State state(1, {9, 1});
    // Without an index, range() gives the first argument.
    EXPECT_EQ(state.range(), 9);
    EXPECT_EQ(state.range(1), 1);
    EXPECT_EQ(state.range(2), 0);
    state.counters["images"] = 160;
    state.SetItemsProcessed(42);
    EXPECT_EQ(state.counters.at("images"), 160.0);
    EXPECT_EQ(state.items(), 42);
}

TEST(BenchHarness, RegistrationKeepsWhatTheChainSets) {
    const benchmark::internal::Benchmark* found = nullptr;
    for (const auto* b : benchmark::internal::registry())
        if (b->name() == "BM_Nothing")
            found = b;
    // Stops here if the registration is missing, since the checks below use the pointer.
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->arg_sets(), (std::vector<std::vector<std::int64_t>>{{320, 200}, {640, 480}}));
    EXPECT_EQ(found->arg_names(), (std::vector<std::string>{"w", "h"}));
    EXPECT_EQ(found->fixed_iterations(), 3);
    EXPECT_TRUE(found->real_time());
    EXPECT_EQ(found->unit(), benchmark::kMillisecond);

    // Runs the benchmark through the stored function with its second argument set, 640 and 480, to
    // show that the registered pointer can be called.
    benchmark::State state(3, found->arg_sets()[1]);
    found->function()(state);
    EXPECT_FALSE(state.failed());
}

} // namespace
