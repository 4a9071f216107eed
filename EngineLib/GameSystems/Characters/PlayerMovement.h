#pragma once
#include <cstdint>

// The player's own movement, a part he owns: the mouse and pad look's settings and the frame's pitch change for the
// camera, the lock on his input, the three phases of a jump and the footsteps of his walk.
class PlayerMovement {
public:
    std::int32_t NUM_STEPS_PI = 2000;
    float mouseTurnStep_ = 0.0f; // radians of turn per pixel of mouse movement
    float controllerSensitivity_ = 15.0f;
    float lookPitchDelta_ = 0.0f; // pitch change handed to the camera each frame
    bool inputLocked_ = false;
    bool jumpStarted_ = false;
    bool jumpRising_ = false;
    bool jumpFalling_ = false;
    std::uint32_t lastFootstep_ = 0;
    std::uint32_t numOfFootstepSounds_ = 1;

    // The turn per pixel from the steps of a half turn; no pitch change yet.
    void PrepareLook();
    // A jump under way is forgotten: its three phases cleared.
    void CancelJump();
};
