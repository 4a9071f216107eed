// The waypoint graph's path search on two graphs of 10,000 points: a 100 x 100 grid with 8-neighbour edges and a
// fifth of its cells left out, and a random geometric graph (points scattered over a square, joined when closer than
// a radius that gives about eight neighbours each). 1,000 seeded start and goal pairs, both in the graph's largest
// connected part, are searched by WaypointGraph::FindPath, by a plain Dijkstra over std::priority_queue that stops
// when the goal leaves the queue, by Boost Graph's astar_search with the same Euclidean estimate stopped at the goal,
// and (on the first few pairs only, since it is quadratic) by the plain list-scan search of the test support.
// Counters: the time per search, and for FindPath the route length over Dijkstra's shortest (mean and max), with
// the lowering of open nodes met again and without it.
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/WaypointGraph.h"
#include "tests/support/ListScanPathSearch.h"

#include <benchmark/benchmark.h>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <queue>
#include <random>
#include <utility>
#include <vector>

namespace {

// A grid point's index is z * kSide + x. The geometric graph uses the same number as the side of
// its square, so both graphs cover about 100 x 100 units.
constexpr int kSide = 100;
// Both graphs hold this many points, since the grid's left-out cells stay in the list as points
// without edges. The search marks, distance arrays and Boost maps are sized by it, so a graph of
// another size would not fit them.
constexpr int kPoints = kSide * kSide;
constexpr int kPairs = 1000;
// Read by the route checks in TheWorld and by the two few-pairs benchmarks; it must not exceed
// kPairs, because the pairs are indexed with it.
constexpr int kListScanPairs = 8;

using BoostGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                         boost::property<boost::edge_weight_t, float>>;
using BoostVertex = boost::graph_traits<BoostGraph>::vertex_descriptor;

enum class Shape { Grid, Geometric };

// One benchmark graph: the engine's graph (kept alive for the whole run) and the same adjacency as plain arrays
// and as a Boost graph.
struct World {
    // Null until TheWorld builds this world, which is how a later call knows the work is done. The
    // neighbours point into graph->waypoints and indices are recovered by pointer subtraction, so
    // that vector must not grow or shrink after Build.
    WaypointGraph *graph = nullptr;
    std::vector<std::pair<int, int>> pairs;
    // Has kPoints + 1 entries: the neighbours of u are targets[k] and costs[k] for k from
    // offsets[u] up to but not including offsets[u + 1]. With offsets 0, 3, 5, node 1 owns entries
    // 3 and 4; two equal offsets in a row mean a node without neighbours.
    std::vector<int> offsets; // compressed rows of the neighbour lists, in the graph's order
    std::vector<int> targets;
    std::vector<float> costs;
    BoostGraph boost;
    std::vector<double> optimum; // Dijkstra's shortest length per pair
    double meanRatio = 0.0, maxRatio = 0.0, meanRatioKeep = 0.0, maxRatioKeep = 0.0;
};

// A const World still gives a writable node, as constness stops at the graph pointer.
// KeepRuleRoute relies on this to store its costs and parents in the nodes.
WaypointNode *Node(const World &world, int index) {
    return &world.graph->waypoints[static_cast<std::size_t>(index)];
}

WaypointEdge Edge(int a, int b) {
    WaypointEdge edge;
    edge.nodeA = a;
    edge.nodeB = b;
    return edge;
}

// Appends a position for every cell, open or not, so that index i stays tied to its cell: i = 205
// is x = 5, z = 2. A left-out cell is merely given no edges.
std::vector<WaypointEdge> GridEdges(std::mt19937 &random, std::vector<Vector3D> &points) {
    std::bernoulli_distribution hole(0.2);
    std::vector<bool> open(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        open[static_cast<std::size_t>(i)] = !hole(random);
        points.push_back({static_cast<float>(i % kSide), 0.0f, static_cast<float>(i / kSide)});
    }
    std::vector<WaypointEdge> edges;
    // Half of the eight directions, so that each pair of cells is listed once. Cell (5, 2) yields
    // (6, 2), (5, 3), (6, 3) and (4, 3); its other four edges come from the cells on their far
    // side.
    const int steps[4][2] = {{1, 0}, {0, 1}, {1, 1}, {-1, 1}};
    for (int z = 0; z < kSide; ++z) {
        for (int x = 0; x < kSide; ++x) {
            for (const auto &step : steps) {
                const int nx = x + step[0];
                const int nz = z + step[1];
                // Without the tests on nx a step off the right side would land in the next row: x
                // = 99 plus 1 gives z * 100 + 100, the first cell of row z + 1. No step lowers z,
                // so nz needs no lower test.
                if (nx < 0 || nx >= kSide || nz >= kSide) {
                    continue;
                }
                const int a = z * kSide + x;
                const int b = nz * kSide + nx;
                if (open[static_cast<std::size_t>(a)] && open[static_cast<std::size_t>(b)]) {
                    edges.push_back(Edge(a, b));
                }
            }
        }
    }
    return edges;
}

std::vector<WaypointEdge> GeometricEdges(std::mt19937 &random, std::vector<Vector3D> &points) {
    // One point per unit of area on average; pi r^2 = 8 neighbours.
    const float side = static_cast<float>(kSide);
    // About 1.596 units. Points near the border have part of this circle outside the square and so
    // fewer neighbours.
    const float radius = std::sqrt(8.0f / 3.14159265f);
    std::uniform_real_distribution<float> coordinate(0.0f, side);
    // Rounding down keeps a bucket at least as wide as the radius: 100 / 1.596 gives 62 buckets a
    // side, each about 1.613 wide. The search below depends on this, since it looks no further
    // than the adjacent buckets.
    const int cells = static_cast<int>(side / radius);
    std::vector<std::vector<int>> buckets(static_cast<std::size_t>(cells * cells));
    // The clamp covers a coordinate that rounds up to the full side: c = 100 would give bucket 62,
    // one past the last.
    const auto cellOf = [&](float c) { return std::min(cells - 1, static_cast<int>(c / side * cells)); };
    for (int i = 0; i < kPoints; ++i) {
        // Braces evaluate their elements from left to right, so x is drawn before z whatever the
        // compiler, and the seed gives the same points.
        const Vector3D p{coordinate(random), 0.0f, coordinate(random)};
        points.push_back(p);
        buckets[static_cast<std::size_t>(cellOf(p.z) * cells + cellOf(p.x))].push_back(i);
    }
    std::vector<WaypointEdge> edges;
    for (int a = 0; a < kPoints; ++a) {
        const Vector3D &p = points[static_cast<std::size_t>(a)];
        const int cx = cellOf(p.x);
        const int cz = cellOf(p.z);
        for (int z = std::max(0, cz - 1); z <= std::min(cells - 1, cz + 1); ++z) {
            for (int x = std::max(0, cx - 1); x <= std::min(cells - 1, cx + 1); ++x) {
                for (int b : buckets[static_cast<std::size_t>(z * cells + x)]) {
                    // Taking b > a lists each pair once, from its lower index, and leaves out the
                    // point itself.
                    if (b > a && WaypointGraph::Distance(p, points[static_cast<std::size_t>(b)]) < radius) {
                        edges.push_back(Edge(a, b));
                    }
                }
            }
        }
    }
    return edges;
}

// The search without the lowering of open nodes met again (a node keeps the g it was opened with), over the same
// heap and stamps as the engine's; checked against the list scan with that rule on the list-scan pairs.
std::vector<int> KeepRuleRoute(const World &world, int start, int goal) {
    // Stamps stand in for clearing the array before each search. A mark below the current search
    // number means not met yet, the number itself means opened, and one more means expanded. The
    // first call uses 2 and 3, the second 4 and 5, so every mark of the first then reads as not
    // met. The state is static and shared by both worlds, so calls must not overlap.
    static std::vector<std::uint32_t> mark(kPoints, 0);
    static std::uint32_t search = 0;
    search += 2;
    struct Entry {
        float f;
        std::uint32_t order;
        int node;
        // std::priority_queue serves its greatest entry, so the order is reversed: the smaller f
        // counts as greater, and of two equal f the one entered earlier. Of (5.0, order 3) and
        // (5.0, order 7) the first comes out first. Ties matter because TheWorld compares whole
        // routes with the list scan's.
        bool operator<(const Entry &o) const { return o.f < f || (!(f < o.f) && o.order < order); }
    };
    std::priority_queue<Entry> open;
    std::uint32_t entered = 0;
    WaypointNode *g = Node(world, goal);
    WaypointNode *s = Node(world, start);
    s->gCost = 0.0f;
    s->hCost = WaypointGraph::Distance(s->position, g->position);
    s->fCost = s->hCost + s->gCost;
    // Ends the walk back from the goal. A parent left here by an earlier search would carry the
    // route on past the start.
    s->parent = nullptr;
    mark[static_cast<std::size_t>(start)] = search;
    open.push({s->fCost, entered++, start});
    while (!open.empty()) {
        const Entry e = open.top();
        open.pop();
        WaypointNode *t = Node(world, e.node);
        mark[static_cast<std::size_t>(e.node)] = search + 1;
        for (const WaypointNode::Neighbour &n : t->neighbours) {
            const int v = static_cast<int>(n.node - world.graph->waypoints.data());
            // Opened and expanded nodes both fail this test, so a node met again keeps its first
            // cost and parent even when the new way is shorter.
            const bool fresh = mark[static_cast<std::size_t>(v)] < search;
            if (fresh) {
                mark[static_cast<std::size_t>(v)] = search;
                n.node->parent = t;
            }
            // The goal is recognised when it is met as a neighbour, not when it leaves the heap,
            // so the route may be longer than the shortest. Its parent has to be set before this
            // point, since the walk back starts from it; its costs are not needed.
            if (n.node == g) {
                std::vector<int> route;
                for (WaypointNode *p = g; p != nullptr; p = p->parent) {
                    // Inserting at the front turns the goal-to-start chain into a route that
                    // begins at the start. The cost of shifting does not matter here, as this
                    // search runs outside the timed loops.
                    route.insert(route.begin(), static_cast<int>(p - world.graph->waypoints.data()));
                }
                return route;
            }
            if (fresh) {
                n.node->gCost = t->gCost + n.cost;
                n.node->hCost = WaypointGraph::Distance(n.node->position, g->position);
                n.node->fCost = n.node->gCost + n.node->hCost;
                open.push({n.node->fCost, entered++, v});
            }
        }
    }
    return {};
}

std::vector<int> Indices(const World &world, const std::vector<WaypointNode *> &route) {
    std::vector<int> out;
    for (const WaypointNode *node : route) {
        out.push_back(static_cast<int>(node - world.graph->waypoints.data()));
    }
    return out;
}

// Measured from the node positions and summed in double, so routes from different searches are
// compared by one measure. A route of fewer than two nodes has length 0.
double RouteLength(const World &world, const std::vector<int> &route) {
    double length = 0.0;
    for (std::size_t i = 0; i + 1 < route.size(); ++i) {
        length += WaypointGraph::Distance(Node(world, route[i])->position, Node(world, route[i + 1])->position);
    }
    return length;
}

// Dijkstra's shortest length from start to goal (infinity when unreachable).
double Dijkstra(const World &world, int start, int goal, std::vector<float> &dist) {
    std::fill(dist.begin(), dist.end(), std::numeric_limits<float>::infinity());
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
    dist[static_cast<std::size_t>(start)] = 0.0f;
    queue.push({0.0f, start});
    while (!queue.empty()) {
        // A copy of the entry, because a reference to the top would dangle after the pop.
        const auto [d, u] = queue.top();
        queue.pop();
        // With costs that are not negative, the first entry of the goal to leave the queue carries
        // its shortest length.
        if (u == goal) {
            return d;
        }
        // The queue cannot lower an entry, so a better distance is pushed as a second one. If v
        // was pushed at 5 and then at 3, it is expanded at 3, and the entry with 5 is dropped
        // here.
        if (d > dist[static_cast<std::size_t>(u)]) {
            continue;
        }
        for (int k = world.offsets[static_cast<std::size_t>(u)]; k < world.offsets[static_cast<std::size_t>(u) + 1];
             ++k) {
            const int v = world.targets[static_cast<std::size_t>(k)];
            const float nd = d + world.costs[static_cast<std::size_t>(k)];
            if (nd < dist[static_cast<std::size_t>(v)]) {
                dist[static_cast<std::size_t>(v)] = nd;
                queue.push({nd, v});
            }
        }
    }
    return std::numeric_limits<double>::infinity();
}

// Thrown by the visitor to leave boost::astar_search, which otherwise runs until its queue is
// empty.
struct FoundGoal {};

class StopAtGoal : public boost::default_astar_visitor {
public:
    explicit StopAtGoal(BoostVertex goal) : goal_(goal) {}
    // Boost calls this when a vertex is taken from the queue, not when it is first reached, so the
    // goal can still be improved while it waits there.
    void examine_vertex(BoostVertex u, const BoostGraph &) const {
        if (u == goal_) {
            throw FoundGoal();
        }
    }

private:
    BoostVertex goal_;
};

class EuclideanEstimate : public boost::astar_heuristic<BoostGraph, float> {
public:
    // Keeps a pointer to the world, which must outlive the search, and a copy of the goal's
    // position, so that the goal is looked up once per search.
    EuclideanEstimate(const World &world, int goal) : world_(&world), goal_(Node(world, goal)->position) {}
    float operator()(BoostVertex v) const {
        return WaypointGraph::Distance(Node(*world_, static_cast<int>(v))->position, goal_);
    }

private:
    const World *world_;
    Vector3D goal_;
};

// Lent to one search after another to keep these allocations out of the timing.
// boost::astar_search sets all four arrays for every vertex when it starts, so nothing has to be
// reset between searches.
struct BoostScratch {
    std::vector<BoostVertex> predecessor = std::vector<BoostVertex>(kPoints);
    std::vector<float> distance = std::vector<float>(kPoints);
    std::vector<float> rank = std::vector<float>(kPoints);
    std::vector<boost::default_color_type> colour = std::vector<boost::default_color_type>(kPoints);
};

// Boost's A*: the goal's distance when it is examined (infinity when the search ends without it).
float BoostAStar(const World &world, int start, int goal, BoostScratch &scratch) {
    const auto index = boost::get(boost::vertex_index, world.boost);
    try {
        // No weight map is named, so Boost takes the weights from the graph's edge_weight
        // property, filled in by TheWorld.
        boost::astar_search(
            world.boost, static_cast<BoostVertex>(start), EuclideanEstimate(world, goal),
            boost::predecessor_map(boost::make_iterator_property_map(scratch.predecessor.begin(), index))
                .distance_map(boost::make_iterator_property_map(scratch.distance.begin(), index))
                .rank_map(boost::make_iterator_property_map(scratch.rank.begin(), index))
                .color_map(boost::make_iterator_property_map(scratch.colour.begin(), index))
                .visitor(StopAtGoal(static_cast<BoostVertex>(goal))));
    } catch (const FoundGoal &) {
        return scratch.distance[static_cast<std::size_t>(goal)];
    }
    return std::numeric_limits<float>::infinity();
}

// Ends the whole program with status 1, so no timings follow from searches whose answers disagree.
void Fail(const char *what, int pair) {
    std::fprintf(stderr, "PathSearchBench: %s (pair %d)\n", what, pair);
    std::exit(1);
}

// Builds a world on its first use and returns the kept one afterwards. The library may call a
// benchmark function several times to settle its iteration count, and each call comes through here
// before its timed loop, so the building and the checks are neither repeated nor timed.
World &TheWorld(Shape shape) {
    static World worlds[2];
    World &world = worlds[shape == Shape::Grid ? 0 : 1];
    if (world.graph != nullptr) {
        // The two worlds share this global, so it must be pointed back at the requested graph each
        // time; the other shape may have been used in between.
        CurrentWaypointGraph = world.graph;
        return world;
    }
    std::mt19937 random(shape == Shape::Grid ? 20261227u : 7654321u);
    std::vector<Vector3D> points;
    std::vector<WaypointEdge> edges = shape == Shape::Grid ? GridEdges(random, points) : GeometricEdges(random, points);
    // The labels' font renderers play no part in a search; the benchmark runs without a renderer.
    WaypointGraph::Labels = {nullptr, nullptr};
    // The initialiser of a static runs once, so both graphs share this one page.
    static const bool paged = [] {
        // The graph and its 10,000 label objects.
        MemoryPool::AddPage(0x4000000);
        return true;
    }();
    (void)paged;
    world.graph = MemoryPool::New<WaypointGraph>("");
    world.graph->waypoints.clear();
    for (const Vector3D &p : points) {
        WaypointNode node;
        node.position = p;
        world.graph->waypoints.push_back(node);
    }
    world.graph->waypointEdges = std::move(edges);
    world.graph->wallWaypoints.clear();
    world.graph->wallEdges.clear();
    CurrentWaypointGraph = world.graph;
    // Needs the points and edges in place. The arrays and the Boost graph below are copied from
    // the neighbour lists it leaves, so every search sees the same edges in the same order.
    world.graph->Build();

    // With vecS storage a vertex descriptor is its position, so adding kPoints vertices first
    // makes descriptors and waypoint indices the same number. The casts between them rest on this.
    for (int i = 0; i < kPoints; ++i) {
        boost::add_vertex(world.boost);
    }
    world.offsets.push_back(0);
    for (int u = 0; u < kPoints; ++u) {
        for (const WaypointNode::Neighbour &n : Node(world, u)->neighbours) {
            const int v = static_cast<int>(n.node - world.graph->waypoints.data());
            world.targets.push_back(v);
            world.costs.push_back(n.cost);
            boost::add_edge(static_cast<BoostVertex>(u), static_cast<BoostVertex>(v), n.cost, world.boost);
        }
        world.offsets.push_back(static_cast<int>(world.targets.size()));
    }

    // The largest connected part, by a walk from each point not yet reached.
    std::vector<int> part(kPoints, -1);
    std::vector<int> sizes;
    for (int s = 0; s < kPoints; ++s) {
        if (part[static_cast<std::size_t>(s)] >= 0) {
            continue;
        }
        const int id = static_cast<int>(sizes.size());
        sizes.push_back(0);
        std::vector<int> stack{s};
        // Marked when pushed, not when popped, so that a point reached from several neighbours
        // enters the stack once and is counted once.
        part[static_cast<std::size_t>(s)] = id;
        while (!stack.empty()) {
            const int u = stack.back();
            stack.pop_back();
            ++sizes.back();
            for (int k = world.offsets[static_cast<std::size_t>(u)]; k < world.offsets[static_cast<std::size_t>(u) + 1];
                 ++k) {
                const int v = world.targets[static_cast<std::size_t>(k)];
                if (part[static_cast<std::size_t>(v)] < 0) {
                    part[static_cast<std::size_t>(v)] = id;
                    stack.push_back(v);
                }
            }
        }
    }
    const int largest = static_cast<int>(std::max_element(sizes.begin(), sizes.end()) - sizes.begin());
    std::vector<int> members;
    for (int i = 0; i < kPoints; ++i) {
        if (part[static_cast<std::size_t>(i)] == largest) {
            members.push_back(i);
        }
    }
    std::uniform_int_distribution<std::size_t> pick(0, members.size() - 1);
    while (static_cast<int>(world.pairs.size()) < kPairs) {
        const int a = members[pick(random)];
        const int b = members[pick(random)];
        // Equal ends would have a shortest length of 0 and make the ratios below 0 / 0. The loop
        // therefore needs a part of at least two points to finish. The same pair may be drawn
        // twice.
        if (a != b) {
            world.pairs.push_back({a, b});
        }
    }

    // Route quality against the shortest routes, and the reference searches checked on the list-scan pairs.
    std::vector<float> dist(kPoints);
    BoostScratch scratch;
    double sum = 0.0, sumKeep = 0.0;
    for (int i = 0; i < kPairs; ++i) {
        const auto [a, b] = world.pairs[static_cast<std::size_t>(i)];
        const double best = Dijkstra(world, a, b, dist);
        world.optimum.push_back(best);
        // The tolerance is relative, because the two searches may add float costs along different
        // routes of equal length: at a length of 50 they may differ by 0.05. An infinite result
        // from Boost fails the test too.
        if (std::abs(BoostAStar(world, a, b, scratch) - best) > 1e-3 * best) {
            Fail("Boost's A* and Dijkstra disagree", i);
        }
        const std::vector<int> route = Indices(world, WaypointGraph::FindPath(Node(world, a), Node(world, b)));
        const std::vector<int> keep = KeepRuleRoute(world, a, b);
        // An empty route has length 0 and would pull the mean ratio down unnoticed.
        if (route.empty() || keep.empty()) {
            Fail("a search found no route in a connected part", i);
        }
        if (i < kListScanPairs) {
            using testing_support::ListScanFindPath;
            using testing_support::ReMetRule;
            // Each rule is checked against its own list scan, and the routes must agree node for
            // node, not just in length.
            if (Indices(world, ListScanFindPath(Node(world, a), Node(world, b), ReMetRule::LowerWithParent)) != route) {
                Fail("FindPath and the list scan disagree", i);
            }
            if (Indices(world, ListScanFindPath(Node(world, a), Node(world, b), ReMetRule::Keep)) != keep) {
                Fail("the keep-rule search and the list scan disagree", i);
            }
        }
        // A route of 52 where the shortest is 50 gives 1.04.
        const double ratio = RouteLength(world, route) / best;
        const double ratioKeep = RouteLength(world, keep) / best;
        sum += ratio;
        sumKeep += ratioKeep;
        world.maxRatio = std::max(world.maxRatio, ratio);
        world.maxRatioKeep = std::max(world.maxRatioKeep, ratioKeep);
    }
    world.meanRatio = sum / kPairs;
    world.meanRatioKeep = sumKeep / kPairs;
    return world;
}

// The argument is the number of searches in one iteration. The library multiplies it by the
// iterations, divides by the time and inverts the result: 10 iterations of 1,000 searches in 2
// seconds give 0.0002 s.
void PerSearch(benchmark::State &state, int searches) {
    state.counters["s/search"] =
        benchmark::Counter(searches, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The timed loop covers the searches alone; the route ratios were computed once in TheWorld and
// are just copied into the counters.
void FindPathSearch(benchmark::State &state, Shape shape) {
    World &world = TheWorld(shape);
    for (auto _ : state) {
        for (const auto &[a, b] : world.pairs) {
            benchmark::DoNotOptimize(WaypointGraph::FindPath(Node(world, a), Node(world, b)));
        }
    }
    PerSearch(state, kPairs);
    state.counters["route/opt mean"] = world.meanRatio;
    state.counters["route/opt max"] = world.maxRatio;
    state.counters["no-lowering mean"] = world.meanRatioKeep;
    state.counters["no-lowering max"] = world.maxRatioKeep;
}

void DijkstraSearch(benchmark::State &state, Shape shape) {
    World &world = TheWorld(shape);
    std::vector<float> dist(kPoints);
    for (auto _ : state) {
        for (const auto &[a, b] : world.pairs) {
            benchmark::DoNotOptimize(Dijkstra(world, a, b, dist));
        }
    }
    PerSearch(state, kPairs);
}

void BoostAStarSearch(benchmark::State &state, Shape shape) {
    World &world = TheWorld(shape);
    BoostScratch scratch;
    for (auto _ : state) {
        for (const auto &[a, b] : world.pairs) {
            benchmark::DoNotOptimize(BoostAStar(world, a, b, scratch));
        }
    }
    PerSearch(state, kPairs);
}

// Uses the rule whose routes TheWorld found equal to FindPath's on these pairs, so this row and
// FindPathFewPairs time the same answers.
void ListScanSearch(benchmark::State &state, Shape shape) {
    World &world = TheWorld(shape);
    for (auto _ : state) {
        for (int i = 0; i < kListScanPairs; ++i) {
            const auto [a, b] = world.pairs[static_cast<std::size_t>(i)];
            benchmark::DoNotOptimize(testing_support::ListScanFindPath(Node(world, a), Node(world, b),
                                                                       testing_support::ReMetRule::LowerWithParent));
        }
    }
    PerSearch(state, kListScanPairs);
}

// FindPath on the first few pairs only, to set beside the list scan's figure for the same pairs.
void FindPathFewPairs(benchmark::State &state, Shape shape) {
    World &world = TheWorld(shape);
    for (auto _ : state) {
        for (int i = 0; i < kListScanPairs; ++i) {
            const auto [a, b] = world.pairs[static_cast<std::size_t>(i)];
            benchmark::DoNotOptimize(WaypointGraph::FindPath(Node(world, a), Node(world, b)));
        }
    }
    PerSearch(state, kListScanPairs);
}

// Each capture passes its shape and adds its name to the row. A world is built by the first row
// that asks for it, so a run filtered to one shape does not build the other.
BENCHMARK_CAPTURE(FindPathSearch, Grid, Shape::Grid)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DijkstraSearch, Grid, Shape::Grid)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BoostAStarSearch, Grid, Shape::Grid)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FindPathFewPairs, Grid, Shape::Grid)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ListScanSearch, Grid, Shape::Grid)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FindPathSearch, Geometric, Shape::Geometric)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DijkstraSearch, Geometric, Shape::Geometric)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BoostAStarSearch, Geometric, Shape::Geometric)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FindPathFewPairs, Geometric, Shape::Geometric)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ListScanSearch, Geometric, Shape::Geometric)->Unit(benchmark::kMillisecond);

} // namespace
