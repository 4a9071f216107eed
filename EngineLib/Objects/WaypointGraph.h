#pragma once
#include "EngineLib/Objects/StaticAsset.h"
#include "EngineLib/Properties/WaypointEdge.h"
#include "EngineLib/Properties/WaypointNode.h"

#include <cstddef>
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

    // What start-up installs from the renderer's layer (EngineHooks) so that a label object shows its number: a
    // text renderer added to the object and given a draw slot (false when every slot is taken), and the switch of that
    // renderer. Without them (programs of the object model alone) the label objects are made and show nothing.
    struct LabelHooks {
        bool (*addText)(GameObject *label, const std::string &text);
        void (*setTextShown)(GameObject *label, bool shown);
    };
    inline static LabelHooks Labels{nullptr, nullptr};

    // Makes a label object for every waypoint and wall point, links the waypoints along the edges (both ways,
    // Euclidean costs; edges naming missing or equal points are left out) and computes each wall edge's normal from
    // its wall points' labels. When the renderer had no slot for some labels, one line says how many.
    void Build();

    // True when the segment from -> to crosses a wall edge of the current graph (false with no graph). Wall edges
    // naming points the graph does not have are passed over.
    static bool IsBlocked(const Vector3D &from, const Vector3D &to);
    static bool IsBlocked(const Vector3D &from, const WaypointNode &to) { return IsBlocked(from, to.position); }
    // The nearest waypoint of the current graph that can be seen from the point (the first of equally near ones);
    // null when there is none or no graph.
    static WaypointNode *FindNearestVisibleNode(const Vector3D &point);
    // A best-first A* route from start to goal over the current graph's waypoints, start first, ending as soon as
    // the goal is seen among the neighbours of the node expanded; empty when the goal cannot be reached. Among equal
    // f the node opened first is expanded first; an open node reached more cheaply takes the lower g and the new
    // parent, a closed one keeps its own. The search's costs and parents are left in the nodes.
    static std::vector<WaypointNode *> FindPath(WaypointNode *start, WaypointNode *goal);

    // Switches off the labels of every point of the current graph; ShowNodeLabels switches them on again.
    static void HideNodeLabels();
    static void ShowNodeLabels();

    // The Euclidean distance between two points, as the graph's costs and estimates use it.
    static float Distance(const Vector3D &a, const Vector3D &b);

private:
    void CreateNodeObject(std::size_t index, const WaypointNode &node, std::vector<GameObject *> &labels,
                          std::size_t &unshown);
    static void SetLabelsShown(bool shown);
};

// The loaded scene's graph, or null.
extern WaypointGraph *CurrentWaypointGraph;
