/*
 * Keeps two readings of the keyboard and of the pad, the current and the previous, and answers
 * queries by comparing them. PollKeyboard fills the older of two pooled buffers and swaps the
 * pointers; PollGamepad copies the pad record and translates a fresh one. GetAction uses the
 * button map while a pad is connected and the key map otherwise. UpdateRebinding calls a handler
 * that waits for a new press and rewrites the maps through Bind. Each poll should run once per
 * pass, since a second one would wipe out the presses and releases just found.
 */
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/CallTrace.h"
#include "EngineLib/Core/DebugLog.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/MathConstants.h"
#include "EngineLib/Core/Matrix4x4.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/StateReset.h"
#include "EngineLib/Core/Window.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {
// GetKeyboardState writes 256 bytes, one per virtual key, so each buffer must be this long.
constexpr int kKeyCount = 256;

// 1 when a key or button that is down now (cur) and was down last frame (prev) is in the asked InputState.
std::uint8_t MatchesState(bool cur, bool prev, std::int32_t state) {
    switch (state) {
    case InputState::PRESSED:
        return cur && !prev;
    case InputState::HELD:
        return cur && prev;
    case InputState::RELEASED:
        return prev && !cur;
    case InputState::UP:
        return !cur && !prev;
    default:
        return 0;
    }
}
} // namespace

std::uint8_t *Input::CurrentKeyState = nullptr;
std::uint8_t *Input::PreviousKeyState = nullptr;
std::uint8_t Input::BufferToggle = 0;
std::uint8_t Input::InputActive = 1;
POINT Input::MousePosition{0, 0};
Vector2D Input::ClientSize;
HWND *Input::WindowRef = nullptr;
std::uint8_t *Input::BufferA = nullptr;
std::uint8_t *Input::BufferB = nullptr;

// Indexed by action number, like DefaultButtons below: action 0 gets key 32 and pad button 10,
// GamepadState::A.
const std::int32_t Input::DefaultKeys[kInputActionCount] = {32, 87, 83, 65, 68, 1, 2, 81, 69};
const std::int32_t Input::DefaultButtons[kInputActionCount] = {10, 17, 18, 19, 20, 15, 9, 14, 8};
// The only keys a player can bind; RebindKey ignores a press of another key and keeps waiting.
const std::array<std::int32_t, 46> Input::ValidKeys = {65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80,
                                                       81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 49, 50, 51, 52, 53, 54,
                                                       55, 56, 57, 48, 1,  4,  2,  38, 40, 37, 39, 32, 17, 16};
const std::array<std::int32_t, GamepadState::kButtonCount> Input::ValidButtons = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};

std::map<std::int32_t, std::int32_t> Input::ActionToKey;
std::map<std::int32_t, std::int32_t> Input::KeyToAction;
std::map<std::int32_t, std::int32_t> Input::ActionToButton;
std::map<std::int32_t, std::int32_t> Input::ButtonToAction;

std::uint8_t Input::RebindingActive = 0;
std::int32_t Input::RebindingAction = kNoInputAction;
std::int32_t Input::RebindingFrame = 0;
void (*Input::RebindHandler)(std::int32_t) = Input::RebindKey;

DWORD Input::PadIndex = 0;
XINPUT_STATE Input::PadState{};
GamepadState Input::CurrentPad;
GamepadState Input::PreviousPad;
std::uint8_t Input::GamepadConnected = 0;
Input::RumbleState Input::Rumble;

// --- Keyboard and mouse ------------------------------------------------------------------------------------------

bool Input::KeyDown(const std::uint8_t *state, int key) {
    // GetKeyboardState reports a key that is down in the high bit and a toggle such as Caps Lock
    // in the lowest. The mask drops the toggle: 0x81 counts as down, 0x01 as up.
    return state && key >= 0 && key < kKeyCount && (state[key] & 0xF0) != 0;
}

void Input::InitKeyStates() {
    CallTrace::Note("Input::InitKeyStates");
    BufferA = static_cast<std::uint8_t *>(MemoryPool::Allocate(kKeyCount));
    BufferB = static_cast<std::uint8_t *>(MemoryPool::Allocate(kKeyCount));
    // Both buffers start from the keyboard as it is now, so a key already held at start-up counts
    // as held and not as a new press.
    if (BufferA && BufferB && GetKeyboardState(BufferA) && GetKeyboardState(BufferB)) {
        WindowRef = &Window::Handle;
        PreviousKeyState = BufferA;
        CurrentKeyState = BufferB;
    }
}

