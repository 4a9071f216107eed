// The time of one dependent read from memory, over working sets from 256 KiB to 64 MiB: a chain of pointers, one per
// 64-byte line, visited in a fixed random order, so that neither the next address nor the next line can be guessed
// and every read waits for the one before. Where the time per read jumps is where this machine's caches end for one
// core; the benchmarks that walk every body of a scene slow down per body as their objects outgrow it. The chain is
// built and walked once outside the timed part. Counter: "ns/read" (the thread's processor time per read).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <numeric>
#include <random>
#include <vector>

namespace {

constexpr std::size_t kLine = 64;
constexpr std::size_t kReadsPerIteration = std::size_t{1} << 22;

struct alignas(kLine) Line {
    const Line *next = nullptr;
};

double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// One cycle through every line of the set, in an order drawn from a fixed seed.
std::vector<Line> MakeChain(std::size_t bytes) {
    std::vector<Line> lines(bytes / kLine);
    std::vector<std::size_t> order(lines.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::shuffle(order.begin(), order.end(), std::mt19937_64{1});
    for (std::size_t i = 0; i < order.size(); ++i) {
        lines[order[i]].next = &lines[order[(i + 1) % order.size()]];
    }
    return lines;
}

void BM_DependentReads(benchmark::State &state) {
    const std::vector<Line> lines = MakeChain(static_cast<std::size_t>(state.range(0)) * 1024);
    const Line *at = &lines[0];
    for (std::size_t i = 0; i < lines.size(); ++i) {
        at = at->next;
    }
    double seconds = 0.0;
    std::size_t reads = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        for (std::size_t i = 0; i < kReadsPerIteration; ++i) {
            at = at->next;
        }
        seconds += ThreadSeconds() - start;
        reads += kReadsPerIteration;
        benchmark::DoNotOptimize(at);
    }
    state.counters["ns/read"] = 1e9 * seconds / static_cast<double>(reads);
}

} // namespace

BENCHMARK(BM_DependentReads)
    ->ArgName("KiB")
    ->RangeMultiplier(2)
    ->Range(256, 64 * 1024)
    ->Arg(6 * 1024)
    ->Arg(12 * 1024)
    ->Arg(24 * 1024)
    ->Unit(benchmark::kMillisecond);
