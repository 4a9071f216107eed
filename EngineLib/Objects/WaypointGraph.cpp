#include "EngineLib/Objects/WaypointGraph.h"

#include "EngineLib/Core/CallTrace.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/Objects/AssetFilePath.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Properties/ReadContext.h"
#include "EngineLib/Properties/Serializer.h"
#include "EngineLib/Properties/StaticAssetSerializer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

WaypointGraph *CurrentWaypointGraph = nullptr;

// clang-format off
PROPERTY_TABLE(WaypointGraph,
    PROPERTY_BASE(StaticAsset),
    PROPERTY(affectedDist),
    PROPERTY(closeToNodeDist),
    PROPERTY(waypoints),
    PROPERTY(waypointEdges),
    PROPERTY(wallWaypoints),
    PROPERTY(wallEdges));
// clang-format on

WaypointGraph::WaypointGraph(const std::string &name) : StaticAsset(AssetType::WaypointGraph, name) {
    SetFilePath(AssetFilePath(kFolder, name, kExtension));
    RebuildPropertyRecords();
}

WaypointGraph::~WaypointGraph() {
    for (GameObject *&label : waypointLabels) {
        GameObject::Destroy(label);
    }
    for (GameObject *&label : wallLabels) {
        GameObject::Destroy(label);
    }
}

bool WaypointGraph::Save() {
    RebuildPropertyRecords();
    return Serializer::WriteStaticAsset(this);
}

void WaypointGraph::Load(const std::string &name) {
    MemoryPool::Delete(CurrentWaypointGraph);
    CurrentWaypointGraph = nullptr;
    // The scene's own name, as the scene list gives it, names the file.
    const std::string path = AssetRoot + kFolder + name + kExtension;
    std::ifstream in = Serializer::OpenFile(path);
    const ReadContext::FileScope reading(path, in);
    if (WaypointGraph *graph = ReadFile(in)) {
        graph->SetFilePath(path);
    }
}

WaypointGraph *WaypointGraph::ReadFile(std::istream &in) {
    WaypointGraph *graph = Serializer::LoadStaticAsset<WaypointGraph>(in);
    if (graph == nullptr) {
        return nullptr;
    }
    MemoryPool::Delete(CurrentWaypointGraph);
    CurrentWaypointGraph = graph;
    graph->Build();
    return graph;
}

namespace {

bool NamesPoint(std::int32_t index, std::size_t count) {
    return index >= 0 && static_cast<std::size_t>(index) < count;
}

// An entry of the search's open heap: the node's f when it was pushed and the order in which the node first
// entered open. A node whose f is lowered is pushed again; the entry left behind is passed over when it comes up.
struct OpenEntry {
    float f;
    std::uint32_t order;
    std::uint32_t node;
};

// The heap's order: the smallest f first, and among equal f the node that entered open first, as a scan of an
// insertion-ordered list that only moves to a strictly smaller f would choose.
bool ComesLater(const OpenEntry &a, const OpenEntry &b) {
    return b.f < a.f || (!(a.f < b.f) && b.order < a.order);
}

// The search's working storage, kept from one search to the next so that a search allocates only when a graph is
// larger than any before. A node's mark says what this search made of it: 2s open, 2s + 1 closed for search s;
// any other value means not reached yet, so nothing is reset between searches.
struct PathSearchSpace {
    std::vector<std::uint64_t> mark;
    std::vector<std::uint32_t> order;
    std::vector<OpenEntry> open;
    std::uint64_t search = 0;
};

PathSearchSpace &SearchSpace() {
    static PathSearchSpace space;
    return space;
}

} // namespace