void Input::FreeKeyStates() {
    // Clearing writes through the buffer pointers, so it has to come before the blocks go back to
    // the pool.
    ClearKeyStates();
    MemoryPool::Free(BufferA);
    MemoryPool::Free(BufferB);
    BufferA = BufferB = nullptr;
    CurrentKeyState = PreviousKeyState = nullptr;
}

// Needs the key down on both passes, so the first pass of a press still gives 0; KeyWentDown
// covers that one.
std::uint8_t Input::IsKeyHeld(int virtualKey) {
    return InputActive && KeyDown(PreviousKeyState, virtualKey) && KeyDown(CurrentKeyState, virtualKey);
}

bool Input::KeyWentDown(int virtualKey) {
    // KeyDown gives false for a missing state, which would look like a key that was up; the null
    // check keeps that from counting as a press.
    return PreviousKeyState != nullptr && !KeyDown(PreviousKeyState, virtualKey) &&
           KeyDown(CurrentKeyState, virtualKey);
}

void Input::Reset() {
    // Has to come first, while the buffer pointers are still set. Afterwards PollKeyboard does
    // nothing until InitKeyStates has taken new buffers.
    FreeKeyStates();
    BufferToggle = 0;
    InputActive = 1;
    MousePosition = POINT{0, 0};
    ClientSize = Vector2D();
    WindowRef = nullptr;
    ActionToKey.clear();
    KeyToAction.clear();
    ActionToButton.clear();
    ButtonToAction.clear();
    RebindingActive = 0;
    RebindingAction = kNoInputAction;
    RebindingFrame = 0;
    RebindHandler = RebindKey;
    PadIndex = 0;
    PadState = XINPUT_STATE{};
    CurrentPad = GamepadState{};
    PreviousPad = GamepadState{};
    GamepadConnected = 0;
    Rumble = RumbleState{};
}

const StateReset kInputReset(ResetStage::Input, "Input", &Input::Reset);

void Input::ClearKeyStates() {
    if (BufferA) {
        std::memset(BufferA, 0, kKeyCount);
    }
    if (BufferB) {
        std::memset(BufferB, 0, kKeyCount);
    }
    // The next poll then fills BufferA, the one InitKeyStates made the previous state, and BufferB
    // becomes the previous one.
    BufferToggle = 0;
}

void Input::PollKeyboard() {
    CallTrace::Note("Input::PollKeyboard");
    if (!BufferA || !BufferB) {
        return; // start-up found no buffers: there is nothing to fill
    }
    // The older reading is overwritten and the newer one becomes the previous state without a
    // copy. Toggle 0 fills A and leaves B as previous; the next poll, with toggle 1, fills B and
    // leaves A as previous.
    std::uint8_t *fill = BufferToggle ? BufferB : BufferA;
    std::uint8_t *other = BufferToggle ? BufferA : BufferB;
    if (!GetKeyboardState(fill)) {
        DebugLog::LogErrorCode("Input: GetKeyboardState failed with error ", GetLastError());
    }
    // Swapped even when the reading failed: the buffer then still holds the state of two passes ago.
    PreviousKeyState = other;
    CurrentKeyState = fill;
    BufferToggle = !BufferToggle;
}

void Input::PollMouse() {
    CallTrace::Note("Input::PollMouse");
    HWND window = WindowRef ? *WindowRef : Window::Handle;
    // When the cursor cannot be read, the position of the last good poll stays.
    if (GetCursorPos(&MousePosition)) {
        ScreenToClient(window, &MousePosition);
    }
}

POINT Input::GetMouseScreenPosition() {
    POINT p = MousePosition;
    if (InputActive) {
        // A null target window stands for the desktop, so the client point becomes a screen point.
        MapWindowPoints(WindowRef ? *WindowRef : Window::Handle, nullptr, &p, 1);
    }
    return p;
}

