#pragma once
#include "EngineLib/Misc/GameState.h"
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
};
