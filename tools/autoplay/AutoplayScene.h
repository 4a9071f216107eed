#pragma once
// What an autoplay script reads of the running game: its predicates, and the input that steer and aim make from
// where things stand. Nothing here changes the scene; the events made are handed over by the replay, which logs
// them.
#include "tools/autoplay/AutoplayScript.h"

#include <string>
#include <vector>

namespace autoplay {

// Whether the predicate holds for the game as it stands.
bool Holds(const Predicate &predicate);

// The steering of one script's steer line: the keys and the button it holds between frames.
class Steering {
public:
    // Out of reach the player walks; in reach of the target the attack is clicked. Reach: the flat distance from the
    // player, or, for an attack, the reach of the attack's hitbox from the puppet, clicked once the target stands in
    // the hitbox ahead of the puppet (at a turret: the hitbox's sphere meeting the turret's box).
    static constexpr float kReach = 2.5f;
    // How deep the hitbox's sphere reaches into a turret's box before the walk to it stops.
    static constexpr float kTurretOverlap = 0.15f;
    // A trigger volume is walked into: to a point a unit inside its box, reached within this distance.
    static constexpr float kVolumeReach = 0.25f;
    // The turn a frame's mouse move asks for at most, in pixels, and the angle left alone, in degrees.
    static constexpr int kMostPixels = 80;
    static constexpr float kLeastDegrees = 2.0f;
    // Frames from one attack press to the next.
    static constexpr int kClickPeriod = 8;

    // A new steer line: what the old one held is let go.
    void Set(const Steer &steer, std::vector<Event> &events);
    // This frame's events toward the target: a mouse move, W pressed or let go, the attack pressed or let go.
    void Frame(std::vector<Event> &events);

private:
    void Release(std::vector<Event> &events);

    Steer steer_;
    bool walking_ = false;
    int heldButton_ = 0; // the attack button held down, 0 when none
    int sincePress_ = 0; // frames since the last attack press
};

// The pointer moved onto the named UI object: x and y of its position in UI space (-1 to 1) put at
// ((x / 2 + 0.5) * width, (y / 2 + 0.5) * height) of the window's client area. False when it does not exist.
bool AimAt(const std::string &object, Event &event);

// The hit points of every GameCharacter of the current scene, in the scene tree's order.
struct HitPoints {
    const void *character = nullptr; // identity only, never read through
    std::string object;
    float value = 0.0f;
};
std::vector<HitPoints> CharacterHitPoints();

} // namespace autoplay
