#pragma once
#include "EngineLib/Core/GameState.h"
#include "Platform/Win32.h"
#include <cstdint>
#include <vector>

// Requests written into GameStateManager::NextState: they are not rows of the table.
enum : std::int32_t {
    GS_RESTART = 4, // free and init the running state again; its loaded assets stay
    GS_QUIT = 5,    // free and unload the running state, then leave the loop
};

// The table of game states, indexed by state number, and the three state numbers of the loop. A state change is
// requested by writing NextState; it takes effect when the running pass ends.
class GameStateManager {
public:
    static std::vector<GameState> States;
    static std::int32_t CurrentState;
    static std::int32_t PreviousState;
    static std::int32_t NextState;

    // The last message the pump fetched (zeroed at start-up) and the accelerator table it translates with.
    static MSG LastMessage;
    static HACCEL Accelerators;

    // Runs the state loop until the quit request: each turn loads (unless restarting) and initialises the current
    // state, runs passes while no change is requested, then frees it and unloads it (unless restarting).
    static void Run();
    // One pass: the current state's update and draw, the frame clock, then the message pump.
    static void RunPass();
    // The frame clock at the end of a pass: the time since the last pass (now in milliseconds) becomes DeltaTime.
    static void EndPass(std::int32_t now);
    // DeltaTime becomes the elapsed seconds; the accumulator gathers them and FixedStepCount counts the whole
    // fixed steps they make up, unless time stands still.
    static void AdvanceClock(float elapsedSeconds);
    // Hands every waiting message to the window procedure.
    static void PumpMessages();
    // No state rows, every state number 0, no message and no accelerator table.
    static void Reset();
    // The row of a state number; null when the table has none.
    static const GameState *Row(std::int32_t state);
};
