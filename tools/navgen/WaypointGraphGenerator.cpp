#include "tools/navgen/WaypointGraphGenerator.h"

#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Objects/WaypointGraph.h"
#include "Platform/FilePath.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <system_error>
#include <utility>

namespace navgen {

namespace {

// Grid indices stay within what a float position holds exactly enough, and a graph within what a level can show.
constexpr std::int64_t kMostGridPoints = 65536;
// Float slack when grid lines are counted against an edge they should lie on.
constexpr float kSlack = 1e-4f;

bool Finite(float value) {
    return std::isfinite(value);
}

bool Overlap(const Footprint &a, const Floor &f) {
    return a.maxX > f.minX && a.minX < f.maxX && a.maxZ > f.minZ && a.minZ < f.maxZ;
}

bool OnFloor(const Floor &f, float x, float z) {
    return x >= f.minX && x <= f.maxX && z >= f.minZ && z <= f.maxZ;
}

bool Inside(const Footprint &r, float x, float z) {
    return x >= r.minX && x <= r.maxX && z >= r.minZ && z <= r.maxZ;
}

// True when the segment from (ax, az) to (bx, bz) touches the closed rectangle (clipped against each side in turn).
bool Touches(const Footprint &r, float ax, float az, float bx, float bz) {
    float enter = 0.0f;
    float leave = 1.0f;
    const float dx = bx - ax;
    const float dz = bz - az;
    const float p[4] = {-dx, dx, -dz, dz};
    const float q[4] = {ax - r.minX, r.maxX - ax, az - r.minZ, r.maxZ - az};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0.0f) {
            if (q[k] < 0.0f) {
                return false;
            }
            continue;
        }
        const float t = q[k] / p[k];
        if (p[k] < 0.0f) {
            enter = std::max(enter, t);
        } else {
            leave = std::min(leave, t);
        }
        if (enter > leave) {
            return false;
        }
    }
    return true;
}

// The grid: lines a whole number of spacings from the first line, which centres the first floor's inset grid.
struct Grid {
    float x0 = 0.0f;
    float z0 = 0.0f;
    float spacing = 1.0f;

    float X(std::int64_t i) const { return x0 + static_cast<float>(i) * spacing; }
    float Z(std::int64_t j) const { return z0 + static_cast<float>(j) * spacing; }
    // The indices of the lines within [low, high], held within what an index can count however far the floor
    // reaches (such a grid is refused for its size).
    std::pair<std::int64_t, std::int64_t> Span(float origin, float low, float high) const {
        const auto index = [this, origin](float at, double slack, double (*round)(double)) {
            const double lines = round((static_cast<double>(at) - origin) / spacing + slack);
            return static_cast<std::int64_t>(std::clamp(lines, -1e12, 1e12));
        };
        return {index(low, -kSlack, std::ceil), index(high, kSlack, std::floor)};
    }
};

float FirstLine(float low, float high, float clearance, float spacing) {
    const float width = high - low - 2.0f * clearance;
    const float centre = (low + high) / 2.0f;
    if (width < 0.0f) {
        return centre;
    }
    const float count = std::floor(width / spacing + kSlack) + 1.0f;
    return centre - (count - 1.0f) * spacing / 2.0f;
}

Grid GridOf(const Layout &layout) {
    const Floor &first = layout.floors.front();
    return {FirstLine(first.minX, first.maxX, layout.clearance, layout.spacing),
            FirstLine(first.minZ, first.maxZ, layout.clearance, layout.spacing), layout.spacing};
}

// How many grid points the floors' inset rectangles hold together (floors that overlap count twice).
std::int64_t GridPointCount(const Layout &layout, const Grid &grid) {
    std::int64_t total = 0;
    for (const Floor &f : layout.floors) {
        const auto [i0, i1] = grid.Span(grid.x0, f.minX + layout.clearance, f.maxX - layout.clearance);
        const auto [j0, j1] = grid.Span(grid.z0, f.minZ + layout.clearance, f.maxZ - layout.clearance);
        if (i1 < i0 || j1 < j0) {
            continue;
        }
        const double points = static_cast<double>(i1 - i0 + 1) * static_cast<double>(j1 - j0 + 1);
        if (points > static_cast<double>(kMostGridPoints) ||
            total + static_cast<std::int64_t>(points) > kMostGridPoints) {
            return kMostGridPoints + 1;
        }
        total += static_cast<std::int64_t>(points);
    }
    return total;
}

} // namespace

