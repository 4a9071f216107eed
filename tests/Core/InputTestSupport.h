#pragma once
#include "EngineLib/Core/DebugLog.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/MemoryPool.h"
#include "Platform/Headless.h"
#include "tests/support/EngineState.h"
#include <gtest/gtest.h>

// A fixture for the input module on the headless backend: the engine state reset, fresh key-state buffers, default
// bindings, no pad, empty log channels.
class InputFixture : public testing_support::EngineStateTest {
protected:
    void SetUp() override {
        EngineStateTest::SetUp();
        if (MemoryPool::Pages.empty()) {
            MemoryPool::AddPage(0x10000);
        }
        Input::InitKeyStates();
        ASSERT_NE(Input::CurrentKeyState, nullptr);
        Input::InitActionBindings();
        for (auto &channel : DebugLog::History) {
            channel.clear();
        }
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
