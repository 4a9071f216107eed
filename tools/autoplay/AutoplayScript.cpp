/*
 * Turns the text of a script into an ordered list of steps, and carries single events on to the
 * headless platform or back into text. ReadScript opens a file and hands the stream to
 * ParseScript, which splits each line into words and lets the first word choose the reader for it.
 * The readers fill a step and return an empty string, or return the message that ParseScript
 * prefixes with name and line. Parsing stops at the first refusal. EventLine looks names up in the
 * same key and button tables the parser uses, so a change to a table affects both directions.
 */
#include "tools/autoplay/AutoplayScript.h"

#include "Platform/Headless.h"
#include "Platform/Win32.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <utility>

namespace autoplay {

namespace {

// One table serves both ways: the parser goes from name to code, EventLine from code to name.
// Codes therefore have to be unique within a table, or the later name would never be written.
struct Named {
    const char *name;
    int code;
};

// These spellings are what EventLine writes out; reading ignores case. Letters are not listed,
// because KeyCode and EventLine handle them by their character.
const Named kKeys[] = {{"Space", VK_SPACE},   {"Shift", VK_SHIFT}, {"Alt", VK_MENU},  {"Escape", VK_ESCAPE},
                       {"Return", VK_RETURN}, {"Tab", VK_TAB},     {"Left", VK_LEFT}, {"Up", VK_UP},
                       {"Right", VK_RIGHT},   {"Down", VK_DOWN}};
// Names here must stay lower case: ButtonCode lowers only the script's word before comparing,
// unlike KeyCode, which lowers both sides.
const Named kButtons[] = {{"left", VK_LBUTTON}, {"right", VK_RBUTTON}, {"middle", VK_MBUTTON}};

std::string Lower(std::string text) {
    for (char &c : text) {
        // The cast to unsigned char matters: std::tolower is undefined for negative values, which
        // a plain char can hold for bytes above 127.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// The game's debug keys: Control (with K, L, the digits and the rest), C held, and the digits.
bool DebugKey(const std::string &word) {
    const std::string lower = Lower(word);
    return lower == "ctrl" || lower == "control" || lower == "c" || lower == "k" || lower == "l" ||
           (lower.size() == 1 && std::isdigit(static_cast<unsigned char>(lower[0])));
}

bool KeyCode(const std::string &word, int &code) {
    if (word.size() == 1 && std::isalpha(static_cast<unsigned char>(word[0]))) {
        // The virtual-key code of a letter is its upper-case ASCII value, so "w" and "W" both give
        // 87.
        code = std::toupper(static_cast<unsigned char>(word[0]));
        return true;
    }
    const std::string lower = Lower(word);
    for (const Named &key : kKeys) {
        if (lower == Lower(key.name)) {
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

// The whole word has to be a decimal integer that fits: "12x" leaves characters over, an empty
// word has no digits and an overflow reports an error, so each is refused. A minus sign is
// accepted, which is why callers check the range themselves. On a failed conversion value keeps
// what it had.
bool Number(const std::string &word, int &value) {
    const char *end = word.data() + word.size();
    const auto [stop, failure] = std::from_chars(word.data(), end, value);
    return failure == std::errc() && stop == end;
}

bool Distance(const std::string &word, float &value) {
    const char *end = word.data() + word.size();
    const auto [stop, failure] = std::from_chars(word.data(), end, value);
    // std::from_chars also reads "inf" and "nan" as floats, so the finite test is needed besides
    // the sign test.
    return failure == std::errc() && stop == end && std::isfinite(value) && value >= 0.0f;
}

// The words of a line: runs of non-blanks, or a double-quoted name that may hold blanks. False for a quote left
// open.
bool Words(const std::string &text, std::vector<std::string> &words) {
    std::size_t at = 0;
    while (at < text.size()) {
        if (std::isspace(static_cast<unsigned char>(text[at]))) {
            ++at;
        } else if (text[at] == '"') {
            // A quote opens a name only where a word starts; inside a run of non-blanks it is an
            // ordinary character. The quotes themselves are dropped, and "" yields an empty word,
            // so later code can't assume words have characters.
            const std::size_t close = text.find('"', at + 1);
            if (close == std::string::npos) {
                return false;
            }
            words.push_back(text.substr(at + 1, close - at - 1));
            at = close + 1;
        } else {
            std::size_t stop = at;
            while (stop < text.size() && !std::isspace(static_cast<unsigned char>(text[stop]))) {
                ++stop;
            }
            words.push_back(text.substr(at, stop - at));
            at = stop;
        }
    }
    return true;
}

std::string Quoted(const std::string &word) {
    return "\"" + word + "\"";
}

// One row of the predicate grammar: the argument count tells ReadAwait where the optional frame
// count must stand.
struct PredicateForm {
    const char *word;
    PredicateKind kind;
    int arguments;
};

// The words must be lower case, as only the script's word is lowered. A new row also needs its
// case in ReadAwait's switch, which stores the arguments.
const PredicateForm kPredicates[] = {
    {"scene", PredicateKind::Scene, 1},
    {"screen", PredicateKind::Screen, 1},
    {"running", PredicateKind::Running, 0},
    {"paused", PredicateKind::Paused, 0},
    {"transition", PredicateKind::TransitionIdle, 1},
    {"near", PredicateKind::Near, 2},
    {"alive", PredicateKind::Alive, 2},
    {"cleared", PredicateKind::Cleared, 1},
    {"engaged", PredicateKind::Engaged, 1},
    {"music", PredicateKind::Music, 1},
    {"exit", PredicateKind::Exit, 0},
};

// "await <predicate> [frames]"; an empty string when it reads, else what is wrong.
std::string ReadAwait(const std::vector<std::string> &parts, Step &step) {
    step.kind = StepKind::Await;
    if (parts.size() < 2) {
        return "an await needs a predicate";
    }
    const PredicateForm *form = nullptr;
    for (const PredicateForm &candidate : kPredicates) {
        if (Lower(parts[1]) == candidate.word) {
            form = &candidate;
        }
    }
    if (form == nullptr) {
        return Quoted(parts[1]) +
               " is not a predicate (scene, screen, running, paused, transition idle, near, alive, cleared, engaged, "
               "music, exit)";
    }
    Predicate &p = step.predicate;
    p.kind = form->kind;
    // Index of the first word after the arguments. For "await near Gate 3 200" near takes two, so
    // end is 4 and parts[4], 200, is the wait. The size check that follows is what makes indexing
    // parts[2] and parts[3] in the switch valid.
    const std::size_t end = 2 + static_cast<std::size_t>(form->arguments);
    if (parts.size() < end) {
        return Quoted(parts[1]) + " needs " + std::to_string(form->arguments) + " argument" +
               (form->arguments == 1 ? "" : "s");
    }
    p.text = parts[1];
    for (std::size_t i = 2; i < end; ++i) {
        // Words stripped the quotes, so they are put back around names with a space: await near
        // "Dummy 1" 3 100 gives the text near "Dummy 1" 3, without the wait.
        p.text += " " + (parts[i].find(' ') != std::string::npos ? Quoted(parts[i]) : parts[i]);
    }
    switch (p.kind) {
    case PredicateKind::TransitionIdle:
        if (Lower(parts[2]) != "idle") {
            return "\"transition\" is followed by \"idle\", not " + Quoted(parts[2]);
        }
        break;
    case PredicateKind::Near:
        p.name = parts[2];
        if (!Distance(parts[3], p.distance)) {
            return Quoted(parts[3]) + " is not a distance";
        }
        break;
    case PredicateKind::Alive:
        p.name = parts[2];
        if (!Number(parts[3], p.count) || p.count < 0) {
            return Quoted(parts[3]) + " is not a count";
        }
        break;
    case PredicateKind::Engaged:
        if (!Number(parts[2], p.count) || p.count < 0) {
            return Quoted(parts[2]) + " is not a count";
        }
        break;
    case PredicateKind::Music:
        if (!Number(parts[2], p.count) || p.count < 0) {
            return Quoted(parts[2]) + " is not a music track";
        }
        break;
    case PredicateKind::Scene:
    case PredicateKind::Screen:
    case PredicateKind::Cleared:
        p.name = parts[2];
        break;
    case PredicateKind::Running:
    case PredicateKind::Paused:
    case PredicateKind::Exit:
        break;
    }
    if (parts.size() > end) {
        // Zero is refused as well as negatives. Without this word step.wait keeps kDefaultWait.
        if (!Number(parts[end], step.wait) || step.wait <= 0 || step.wait > kLastFrame) {
            return Quoted(parts[end]) + " is not a number of frames from 1 to " + std::to_string(kLastFrame);
        }
    }
    if (parts.size() > end + 1) {
        return Quoted(parts[end + 1]) + " follows a complete await";
    }
    return {};
}

// "steer none", "steer <object> [light|heavy]" or "steer nearest <prefix> [light|heavy]".
std::string ReadSteer(const std::vector<std::string> &parts, Step &step) {
    step.kind = StepKind::Steer;
    if (parts.size() < 2) {
        return "steer needs an object, \"nearest <prefix>\" or \"none\"";
    }
    // Only the bare two-word form means none; the default Steer is already inactive, so nothing
    // has to be set. With a third word, "none" is taken as an object's name.
    if (parts.size() == 2 && Lower(parts[1]) == "none") {
        return {};
    }
    Steer &s = step.steer;
    s.active = true;
    // Index of the next unread word. "steer nearest Rat heavy" moves it to 2 for the prefix, 3 for
    // the attack and 4 at the end, where nothing may be left.
    std::size_t at = 1;
    if (Lower(parts[1]) == "nearest") {
        s.nearest = true;
        if (parts.size() < 3) {
            return "\"steer nearest\" needs a prefix";
        }
        at = 2;
    }
    s.name = parts[at++];
    if (at < parts.size()) {
        const std::string attack = Lower(parts[at]);
        if (attack != "light" && attack != "heavy") {
            return Quoted(parts[at]) + " is not an attack (light, heavy)";
        }
        s.attack = attack == "light" ? Attack::Light : Attack::Heavy;
        ++at;
    }
    if (at < parts.size()) {
        return Quoted(parts[at]) + " follows a complete steer";
    }
    return {};
}

// "<frame> <event>": an empty string when it reads, else what is wrong.
std::string ReadEvent(const std::vector<std::string> &parts, std::int32_t lastFrame, Step &step) {
    Event &event = step.event;
    event.line = step.line;
    // Any first word that is not await, steer or aim ends up here, hence the wording of the
    // message.
    if (!Number(parts[0], event.frame) || event.frame < 0) {
        return Quoted(parts[0]) + " is not a frame number, await, steer or aim";
    }
    // Equal frames pass, so several events can share a frame, kept in script order.
    if (event.frame < lastFrame) {
        return "frame " + parts[0] + " comes before frame " + std::to_string(lastFrame);
    }
    if (event.frame > kLastFrame) {
        return "frame " + parts[0] + " comes after frame " + std::to_string(kLastFrame) +
               ", the last a run reaches: the event would never happen";
    }
    if (parts.size() < 2) {
        return "no event after the frame number";
    }
    const std::string kind = Lower(parts[1]);
    const std::string argument = parts.size() < 3 ? std::string() : parts[2];
    // Word count of a complete event: frame, kind and one argument; a mouse move raises it to 4
    // for its two coordinates.
    std::size_t expected = 3;
    if (kind == "keydown" || kind == "keyup") {
        event.kind = kind == "keydown" ? EventKind::KeyDown : EventKind::KeyUp;
        // Must come before KeyCode, which would accept C, K and L as ordinary letters.
        if (DebugKey(argument)) {
            return Quoted(argument) + " is a debug key, which a script never presses";
        }
        if (!KeyCode(argument, event.code)) {
            return Quoted(argument) + " is not a key";
        }
    } else if (kind == "buttondown" || kind == "buttonup") {
        event.kind = kind == "buttondown" ? EventKind::ButtonDown : EventKind::ButtonUp;
        if (!ButtonCode(argument, event.code)) {
            return Quoted(argument) + " is not a mouse button";
        }
    } else if (kind == "mousemove") {
        event.kind = EventKind::MouseMove;
        expected = 4;
        // The size test comes first so that parts[2] and parts[3] are read only when they exist.
        // Negative coordinates are accepted.
        if (parts.size() < 4 || !Number(parts[2], event.x) || !Number(parts[3], event.y)) {
            return "a mouse move needs two whole client coordinates";
        }
    } else {
        return Quoted(parts[1]) + " is not an input event (keydown, keyup, buttondown, buttonup, mousemove)";
    }
    if (parts.size() > expected) {
        return Quoted(parts[expected]) + " follows a complete event";
    }
    return {};
}

} // namespace

// main asks this before moving the script into the replay: the answer picks the default starting
// scene and whether the run ends with the script's last line or at a fixed frame.
bool Script::HasAwaits() const {
    for (const Step &step : steps) {
        if (step.kind == StepKind::Await) {
            return true;
        }
    }
    return false;
}

bool ParseScript(std::istream &in, const std::string &name, Script &script, std::string &error) {
    script = Script{};
    script.name = name;
    error.clear();
    std::string text;
    int line = 0;
    std::int32_t lastFrame = 0;
    bool acts = false; // an event, steer or aim
    while (std::getline(in, text)) {
        ++line;
        if (!text.empty() && text.back() == '\r') {
            // ReadScript opens the file in binary, so a line ending in CR LF still carries its CR
            // here.
            text.pop_back();
        }
        const auto refuse = [&](const std::string &what) {
            error = name + ":" + std::to_string(line) + ": " + what;
            return false;
        };
        std::vector<std::string> parts;
        if (!Words(text, parts)) {
            return refuse("a quoted name is not closed");
        }
        // A comment is recognised by the line's first word alone; a # after a complete event is
        // refused as an extra word.
        if (parts.empty() || parts[0][0] == '#') {
            continue;
        }
        Step step;
        step.line = line;
        const std::string first = Lower(parts[0]);
        std::string wrong;
        if (first == "await") {
            wrong = ReadAwait(parts, step);
        } else if (first == "steer") {
            wrong = ReadSteer(parts, step);
        } else if (first == "aim") {
            step.kind = StepKind::Aim;
            if (parts.size() != 2) {
                wrong = parts.size() < 2 ? "aim needs a UI object" : Quoted(parts[2]) + " follows a complete aim";
            }
            step.target = parts.size() > 1 ? parts[1] : std::string();
        } else {
            wrong = ReadEvent(parts, lastFrame, step);
        }
        if (!wrong.empty()) {
            return refuse(wrong);
        }
        if (step.kind == StepKind::Event) {
            // After events at 10 and 50 a frame 5 is refused, but with an await between them it is
            // accepted, since the await sets lastFrame back to 0. Steer and aim lines leave
            // lastFrame alone.
            lastFrame = step.event.frame;
        } else if (step.kind == StepKind::Await) {
            lastFrame = 0; // the frames after it count from the frame it is met
        }
        // Everything but an await counts, "steer none" included. A script of awaits alone, or an
        // empty one, is refused after the loop, with the number of the last line read.
        acts = acts || step.kind != StepKind::Await;
        script.steps.push_back(std::move(step));
    }
    if (!acts) {
        error = name + ":" + std::to_string(line) + ": the script holds no input event: a run would do nothing";
        return false;
    }
    return true;
}

bool ReadScript(const std::string &path, Script &script, std::string &error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // Resetting here matches what ParseScript does on entry, so a caller never sees steps of
        // an earlier script after a failed open.
        script = Script{};
        script.name = path;
        error = path + ": the autoplay script cannot be opened";
        return false;
    }
    return ParseScript(in, path, script, error);
}

// Acts at once and looks at neither event.frame nor event.line; choosing the moment is up to the
// caller.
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

// The frame is passed in because event.frame counts from the last met await, while a log needs
// absolute frames.
std::string EventLine(const Event &event, std::int32_t frame) {
    std::string line = std::to_string(frame) + " ";
    const auto named = [](const auto &table, int code) {
        for (const Named &entry : table) {
            if (entry.code == code) {
                return std::string(entry.name);
            }
        }
        // Codes outside the table are written as their character, which is right for letters: 87
        // becomes "W", and KeyCode turns that back into 87.
        return std::string(1, static_cast<char>(code));
    };
    switch (event.kind) {
    case EventKind::KeyDown:
    case EventKind::KeyUp:
        return line + (event.kind == EventKind::KeyDown ? "keydown " : "keyup ") + named(kKeys, event.code);
    case EventKind::ButtonDown:
    case EventKind::ButtonUp:
        return line + (event.kind == EventKind::ButtonDown ? "buttondown " : "buttonup ") + named(kButtons, event.code);
    case EventKind::MouseMove:
        return line + "mousemove " + std::to_string(event.x) + " " + std::to_string(event.y);
    }
    return line;
}

} // namespace autoplay