Input::Segment Input::GetMouseRay(const CameraView &camera, float vpWidth, float vpHeight, float vpX, float vpY) {
    // A viewport without area has no ray: the empty segment of two zero points.
    if (vpWidth == 0.0f || vpHeight == 0.0f) {
        return Segment{};
    }
    float mx = InputActive ? static_cast<float>(MousePosition.x) : 0.0f;
    float my = InputActive ? static_cast<float>(MousePosition.y) : 0.0f;
    // Maps the mouse to -1..1 across the viewport, with y turned over because window y grows
    // downwards. In an 800 x 600 viewport at 0, 0 the point (600, 150) gives nx 0.5 and ny 0.5.
    float nx = 2.0f * (mx - vpX) / vpWidth - 1.0f;
    float ny = 1.0f - 2.0f * (my - vpY) / vpHeight;
    // Half the height of the near plane: a field of view of 90 degrees and a near distance of 0.1
    // give tan(45 degrees) * 0.1 = 0.1. The width follows from the aspect ratio.
    float h = std::tan(camera.fov * 0.5f * kPi / 180.0f) * camera.nearPlane;
    float w = (vpWidth / vpHeight) * h;
    // In view space the camera sits at the origin and looks along -z, hence the negative near
    // distance. The inverse of the view matrix then carries the point into the world.
    Vector3D onNearPlane(w * nx, h * ny, -camera.nearPlane);
    const Vector3D &p = camera.position;
    Matrix4x4 view = Matrix4x4::ViewMatrix(p, camera.forward, camera.up, camera.right);
    Matrix4x4 cameraToWorld = view.Inverse();
    Vector3D world = cameraToWorld.TransformPoint(onNearPlane);
    Vector3D d = world - p;
    d.Normalize();
    // farPlane is measured along the ray itself, not along the camera's forward axis.
    return Segment{p, p + d * camera.farPlane};
}

Input::Segment Input::GetMouseRayFocusedWindow(const CameraView &camera) {
    // A client size without area is read again from the window before the ray is made.
    if (ClientSize.x == 0.0f || ClientSize.y == 0.0f) {
        RECT r{};
        // A client rectangle starts at 0, 0, so right and bottom are its width and height. If the
        // size is still zero after this, GetMouseRay returns the empty segment.
        if (Window::Token && GetClientRect(Window::Handle, &r)) {
            ClientSize = Vector2D(static_cast<float>(r.right), static_cast<float>(r.bottom));
        }
    }
    return GetMouseRay(camera, ClientSize.x, ClientSize.y, 0.0f, 0.0f);
}

// --- Actions -----------------------------------------------------------------------------------------------------

void Input::InitActionBindings() {
    CallTrace::Note("Input::InitActionBindings");
    RebindingActive = 0;
    RebindingFrame = 0;
    RebindingAction = kNoInputAction;
    for (std::int32_t action = 0; action < kInputActionCount; ++action) {
        std::int32_t key = DefaultKeys[action];
        // Every default in the two tables is in its valid list; one that was not would leave its
        // action at -1, for which GetAction gives 0.
        if (std::find(ValidKeys.begin(), ValidKeys.end(), key) != ValidKeys.end()) {
            ActionToKey[action] = key;
            KeyToAction[key] = action;
        } else {
            ActionToKey[action] = -1;
            DebugLog::Log("Keyboard's default key for ", std::string(InputActionNames[action]));
        }
    }
    for (std::int32_t action = 0; action < kInputActionCount; ++action) {
        std::int32_t button = DefaultButtons[action];
        if (std::find(ValidButtons.begin(), ValidButtons.end(), button) != ValidButtons.end()) {
            ActionToButton[action] = button;
            ButtonToAction[button] = action;
        } else {
            ActionToButton[action] = -1;
            DebugLog::Log("Controller's default key for ", std::string(InputActionNames[action]));
        }
    }
    // The choice rests on the last PollGamepad, so that has to run first for a connected pad to be
    // seen here.
    RebindHandler = GamepadConnected ? RebindButton : RebindKey;
}

// A connected pad replaces the keyboard and mouse buttons instead of adding to them. InputActive
// holds back only the key side, while a running rebinding silences both, so even a query for UP
// then gives 0.
std::uint8_t Input::GetAction(std::int32_t action, std::int32_t state) {
    if (GamepadConnected) {
        auto it = ActionToButton.find(action);
        std::int32_t b = it == ActionToButton.end() ? -1 : it->second;
        if (b < 0 || b >= GamepadState::kButtonCount || RebindingActive) {
            return 0;
        }
        return MatchesState(CurrentPad.buttons[b] != 0, PreviousPad.buttons[b] != 0, state);
    }
    auto it = ActionToKey.find(action);
    std::int32_t k = it == ActionToKey.end() ? -1 : it->second;
    if (k < 0 || RebindingActive || !InputActive) {
        return 0;
    }
    return MatchesState(KeyDown(CurrentKeyState, k), KeyDown(PreviousKeyState, k), state);
}

