#pragma once
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Properties/DialogueLines.h"

#include <vector>

class FontRenderer;
class GameObject;

// Types its lines into the scene's "DialogueBox" one character per tick, holds each finished line for a pause,
// then types the next, and hides the box after the last. A cutscene page starts it with Play and watches done_.
// Times are in scaled seconds: a time scale of 0 freezes the typing.
class Dialogue : public Component {
    PROPERTY_CLASS(Dialogue);
    COMPONENT_TYPE(Dialogue);

public:
    static constexpr float kTimerIdle = 1e8f; // keeps a timer from running out before it is first set

    float stutterDuration = 0.05f;         // seconds between two typed characters
    float dialogueIntervalDuration = 3.0f; // seconds a finished line stays before the next begins
    float lineDuration = 0.0f;             // stored and copied; nothing reads it
    std::vector<DialogueLines> lines = std::vector<DialogueLines>(1);

    float stutterTimer_ = kTimerIdle;  // time left to the next character tick
    bool stutterRunning_ = false;      // a character tick is being timed
    float intervalTimer_ = kTimerIdle; // time left of the pause after a finished line
    bool intervalRunning_ = false;     // the pause is running
    bool playing_ = false;             // typing is under way
    bool done_ = false;                // the last line has been shown and the box hidden
    int currentLine_ = 0;              // the line being typed
    int lineCount_ = 0;                // the number of lines, taken at OnInit
    int shownChars_ = 0;               // characters of the current line shown at the next tick
    GameObject *box_ = nullptr;        // the scene's "DialogueBox"; of the same scene, freed with it
    FontRenderer *text_ = nullptr;     // the box's first FontRenderer

    Dialogue() = default;
    // Everything copied but the two timers, which start idle again.
    Dialogue(const Dialogue &source);

    void OnInit() override;
    void OnUpdate() override;

    // Starts typing from the first line, the box shown; nothing without a box. The timers and the shown
    // characters are left as they are.
    void Play();

private:
    void Tick();
};
