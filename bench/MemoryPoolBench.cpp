// The pooled allocator against glibc malloc/free on two replayed patterns of mixed sizes (16 to 4096 bytes):
//  - scene load: many allocations, then all of them freed in allocation order;
//  - spawn/despawn churn: a steady population where each step frees a random live object and allocates a new one.
// Both allocators replay exactly the same sequence of requests and hand out the same kind of memory: every block of
// the scene load comes zeroed from a page the pool makes for that load, so the heap's side of that replay uses calloc
// (rows SceneLoad/calloc; their counters keep the name malloc).
// items_per_second counts one allocation and its release (scene load) or one release and one allocation (churn), so the
// per-item times compare across sizes.
//
// Each row also reports ns_per_op (nanoseconds per allocation and release, timed around the whole loop) and
// ns_x_2048 (that time over the same allocator's time at 2048 live blocks: how flat the cost stays as the pool
// grows). Each pool row runs just before the malloc row of its replay, so each malloc row also reports pool_ns_per_op
// and pool_x_malloc (the pool's time over malloc's on the same replay). Each allocator runs on its own, so neither
// finds the heap as the other left it in the middle of a replay. For figures that hold from one run to the next, run
// the rows repeated and interleaved (--benchmark_repetitions=9 --benchmark_enable_random_interleaving=true) and compare
// the medians of ns_per_op.
#include "EngineLib/Misc/MemoryPool.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kPage = 0x10000;

std::vector<std::int32_t> MixedSizes(std::size_t count, std::uint32_t seed) {
    std::mt19937 random(seed);
    // Mostly small objects and components, some larger records and buffers.
    std::uniform_int_distribution<std::int32_t> small(16, 512);
    std::uniform_int_distribution<std::int32_t> large(513, 4096);
    std::uniform_int_distribution<int> pick(0, 3);
    std::vector<std::int32_t> sizes(count);
    for (std::int32_t &size : sizes) {
        size = pick(random) == 0 ? large(random) : small(random);
    }
    return sizes;
}

// One churn step: which live slot dies and the size of the object that replaces it.
struct ChurnStep {
    std::size_t slot;
    std::int32_t size;
};

std::vector<ChurnStep> ChurnSteps(std::size_t population, std::size_t steps) {
    std::mt19937 random(77);
    std::uniform_int_distribution<std::size_t> slot(0, population - 1);
    const std::vector<std::int32_t> sizes = MixedSizes(steps, 78);
    std::vector<ChurnStep> result(steps);
    for (std::size_t i = 0; i < steps; ++i) {
        result[i] = ChurnStep{slot(random), sizes[i]};
    }
    return result;
}

struct PoolAllocator {
    static constexpr const char *kName = "pool";
    static void Begin() { MemoryPool::AddPage(kPage); }
    static void *Allocate(std::int32_t n) { return MemoryPool::Allocate(n); }
    static void Free(void *p) { MemoryPool::Free(p); }
    static void End() { MemoryPool::ReportLeaksAndRelease(); }
};

// The heap's side of a replay. In the scene-load replay every pool block comes from a page made for the load, so it
// is handed out zeroed (the pool zeroes each new page); the heap's blocks there come from calloc, which hands out
// the same. In the churn replay the pool hands out reused blocks as their last user left them, as malloc does.
template <bool Zeroed> struct HeapAllocator {
    static constexpr const char *kName = "malloc";
    static void Begin() {}
    static void *Allocate(std::int32_t n) {
        return Zeroed ? std::calloc(1, static_cast<std::size_t>(n)) : std::malloc(static_cast<std::size_t>(n));
    }
    static void Free(void *p) { std::free(p); }
    static void End() {}
};
using MallocAllocator = HeapAllocator<false>;
using CallocAllocator = HeapAllocator<true>;

constexpr std::int64_t kBaselineLive = 2048;

// Nanoseconds per operation of the rows run so far, by pattern, allocator and live count.
std::map<std::string, double> &Measured() {
    static std::map<std::string, double> measured;
    return measured;
}

