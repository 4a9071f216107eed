#pragma once
#include "EngineLib/Core/GamepadState.h"
#include "EngineLib/Core/InputAction.h"
#include "EngineLib/Core/InputState.h"
#include "EngineLib/Core/Vector2D.h"
#include "EngineLib/Core/Vector3D.h"
#include "Platform/Win32.h"
#include "Platform/XInput.h"
#include <array>
#include <cstdint>
#include <map>

class VulkanCamera;

// Keyboard, mouse and pad, polled once per pass, and the nine rebindable actions on top of them.
// The keyboard state of this pass and of the previous one is kept whole, so any code can tell whether a key went
// down, is held or came up: a key is down when its state byte has a bit of 0xF0 set.
class Input {
public:
    // --- Keyboard and mouse -----------------------------------------------------------------------------------
    static std::uint8_t *CurrentKeyState;
    static std::uint8_t *PreviousKeyState;
    static std::uint8_t BufferToggle; // which buffer the next poll fills
    static std::uint8_t InputActive;  // 1 while the game window has the keyboard focus
    static POINT MousePosition;       // client coordinates of the game window
    static Vector2D ClientSize;       // client width and height of the game window
    static HWND *WindowRef;           // the window handle's place, set at start-up with the key-state pointers
    // The two 256-byte buffers the key-state pointers alternate between (from the pool).
    static std::uint8_t *BufferA;
    static std::uint8_t *BufferB;

    // Start-up: takes both buffers from the pool and fills them from the keyboard; the key-state pointers and the
    // window reference are set only when both readings succeed.
    static void InitKeyStates();
    // Shut-down: clears both buffers and returns them to the pool.
    static void FreeKeyStates();

    static std::uint8_t IsKeyHeld(int virtualKey);
    // Down on this pass and up on the one before (the press itself), whether or not input is active; false while
    // either key state is missing.
    static bool KeyWentDown(int virtualKey);
    // Frees the key states and puts every value of the class back to its start: no bindings, no pad, no rebinding.
    static void Reset();
    static void ClearKeyStates();
    static POINT GetMouseScreenPosition();
    static void PollKeyboard();
    static void PollMouse();

    // What a mouse ray needs of a camera: its world position, unit forward, up and right vectors, vertical field
    // of view in degrees and the near and far plane distances.
    struct CameraView {
        Vector3D position;
        Vector3D forward;
        Vector3D up;
        Vector3D right;
        float fov = 0.0f;
        float nearPlane = 0.0f;
        float farPlane = 0.0f;
    };
    struct Segment {
        Vector3D start;
        Vector3D end;
    };
    // The ray from the camera through the mouse position in the viewport (vpX, vpY, vpWidth x vpHeight), from the
    // camera's position to the far plane. A zero viewport gives the zero segment.
    static Segment GetMouseRay(const CameraView &camera, float vpWidth, float vpHeight, float vpX, float vpY);
    // The same over the whole client area.
    static Segment GetMouseRayFocusedWindow(const CameraView &camera);
    // The same rays from a camera component: its transform's world position, its axes, field of view and planes.
    // Defined with the camera (EngineLib/Graphics/VulkanCamera.cpp), which this layer cannot see.
    static Segment GetMouseRay(VulkanCamera &camera, float vpWidth, float vpHeight, float vpX, float vpY);
    static Segment GetMouseRayFocusedWindow(VulkanCamera &camera);
    // What the ray needs of a camera component.
    static CameraView ViewOf(VulkanCamera &camera);

    // --- Actions -----------------------------------------------------------------------------------------------
    static const std::int32_t DefaultKeys[kInputActionCount];
    static const std::int32_t DefaultButtons[kInputActionCount];
    static const std::array<std::int32_t, 46> ValidKeys;
    static const std::array<std::int32_t, GamepadState::kButtonCount> ValidButtons;

    // -1 marks an unbound action; a key or button belongs to at most one action.
    static std::map<std::int32_t, std::int32_t> ActionToKey;
    static std::map<std::int32_t, std::int32_t> KeyToAction;
    static std::map<std::int32_t, std::int32_t> ActionToButton;
    static std::map<std::int32_t, std::int32_t> ButtonToAction;

    static std::uint8_t RebindingActive;
    static std::int32_t RebindingAction; // 9 when none
    static std::int32_t RebindingFrame;
    static void (*RebindHandler)(std::int32_t action);

    static void InitActionBindings();
    static std::uint8_t GetAction(std::int32_t action, std::int32_t state);
    static void UpdateRebinding();
    static void RebindKey(std::int32_t action);
    static void RebindButton(std::int32_t action);

    // --- Pad ---------------------------------------------------------------------------------------------------
    static constexpr std::int32_t kDeadZone = 20000; // a stick is outside when |x| or |y| reaches it
    static constexpr std::int32_t kTriggerThreshold = 30;

    struct RumbleState {
        float timeLeft = 0.0f; // seconds
        std::uint8_t running = 0;
        float leftStrength = 0.0f; // 0 to 1
        float rightStrength = 0.0f;
    };

    static DWORD PadIndex;
    static XINPUT_STATE PadState;
    static GamepadState CurrentPad;
    static GamepadState PreviousPad;
    static std::uint8_t GamepadConnected;
    static RumbleState Rumble;

    static void PollGamepad();
    // Translates a pad reading: dead zones, direction flags of the left stick and trigger thresholds.
    static GamepadState TranslateGamepad(const XINPUT_STATE &state);
    static void SetRumble(float left, float right);

    // Whether the key is down in the state (a bit of 0xF0 set); false for a missing state or a key out of range.
    static bool KeyDown(const std::uint8_t *state, int key);

private:
    static void EndRebinding();
};
