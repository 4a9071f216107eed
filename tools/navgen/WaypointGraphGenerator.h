#pragma once
// Waypoint graphs made from a level's layout: waypoints on a grid over the free floor, joined to the grid neighbours
// they see past every obstacle, and each obstacle's footprint, grown by a clearance, as walls whose normals face out.
#include "EngineLib/Core/Vector3D.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace navgen {

// A walkable rectangle of floor, from its low to its high corner in x and z, at height y.
struct Floor {
    float minX = 0.0f;
    float minZ = 0.0f;
    float maxX = 0.0f;
    float maxZ = 0.0f;
    float y = 0.0f;
};

// Something nothing walks through, as a box from one corner to the other; only its footprint on the floor counts.
struct Obstacle {
    Vector3D low;
    Vector3D high;
};

// A footprint on the floor plane, from its low to its high corner in x and z.
struct Footprint {
    float minX = 0.0f;
    float minZ = 0.0f;
    float maxX = 0.0f;
    float maxZ = 0.0f;
};

struct Layout {
    std::string scene;     // the graph is saved as "WaypointGraphs\<scene>.wpg"
    std::uint64_t uid = 0; // the graph file's uid, fixed so that every run writes the same file
    std::vector<Floor> floors;
    std::vector<Obstacle> obstacles;
    float clearance = 0.5f; // how far waypoints and the lines between them keep from obstacles and floor edges
    float spacing = 2.0f;   // between neighbouring grid points
};

struct WallEdge {
    std::int32_t a = 0;
    std::int32_t b = 0;
    bool flip = false;
};

// The lists a graph file holds: waypoints and the edges between them (indices), wall points and the wall edges.
struct Graph {
    std::vector<Vector3D> waypoints;
    std::vector<std::pair<std::int32_t, std::int32_t>> edges;
    std::vector<Vector3D> wallPoints;
    std::vector<WallEdge> wallEdges;
};

// The first fault of the layout that keeps it from making a graph, as a line beginning "<scene>: " (floors and
// obstacles counted from 0 in their lists): a spacing that is not above 0, a clearance below 0, no floor, a floor
// with no area ("floor <n> has no area"), an obstacle whose grown footprint reaches no floor ("obstacle <n> lies
// outside the floor") or a grid of more points than a graph can hold. Numbers that are no numbers count as faults.
// Empty for a layout without fault.
std::string Check(const Layout &layout);

// The obstacle's footprint grown by the layout's clearance on every side.
Footprint GrownFootprint(const Layout &layout, const Obstacle &obstacle);

// The graph of a layout that passes Check. Grid points lie a whole number of spacings apart, centred on the first
// floor and inset from every floor's edges by the clearance; a point inside or on a grown footprint is left out,
// and so is one that sees none of its eight grid neighbours. A waypoint is joined to a neighbour when the line
// between them touches no grown footprint and its middle is on a floor. Each footprint's corners are wall points,
// its sides wall edges, turned so that their normals face away from the footprint. Waypoints come row by row (z,
// then x); each list holds exactly what was made. A layout at fault gives an empty graph.
Graph Generate(const Layout &layout);

// Checks the layout and writes its graph with the engine's writer (WaypointGraph::Save) as AssetRoot +
// "WaypointGraphs\<scene>.wpg", making the folder when missing. A fault, or a layout on which no waypoint fits,
// prints its line on out and writes nothing. False when nothing was written.
bool WriteGraph(const Layout &layout, std::ostream &out);

} // namespace navgen
