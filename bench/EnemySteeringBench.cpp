// The enemies' steering on a level-sized waypoint graph: 300 waypoints over three rooms of 20 x 20 side by side, joined
// by door gaps four units wide in the two walls between them, and 150 wall edges (the outer walls in two-unit pieces,
// the two dividers in half-unit pieces, a six-unit wall in the middle room). 20 and 100 enemies stand in the rooms,
// each with a goal in another room that it cannot see; a frame is EnemyCharacter::GetPathDirection for each, as
// FollowPath runs it, and between frames every enemy is nudged 0.05 along its new direction (back to its start every
// 40 frames, so that the lines stay blocked). Only the steering is timed.
// Counters: ms per frame, the calls per frame of each graph query the steering asks, heap allocations per frame, the
// share of blocked lines. Rows that replay one frame's recorded query inputs through each query alone give its share
// of the frame; beside them the same frames with the test support's list-scan search in FindPath's place.
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/Enemies/EnemyCharacter.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Objects/WaypointGraph.h"
#include "tests/support/ListScanPathSearch.h"
#include "tests/support/WaypointGraphWorld.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <utility>
#include <vector>

namespace {

std::atomic<long> Allocations{0};

} // namespace

// Out of line, so that the compiler does not pair a counted new with a free it can see.
[[gnu::noinline]] void *operator new(std::size_t size) {
    Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void *memory = std::malloc(size != 0 ? size : 1)) {
        return memory;
    }
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void *memory) noexcept {
    std::free(memory);
}
[[gnu::noinline]] void operator delete(void *memory, std::size_t) noexcept {
    std::free(memory);
}

namespace {

using testing_support::EdgeEnds;

constexpr float kRoom = 20.0f;
constexpr int kRooms = 3;
constexpr int kColumnsPerRoom = 10;
constexpr int kRows = 10;
constexpr float kDoorLow = 8.0f;
constexpr float kDoorHigh = 12.0f;
constexpr float kNudge = 0.05f;
constexpr int kFramesPerLap = 40;

void Fail(const char *what) {
    std::fprintf(stderr, "EnemySteeringBench: %s\n", what);
    std::exit(1);
}

// Appends a straight wall from a to b in pieces of the given length.
void Wall(Vector3D a, Vector3D b, float piece, std::vector<Vector3D> &points, std::vector<EdgeEnds> &edges) {
    const int pieces = static_cast<int>(WaypointGraph::Distance(a, b) / piece + 0.5f);
    const int first = static_cast<int>(points.size());
    for (int i = 0; i <= pieces; ++i) {
        points.push_back(Vector3D::Lerp(a, b, static_cast<float>(i) / static_cast<float>(pieces)));
    }
    for (int i = 0; i < pieces; ++i) {
        edges.push_back({first + i, first + i + 1});
    }
}

// The three rooms' graph, made current: a 30 x 10 grid of waypoints two units apart joined to their eight neighbours
// where no wall stands between.
void BuildLevel() {
    std::vector<Vector3D> wallPoints;
    std::vector<EdgeEnds> wallEdges;
    const float width = kRoom * kRooms;
    Wall({0, 0, 0}, {width, 0, 0}, 2.0f, wallPoints, wallEdges);
    Wall({width, 0, 0}, {width, 0, kRoom}, 2.0f, wallPoints, wallEdges);
    Wall({width, 0, kRoom}, {0, 0, kRoom}, 2.0f, wallPoints, wallEdges);
    Wall({0, 0, kRoom}, {0, 0, 0}, 2.0f, wallPoints, wallEdges);
    for (int divider = 1; divider < kRooms; ++divider) {
        const float x = kRoom * static_cast<float>(divider);
        Wall({x, 0, 0}, {x, 0, kDoorLow}, 0.5f, wallPoints, wallEdges);
        Wall({x, 0, kDoorHigh}, {x, 0, kRoom}, 0.5f, wallPoints, wallEdges);
    }
    Wall({27, 0, 6}, {33, 0, 6}, 1.0f, wallPoints, wallEdges);
    if (wallEdges.size() != 150) {
        Fail("the level does not have 150 wall edges");
    }

    std::vector<Vector3D> points;
    const int columns = kColumnsPerRoom * kRooms;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < columns; ++column) {
            points.push_back({1.0f + 2.0f * static_cast<float>(column), 0.0f, 1.0f + 2.0f * static_cast<float>(row)});
        }
    }
    testing_support::MakeCurrentGraph({}, {}, wallPoints, wallEdges);
    std::vector<EdgeEnds> edges;
    const int steps[4][2] = {{1, 0}, {0, 1}, {1, 1}, {-1, 1}};
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < columns; ++column) {
            for (const auto &step : steps) {
                const int c = column + step[0];
                const int r = row + step[1];
                if (c < 0 || c >= columns || r >= kRows) {
                    continue;
                }
                const int a = row * columns + column;
                const int b = r * columns + c;
                if (!WaypointGraph::IsBlocked(points[static_cast<std::size_t>(a)],
                                              points[static_cast<std::size_t>(b)])) {
                    edges.push_back({a, b});
                }
            }
        }
    }
    testing_support::MakeCurrentGraph(points, edges, wallPoints, wallEdges);
    if (CurrentWaypointGraph->waypoints.size() != 300) {
        Fail("the level does not have 300 waypoints");
    }
}

