#pragma once
#include "EngineLib/Objects/StaticAsset.h"
#include "EngineLib/Properties/WaypointEdge.h"
#include "EngineLib/Properties/WaypointNode.h"

#include <istream>
#include <string>
#include <vector>

class GameObject;

// The navigation graph of a level: walkable waypoints joined by edges and wall points joined by wall edges, stored
// in "WaypointGraphs\" + scene name + ".wpg" as a static-asset file. Each list starts with one default element, so
// that the size records of a file find their records.
class WaypointGraph : public StaticAsset {
    PROPERTY_CLASS(WaypointGraph);

public:
    inline static const std::string kFolder = "WaypointGraphs\\";
    inline static const std::string kExtension = ".wpg";

    float affectedDist = 1.0f;
    float closeToNodeDist = 0.0f;
    std::vector<WaypointNode> waypoints{WaypointNode{}};
    std::vector<WaypointEdge> waypointEdges{WaypointEdge{}};
    std::vector<WaypointNode> wallWaypoints{WaypointNode{}};
    std::vector<WaypointEdge> wallEdges{WaypointEdge{}};

    // The node-label objects of the two point lists, owned by the graph (destroyed with it unless emptied first).
    std::vector<GameObject *> waypointLabels;
    std::vector<GameObject *> wallLabels;

    // A graph with the defaults above, its path from the name; records built.
    explicit WaypointGraph(const std::string &name = "");
    ~WaypointGraph() override;
    WaypointGraph(const WaypointGraph &) = delete;
    WaypointGraph &operator=(const WaypointGraph &) = delete;

    // Rebuilds the records and writes the static-asset file.
    bool Save() override;

    // Deletes the current graph, then reads AssetRoot + "WaypointGraphs\" + name + ".wpg" into the current graph
    // (none when the file is missing or unreadable).
    static void Load(const std::string &name);
    // Reads a ".wpg" file into a new graph; at the end the current graph is deleted and the new one made current
    // and built. Null (no graph made current) when the stream is not open or a header fails.
    static WaypointGraph *ReadFile(std::istream &in);

    // Links the waypoints along the edges (both ways, Euclidean costs; edges naming missing or equal points are
    // left out) and computes each wall edge's normal from its wall points.
    void Build();

    // Hides the label of every point of the current graph. Labels are not made yet, so there is nothing to hide.
    static void HideNodeLabels();
};

// The loaded scene's graph, or null.
extern WaypointGraph *CurrentWaypointGraph;
