#pragma once
#include "EngineLib/Objects/SceneTransition.h"

#include <cstdint>
#include <functional>

class GameObject;

enum LevelTransitionState : std::int32_t {
    TRANSITION_IDLE = 0,
    TRANSITION_FADING_IN = 1,  // uncovering the screen
    TRANSITION_FADING_OUT = 2, // covering the screen
    TRANSITION_LOADING_IN = 3,
    TRANSITION_LOADING_OUT = 4,
    TRANSITION_LOADING_HOLD = 5,
};

// The full-screen fade between scenes, the component of the "Level Transition" and "Fade Transition" objects.
// Stand-in until the camera and transition subsystem exists: it keeps what the scene manager and the game state
// hand it (the fade colour, the callbacks, the state a fade starts in) but runs no fade, so its callbacks are
// never called by the transition itself. No file can add it yet: the component registry lists it as not built.
class LevelTransition : public SceneTransition {
    COMPONENT_TYPE(LevelTransition);

public:
    std::function<void()> onRevealed; // run when the fade has revealed the scene
    std::function<void()> onCovered;  // run when a fade-out has covered the screen
    LevelTransitionState state = TRANSITION_IDLE;
    float holdTimer = 0.0f;                 // seconds
    float coverAlpha = 0.0f;                // how much of the screen the cover hides, 0 to 1
    GameObject *loadingAnimation = nullptr; // null when the loading animation is missing

    LevelTransition() = default;
    LevelTransition(const LevelTransition &source) = default;

    void OnUpdate() override;
    void OnFixedUpdate() override;

    void FadeOut(std::function<void()> callback) override;
    void FadeIn() override;
    void Reset() override;
};