void Input::EndRebinding() {
    RebindingActive = 0;
    RebindingAction = kNoInputAction;
}

void Input::UpdateRebinding() {
    CallTrace::Note("Input::UpdateRebinding");
    if (!RebindingActive) {
        return;
    }
    if (RebindingAction < 0 || RebindingAction >= kInputActionCount) {
        EndRebinding(); // no such action to bind
        return;
    }
    // Frame 0 lets one pass go by, so the press that is new on that pass is not taken as the
    // binding. Frame 1 logs the prompt once, and -1 then calls the handler on each pass until it
    // ends the rebinding.
    if (RebindingFrame == 0) {
        RebindingFrame = 1;
        return;
    }
    if (RebindingFrame != -1) {
        DebugLog::Log("Enter new key for ", InputActionNames[RebindingAction]);
        RebindingFrame = -1;
    }
    if (RebindHandler) {
        RebindHandler(RebindingAction);
    }
}

namespace {

// Binds an action to a key or button in a forward and a reverse map, freeing it from the action that held it.
void Bind(std::map<std::int32_t, std::int32_t> &actionTo, std::map<std::int32_t, std::int32_t> &toAction,
          std::int32_t action, std::int32_t code) {
    // With action 0 on key 32 and action 1 on key 87, binding action 0 to 87 sets action 1 to -1,
    // drops the reverse entries of 87 and 32, and then writes 0 to 87 both ways. Binding an action
    // to the key it already has passes through -1 and ends where it began.
    auto holder = toAction.find(code);
    if (holder != toAction.end()) {
        DebugLog::Log(InputActionNames[holder->second], " replaced\n");
        actionTo[holder->second] = -1;
        toAction.erase(holder);
    }
    auto own = actionTo.find(action);
    if (own != actionTo.end() && own->second != -1) {
        auto previous = toAction.find(own->second);
        // The reverse entry goes only if it still names this action, so another action's binding
        // is not lost.
        if (previous != toAction.end() && previous->second == action) {
            toAction.erase(previous);
        }
    }
    actionTo[action] = code;
    toAction[code] = action;
    DebugLog::Log(std::string(InputActionNames[action]), static_cast<int>(code));
}

} // namespace

void Input::RebindKey(std::int32_t action) {
    if (GamepadConnected) {
        EndRebinding();
        return;
    }
    if (action < 0 || action >= kInputActionCount) {
        EndRebinding();
        return;
    }
    int key = -1;
    // When several keys go down on one pass, the lowest code wins. Without input focus the loop
    // does not run, key stays -1 and the rebinding goes on waiting.
    for (int k = 0; k < kKeyCount && InputActive; ++k) {
        if (KeyWentDown(k)) {
            key = k;
            break;
        }
    }
    if (key < 0) {
        return;
    }
    if (std::find(ValidKeys.begin(), ValidKeys.end(), key) == ValidKeys.end()) {
        DebugLog::Log(key);
        return;
    }
    Bind(ActionToKey, KeyToAction, action, key);
    EndRebinding();
}

void Input::RebindButton(std::int32_t action) {
    if (!GamepadConnected) {
        EndRebinding();
        return;
    }
    if (action < 0 || action >= kInputActionCount) {
        EndRebinding();
        return;
    }
    // Needs no check against ValidButtons, which lists each index this loop visits. The lowest
    // index wins when several go down together.
    for (int b = 0; b < GamepadState::kButtonCount; ++b) {
        if (CurrentPad.buttons[b] && !PreviousPad.buttons[b]) {
            Bind(ActionToButton, ButtonToAction, action, b);
            EndRebinding();
            return;
        }
    }
}

// --- Pad ---------------------------------------------------------------------------------------------------------

void Input::PollGamepad() {
    CallTrace::Note("Input::PollGamepad");
    // This reading decides whether a pad is there at all; the one that fills CurrentPad is taken
    // after the rumble is handled.
    if (XInputGetState(PadIndex, &PadState) != ERROR_SUCCESS) {
        GamepadConnected = 0; // the pad records keep their last values
        return;
    }
    if (Rumble.running) {
        // Scaled by TimeScale, so a rumble lasts longer in slow motion and does not run down while
        // time stands still.
        Rumble.timeLeft -= TimeScale * DeltaTime;
        if (Rumble.timeLeft <= 0.0f) {
            Rumble.timeLeft = 0.0f;
            Rumble.running = 0;
            XINPUT_VIBRATION off{0, 0};
            XInputSetState(PadIndex, &off);
        } else {
            SetRumble(Rumble.leftStrength, Rumble.rightStrength);
        }
    } else {
        XINPUT_VIBRATION off{0, 0};
        XInputSetState(PadIndex, &off);
    }
    // Copied before the second reading: if that one fails, both records are equal and no button
    // seems pressed or released on this pass.
    PreviousPad = CurrentPad;
    if (XInputGetState(PadIndex, &PadState) == ERROR_SUCCESS) {
        CurrentPad = TranslateGamepad(PadState);
    }
    GamepadConnected = 1;
}