// The calls of one frame, and optionally their inputs.
struct QueryLog {
    long isBlocked = 0;
    long nearest = 0;
    long findPath = 0;
    bool recording = false;
    std::vector<std::pair<Vector3D, Vector3D>> lines;
    std::vector<Vector3D> points;
    std::vector<std::pair<WaypointNode *, WaypointNode *>> searches;
};

QueryLog &Log() {
    static QueryLog log;
    return log;
}

std::vector<WaypointNode *> ListScan(WaypointNode *start, WaypointNode *goal) {
    return testing_support::ListScanFindPath(start, goal, testing_support::ReMetRule::LowerWithParent);
}

// The graph's queries, or the list scan in FindPath's place, counted (and recorded) on the way.
void UseQueries(bool listScan) {
    EnemyCharacter::Queries = EnemyCharacter::PathQueries{
        [](const Vector3D &from, const Vector3D &to) {
            QueryLog &log = Log();
            ++log.isBlocked;
            if (log.recording) {
                log.lines.emplace_back(from, to);
            }
            return WaypointGraph::IsBlocked(from, to);
        },
        [](const Vector3D &point) {
            QueryLog &log = Log();
            ++log.nearest;
            if (log.recording) {
                log.points.push_back(point);
            }
            return WaypointGraph::FindNearestVisibleNode(point);
        },
        listScan ? +[](WaypointNode *start, WaypointNode *goal) {
            QueryLog &log = Log();
            ++log.findPath;
            if (log.recording) {
                log.searches.emplace_back(start, goal);
            }
            return ListScan(start, goal);
        }
                 : +[](WaypointNode *start, WaypointNode *goal) {
                       QueryLog &log = Log();
                       ++log.findPath;
                       if (log.recording) {
                           log.searches.emplace_back(start, goal);
                       }
                       return WaypointGraph::FindPath(start, goal);
                   },
    };
}

struct Crowd {
    std::vector<EnemyCharacter *> enemies;
    std::vector<Vector3D> starts;
    int frame = 0;
    QueryLog recorded; // the inputs of the first frame
};

// Each enemy in one room, with a goal it cannot see in another.
Crowd MakeCrowd(int count, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> room(0, kRooms - 1);
    std::uniform_real_distribution<float> along(1.5f, kRoom - 1.5f);
    Crowd crowd;
    for (int i = 0; i < count; ++i) {
        Vector3D at;
        Vector3D goal;
        do {
            const int from = room(random);
            int to = room(random);
            while (to == from) {
                to = room(random);
            }
            at = {kRoom * static_cast<float>(from) + along(random), 0.0f, along(random)};
            goal = {kRoom * static_cast<float>(to) + along(random), 0.0f, along(random)};
        } while (!WaypointGraph::IsBlocked(at, goal));
        auto *object = MemoryPool::New<GameObject>("Enemy", at, Vector3D(), Vector3D(1.0f, 1.0f, 1.0f));
        EnemyCharacter *enemy = object->AddComponent<EnemyCharacter>();
        enemy->pathGoal_ = goal;
        enemy->SetMoveTarget(goal);
        crowd.enemies.push_back(enemy);
        crowd.starts.push_back(at);
    }
    return crowd;
}

Crowd &TheCrowd(int count) {
    static const bool built = [] {
        // The graph's label objects and the enemies' objects.
        MemoryPool::AddPage(0x1000000);
        WaypointGraph::Labels = {nullptr, nullptr};
        BuildLevel();
        return true;
    }();
    (void)built;
    static Crowd small = MakeCrowd(20, 20261229u);
    static Crowd large = MakeCrowd(100, 1229u);
    return count == 20 ? small : large;
}

// One frame of steering, timed, then the nudge, not timed. Returns the frame's seconds.
double SteerFrame(Crowd &crowd) {
    if (crowd.frame % kFramesPerLap == 0) {
        for (std::size_t i = 0; i < crowd.enemies.size(); ++i) {
            crowd.enemies[i]->owner_.Get()->transform_.SetPosition(crowd.starts[i]);
            crowd.enemies[i]->SetMoveTarget(crowd.enemies[i]->pathGoal_);
        }
    }
    const auto start = std::chrono::steady_clock::now();
    for (EnemyCharacter *enemy : crowd.enemies) {
        const Vector3D d = enemy->GetPathDirection(enemy->moveDirection_, enemy->pathGoal_);
        enemy->moveDirection_ = Vector3D(d.x, 0.0f, d.z);
    }
    const auto end = std::chrono::steady_clock::now();
    for (EnemyCharacter *enemy : crowd.enemies) {
        Transform &transform = enemy->owner_.Get()->transform_;
        transform.SetPosition(transform.GetPosition() + enemy->moveDirection_ * kNudge);
    }
    ++crowd.frame;
    return std::chrono::duration<double>(end - start).count();
}

