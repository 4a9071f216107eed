#include "EngineLib/Objects/WaypointGraph.h"

#include "EngineLib/Core/CallTrace.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/AssetFilePath.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Properties/ReadContext.h"
#include "EngineLib/Properties/Serializer.h"
#include "EngineLib/Properties/StaticAssetSerializer.h"

#include <cmath>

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

void WaypointGraph::Build() {
    const auto distance = [](const Vector3D &a, const Vector3D &b) {
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        const float dz = b.z - a.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    };
    const auto valid = [](std::int32_t index, std::size_t count) {
        return index >= 0 && static_cast<std::size_t>(index) < count;
    };
    for (const WaypointEdge &edge : waypointEdges) {
        if (edge.nodeA == edge.nodeB || !valid(edge.nodeA, waypoints.size()) || !valid(edge.nodeB, waypoints.size())) {
            continue;
        }
        WaypointNode &a = waypoints[static_cast<std::size_t>(edge.nodeA)];
        WaypointNode &b = waypoints[static_cast<std::size_t>(edge.nodeB)];
        const float cost = distance(a.position, b.position);
        a.neighbours.push_back({cost, &b});
        b.neighbours.push_back({cost, &a});
    }
    for (WaypointEdge &edge : wallEdges) {
        if (!valid(edge.nodeA, wallWaypoints.size()) || !valid(edge.nodeB, wallWaypoints.size())) {
            continue;
        }
        // The wall points' labels stand at the points themselves, so their positions are used directly.
        const Vector3D &a = wallWaypoints[static_cast<std::size_t>(edge.nodeA)].position;
        const Vector3D &b = wallWaypoints[static_cast<std::size_t>(edge.nodeB)].position;
        Vector3D v{b.z - a.z, 0.0f, b.x - a.x};
        const float length = std::sqrt(v.x * v.x + v.z * v.z);
        if (length > 0.0f) {
            v.x /= length;
            v.z /= length;
        }
        edge.normal = edge.flip ? Vector3D{-v.x, 0.0f, v.z} : Vector3D{v.x, 0.0f, -v.z};
    }
}

void WaypointGraph::HideNodeLabels() {
    CallTrace::Note("WaypointGraph::HideNodeLabels");
}
