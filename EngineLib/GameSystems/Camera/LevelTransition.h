#pragma once
#include "EngineLib/Objects/SceneTransition.h"

#include <cstdint>
#include <functional>

class GameObject;
class SoundPlayer;
class SpriteAnimator;
class SpriteRenderer;

enum LevelTransitionState : std::int32_t {
    TRANSITION_IDLE = 0,
    TRANSITION_FADING_IN = 1,  // uncovering the screen
    TRANSITION_FADING_OUT = 2, // covering the screen
    TRANSITION_LOADING_IN = 3,
    TRANSITION_LOADING_OUT = 4,
    TRANSITION_LOADING_HOLD = 5,
};

// The full-screen fade between scenes, the component of the "Level Transition" and "Fade Transition" objects: a
// sprite on its own object covers the screen, a callback runs once it is covered, and it uncovers again. With a
// first child carrying a SpriteAnimator it plays a loading animation between covering and uncovering. The two
// instances live outside every scene: the scene manager calls OnLoad and OnUpdate, the game loop's fixed-step block
// OnFixedUpdate. Without a SpriteRenderer the states and callbacks run all the same, with nothing drawn.
class LevelTransition : public SceneTransition {
    PROPERTY_CLASS(LevelTransition);
    COMPONENT_TYPE(LevelTransition);

public:
    float fadeInSpeed = 0.01f;                  // opacity lost per second of fixed-step time while uncovering
    float fadeOutSpeed = 0.01f;                 // opacity gained per second of fixed-step time while covering
    float coverAlpha_ = 0.0f;                   // 0 clear, 1 covered; may pass 1 while covering
    SpriteRenderer *sprite_ = nullptr;          // the cover: the first SpriteRenderer of its own object
    SpriteAnimator *loadingAnimator_ = nullptr; // the first SpriteAnimator of its first child, when it has one
    SoundPlayer *soundPlayer_ = nullptr;        // sounds 0 and 1 go with the loading animation
    std::function<void()> onCovered_;           // set by FadeOut; runs once the screen is covered
    std::function<void()> onRevealed_;          // runs once the screen is clear again
    GameObject *loadingObject_ = nullptr;       // its first child object
    float holdTimer_ = 0.0f;                    // seconds left in TRANSITION_LOADING_HOLD
    LevelTransitionState state_ = TRANSITION_IDLE;

    LevelTransition() = default;
    // Every field; the pointers are bound again by OnLoad.
    LevelTransition(const LevelTransition &source) = default;

    // Binds the cover sprite (made clear in the fade colour), the loading animation and the sound player.
    void OnLoad() override;
    // Advances the loading animation, which no broadcast reaches.
    void OnUpdate() override;
    // One step of the state machine by TimeScale x FixedTimeStep.
    void OnFixedUpdate() override;

    void FadeOut(std::function<void()> callback) override;
    void FadeIn() override;
    void Reset() override;

private:
    // The object of the cover: its own object.
    GameObject *CoverObject();
    // Writes the cover's colour: the fade colour with the given alpha.
    void SetCoverAlpha(float alpha);
    // True when the loading animator has no clip left or its clip has run its length.
    bool LoadingClipDone();
};
