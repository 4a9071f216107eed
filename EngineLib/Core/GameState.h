#pragma once

// One row of the game-state table: six callbacks run by the state loop, any of which may be absent (null).
struct GameState {
    using Callback = void (*)();

    Callback load = nullptr;
    Callback init = nullptr;
    Callback update = nullptr;
    Callback draw = nullptr;
    Callback free = nullptr;
    Callback unload = nullptr;
};