float WaypointGraph::Distance(const Vector3D &a, const Vector3D &b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void WaypointGraph::CreateNodeObject(std::size_t index, const WaypointNode &node, std::vector<GameObject *> &labels,
                                     std::size_t &unshown) {
    const std::string number = std::to_string(index);
    GameObject *label = GameObject::CreateEditorObject("WaypointNode_" + number, node.position,
                                                       Vector3D{0.0f, 0.0f, 0.0f}, Vector3D{1.0f, 1.0f, 1.0f});
    labels.push_back(label);
    if (label != nullptr && Labels.addText != nullptr && !Labels.addText(label, number)) {
        ++unshown;
    }
}

void WaypointGraph::Build() {
    std::size_t unshown = 0;
    waypointLabels.reserve(waypoints.size());
    for (std::size_t i = 0; i < waypoints.size(); ++i) {
        CreateNodeObject(i, waypoints[i], waypointLabels, unshown);
        waypoints[i].label = waypointLabels.back();
    }
    for (const WaypointEdge &edge : waypointEdges) {
        if (edge.nodeA == edge.nodeB || !NamesPoint(edge.nodeA, waypoints.size()) ||
            !NamesPoint(edge.nodeB, waypoints.size())) {
            continue;
        }
        WaypointNode &a = waypoints[static_cast<std::size_t>(edge.nodeA)];
        WaypointNode &b = waypoints[static_cast<std::size_t>(edge.nodeB)];
        const float cost = Distance(a.position, b.position);
        a.neighbours.push_back({cost, &b});
        b.neighbours.push_back({cost, &a});
    }
    wallLabels.reserve(wallWaypoints.size());
    for (std::size_t j = 0; j < wallWaypoints.size(); ++j) {
        CreateNodeObject(j, wallWaypoints[j], wallLabels, unshown);
        wallWaypoints[j].label = wallLabels.back();
    }
    const auto labelPosition = [](WaypointNode &point) {
        return point.label != nullptr ? point.label->transform_.GetPosition() : point.position;
    };
    for (WaypointEdge &edge : wallEdges) {
        if (!NamesPoint(edge.nodeA, wallWaypoints.size()) || !NamesPoint(edge.nodeB, wallWaypoints.size())) {
            continue;
        }
        const Vector3D a = labelPosition(wallWaypoints[static_cast<std::size_t>(edge.nodeA)]);
        const Vector3D b = labelPosition(wallWaypoints[static_cast<std::size_t>(edge.nodeB)]);
        Vector3D v{b.z - a.z, 0.0f, b.x - a.x};
        const float length = std::sqrt(v.x * v.x + v.z * v.z);
        if (length > 0.0f) {
            v.x /= length;
            v.z /= length;
        }
        edge.normal = edge.flip ? Vector3D{-v.x, 0.0f, v.z} : Vector3D{v.x, 0.0f, -v.z};
    }
    if (unshown > 0) {
        Output::Stream() << "WaypointGraph: " << unshown << " node labels not shown (no font-renderer slot)"
                         << std::endl;
    }
}

bool WaypointGraph::IsBlocked(const Vector3D &from, const Vector3D &to) {
    const WaypointGraph *graph = CurrentWaypointGraph;
    if (graph == nullptr) {
        return false;
    }
    const std::vector<WaypointNode> &points = graph->wallWaypoints;
    for (const WaypointEdge &edge : graph->wallEdges) {
        // An edge naming a point the graph does not have is no wall.
        if (!NamesPoint(edge.nodeA, points.size()) || !NamesPoint(edge.nodeB, points.size())) {
            continue;
        }
        const Vector3D &a = points[static_cast<std::size_t>(edge.nodeA)].position;
        const Vector3D &b = points[static_cast<std::size_t>(edge.nodeB)].position;
        // Both ends on one side of the line from -> to (0 counts as negative): the line passes beside the wall.
        const float sA = (a.x - from.x) * (from.z - to.z) + (a.z - from.z) * (to.x - from.x);
        const float sB = (b.x - from.x) * (from.z - to.z) + (b.z - from.z) * (to.x - from.x);
        if ((sA > 0.0f) == (sB > 0.0f)) {
            continue;
        }
        const Vector3D &n = edge.normal;
        const float dFrom = n.x * (from.x - a.x) + n.y * (from.y - a.y) + n.z * (from.z - a.z);
        const float dTo = n.x * (to.x - a.x) + n.y * (to.y - a.y) + n.z * (to.z - a.z);
        if ((dFrom > 0.0f) != (dTo > 0.0f)) {
            return true;
        }
    }
    return false;
}

WaypointNode *WaypointGraph::FindNearestVisibleNode(const Vector3D &point) {
    WaypointGraph *graph = CurrentWaypointGraph;
    if (graph == nullptr) {
        return nullptr;
    }
    WaypointNode *best = nullptr;
    float bestDist = std::numeric_limits<float>::infinity();
    for (WaypointNode &node : graph->waypoints) {
        const float dx = node.position.x - point.x;
        const float dy = node.position.y - point.y;
        const float dz = node.position.z - point.z;
        const float d = dx * dx + dy * dy + dz * dz;
        if (d < bestDist && !IsBlocked(point, node.position)) {
            best = &node;
            bestDist = d;
        }
    }
    return best;
}

std::vector<WaypointNode *> WaypointGraph::FindPath(WaypointNode *start, WaypointNode *goal) {
    std::vector<WaypointNode *> route;
    WaypointGraph *graph = CurrentWaypointGraph;
    if (graph == nullptr || start == nullptr || goal == nullptr || graph->waypoints.empty()) {
        return route;
    }
    std::vector<WaypointNode> &nodes = graph->waypoints;
    const auto base = reinterpret_cast<std::uintptr_t>(nodes.data());
    const std::size_t count = nodes.size();
    // The node's index in the current graph, or count when the node is not one of its waypoints.
    const auto indexOf = [base, count](const WaypointNode *node) {
        const std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(node) - base;
        const std::size_t index = offset / sizeof(WaypointNode);
        return offset % sizeof(WaypointNode) == 0 && index < count ? index : count;
    };
    const std::size_t startIndex = indexOf(start);
    if (startIndex == count || indexOf(goal) == count) {
        return route;
    }

    PathSearchSpace &space = SearchSpace();
    if (space.mark.size() < count) {
        space.mark.resize(count, 0);
        space.order.resize(count, 0);
    }
    ++space.search;
    const std::uint64_t openMark = space.search * 2;
    const std::uint64_t closedMark = openMark + 1;
    std::vector<OpenEntry> &open = space.open;
    open.clear();
    std::uint32_t entered = 0;

    start->gCost = 0.0f;
    start->hCost = Distance(start->position, goal->position);
    start->fCost = start->hCost + start->gCost;
    start->parent = nullptr;
    space.mark[startIndex] = openMark;
    space.order[startIndex] = entered++;
    open.push_back({start->fCost, space.order[startIndex], static_cast<std::uint32_t>(startIndex)});

    while (!open.empty()) {
        std::pop_heap(open.begin(), open.end(), ComesLater);
        const OpenEntry entry = open.back();
        open.pop_back();
        WaypointNode &t = nodes[entry.node];
        // Closed already, or an entry left behind when the node's f was lowered.
        if (space.mark[entry.node] != openMark ||
            std::bit_cast<std::uint32_t>(entry.f) != std::bit_cast<std::uint32_t>(t.fCost)) {
            continue;
        }
        space.mark[entry.node] = closedMark;
        for (const WaypointNode::Neighbour &neighbour : t.neighbours) {
            WaypointNode *v = neighbour.node;
            const std::size_t index = indexOf(v);
            if (index == count) {
                continue;
            }
            const std::uint64_t mark = space.mark[index];
            const bool fresh = mark != openMark && mark != closedMark;
            if (fresh) {
                space.mark[index] = openMark;
                space.order[index] = entered++;
                v->parent = &t;
            }
            if (v == goal) {
                // Parents were all set by this search, and a closed node never changes its own, so the chain
                // ends at the start; the bound only guards against nodes changed from outside.
                for (WaypointNode *node = goal; node != nullptr && route.size() <= count; node = node->parent) {
                    route.push_back(node);
                }
                std::reverse(route.begin(), route.end());
                return route;
            }
            if (fresh) {
                v->gCost = t.gCost + neighbour.cost;
                v->hCost = Distance(v->position, goal->position);
                v->fCost = v->gCost + v->hCost;
            } else if (mark == openMark) {
                // An open node reached more cheaply through t takes the cheaper cost and t as its parent.
                const float g = t.gCost + neighbour.cost;
                if (!(g < v->gCost)) {
                    continue;
                }
                v->gCost = g;
                v->fCost = v->gCost + v->hCost;
                v->parent = &t;
            } else {
                continue;
            }
            open.push_back({v->fCost, space.order[index], static_cast<std::uint32_t>(index)});
            std::push_heap(open.begin(), open.end(), ComesLater);
        }
    }
    return route;
}

void WaypointGraph::SetLabelsShown(bool shown) {
    if (CurrentWaypointGraph == nullptr || Labels.setTextShown == nullptr) {
        return;
    }
    for (const std::vector<GameObject *> *labels :
         {&CurrentWaypointGraph->waypointLabels, &CurrentWaypointGraph->wallLabels}) {
        for (GameObject *label : *labels) {
            if (label != nullptr) {
                Labels.setTextShown(label, shown);
            }
        }
    }
}

void WaypointGraph::HideNodeLabels() {
    CallTrace::Note("WaypointGraph::HideNodeLabels");
    SetLabelsShown(false);
}

void WaypointGraph::ShowNodeLabels() {
    SetLabelsShown(true);
}
