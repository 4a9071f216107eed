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
inline constexpr std::uint64_t kMarkersUid = 3301; // regen zone, indicators, bar
inline constexpr std::uint64_t kWallsUid = 3401;
inline constexpr std::uint64_t kDummiesUid = 3501;
inline constexpr std::uint64_t kHazardsUid = 3601;

// The puppet's capsule centre at the start, standing on the floor behind the lanterns, facing +z (down the hall).
inline const Vector3D kPuppetStart{0.0f, 1.2f, -5.0f};
// The camera point off the rig's pivot, which follows the puppet's centre: the camera starts at (0, 3, -9), above
// and behind the rider.
inline const Vector3D kCameraOffset{0.0f, 1.8f, -4.0f};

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

} // namespace demo
