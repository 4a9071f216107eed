#pragma once
// The combat level as one description: the demo content writer builds the scene from these figures, writes the
// enemies' waypoint graph from the same ones, and the tests that play the level read them back. The floor covers x
// from -10 to 10 and z from -10 to 50 with its top at y = 0; two walls across it part three rooms of 20 by 20, each
// with a door gap at the opposite side to the last, so that an enemy on the far side of a wall has to walk round
// through the gap. Room 2's east wall opens onto the edge of the floor and the pit beneath it.
#include "EngineLib/Core/Vector3D.h"
#include "tools/demo_scenes/PlayAreaLayout.h"
#include "tools/navgen/WaypointGraphGenerator.h"

#include <array>
#include <cstdint>

namespace demo::combat {

// The scene's name: the scene list's entry and the graph file are named by it.
inline constexpr const char *kScene = "CombatLevel";
inline constexpr const char *kScenePath = "Assets\\Scenes\\CombatLevel.scn";

// The floor, and where the ridden puppet starts: the south end of room 1, facing north (+z) towards its enemies,
// far enough from the south wall for the rig's camera point (kCameraOffset, 4 behind) to stand inside the room, a
// unit in front of the wall as in Lantern Hall. Nearer the wall the camera starts behind it at the height of its top,
// where the line to the rider clears the top and nothing moves the camera in until the rider walks north: the first
// frames after the loading screen would show the wall's outer face instead of the room.
inline constexpr float kFloorMinX = -10.0f;
inline constexpr float kFloorMaxX = 10.0f;
inline constexpr float kFloorMinZ = -10.0f;
inline constexpr float kFloorMaxZ = 50.0f;
inline const Vector3D kPuppetStart{0.0f, 1.2f, -5.0f};

// Scene uids of the level's own objects (the play area's rig, HUD and menus keep Lantern Hall's).
inline constexpr std::uint64_t kLevelUid = 5001;     // the floor (+1) and the light (+2)
inline constexpr std::uint64_t kWallsUid = 5101;     // the walls follow in the order of kWalls
inline constexpr std::uint64_t kDirectorUid = 5201;  // the AI director
inline constexpr std::uint64_t kMusicUid = 5301;     // the music player
inline constexpr std::uint64_t kActivatorUid = 5401; // each activator and its sleep volume take 10
inline constexpr std::uint64_t kPitUid = 5501;
inline constexpr std::uint64_t kEnemyUid = 6001; // each enemy instance takes 100

// World boxes from low to high corner. The dividing walls leave a gap of 4 at the west (wall 1, between rooms 1 and
// 2) and at the east (wall 2, between rooms 2 and 3); the east wall leaves room 2's side open onto the pit from z = 14
// to 26; the low wall in room 3 hides the single turret up to its barrel, which fires over it.
inline constexpr float kWallHeight = 3.0f;
// Below the turrets' barrels (0.72 up) less a bullet's radius (0.15), so that their volleys pass over it.
inline constexpr float kLowWallHeight = 0.5f;
inline const std::array<WallFigure, 10> kWalls = {{
    {"Wall West", {-10.5f, 0.0f, -10.5f}, {-10.0f, kWallHeight, 50.5f}},
    {"Wall South", {-10.5f, 0.0f, -10.5f}, {10.5f, kWallHeight, -10.0f}},
    {"Wall North", {-10.5f, 0.0f, 50.0f}, {10.5f, kWallHeight, 50.5f}},
    {"Wall East Room 1", {10.0f, 0.0f, -10.5f}, {10.5f, kWallHeight, 14.0f}},
    {"Wall East Room 3", {10.0f, 0.0f, 26.0f}, {10.5f, kWallHeight, 50.5f}},
    {"Wall 1 West", {-10.0f, 0.0f, 9.75f}, {-9.0f, kWallHeight, 10.25f}},
    {"Wall 1 East", {-5.0f, 0.0f, 9.75f}, {10.0f, kWallHeight, 10.25f}},
    {"Wall 2 West", {-10.0f, 0.0f, 29.75f}, {5.0f, kWallHeight, 30.25f}},
    {"Wall 2 East", {9.0f, 0.0f, 29.75f}, {10.0f, kWallHeight, 30.25f}},
    {"Low Wall", {2.0f, 0.0f, 41.75f}, {6.0f, kLowWallHeight, 42.25f}},
}};
// The door gaps, as x ranges of the dividing walls at their z.
inline constexpr float kDoor1MinX = -9.0f;
inline constexpr float kDoor1MaxX = -5.0f;
inline constexpr float kDoor1Z = 10.0f;
inline constexpr float kDoor2MinX = 5.0f;
inline constexpr float kDoor2MaxX = 9.0f;
inline constexpr float kDoor2Z = 30.0f;

// The pit beside room 2, beyond the floor's east edge: whatever falls from the opening dies in it.
inline const Vector3D kPitLow{10.0f, -30.0f, 10.0f};
inline const Vector3D kPitHigh{40.0f, -0.5f, 30.0f};

// The enemies: each instance named uniquely (the activators find them by name), placed where it stands.
enum class EnemyKind { kLight, kLightFloating, kHeavy, kTurretSingle, kTurretTriple, kTurretFloating };
struct EnemyFigure {
    const char *name;
    EnemyKind kind;
    Vector3D at;
    float yaw = 180.0f; // facing south, towards where the player comes from
};
inline const std::array<EnemyFigure, 9> kEnemies = {{
    // Room 1: three light enemies (capsule centres 0.75 above the floor), the last floating down.
    {"LightEnemy 1", EnemyKind::kLight, {3.0f, 0.75f, 4.0f}},
    {"LightEnemy 2", EnemyKind::kLight, {-3.0f, 0.75f, 5.0f}},
    {"LightEnemy 3", EnemyKind::kLightFloating, {0.0f, 0.75f, 7.0f}},
    // Room 2: two disguised heavy enemies (centres 1.25 above the floor) and a floating light one.
    {"HeavyEnemy 1", EnemyKind::kHeavy, {4.0f, 1.25f, 22.0f}},
    {"HeavyEnemy 2", EnemyKind::kHeavy, {-4.0f, 1.25f, 25.0f}},
    {"LightEnemy 4", EnemyKind::kLightFloating, {0.0f, 0.75f, 20.0f}},
    // Room 3: a triple turret, a single one behind the low wall and a floating one (standing on the floor).
    {"TurretTriple 1", EnemyKind::kTurretTriple, {-4.0f, 0.0f, 40.0f}},
    {"TurretSingle 1", EnemyKind::kTurretSingle, {4.0f, 0.0f, 44.0f}},
    {"TurretFloating 1", EnemyKind::kTurretFloating, {0.0f, 0.0f, 46.0f}},
}};

// The activators: a volume across each room's way in that wakes the room's group, and a sleep volume
// ("Deactivator") on the way back, behind the way in, for a player who leaves before the group is beaten.
inline constexpr int kMaxEngagements = 2;
inline constexpr int kDirectorEngagements = 1;
struct ActivatorFigure {
    const char *name;
    Vector3D low;
    Vector3D high;
    Vector3D sleepLow;
    Vector3D sleepHigh;
    std::array<const char *, 3> enemies;
};
inline const std::array<ActivatorFigure, 3> kActivators = {{
    {"EnemyActivator Room 1",
     {-10.0f, 0.0f, -2.0f},
     {10.0f, 3.0f, -1.0f},
     {-10.0f, 0.0f, -10.0f},
     {10.0f, 3.0f, -9.0f},
     {"LightEnemy 1", "LightEnemy 2", "LightEnemy 3"}},
    {"EnemyActivator Room 2",
     {-10.0f, 0.0f, 12.0f},
     {10.0f, 3.0f, 13.0f},
     {-10.0f, 0.0f, 8.0f},
     {-5.0f, 3.0f, 9.0f},
     {"HeavyEnemy 1", "HeavyEnemy 2", "LightEnemy 4"}},
    {"EnemyActivator Room 3",
     {-10.0f, 0.0f, 32.0f},
     {10.0f, 3.0f, 33.0f},
     {5.0f, 0.0f, 28.0f},
     {10.0f, 3.0f, 29.0f},
     {"TurretTriple 1", "TurretSingle 1", "TurretFloating 1"}},
}};

// The enemies' waypoint graph: the floor and the walls (the enemies are no walls); a grid point every 3 across the
// floor (x at -9, -6, ... 9, so that -6 and 6 fall in the door gaps), few enough for every waypoint's label to have a
// font slot. The walls are grown by a clearance no wider than the narrowest walking body (the light enemy's box,
// 0.35 from its centre): an enemy pressed against a wall must not stand inside the grown band, where every waypoint
// and its goal lie behind a wall edge and its steering stays zero.
inline navgen::Layout Layout() {
    navgen::Layout layout;
    layout.scene = kScene;
    layout.uid = 2305843009213700350ull;
    layout.floors.push_back({kFloorMinX, kFloorMinZ, kFloorMaxX, kFloorMaxZ, 0.0f});
    layout.clearance = 0.3f;
    layout.spacing = 3.0f;
    for (const WallFigure &wall : kWalls) {
        layout.obstacles.push_back({wall.low, wall.high});
    }
    return layout;
}

} // namespace demo::combat
