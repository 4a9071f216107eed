#pragma once
#include "EngineLib/Core/Color.h"
#include "EngineLib/Objects/Component.h"

#include <functional>

// What the scene manager asks of the full-screen fade between scenes: cover the screen and call back, uncover it,
// and go back to idle. The game's transition component implements it; the scene manager finds it on the copies of
// the "Level Transition" and "Fade Transition" prefabs.
class SceneTransition : public Component {
public:
    Color fadeColour_{0.0f, 0.0f, 0.0f, 1.0f}; // the cover's colour; its alpha is not used

    // Starts covering the screen; the callback replaces any earlier one and runs once the screen is covered.
    virtual void FadeOut(std::function<void()> callback) = 0;
    // Starts uncovering the screen.
    virtual void FadeIn() = 0;
    // Back to idle and uncovered at once; the callbacks stay.
    virtual void Reset() = 0;
};