std::string RowKey(const char *pattern, const char *allocator, std::int64_t live) {
    return std::string(pattern) + "/" + allocator + "/" + std::to_string(live);
}

template <typename Allocator>
void Report(benchmark::State &state, const char *pattern, std::chrono::steady_clock::duration elapsed,
            double operations) {
    if (operations <= 0) {
        return;
    }
    const double perOperation = std::chrono::duration<double, std::nano>(elapsed).count() / operations;
    const std::int64_t live = state.range(0);
    Measured()[RowKey(pattern, Allocator::kName, live)] = perOperation;
    state.counters["ns_per_op"] = perOperation;
    const auto baseline = Measured().find(RowKey(pattern, Allocator::kName, kBaselineLive));
    if (baseline != Measured().end() && baseline->second > 0) {
        state.counters["ns_x_2048"] = perOperation / baseline->second;
    }
    if (std::string(Allocator::kName) == MallocAllocator::kName) {
        const auto pool = Measured().find(RowKey(pattern, PoolAllocator::kName, live));
        if (pool != Measured().end()) {
            state.counters["pool_ns_per_op"] = pool->second;
            state.counters["pool_x_malloc"] = pool->second / perOperation;
        }
    }
}

// The pool is set up once, as at start-up; every load takes its blocks and gives them all back, so the pages come
// and go with each load as they do when a game changes scenes.
template <typename Allocator> void SceneLoad(benchmark::State &state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::vector<std::int32_t> sizes = MixedSizes(count, 1234);
    std::vector<void *> blocks(count);
    Allocator::Begin();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (std::size_t i = 0; i < count; ++i) {
            blocks[i] = Allocator::Allocate(sizes[i]);
        }
        benchmark::DoNotOptimize(blocks.data());
        for (void *block : blocks) {
            Allocator::Free(block);
        }
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    Allocator::End();
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
    Report<Allocator>(state, "load", elapsed, static_cast<double>(state.iterations() * count));
}

template <typename Allocator> void SpawnChurn(benchmark::State &state) {
    const auto population = static_cast<std::size_t>(state.range(0));
    constexpr std::size_t kSteps = 4096;
    const std::vector<std::int32_t> initial = MixedSizes(population, 99);
    const std::vector<ChurnStep> steps = ChurnSteps(population, kSteps);
    std::vector<void *> live(population);
    Allocator::Begin();
    for (std::size_t i = 0; i < population; ++i) {
        live[i] = Allocator::Allocate(initial[i]);
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (const ChurnStep &step : steps) {
            Allocator::Free(live[step.slot]);
            live[step.slot] = Allocator::Allocate(step.size);
        }
        benchmark::DoNotOptimize(live.data());
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    for (void *block : live) {
        Allocator::Free(block);
    }
    Allocator::End();
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kSteps));
    Report<Allocator>(state, "churn", elapsed, static_cast<double>(state.iterations() * kSteps));
}

// Live block counts from a small scene to a large level; the cost per operation should not grow with them. For each
// count the pool row runs right before the malloc row of the same replay, so that the ratio compares two
// measurements taken under the same load of the machine.
const bool kRegistered = [] {
    for (const std::int64_t live : {256, 2048, 16384, 65536}) {
        benchmark::RegisterBenchmark("SceneLoad/MemoryPool", SceneLoad<PoolAllocator>)
            ->Arg(live)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("SceneLoad/calloc", SceneLoad<CallocAllocator>)
            ->Arg(live)
            ->Unit(benchmark::kMicrosecond);
    }
    for (const std::int64_t live : {256, 2048, 16384, 65536}) {
        benchmark::RegisterBenchmark("SpawnChurn/MemoryPool", SpawnChurn<PoolAllocator>)
            ->Arg(live)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("SpawnChurn/malloc", SpawnChurn<MallocAllocator>)
            ->Arg(live)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

} // namespace