Footprint GrownFootprint(const Layout &layout, const Obstacle &obstacle) {
    const float c = layout.clearance;
    return {std::min(obstacle.low.x, obstacle.high.x) - c, std::min(obstacle.low.z, obstacle.high.z) - c,
            std::max(obstacle.low.x, obstacle.high.x) + c, std::max(obstacle.low.z, obstacle.high.z) + c};
}

std::string Check(const Layout &layout) {
    const std::string scene = layout.scene + ": ";
    if (!Finite(layout.spacing) || !(layout.spacing > 0.0f)) {
        return scene + "the spacing is not above 0";
    }
    if (!Finite(layout.clearance) || layout.clearance < 0.0f) {
        return scene + "the clearance is below 0";
    }
    if (layout.floors.empty()) {
        return scene + "there is no floor";
    }
    for (std::size_t n = 0; n < layout.floors.size(); ++n) {
        const Floor &f = layout.floors[n];
        const bool finite = Finite(f.minX) && Finite(f.maxX) && Finite(f.minZ) && Finite(f.maxZ) && Finite(f.y);
        if (!finite || !(f.maxX > f.minX) || !(f.maxZ > f.minZ)) {
            return scene + "floor " + std::to_string(n) + " has no area";
        }
    }
    for (std::size_t n = 0; n < layout.obstacles.size(); ++n) {
        const Footprint grown = GrownFootprint(layout, layout.obstacles[n]);
        // A box with a coordinate that is no number overlaps nothing and so lies outside.
        const bool reaches = std::any_of(layout.floors.begin(), layout.floors.end(),
                                         [&grown](const Floor &f) { return Overlap(grown, f); });
        if (!reaches) {
            return scene + "obstacle " + std::to_string(n) + " lies outside the floor";
        }
    }
    if (GridPointCount(layout, GridOf(layout)) > kMostGridPoints) {
        return scene + "the floor holds more than " + std::to_string(kMostGridPoints) + " grid points at this spacing";
    }
    return {};
}

