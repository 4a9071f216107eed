#pragma once
// The layout Lantern Hall's waypoint graph is made from: the hall's floor and what stands on it (PlayAreaLayout.h),
// the training dummies left out (they are knocked about and are no walls).
#include "tools/demo_scenes/PlayAreaLayout.h"
#include "tools/navgen/WaypointGraphGenerator.h"

#include <algorithm>
#include <cmath>

namespace demo {

// The scene's name, which names its graph file.
inline constexpr const char *kLanternHallScene = "Lantern Hall";

inline navgen::Layout LanternHallLayout() {
    navgen::Layout layout;
    layout.scene = kLanternHallScene;
    layout.uid = 2305843009213700301ull;
    // The floor tile covers x and z from -10 to 10 with its top at y = 0.
    layout.floors.push_back({-10.0f, -10.0f, 10.0f, 10.0f, 0.0f});
    // Wide enough for the heavy enemy's shoulders; a grid of 10 by 10 points over the hall.
    layout.clearance = 0.6f;
    layout.spacing = 2.0f;
    for (const WallFigure &wall : kWalls) {
        layout.obstacles.push_back({wall.low, wall.high});
    }
    for (const Vector3D &pillar : kPillars) {
        layout.obstacles.push_back({{pillar.x - kPillarRadius, 0.0f, pillar.z - kPillarRadius},
                                    {pillar.x + kPillarRadius, 4.0f, pillar.z + kPillarRadius}});
    }
    for (const CrateFigure &crate : kCrates) {
        // The turned cube's square seen from above, within its axis-aligned bounds.
        const float turn = crate.yaw * 3.1415927f / 180.0f;
        const float half = 0.5f * crate.size * (std::fabs(std::cos(turn)) + std::fabs(std::sin(turn)));
        layout.obstacles.push_back(
            {{crate.drop.x - half, 0.0f, crate.drop.z - half}, {crate.drop.x + half, crate.size, crate.drop.z + half}});
    }
    layout.obstacles.push_back({kRampLow, kRampHigh});
    layout.obstacles.push_back({kRampWall.low, kRampWall.high});
    return layout;
}

} // namespace demo
