/*
 * Types lines of text into a box with two timers, one between characters and one for the pause
 * after a line. OnInit finds the box and hides it, Play shows it and sets playing_, and OnUpdate
 * then runs the timers, calls Tick for the characters and moves from line to line until it hides
 * the box and sets done_.
 */
#include "EngineLib/GameSystems/UI/Dialogue.h"

#include "EngineLib/Core/GameTime.h"
#include "EngineLib/GameSystems/Camera/CutsceneNames.h"
#include "EngineLib/Graphics/FontRenderer.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"

#include <algorithm>
#include <cstddef>

// clang-format off
PROPERTY_TABLE(Dialogue,
    PROPERTY_BASE(Component),
    PROPERTY(stutterDuration),
    PROPERTY(dialogueIntervalDuration),
    PROPERTY(lineDuration),
    PROPERTY(lines));
// clang-format on

COMPONENT_REGISTRY_ENTRY(Dialogue)

Dialogue::Dialogue(const Dialogue &source)
    : Component(source), stutterDuration(source.stutterDuration),
      dialogueIntervalDuration(source.dialogueIntervalDuration), lineDuration(source.lineDuration), lines(source.lines),
      playing_(source.playing_), done_(source.done_), currentLine_(source.currentLine_), lineCount_(source.lineCount_),
      shownChars_(source.shownChars_), box_(source.box_), text_(source.text_) {}

void Dialogue::OnInit() {
    lineCount_ = static_cast<int>(lines.size());
    box_ = ObjectRegistry::FindByName(CutsceneChild::kDialogueBox);
    if (box_ == nullptr) {
        return;
    }
    text_ = box_->GetComponent<FontRenderer>();
    box_->SetActive(false, true);
}

void Dialogue::Play() {
    if (box_ == nullptr) {
        return;
    }
    playing_ = true;
    currentLine_ = 0;
    box_->SetActive(true, true);
    done_ = false;
}

void Dialogue::OnUpdate() {
    GameObject *owner = owner_.Get();
    if (box_ == nullptr || owner == nullptr || !owner->isActive || !playing_) {
        return;
    }
    const float step = TimeScale * DeltaTime;
    // Taken before Tick can clear stutterRunning_, so the restart below waits for the next frame.
    const bool timing = stutterRunning_;
    if (stutterRunning_) {
        stutterTimer_ -= step;
    }
    if (intervalRunning_) {
        intervalTimer_ -= step;
    }
    // A tick restarts its timer only on the frame after it fired.
    if (!timing) {
        stutterTimer_ = stutterDuration;
        stutterRunning_ = true;
    }
    // lineCount_ dates from OnInit while lines is public, so the index is checked against both.
    if (stutterTimer_ <= 0.0f && currentLine_ < lineCount_ && static_cast<std::size_t>(currentLine_) < lines.size()) {
        Tick();
    }
    // Only a running pause ends a line: a pause of 0 or less, stored back into the idle timer, would otherwise
    // end every following line on the frame it begins, before a character of it is typed.
    if (intervalRunning_ && intervalTimer_ <= 0.0f) {
        intervalRunning_ = false;
        intervalTimer_ = dialogueIntervalDuration;
        ++currentLine_;
        shownChars_ = 0;
    }
    // With no lines at all, this finishes on the first update after Play.
    if (currentLine_ >= lineCount_) {
        playing_ = false;
        box_->SetActive(false, true);
        done_ = true;
    }
}

// The text is written before the count goes up, so a line's first tick shows nothing and clears
// the previous line. A line of 3 characters shows 0, 1, 2 and 3 of them on four ticks; the fifth
// finds 4 > 3 and starts the pause. Ticks go on during the pause, and the clamp keeps the whole
// line shown.
void Dialogue::Tick() {
    stutterRunning_ = false;
    stutterTimer_ = stutterDuration;
    const std::string &line = lines[static_cast<std::size_t>(currentLine_)].text;
    const int length = static_cast<int>(line.size());
    if (text_ != nullptr) {
        text_->textMultiline.text = line.substr(0, static_cast<std::size_t>(std::clamp(shownChars_, 0, length)));
    }
    if (!intervalRunning_) {
        if (shownChars_ > length) {
            intervalTimer_ = dialogueIntervalDuration;
            intervalRunning_ = true;
        } else {
            ++shownChars_;
        }
    }
}
