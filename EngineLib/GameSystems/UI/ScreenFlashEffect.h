#pragma once
#include "EngineLib/Core/Color.h"
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/ObjectRef.h"

#include <cstdint>
#include <vector>

class SpriteRenderer;

// Tints the whole screen for a moment: the sprite on its own object fades toward an entry's maximum colour, holds
// it, and fades back to its minimum colour. SetColourIndex picks the entry and restarts the flash. The fades blend
// by a fixed factor once per frame; the hold counts real time, so it is the same in slow motion and while paused.
class ScreenFlashEffect : public Component {
    PROPERTY_CLASS(ScreenFlashEffect);
    COMPONENT_TYPE(ScreenFlashEffect);

public:
    // One element per flash entry; OnInit pads the shorter lists to the longest.
    std::vector<float> fadeInLerpSpeed_{0.0f};                   // blend factor per frame toward the maximum colour
    std::vector<float> fadeOutLerpSpeed_{0.0f};                  // blend factor per frame toward the minimum colour
    std::vector<Color> minColor_{Color(1.0f, 1.0f, 1.0f, 1.0f)}; // at the start and the end of the flash
    std::vector<Color> maxColor_{Color(1.0f, 1.0f, 1.0f, 1.0f)}; // held at the peak
    std::vector<float> stayTime_{0.0f};                          // seconds the peak is held

    ObjectRef<Component> sprite_; // the first SpriteRenderer of its own object
    float stayTimer_ = 0.0f;      // seconds left at the peak
    bool fadingIn_ = false;
    bool staying_ = false;
    bool fadingOut_ = false;
    bool active_ = false;          // a flash is running
    std::int64_t colourIndex_ = 0; // entry of the running flash
    int lastIndex_ = -1;           // highest valid entry; -1 until OnInit has run

    ScreenFlashEffect() = default;
    ScreenFlashEffect(const ScreenFlashEffect &source) = default;

    // Binds and shows the sprite (clear), pads the lists and fixes the last valid entry.
    void OnInit() override;
    // One frame of the running flash; the object is pinned to the world origin meanwhile.
    void OnLateUpdate() override;

    // Starts a flash with the entry, clamped into the table; ignored before OnInit or without a sprite.
    void SetColourIndex(int index);
    // The bound sprite, or null.
    SpriteRenderer *Sprite();
};
