/*
 * Turns script text into a list of input events and plays single events on the headless platform.
 * ReadScript opens the file and leaves the work to ParseScript, which splits a line into words,
 * looks up names in the two tables and stops at the first line it refuses. Replay later passes the
 * accepted events to Apply in the same order, and the non-decreasing frames enforced here let it
 * stop at the first event not yet due.
 */
#include "tools/autoplay/AutoplayScript.h"

#include "Platform/Headless.h"
#include "Platform/Win32.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>
#include <utility>

namespace autoplay {

namespace {

struct Named {
    const char *name;
    int code;
};

// Keys and buttons have separate tables because "left" and "right" occur in both with different
// codes. Names are stored in lower case, as the lookups compare them with lowered words.
const Named kKeys[] = {{"space", VK_SPACE},   {"ctrl", VK_CONTROL},  {"shift", VK_SHIFT}, {"alt", VK_MENU},
                       {"escape", VK_ESCAPE}, {"return", VK_RETURN}, {"tab", VK_TAB},     {"left", VK_LEFT},
                       {"up", VK_UP},         {"right", VK_RIGHT},   {"down", VK_DOWN}};
const Named kButtons[] = {{"left", VK_LBUTTON}, {"right", VK_RBUTTON}, {"middle", VK_MBUTTON}};

std::string Lower(std::string text) {
    for (char &c : text) {
        // The cast matters: std::tolower is undefined for negative values, which a plain char can
        // hold for non-ASCII bytes.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

bool KeyCode(const std::string &word, int &code) {
    if (word.size() == 1 && std::isalnum(static_cast<unsigned char>(word[0]))) {
        // Virtual-key codes of letters and digits equal their upper-case ASCII codes, so "w" gives
        // 87, the code of 'W', without a table entry.
        code = std::toupper(static_cast<unsigned char>(word[0]));
        return true;
    }
    const std::string lower = Lower(word);
    for (const Named &key : kKeys) {
        if (lower == key.name) {
            code = key.code;
            return true;
        }
    }
    return false;
}

bool ButtonCode(const std::string &word, int &code) {
    const std::string lower = Lower(word);
    for (const Named &button : kButtons) {
        if (lower == button.name) {
            code = button.code;
            return true;
        }
    }
    return false;
}

bool Number(const std::string &word, int &value) {
    const char *end = word.data() + word.size();
    const auto [stop, failure] = std::from_chars(word.data(), end, value);
    // The whole word has to be used up, so "12x" fails, as do "+5" and values too large for an
    // int. "-3" passes, which is why frames get their own check for negatives while mouse
    // coordinates may be negative.
    return failure == std::errc() && stop == end;
}

} // namespace

bool ParseScript(std::istream &in, const std::string &name, std::vector<Event> &events, std::string &error) {
    events.clear();
    error.clear();
    std::string text;
    int line = 0;
    std::int32_t lastFrame = 0;
    while (std::getline(in, text)) {
        ++line;
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
        std::istringstream words(text);
        std::vector<std::string> parts;
        for (std::string word; words >> word;) {
            parts.push_back(word);
        }
        // Blank lines are still counted, so reported line numbers match the file. The test looks
        // at the first word, so an indented '#' also starts a comment.
        if (parts.empty() || parts[0][0] == '#') {
            continue;
        }
        const auto refuse = [&](const std::string &what) {
            error = name + ":" + std::to_string(line) + ": " + what;
            return false;
        };
        Event event;
        event.line = line;
        if (!Number(parts[0], event.frame) || event.frame < 0) {
            return refuse("\"" + parts[0] + "\" is not a frame number");
        }
        // Equal frames are accepted, so several events can share a pass: 20 after 20 is fine, 19
        // after 20 is refused.
        if (event.frame < lastFrame) {
            return refuse("frame " + parts[0] + " comes before frame " + std::to_string(lastFrame));
        }
        if (event.frame > kLastFrame) {
            return refuse("frame " + parts[0] + " comes after frame " + std::to_string(kLastFrame) +
                          ", the last a run reaches: the event would never happen");
        }
        if (parts.size() < 2) {
            return refuse("no event after the frame number");
        }
        const std::string kind = Lower(parts[1]);
        // Counts the words of a complete event: frame, kind and name, or four with the two
        // coordinates of a mouse move.
        std::size_t expected = 3;
        if (kind == "keydown" || kind == "keyup") {
            event.kind = kind == "keydown" ? EventKind::KeyDown : EventKind::KeyUp;
            if (parts.size() < 3 || !KeyCode(parts[2], event.code)) {
                return refuse("\"" + (parts.size() < 3 ? std::string() : parts[2]) + "\" is not a key");
            }
        } else if (kind == "buttondown" || kind == "buttonup") {
            event.kind = kind == "buttondown" ? EventKind::ButtonDown : EventKind::ButtonUp;
            if (parts.size() < 3 || !ButtonCode(parts[2], event.code)) {
                return refuse("\"" + (parts.size() < 3 ? std::string() : parts[2]) + "\" is not a mouse button");
            }
        } else if (kind == "mousemove") {
            event.kind = EventKind::MouseMove;
            expected = 4;
            if (parts.size() < 4 || !Number(parts[2], event.x) || !Number(parts[3], event.y)) {
                return refuse("a mouse move needs two whole client coordinates");
            }
        } else {
            return refuse("\"" + parts[1] +
                          "\" is not an input event (keydown, keyup, buttondown, buttonup, "
                          "mousemove)");
        }
        // A comment after an event is refused too: "20 keydown W # jump" has five words where
        // three are expected, and the message names "#".
        if (parts.size() > expected) {
            return refuse("\"" + parts[expected] + "\" follows a complete event");
        }
        lastFrame = event.frame;
        events.push_back(event);
    }
    if (events.empty()) {
        error = name + ":" + std::to_string(line) + ": the script holds no input event: a run would do nothing";
        return false;
    }
    return true;
}

bool ReadScript(const std::string &path, std::vector<Event> &events, std::string &error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // ParseScript is not reached on this path, so the list is cleared here to keep events of
        // an earlier script from remaining.
        events.clear();
        error = path + ": the autoplay script cannot be opened";
        return false;
    }
    return ParseScript(in, path, events, error);
}

// The game reacts in the pass that follows, so Replay applies the events before it calls RunPass.
// Mouse moves use only x and y, the other kinds only code.
void Apply(const Event &event) {
    namespace hl = platform::headless;
    switch (event.kind) {
    case EventKind::KeyDown:
        hl::PressKey(event.code);
        break;
    case EventKind::KeyUp:
        hl::ReleaseKey(event.code);
        break;
    case EventKind::ButtonDown:
        hl::PressMouseButton(event.code);
        break;
    case EventKind::ButtonUp:
        hl::ReleaseMouseButton(event.code);
        break;
    case EventKind::MouseMove:
        hl::MoveMouse(event.x, event.y);
        break;
    }
}

} // namespace autoplay