// The enemies whose line to their goal is blocked now.
long BlockedLines(const Crowd &crowd) {
    long blocked = 0;
    for (EnemyCharacter *enemy : crowd.enemies) {
        blocked += WaypointGraph::IsBlocked(enemy->owner_.Get()->transform_.GetPosition(), enemy->pathGoal_) ? 1 : 0;
    }
    return blocked;
}

void SteeringFrames(benchmark::State &state, bool listScan) {
    const int count = static_cast<int>(state.range(0));
    Crowd &crowd = TheCrowd(count);
    UseQueries(listScan);
    crowd.frame = 0;
    Log() = QueryLog{};
    long blocked = 0;
    long allocations = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        blocked += BlockedLines(crowd);
        const long before = Allocations.load();
        const double frame = SteerFrame(crowd);
        allocations += Allocations.load() - before;
        seconds += frame;
        state.SetIterationTime(frame);
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["ms/frame"] = seconds * 1000.0 / frames;
    state.counters["isBlocked/frame"] = static_cast<double>(Log().isBlocked) / frames;
    state.counters["nearest/frame"] = static_cast<double>(Log().nearest) / frames;
    state.counters["findPath/frame"] = static_cast<double>(Log().findPath) / frames;
    state.counters["allocs/frame"] = static_cast<double>(allocations) / frames;
    state.counters["blocked share"] = static_cast<double>(blocked) / (frames * count);
    EnemyCharacter::Queries = EnemyCharacter::kGraphQueries;
}

void BM_SteeringFrame(benchmark::State &state) {
    SteeringFrames(state, false);
}
void BM_SteeringFrameListScan(benchmark::State &state) {
    SteeringFrames(state, true);
}

// One frame's query inputs, recorded from the crowd's first frame of a lap; the list scan's directions are checked
// against the engine search's on the same frame.
const QueryLog &Recorded(int count) {
    Crowd &crowd = TheCrowd(count);
    if (!crowd.recorded.lines.empty()) {
        return crowd.recorded;
    }
    std::vector<Vector3D> directions[2];
    for (int variant = 0; variant < 2; ++variant) {
        UseQueries(variant == 1);
        crowd.frame = 0;
        Log() = QueryLog{};
        Log().recording = variant == 0;
        SteerFrame(crowd);
        for (EnemyCharacter *enemy : crowd.enemies) {
            directions[variant].push_back(enemy->moveDirection_);
        }
        if (variant == 0) {
            crowd.recorded = Log();
            crowd.recorded.recording = false;
        }
    }
    if (directions[0] != directions[1]) {
        Fail("the list scan's frame steers otherwise than the engine's search");
    }
    EnemyCharacter::Queries = EnemyCharacter::kGraphQueries;
    crowd.frame = 0;
    return crowd.recorded;
}

// Replays one frame's recorded inputs of a query; each iteration is the query's share of a frame.
template <class Input, class Call> void Replay(benchmark::State &state, const std::vector<Input> &inputs, Call call) {
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const Input &input : inputs) {
            call(input);
        }
        const double frame = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        seconds += frame;
        state.SetIterationTime(frame);
    }
    state.counters["ms/frame"] = seconds * 1000.0 / static_cast<double>(state.iterations());
    state.counters["calls/frame"] = static_cast<double>(inputs.size());
}

void BM_IsBlockedShare(benchmark::State &state) {
    Replay(state, Recorded(static_cast<int>(state.range(0))).lines, [](const std::pair<Vector3D, Vector3D> &line) {
        benchmark::DoNotOptimize(WaypointGraph::IsBlocked(line.first, line.second));
    });
}

void BM_NearestShare(benchmark::State &state) {
    Replay(state, Recorded(static_cast<int>(state.range(0))).points,
           [](const Vector3D &point) { benchmark::DoNotOptimize(WaypointGraph::FindNearestVisibleNode(point)); });
}

void BM_FindPathShare(benchmark::State &state) {
    Replay(state, Recorded(static_cast<int>(state.range(0))).searches,
           [](const std::pair<WaypointNode *, WaypointNode *> &search) {
               benchmark::DoNotOptimize(WaypointGraph::FindPath(search.first, search.second));
           });
}

void BM_ListScanFindPathShare(benchmark::State &state) {
    Replay(state, Recorded(static_cast<int>(state.range(0))).searches,
           [](const std::pair<WaypointNode *, WaypointNode *> &search) {
               benchmark::DoNotOptimize(ListScan(search.first, search.second));
           });
}

BENCHMARK(BM_SteeringFrame)->Arg(20)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SteeringFrameListScan)->Arg(20)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IsBlockedShare)->Arg(20)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NearestShare)->Arg(20)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindPathShare)->Arg(20)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListScanFindPathShare)->Arg(20)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
