#pragma once
#include "Platform/Win32.h"

// Pad state and rumble in the classic pad layout, read from the first game controller (SDL2), or from the pad a
// headless test scripts. Only user index 0 is ever connected.

constexpr WORD XINPUT_GAMEPAD_DPAD_UP = 0x0001;
constexpr WORD XINPUT_GAMEPAD_DPAD_DOWN = 0x0002;
constexpr WORD XINPUT_GAMEPAD_DPAD_LEFT = 0x0004;
constexpr WORD XINPUT_GAMEPAD_DPAD_RIGHT = 0x0008;
constexpr WORD XINPUT_GAMEPAD_START = 0x0010;
constexpr WORD XINPUT_GAMEPAD_BACK = 0x0020;
constexpr WORD XINPUT_GAMEPAD_LEFT_THUMB = 0x0040;
constexpr WORD XINPUT_GAMEPAD_RIGHT_THUMB = 0x0080;
constexpr WORD XINPUT_GAMEPAD_LEFT_SHOULDER = 0x0100;
constexpr WORD XINPUT_GAMEPAD_RIGHT_SHOULDER = 0x0200;
constexpr WORD XINPUT_GAMEPAD_A = 0x1000;
constexpr WORD XINPUT_GAMEPAD_B = 0x2000;
constexpr WORD XINPUT_GAMEPAD_X = 0x4000;
constexpr WORD XINPUT_GAMEPAD_Y = 0x8000;

constexpr DWORD ERROR_DEVICE_NOT_CONNECTED = 1167;

// Buttons as bits, triggers 0 to 255, thumb sticks -32768 to 32767 with y growing upward.
struct XINPUT_GAMEPAD {
    WORD wButtons;
    BYTE bLeftTrigger;
    BYTE bRightTrigger;
    SHORT sThumbLX;
    SHORT sThumbLY;
    SHORT sThumbRX;
    SHORT sThumbRY;
};

struct XINPUT_STATE {
    DWORD dwPacketNumber; // changes whenever the pad's state changes
    XINPUT_GAMEPAD Gamepad;
};

// Motor speeds 0 to 65535: left is the low-frequency motor, right the high-frequency one.
struct XINPUT_VIBRATION {
    WORD wLeftMotorSpeed;
    WORD wRightMotorSpeed;
};

// ERROR_SUCCESS with the pad's state, or ERROR_DEVICE_NOT_CONNECTED (the state is then left untouched).
DWORD XInputGetState(DWORD userIndex, XINPUT_STATE *state);
// Sets both motors; they keep running at these speeds until set again.
DWORD XInputSetState(DWORD userIndex, XINPUT_VIBRATION *vibration);