GamepadState Input::TranslateGamepad(const XINPUT_STATE &state) {
    GamepadState pad;
    const XINPUT_GAMEPAD &g = state.Gamepad;
    // Bits 0 to 9 of the XInput mask have the same order as button ids 0 to 9. Bits 12 to 15 are
    // the face buttons and move down to ids 10 to 13, so 0x1000 sets A.
    for (int bit = 0; bit < 10; ++bit) {
        pad.buttons[bit] = (g.wButtons >> bit) & 1;
    }
    for (int bit = 12; bit < 16; ++bit) {
        pad.buttons[GamepadState::A + (bit - 12)] = (g.wButtons >> bit) & 1;
    }
    // The dead zone is a square, not a circle: (20000, 0) is outside, (19999, 19999) is inside.
    auto outside = [](int x, int y) { return x <= -kDeadZone || x >= kDeadZone || y <= -kDeadZone || y >= kDeadZone; };

    const int lx = g.sThumbLX;
    const int ly = g.sThumbLY;
    if (outside(lx, ly)) {
        pad.leftStick = Vector2D(static_cast<float>(lx), static_cast<float>(ly));
        pad.buttons[GamepadState::LEFT_STICK] = 1;
        // Worked out in float because two squares of -32768 add up to 2^31, too much for a 32-bit
        // int. Being outside the dead zone makes the length at least 20000, so the divisions below
        // are never by zero.
        const float length = std::sqrt(static_cast<float>(lx) * lx + static_cast<float>(ly) * ly);
        const float nx = lx / length;
        const float ny = ly / length;
        // Each pair says where the stick points along its axis; a stick pointing sideways to a pair clears it.
        pad.buttons[GamepadState::LEFT_STICK_LEFT] = -nx > 0.5f;
        // (20000, 20000) gives about 0.71 on both axes and sets right and up together; (30000,
        // 10000) gives 0.95 and 0.32 and sets right alone.
        pad.buttons[GamepadState::LEFT_STICK_RIGHT] = nx > 0.5f;
        pad.buttons[GamepadState::LEFT_STICK_UP] = ny > 0.5f;
        pad.buttons[GamepadState::LEFT_STICK_DOWN] = -ny > 0.5f;
    }
    const int rx = g.sThumbRX;
    const int ry = g.sThumbRY;
    if (outside(rx, ry)) {
        pad.rightStick = Vector2D(static_cast<float>(rx), static_cast<float>(ry));
        pad.buttons[GamepadState::RIGHT_STICK] = 1;
    }
    // A trigger at 30 still reads as 0; from 31 on the raw value is passed through, not rescaled.
    if (g.bLeftTrigger > kTriggerThreshold) {
        pad.buttons[GamepadState::LEFT_TRIGGER] = 1;
        pad.leftTrigger = g.bLeftTrigger;
    }
    if (g.bRightTrigger > kTriggerThreshold) {
        pad.buttons[GamepadState::RIGHT_TRIGGER] = 1;
        pad.rightTrigger = g.bRightTrigger;
    }
    return pad;
}

namespace {
// Strengths above 1 count as 1; below 0 (or not a number) as 0, so a motor speed is always a valid 16-bit value.
WORD MotorSpeed(float strength) {
    // The product is cut, not rounded: 0.5 gives 32767.5 and so 32767. A value that is not a
    // number fails the comparison and gives 0.
    return strength > 0.0f ? static_cast<WORD>(std::min(strength, 1.0f) * 65535.0f) : 0;
}
} // namespace

// Sets the motors without touching Rumble. Unless Rumble.running is set, the next PollGamepad that
// finds the pad switches them off again.
void Input::SetRumble(float left, float right) {
    XINPUT_VIBRATION v;
    v.wLeftMotorSpeed = MotorSpeed(left);
    v.wRightMotorSpeed = MotorSpeed(right);
    XInputSetState(PadIndex, &v);
}
