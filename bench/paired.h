#pragma once
// Times two sides of one comparison in the same loop, swapping which goes
// first every iteration, so both run under the same conditions (caches,
// machine load) and each runs as often right after the other as after itself.

#include <benchmark/benchmark.h>

#include <chrono>

namespace bench {

struct PairedTotals {
    double ours = 0, theirs = 0;  // seconds over all iterations
    double ratio() const { return ours / theirs; }
};

template <class Ours, class Theirs>
PairedTotals RunPaired(benchmark::State& state, Ours&& ours, Theirs&& theirs) {
    using Clock = std::chrono::steady_clock;
    PairedTotals t;
    bool oursFirst = true;
    for (auto _ : state) {
        auto t0 = Clock::now();
        if (oursFirst) ours(); else theirs();
        auto t1 = Clock::now();
        if (oursFirst) theirs(); else ours();
        auto t2 = Clock::now();
        double first = std::chrono::duration<double>(t1 - t0).count();
        double second = std::chrono::duration<double>(t2 - t1).count();
        t.ours += oursFirst ? first : second;
        t.theirs += oursFirst ? second : first;
        oursFirst = !oursFirst;
    }
    return t;
}

}  // namespace bench
