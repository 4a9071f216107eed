// The pooled allocator against glibc malloc/free on two replayed patterns of mixed sizes (16 to 4096 bytes):
//  - scene load: many allocations, then all of them freed in allocation order;
//  - spawn/despawn churn: a steady population where each step frees a random live object and allocates a new one.
// Both allocators replay exactly the same sequence of requests and hand out the same kind of memory: every block of
// the scene load comes zeroed from a page the pool makes for that load, so the heap's side of that replay uses calloc
// (its counters keep the name malloc). In the churn replay the pool hands out reused blocks as their last user left
// them, as malloc does.
//
// The speed of this machine's memory changes from one second to the next with the work of other machines on the same
// host: two rows timed one after the other can differ by half for that alone. So each row runs the replays it
// compares in alternating slices of about 65,536 operations (a few milliseconds) and adds up the time of each: every
// side sees the same machine. Each allocator keeps its own blocks, so neither finds the heap as the other left it in
// the middle of a replay. Counters, in nanoseconds per allocation and its release:
//  - pool_ns_per_op and malloc_ns_per_op, and pool_x_malloc, the pool's time over the heap's;
//  - scene-load rows also replay the load of 2048 blocks on the pool in the same alternation: pool_x_2048 is the
//    pool's time per operation over its time there, how flat the cost stays as the pool grows;
//  - churn rows keep their population for the whole row, so their pool_x_2048 is taken against the churn row of 2048
//    live blocks run before it.
// For figures that hold from one run to the next, run the rows repeated and interleaved (--benchmark_repetitions=9
// --benchmark_enable_random_interleaving=true) and compare the medians.
#include "EngineLib/Core/MemoryPool.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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
    static void Begin() { MemoryPool::AddPage(kPage); }
    static void *Allocate(std::int32_t n) { return MemoryPool::Allocate(n); }
    static void Free(void *p) { MemoryPool::Free(p); }
    static void End() { MemoryPool::ReportLeaksAndRelease(); }
};

// The heap's side of a replay: calloc where the pool's blocks come zeroed, malloc where they come as left.
template <bool Zeroed> struct HeapAllocator {
    static void Begin() {}
    static void *Allocate(std::int32_t n) {
        return Zeroed ? std::calloc(1, static_cast<std::size_t>(n)) : std::malloc(static_cast<std::size_t>(n));
    }
    static void Free(void *p) { std::free(p); }
    static void End() {}
};
using MallocAllocator = HeapAllocator<false>;
using CallocAllocator = HeapAllocator<true>;

constexpr std::size_t kBaselineLive = 2048;
// Operations in one slice of a replay: about the 65536-block scene load once.
constexpr std::size_t kSliceOperations = 65536;
constexpr std::size_t kChurnSteps = 4096;

using Clock = std::chrono::steady_clock;

// The time one side of a comparison spent and the allocations (each with its release) it made in it.
struct Tally {
    double nanoseconds = 0;
    double operations = 0;

    double PerOperation() const { return operations > 0 ? nanoseconds / operations : 0; }

    // Runs the replay the given number of times and adds their time and operations.
    template <typename Replay> void Time(std::size_t times, Replay &replay) {
        const auto start = Clock::now();
        for (std::size_t i = 0; i < times; ++i) {
            replay.Once();
        }
        nanoseconds += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        operations += static_cast<double>(times) * replay.Operations();
    }
};

// The scene load: every block allocated in order, then all released in the order they were made.
template <typename Allocator> class LoadReplay {
public:
    explicit LoadReplay(std::size_t count) : sizes_(MixedSizes(count, 1234)), blocks_(count) {}

    void Once() {
        for (std::size_t i = 0; i < sizes_.size(); ++i) {
            blocks_[i] = Allocator::Allocate(sizes_[i]);
        }
        benchmark::DoNotOptimize(blocks_.data());
        for (void *block : blocks_) {
            Allocator::Free(block);
        }
    }

    double Operations() const { return static_cast<double>(sizes_.size()); }

private:
    std::vector<std::int32_t> sizes_;
    std::vector<void *> blocks_;
};

