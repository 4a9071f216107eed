#pragma once
#include <cstdint>
#include <functional>

class GameObject;

enum LevelTransitionState : std::int32_t {
    TRANSITION_IDLE = 0,
    TRANSITION_LOADING_HOLD = 5,
};

// The full-screen fade between scenes. Stand-in until the camera and transition subsystem exists: it holds the
// fields the game state sets; its fixed step does nothing.
class LevelTransition {
public:
    std::function<void()> onRevealed; // run when the fade has revealed the scene
    LevelTransitionState state = TRANSITION_IDLE;
    float holdTimer = 0.0f;                 // seconds
    GameObject *loadingAnimation = nullptr; // null when the loading animation is missing

    void OnFixedUpdate();
};
