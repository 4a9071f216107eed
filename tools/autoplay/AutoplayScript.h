#pragma once
// Autoplay scripts: text files of input events and of the waits and aids that place them, read top to bottom.
//
//     <frame> keydown <key>        <frame> keyup <key>
//     <frame> buttondown <button>  <frame> buttonup <button>
//     <frame> mousemove <x> <y>
//     await <predicate> [frames]
//     steer <object> [light|heavy]     steer nearest <prefix> [light|heavy]     steer none
//     aim <object>
//     # a comment
//
// An event is stamped with the frame (pass of the game loop) before which it happens, counted from the frame the last
// await was met (from 0 after the game's set-up until the first). Frames never decrease between two awaits and go up
// to kLastFrame. Keys: a letter A to Z but C, K and L, Space, Shift, Alt, Escape, Return, Tab, Left, Right, Up, Down;
// Control, C, K, L and the digits are the game's debug keys, which a script never presses. Buttons: left, right,
// middle. Positions are client pixels.
//
// An await waits, from the frame the line before it was done, until the predicate holds, for at most its frames
// (600 by default); met, it is a checkpoint; not met in time, the run ends there. The predicates read the scene (a
// scene by its name in the scene list or its own; alive counts the active characters named with the prefix that have
// hit points left; screen, the menu on top of the stack and shown):
//     scene <name>  screen <name>  running  paused  transition idle  near <object> <distance>  alive <prefix> <count>
//     cleared <activator>  engaged <count>  music <track>  exit
// A trigger volume is measured by its box for near (0 inside it), and a steer walks a unit into it. An object named
// "<parent>/<child>" is the child of that name below the parent, for names that several objects share.
// steer turns the player toward the object (or the nearest living one named with the prefix) with mouse moves each
// frame, holds W while it is out of reach and clicks the attack in reach (an attack's reach is its hitbox's, from the
// puppet: the mounted attack's while the player rides; a turret, which never comes nearer, once the hitbox's sphere
// meets its box); aim moves the pointer onto a UI object (the one shown when screens share its name). A name holding
// spaces is written in double quotes ("Dummy 1"). Any other line is refused, with the file and line named, and so is
// a script without any event, steer or aim.
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace autoplay {

// The last frame a replay runs to from an await: an hour of the game at its 20 frames a second. A later event would
// never happen.
constexpr std::int32_t kLastFrame = 72000;
// How long an await waits when its line names no frames.
constexpr std::int32_t kDefaultWait = 600;

enum class EventKind { KeyDown, KeyUp, ButtonDown, ButtonUp, MouseMove };

struct Event {
    std::int32_t frame = 0; // counted from the last met await (absolute in a log)
    EventKind kind = EventKind::KeyDown;
    int code = 0; // virtual-key code of the key or button
    int x = 0;    // mouse moves: the client position
    int y = 0;
    int line = 0; // where the script has it
};

enum class PredicateKind { Scene, Screen, Running, Paused, TransitionIdle, Near, Alive, Cleared, Engaged, Music, Exit };

struct Predicate {
    PredicateKind kind = PredicateKind::Running;
    std::string name;   // the scene, screen, object, prefix or activator
    float distance = 0; // near
    int count = 0;      // alive, engaged, music (the track)
    std::string text;   // as the script writes it, for checkpoints and timeouts
};

enum class Attack { None, Light, Heavy };

struct Steer {
    bool active = false;  // false: steer none
    bool nearest = false; // name is a prefix, the nearest living object re-picked each frame
    std::string name;
    Attack attack = Attack::None;
};

enum class StepKind { Event, Await, Steer, Aim };

struct Step {
    StepKind kind = StepKind::Event;
    int line = 0;
    Event event;
    Predicate predicate;     // await
    int wait = kDefaultWait; // await: the most frames it waits
    Steer steer;             // steer
    std::string target;      // aim: the UI object
};

struct Script {
    std::string name; // the file, as refusals and checkpoints name it
    std::vector<Step> steps;
    // Whether any line is an await: a script without one keeps its checkpoints in a table (AutoplayCheckpoints.h).
    bool HasAwaits() const;
};

// Reads the script's lines in order. On the first line that is refused, false, with "<name>:<line>: " and what is
// wrong in error; the script then holds the lines before it.
bool ParseScript(std::istream &in, const std::string &name, Script &script, std::string &error);
// The same from a file; a file that cannot be opened is refused naming it.
bool ReadScript(const std::string &path, Script &script, std::string &error);
// Hands the event to the headless platform: key presses and releases, button presses and releases, mouse moves.
void Apply(const Event &event);
// The event as a script line stamped with the frame given ("120 keydown W"), which ParseScript reads back.
std::string EventLine(const Event &event, std::int32_t frame);

} // namespace autoplay
