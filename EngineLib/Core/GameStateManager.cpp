/*
 * Runs the game as a loop over a table of callback rows. Run takes a state through load, init,
 * passes, free and unload, and leaves the inner loop once NextState differs from CurrentState.
 * RunPass updates and draws, then EndPass measures the time and AdvanceClock turns it into fixed
 * steps, which the next pass's update sees.
 */
#include "EngineLib/Core/GameStateManager.h"

#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/StateReset.h"
#include "Platform/Clock.h"

#include <cmath>

std::vector<GameState> GameStateManager::States;
std::int32_t GameStateManager::CurrentState = 0;
std::int32_t GameStateManager::PreviousState = 0;
std::int32_t GameStateManager::NextState = 0;
MSG GameStateManager::LastMessage{};
HACCEL GameStateManager::Accelerators = nullptr;

namespace {

void Call(GameState::Callback callback) {
    if (callback != nullptr) {
        callback();
    }
}

} // namespace

void GameStateManager::Reset() {
    States.clear();
    CurrentState = 0;
    PreviousState = 0;
    NextState = 0;
    LastMessage = MSG{};
    Accelerators = nullptr;
}

const StateReset kGameStateManagerReset(ResetStage::Loop, "GameStateManager", &GameStateManager::Reset);

const GameState *GameStateManager::Row(std::int32_t state) {
    if (state < 0 || static_cast<std::size_t>(state) >= States.size()) {
        return nullptr;
    }
    return &States[static_cast<std::size_t>(state)];
}

void GameStateManager::Run() {
    while (CurrentState != GS_QUIT) {
        const std::int32_t turnState = CurrentState;
        if (turnState == GS_RESTART) {
            // A restart runs the same state again without its load: what it loaded stays.
            NextState = CurrentState = PreviousState;
        } else if (const GameState *row = Row(turnState)) {
            Call(row->load);
        }
        if (const GameState *row = Row(CurrentState)) {
            Call(row->init);
        }
        while (CurrentState == NextState) {
            RunPass();
        }
        if (const GameState *row = Row(CurrentState)) {
            Call(row->free);
            // With state 1 running and NextState at 4, free runs and unload is skipped.
            // PreviousState becomes 1 and CurrentState 4; the next turn sets all three back to 1
            // and goes straight to init.
            if (NextState != GS_RESTART) {
                Call(row->unload);
            }
        }
        PreviousState = CurrentState;
        CurrentState = NextState;
    }
}

void GameStateManager::RunPass() {
    if (const GameState *row = Row(CurrentState)) {
        Call(row->update);
        Call(row->draw);
    }
    EndPass(static_cast<std::int32_t>(platform::clock()));
    PumpMessages();
}

void GameStateManager::EndPass(std::int32_t now) {
    const float elapsed = static_cast<float>((now - FrameClock) * 0.001);
    FrameClock = now;
    AdvanceClock(elapsed);
}

void GameStateManager::AdvanceClock(float elapsedSeconds) {
    DeltaTime = elapsedSeconds;
    FixedStepCount = 0;
    // Real time is gathered on every pass, also while time stands still.
    FixedStepAccumulator += DeltaTime;
    if (std::fabs(TimeScale) < 1e-5f) {
        return;
    }
    // An accumulator exactly one step long is carried to the next pass, not counted.
    std::int32_t steps = 0;
    // FixedTimeStep has to be above 0 here, or the subtraction would never shrink the accumulator.
    // With a step of 0.02 and 0.05 gathered, two steps are counted and about 0.01 stays.
    while (FixedStepAccumulator > FixedTimeStep) {
        FixedStepAccumulator -= FixedTimeStep;
        ++steps;
    }
    FixedStepCount = steps;
}

void GameStateManager::PumpMessages() {
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        LastMessage = message;
        // A message that matches an accelerator has already been turned into a command, so
        // dispatching it too would handle the key twice.
        if (!TranslateAcceleratorA(message.hwnd, Accelerators, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}