// Spawn/despawn churn over a population made when the replay is made and released with it.
template <typename Allocator> class ChurnReplay {
public:
    explicit ChurnReplay(std::size_t population) : steps_(ChurnSteps(population, kChurnSteps)), live_(population) {
        const std::vector<std::int32_t> initial = MixedSizes(population, 99);
        for (std::size_t i = 0; i < population; ++i) {
            live_[i] = Allocator::Allocate(initial[i]);
        }
    }
    ~ChurnReplay() {
        for (void *block : live_) {
            Allocator::Free(block);
        }
    }
    ChurnReplay(const ChurnReplay &) = delete;
    ChurnReplay &operator=(const ChurnReplay &) = delete;

    void Once() {
        for (const ChurnStep &step : steps_) {
            Allocator::Free(live_[step.slot]);
            live_[step.slot] = Allocator::Allocate(step.size);
        }
        benchmark::DoNotOptimize(live_.data());
    }

    double Operations() const { return static_cast<double>(steps_.size()); }

private:
    std::vector<ChurnStep> steps_;
    std::vector<void *> live_;
};

// The pool's churn time per operation by live count, for the flatness of the churn rows.
std::map<std::int64_t, double> &ChurnMeasured() {
    static std::map<std::int64_t, double> measured;
    return measured;
}

void Report(benchmark::State &state, const Tally &pool, const Tally &heap) {
    state.counters["pool_ns_per_op"] = pool.PerOperation();
    state.counters["malloc_ns_per_op"] = heap.PerOperation();
    if (heap.PerOperation() > 0) {
        state.counters["pool_x_malloc"] = pool.PerOperation() / heap.PerOperation();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(pool.operations + heap.operations));
}

// One slice of each side of a comparison. Which side goes first alternates from one slice to the next, so neither
// always finds the caches as the other left them.
template <typename Pool, typename Heap> class Alternation {
public:
    Alternation(Pool &pool, Heap &heap) : pool_(pool), heap_(heap) {}

    void Slice(std::size_t times) {
        if (poolFirst_) {
            pool.Time(times, pool_);
            heap.Time(times, heap_);
        } else {
            heap.Time(times, heap_);
            pool.Time(times, pool_);
        }
        poolFirst_ = !poolFirst_;
    }

    Tally pool;
    Tally heap;

private:
    Pool &pool_;
    Heap &heap_;
    bool poolFirst_ = true;
};

void SceneLoad(benchmark::State &state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::size_t loads = std::max<std::size_t>(1, kSliceOperations / count);
    const std::size_t baselineLoads = kSliceOperations / kBaselineLive;
    PoolAllocator::Begin();
    {
        LoadReplay<PoolAllocator> pool(count);
        LoadReplay<PoolAllocator> baseline(kBaselineLive);
        LoadReplay<CallocAllocator> heap(count);
        Alternation sides(pool, heap);
        Tally baselineTally;
        for (auto _ : state) {
            sides.Slice(loads);
            baselineTally.Time(baselineLoads, baseline);
        }
        Report(state, sides.pool, sides.heap);
        if (baselineTally.PerOperation() > 0) {
            state.counters["pool_x_2048"] = sides.pool.PerOperation() / baselineTally.PerOperation();
        }
    }
    PoolAllocator::End();
}

void SpawnChurn(benchmark::State &state) {
    const auto population = static_cast<std::size_t>(state.range(0));
    const std::size_t rounds = std::max<std::size_t>(1, kSliceOperations / kChurnSteps);
    PoolAllocator::Begin();
    {
        ChurnReplay<PoolAllocator> pool(population);
        ChurnReplay<MallocAllocator> heap(population);
        Alternation sides(pool, heap);
        for (auto _ : state) {
            sides.Slice(rounds);
        }
        Report(state, sides.pool, sides.heap);
        ChurnMeasured()[state.range(0)] = sides.pool.PerOperation();
        const auto baseline = ChurnMeasured().find(static_cast<std::int64_t>(kBaselineLive));
        if (baseline != ChurnMeasured().end() && baseline->second > 0) {
            state.counters["pool_x_2048"] = sides.pool.PerOperation() / baseline->second;
        }
    }
    PoolAllocator::End();
}

// Live block counts from a small scene to a large level; the cost per operation should not grow with them.
const bool kRegistered = [] {
    for (const std::int64_t live : {256, 2048, 16384, 65536}) {
        benchmark::RegisterBenchmark("SceneLoad", SceneLoad)->Arg(live)->Unit(benchmark::kMillisecond);
    }
    for (const std::int64_t live : {256, 2048, 16384, 65536}) {
        benchmark::RegisterBenchmark("SpawnChurn", SpawnChurn)->Arg(live)->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
