#pragma once
#include "EngineLib/Core/Vector2D.h"
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/ObjectRef.h"
#include "EngineLib/Objects/SpriteAnimation.h"
#include "EngineLib/Properties/SpriteAnimatorClip.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Plays sprite-sheet clips on its object's sprite: one clip at a time and a frame counter. The renderer's gather
// looks for the first animator on a sprite's object and, while it is enabled, takes the sprite's texture
// rectangle from GetFrameUV and, while a clip is set, the clip's sheet as the texture.
class SpriteAnimator : public Component {
    PROPERTY_CLASS(SpriteAnimator);
    COMPONENT_TYPE(SpriteAnimator);

public:
    std::vector<SpriteAnimatorClip> animatorClips; // the clips it may play, by sprite animation name
    bool playOnStart = false;                      // plays the first clip at OnInit
    bool isPlaying = false;                        // the clock runs
    bool isPaused = false;                         // the clock is frozen (the frame is still computed)
    std::string debugAnimation;                    // the clip the editor preview plays

    bool previewing_ = false; // the editor preview started debugAnimation
    int32_t startFrame_ = 0;
    int32_t endFrame_ = 0;
    int32_t frameCount_ = 0;
    int32_t currentFrame_ = 0;
    float duration_ = 0.0f;                          // seconds
    float time_ = 0.0f;                              // seconds
    ObjectRef<SpriteAnimation> animation_;           // the playing clip; unset = none
    std::map<std::string, SpriteAnimation *> clips_; // clip name -> loaded clip
    bool clipsBuilt_ = false;

    SpriteAnimator();
    // The clip list and playOnStart; everything else as new.
    SpriteAnimator(const SpriteAnimator &source);

    void OnLoad() override;
    void OnInit() override;
    void OnUpdate() override;
    void OnEditorUpdate() override;
    void OnInstantiate() override;

    // Starts the named clip unless it is the one playing and has not finished; a name not in the clip map changes
    // nothing.
    void Play(const std::string &name);
    // The offset and scale of the current frame's cell of the clip's sheet; the whole texture without a clip.
    void GetFrameUV(Vector2D &offset, Vector2D &scale);
    // Finds the listed clips among the loaded sprite animations, until one has been found.
    void BuildClipMap();
    // One frame: the end action at the clip's end, else the frame from the clock and then the clock's step.
    void Advance();
    // The playing clip; null when none is set or it no longer resolves.
    SpriteAnimation *Clip();
};