Graph Generate(const Layout &layout) {
    Graph graph;
    if (!Check(layout).empty()) {
        return graph;
    }
    const Grid grid = GridOf(layout);
    std::vector<Footprint> grown;
    for (const Obstacle &obstacle : layout.obstacles) {
        grown.push_back(GrownFootprint(layout, obstacle));
    }

    // The free grid points, keyed (row, column) so that they come row by row; a point two floors share takes the
    // height of the first.
    std::map<std::pair<std::int64_t, std::int64_t>, float> points;
    for (const Floor &f : layout.floors) {
        const auto [i0, i1] = grid.Span(grid.x0, f.minX + layout.clearance, f.maxX - layout.clearance);
        const auto [j0, j1] = grid.Span(grid.z0, f.minZ + layout.clearance, f.maxZ - layout.clearance);
        for (std::int64_t j = j0; j <= j1; ++j) {
            for (std::int64_t i = i0; i <= i1; ++i) {
                const float x = grid.X(i);
                const float z = grid.Z(j);
                const bool blocked =
                    std::any_of(grown.begin(), grown.end(), [x, z](const Footprint &r) { return Inside(r, x, z); });
                if (!blocked) {
                    points.try_emplace({j, i}, f.y);
                }
            }
        }
    }

    // Each point to the grid neighbours ahead of it (right, up, and both diagonals up), when the line is clear.
    std::map<std::pair<std::int64_t, std::int64_t>, std::int32_t> index;
    std::vector<std::pair<std::int64_t, std::int64_t>> cells;
    for (const auto &[cell, y] : points) {
        index.emplace(cell, static_cast<std::int32_t>(cells.size()));
        cells.push_back(cell);
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> edges;
    std::vector<int> degree(cells.size(), 0);
    const std::pair<std::int64_t, std::int64_t> ahead[4] = {{0, 1}, {1, 0}, {1, 1}, {1, -1}};
    for (std::size_t a = 0; a < cells.size(); ++a) {
        const auto [j, i] = cells[a];
        for (const auto &[dj, di] : ahead) {
            const auto found = index.find({j + dj, i + di});
            if (found == index.end()) {
                continue;
            }
            const float ax = grid.X(i);
            const float az = grid.Z(j);
            const float bx = grid.X(i + di);
            const float bz = grid.Z(j + dj);
            const bool crossed =
                std::any_of(grown.begin(), grown.end(), [&](const Footprint &r) { return Touches(r, ax, az, bx, bz); });
            const float mx = (ax + bx) / 2.0f;
            const float mz = (az + bz) / 2.0f;
            const bool floored = std::any_of(layout.floors.begin(), layout.floors.end(),
                                             [mx, mz](const Floor &f) { return OnFloor(f, mx, mz); });
            if (crossed || !floored) {
                continue;
            }
            edges.emplace_back(static_cast<std::int32_t>(a), found->second);
            ++degree[a];
            ++degree[static_cast<std::size_t>(found->second)];
        }
    }

    // Only the points that see a neighbour stay, renumbered in order.
    std::vector<std::int32_t> renumbered(cells.size(), -1);
    for (std::size_t a = 0; a < cells.size(); ++a) {
        if (degree[a] == 0) {
            continue;
        }
        renumbered[a] = static_cast<std::int32_t>(graph.waypoints.size());
        const auto [j, i] = cells[a];
        graph.waypoints.emplace_back(grid.X(i), points.at(cells[a]), grid.Z(j));
    }
    for (const auto &[a, b] : edges) {
        graph.edges.emplace_back(renumbered[static_cast<std::size_t>(a)], renumbered[static_cast<std::size_t>(b)]);
    }

    // The walls: each grown footprint's corners counter-clockwise seen from above, at the height of the first floor
    // it reaches into, and its four sides. The graph's normal of a side from A to B is (dz, 0, -dx) / |d| unflipped
    // and its opposite flipped: the flip is set when the unflipped one would face into the footprint.
    for (const Footprint &r : grown) {
        float y = 0.0f;
        for (const Floor &f : layout.floors) {
            if (Overlap(r, f)) {
                y = f.y;
                break;
            }
        }
        const std::int32_t first = static_cast<std::int32_t>(graph.wallPoints.size());
        graph.wallPoints.emplace_back(r.minX, y, r.minZ);
        graph.wallPoints.emplace_back(r.maxX, y, r.minZ);
        graph.wallPoints.emplace_back(r.maxX, y, r.maxZ);
        graph.wallPoints.emplace_back(r.minX, y, r.maxZ);
        const float cx = (r.minX + r.maxX) / 2.0f;
        const float cz = (r.minZ + r.maxZ) / 2.0f;
        for (std::int32_t k = 0; k < 4; ++k) {
            const std::int32_t a = first + k;
            const std::int32_t b = first + (k + 1) % 4;
            const Vector3D &pa = graph.wallPoints[static_cast<std::size_t>(a)];
            const Vector3D &pb = graph.wallPoints[static_cast<std::size_t>(b)];
            const float dx = pb.x - pa.x;
            const float dz = pb.z - pa.z;
            const float outward = dz * ((pa.x + pb.x) / 2.0f - cx) - dx * ((pa.z + pb.z) / 2.0f - cz);
            graph.wallEdges.push_back({a, b, outward < 0.0f});
        }
    }
    return graph;
}

bool WriteGraph(const Layout &layout, std::ostream &out) {
    std::string fault = Check(layout);
    Graph made;
    if (fault.empty()) {
        made = Generate(layout);
        if (made.waypoints.empty()) {
            fault = layout.scene + ": no waypoint fits on the floor";
        }
    }
    if (!fault.empty()) {
        out << fault << std::endl;
        return false;
    }
    WaypointGraph *graph = MemoryPool::New<WaypointGraph>(layout.scene);
    if (graph == nullptr) {
        return false;
    }
    // A fixed uid, so that every run writes the same file.
    graph->uid_ = layout.uid;
    graph->waypoints.clear();
    for (const Vector3D &point : made.waypoints) {
        WaypointNode node;
        node.position = point;
        graph->waypoints.push_back(node);
    }
    graph->waypointEdges.clear();
    for (const auto &[a, b] : made.edges) {
        WaypointEdge edge;
        edge.nodeA = a;
        edge.nodeB = b;
        graph->waypointEdges.push_back(edge);
    }
    graph->wallWaypoints.clear();
    for (const Vector3D &point : made.wallPoints) {
        WaypointNode node;
        node.position = point;
        graph->wallWaypoints.push_back(node);
    }
    graph->wallEdges.clear();
    for (const WallEdge &edge : made.wallEdges) {
        WaypointEdge wall;
        wall.nodeA = edge.a;
        wall.nodeB = edge.b;
        wall.flip = edge.flip;
        graph->wallEdges.push_back(wall);
    }
    std::error_code error;
    std::filesystem::create_directories(platform::ToOsPath(AssetRoot + WaypointGraph::kFolder), error);
    const bool written = graph->Save();
    out << (written ? "Wrote " : "Failed to write ") << graph->fullPath_ << std::endl;
    MemoryPool::Delete(graph);
    return written;
}

} // namespace navgen
