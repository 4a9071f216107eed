#pragma once
#include "EngineLib/Misc/DebugLog.h"
#include "EngineLib/Misc/Input.h"
#include "EngineLib/Misc/MemoryPool.h"
#include "Platform/Headless.h"
#include <gtest/gtest.h>

// A fixture for the input module on the headless backend: fresh key-state buffers, default bindings, no pad,
// empty log channels.
class InputFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::headless::Reset();
        if (MemoryPool::Pages.empty()) {
            MemoryPool::AddPage(0x10000);
        }
        Input::InitKeyStates();
        ASSERT_NE(Input::CurrentKeyState, nullptr);
        Input::InputActive = 1;
        Input::GamepadConnected = 0;
        Input::CurrentPad = GamepadState{};
        Input::PreviousPad = GamepadState{};
        Input::Rumble = Input::RumbleState{};
        Input::MousePosition = POINT{0, 0};
        Input::ActionToKey.clear();
        Input::KeyToAction.clear();
        Input::ActionToButton.clear();
        Input::ButtonToAction.clear();
        Input::InitActionBindings();
        for (auto &channel : DebugLog::History) {
            channel.clear();
        }
    }
    void TearDown() override {
        Input::FreeKeyStates();
        Input::WindowRef = nullptr;
        platform::headless::Reset();
    }
    // One pass of the game's keyboard poll.
    static void Poll() { Input::PollKeyboard(); }
    static bool Down(const std::uint8_t *state, int vk) { return (state[vk] & 0xF0) != 0; }
    // pressed, held, released, up as the game reads them.
    static int Phase(int vk) {
        bool cur = Down(Input::CurrentKeyState, vk);
        bool prev = Down(Input::PreviousKeyState, vk);
        return cur && !prev ? 0 : cur && prev ? 1 : prev ? 2 : 3;
    }
    static const std::vector<std::string> &SystemLog() { return DebugLog::History[DebugLog::SYSTEM]; }
};
