#pragma once
// Where Lantern Hall's play area puts things: the demo content writer builds the level from these figures, and the
// tests that play it read them back. The hall's floor covers x and z from -10 to 10 with its top at y = 0.
#include "EngineLib/Core/Vector3D.h"

#include <cstdint>

namespace demo {

// Scene uids of the play area's objects.
inline constexpr std::uint64_t kPuppetUid = 3001;  // the puppet's instance (its objects follow)
inline constexpr std::uint64_t kPlayerUid = 3101;  // the player's instance (its objects follow)
inline constexpr std::uint64_t kCameraUid = 3201;  // the rig, its two points and the camera
inline constexpr std::uint64_t kMarkersUid = 3301; // the regen zone, the send-out marker (+2)
inline constexpr std::uint64_t kWallsUid = 3401;
inline constexpr std::uint64_t kDummiesUid = 3501;
inline constexpr std::uint64_t kHazardsUid = 3601;

// The puppet's capsule centre at the start, standing on the floor behind the lanterns, facing +z (down the hall).
inline const Vector3D kPuppetStart{0.0f, 1.2f, -5.0f};
// The camera point off the rig's pivot, which follows the puppet's centre: the camera starts at (0, 3, -9), above
// and behind the rider.
inline const Vector3D kCameraOffset{0.0f, 1.8f, -4.0f};
// The look point off the pivot, level with the camera point ahead of it: the camera starts looking along +z.
inline const Vector3D kLookOffset{0.0f, 1.8f, 4.0f};
// The camera's chase of the rig: the fraction of the way per fixed update to the rig's camera and look points. The
// rig already eases its follow; the chase settles within a few updates, and a screen shake moves the camera by the
// share the chase leaves it.
inline constexpr float kCameraLerpSpeed = 0.75f;

// The dummies: capsule centres at the start, down the hall between the crates and the ramp, where the puppet sent
// out from the start lands in front of them; they hide none of the hall's landmarks from the start camera.
inline constexpr float kDummyHp = 30.0f;
inline constexpr float kDummyRadius = 0.4f;
inline constexpr float kDummyHalfHeight = 0.9f;
// A dummy has the weight and the grip of a training post, four times the puppet's mass: the heavy attack's lift (800
// for one step) raises one caught above the floor a few centimetres, and it lands where it was hit; with the puppet's
// mass it rose almost eight metres, over the walls and out of the hall.
inline constexpr float kDummyMass = 4.0f;
inline constexpr float kDummyFriction = 2.0f;
inline const Vector3D kDummyStarts[3] = {{-0.1f, 0.9f, 1.2f}, {-0.9f, 0.9f, 1.2f}, {-0.5f, 0.9f, 2.2f}};

// The trigger volumes, world boxes from low to high corner.
inline const Vector3D kNoSendOutLow{-9.5f, 0.0f, -9.5f};
inline const Vector3D kNoSendOutHigh{-6.0f, 3.0f, -6.0f};
inline const Vector3D kKillBoxLow{5.5f, 0.0f, -8.0f};
inline const Vector3D kKillBoxHigh{7.5f, 3.0f, -4.5f};
inline const Vector3D kCheckpointLow{8.2f, 0.0f, -9.5f};
inline const Vector3D kCheckpointHigh{9.0f, 3.0f, -1.0f};
inline const Vector3D kRespawnPoint{7.0f, 1.0f, -2.5f};
// Below and beyond the east edge: what runs off the floor there falls into it before it is far out.
inline const Vector3D kPitLow{10.0f, -30.0f, -30.0f};
inline const Vector3D kPitHigh{40.0f, -0.5f, 30.0f};

// What stands on the hall's floor, which the enemies' waypoint graph keeps clear of. The walls round the play area
// (open to the pit in the east) and the low wall at the ramp's foot are world boxes from low to high corner; the
// ramp's box is its footprint up to its top; the pillars' columns stand on their positions with that radius; the
// crates (unit cubes) are dropped at their positions, turned about the vertical and scaled as given, and land with the
// same footprint.
struct WallFigure {
    const char *name;
    Vector3D low;
    Vector3D high;
};
inline const WallFigure kWalls[3] = {{"Wall West", {-10.5f, 0.0f, -10.5f}, {-10.0f, 3.0f, 10.5f}},
                                     {"Wall North", {-10.5f, 0.0f, 10.0f}, {10.0f, 3.0f, 10.5f}},
                                     {"Wall South", {-10.5f, 0.0f, -10.5f}, {10.0f, 3.0f, -10.0f}}};
inline const Vector3D kRampLow{0.5f, 0.0f, 1.0f};
inline const Vector3D kRampHigh{4.5f, 2.0f, 3.0f};
inline const WallFigure kRampWall{"Wall", {6.25f, 0.0f, 0.0f}, {6.75f, 1.0f, 4.0f}};
inline const Vector3D kPillars[2] = {{-4.0f, 0.0f, 4.0f}, {4.0f, 0.0f, 4.0f}};
inline constexpr float kPillarRadius = 0.5f;
struct CrateFigure {
    Vector3D drop;
    float yaw = 0.0f;
    float size = 1.0f;
};
inline const CrateFigure kCrates[4] = {{{-1.6f, 2.5f, 3.0f}, 0.0f},
                                       {{-0.4f, 3.5f, 3.3f}, 20.0f},
                                       {{-1.0f, 7.0f, 3.1f}, -10.0f},
                                       {{-3.2f, 4.0f, 1.2f}, 35.0f, 1.2f}};

} // namespace demo
