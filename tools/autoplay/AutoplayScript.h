#pragma once
// Autoplay scripts: text files of input events, each stamped with the frame (pass of the game loop, counted from 0
// after the game's set-up) before which it happens. One event a line:
//
//     <frame> keydown <key>        <frame> keyup <key>
//     <frame> buttondown <button>  <frame> buttonup <button>
//     <frame> mousemove <x> <y>
//
// Keys: a letter A to Z, a digit 0 to 9, Space, Ctrl, Shift, Alt, Escape, Return, Tab, Left, Right, Up, Down.
// Buttons: left, right, middle. Positions are client pixels. Frames never decrease and go up to kLastFrame, the
// last frame a run reaches. Blank lines and lines starting with '#' carry no event. Any other line is refused, with
// the file and line named, and so is a script without any event.
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace autoplay {

// The last frame a replay runs to: an hour of the game at its 20 frames a second. A later event would never happen.
constexpr std::int32_t kLastFrame = 72000;

enum class EventKind { KeyDown, KeyUp, ButtonDown, ButtonUp, MouseMove };

struct Event {
    std::int32_t frame = 0;
    EventKind kind = EventKind::KeyDown;
    int code = 0; // virtual-key code of the key or button
    int x = 0;    // mouse moves: the client position
    int y = 0;
    int line = 0; // where the script has it
};

// Reads the script's events in order. On the first line that is not an event, false, with "<name>:<line>: " and
// what is wrong in error; events then holds the lines before it. A script that holds no event is refused naming
// its last line: a run of it would do nothing under checkpoint labels that claim actions.
bool ParseScript(std::istream &in, const std::string &name, std::vector<Event> &events, std::string &error);
// The same from a file; a file that cannot be opened is refused naming it.
bool ReadScript(const std::string &path, std::vector<Event> &events, std::string &error);
// Hands the event to the headless platform: key presses and releases, button presses and releases, mouse moves.
void Apply(const Event &event);

} // namespace autoplay
