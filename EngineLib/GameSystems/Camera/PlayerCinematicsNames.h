#pragma once

// The names the player cinematics and its content share: the main menu's object that carries it, and the children
// of a cinematics object whose trigger volumes start and end the walk. The tools and the tests use the constants.
inline constexpr char kPlayerCinematicsObjectName[] = "PlayerCinematics";

namespace PlayerCinematicsChild {
inline constexpr char kStart[] = "Start"; // a contact of the player (or the puppet back with him) begins the walk
inline constexpr char kEnd[] = "End";     // a contact while the walk runs ends it and moves to the next scene
} // namespace PlayerCinematicsChild
