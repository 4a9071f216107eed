// The pad calls over a virtual SDL game controller: no display and no device needed.
#include "Platform/Headless.h"
#include "Platform/Win32.h"
#include "Platform/XInput.h"
#include "tests/support/VirtualPad.h"
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace {

namespace hl = platform::headless;

struct Rumble {
    int calls = 0;
    Uint16 low = 0;
    Uint16 high = 0;
};
Rumble gRumble;

int OnRumble(void *, Uint16 low, Uint16 high) {
    ++gRumble.calls;
    gRumble.low = low;
    gRumble.high = high;
    return 0;
}

class SdlController : public ::testing::Test {
protected:
    void SetUp() override {
        hl::Reset();
        hl::UseSdlControllers(true);
        // Starts the controller subsystem before the device is attached, as the game does.
        XINPUT_STATE state{};
        XInputGetState(0, &state);
        index_ = testing_support::AttachVirtualPad(OnRumble);
        ASSERT_GE(index_, 0) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(index_);
        ASSERT_NE(joystick_, nullptr) << SDL_GetError();
        gRumble = {};
    }
    void TearDown() override {
        if (joystick_) {
            SDL_JoystickClose(joystick_);
        }
        hl::Reset(); // closes the controller the pad calls opened
        if (index_ >= 0) {
            SDL_JoystickDetachVirtual(index_);
        }
    }
    XINPUT_GAMEPAD Read() {
        XINPUT_STATE state{};
        EXPECT_EQ(XInputGetState(0, &state), ERROR_SUCCESS);
        return state.Gamepad;
    }

    int index_ = -1;
    SDL_Joystick *joystick_ = nullptr;
};

TEST_F(SdlController, ButtonsBecomePadBits) {
    // The pad's button bits as the pad interface defines them, written out as numbers so that a wrong constant in
    // our own header cannot hide behind itself.
    struct Case {
        SDL_GameControllerButton button;
        WORD bit;
        const char *name;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, 0x0001, "d-pad up"},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0x0002, "d-pad down"},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0x0004, "d-pad left"},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0x0008, "d-pad right"},
        {SDL_CONTROLLER_BUTTON_START, 0x0010, "start"},
        {SDL_CONTROLLER_BUTTON_BACK, 0x0020, "back"},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, 0x0040, "left thumb"},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 0x0080, "right thumb"},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0x0100, "left shoulder"},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0x0200, "right shoulder"},
        {SDL_CONTROLLER_BUTTON_A, 0x1000, "A"},
        {SDL_CONTROLLER_BUTTON_B, 0x2000, "B"},
        {SDL_CONTROLLER_BUTTON_X, 0x4000, "X"},
        {SDL_CONTROLLER_BUTTON_Y, 0x8000, "Y"},
        {SDL_CONTROLLER_BUTTON_GUIDE, 0x0000, "guide: the pad has no bit for it"},
    };
    EXPECT_EQ(Read().wButtons, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SDL_JoystickSetVirtualButton(joystick_, c.button, 1);
        EXPECT_EQ(Read().wButtons, c.bit);
        SDL_JoystickSetVirtualButton(joystick_, c.button, 0);
        EXPECT_EQ(Read().wButtons, 0);
    }
}

// A button that goes down and up again before the next pass (SDL sees both, the pad's state has it up again) reads
// down on the next pass and up on the one after; the second read within one pass sees what the first saw.
TEST_F(SdlController, AButtonTappedBetweenTwoPassesReadsDownOnOnePass) {
    auto nextPass = [] {
        MSG msg{};
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    };
    EXPECT_EQ(Read().wButtons, 0);
    nextPass();
    for (int taps : {1, 2}) {
        SCOPED_TRACE(std::to_string(taps) + " taps");
        for (int tap = 0; tap < taps; ++tap) {
            SDL_JoystickSetVirtualButton(joystick_, SDL_CONTROLLER_BUTTON_A, 1);
            SDL_JoystickUpdate();
            SDL_JoystickSetVirtualButton(joystick_, SDL_CONTROLLER_BUTTON_A, 0);
            SDL_JoystickUpdate();
        }
        EXPECT_EQ(Read().wButtons, 0x1000);
        EXPECT_EQ(Read().wButtons, 0x1000) << "the same pass";
        nextPass();
        EXPECT_EQ(Read().wButtons, 0);
        nextPass();
        EXPECT_EQ(Read().wButtons, 0) << "no tap is kept for a later pass";
    }
}

TEST_F(SdlController, SticksGrowUpwardAndTriggersSpanAByte) {
    struct Case {
        Sint16 sdlLeftY;
        SHORT padLeftY;
    };
    for (Case c : {Case{-32768, 32767}, Case{32767, -32767}, Case{-16000, 16000}, Case{0, 0}}) {
        SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, c.sdlLeftY);
        EXPECT_EQ(Read().sThumbLY, c.padLeftY) << c.sdlLeftY;
    }
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, 25000);
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_RIGHTX, -20000);
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_RIGHTY, -30000);
    // Raw trigger values -32768..32767 read 0..32767 from SDL, then 0..255 on the pad.
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    XINPUT_GAMEPAD pad = Read();
    EXPECT_EQ(pad.sThumbLX, 25000);
    EXPECT_EQ(pad.sThumbRX, -20000);
    EXPECT_EQ(pad.sThumbRY, 30000);
    EXPECT_EQ(pad.bLeftTrigger, 255);
    EXPECT_EQ(pad.bRightTrigger, 0);
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0); // half-way: 16384 of 32767
    EXPECT_NEAR(Read().bRightTrigger, 128, 1);
}

TEST_F(SdlController, RumbleReachesTheControllerAndDetachingDisconnects) {
    XINPUT_VIBRATION v{40000, 1000};
    ASSERT_EQ(XInputSetState(0, &v), ERROR_SUCCESS);
    EXPECT_EQ(gRumble.calls, 1);
    EXPECT_EQ(gRumble.low, 40000);
    EXPECT_EQ(gRumble.high, 1000);
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    ASSERT_EQ(SDL_JoystickDetachVirtual(index_), 0);
    index_ = -1;
    XINPUT_STATE state{};
    EXPECT_EQ(XInputGetState(0, &state), ERROR_DEVICE_NOT_CONNECTED);
    EXPECT_EQ(XInputSetState(0, &v), ERROR_DEVICE_NOT_CONNECTED);
}

} // namespace
