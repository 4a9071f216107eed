#pragma once
#include <cstdint>
#include <vector>

// Where a reset runs within StateReset::RunAll, in this order: from the game down to the platform, and the hooks
// last. Resets of one stage must not depend on one another; they run in the order of their names.
enum class ResetStage : std::uint8_t {
    Trace,    // the call trace and output captures, detached before anything else runs
    Game,     // game states and UI, before the scenes whose objects they hold
    Scenes,   // the scene manager and the player object
    World,    // characters, level, sound and physics, after the scenes
    Input,    // debug keys and key states: the key states are pool blocks, freed before the window goes
    Window,   // the window, whose procedure may post to the state loop on destruction
    Loop,     // the state loop, the frame clock and the profiler, after the window
    Renderer, // the renderer's frame state
    Platform, // the platform backend
    Hooks,    // the hooks start-up installs, in place again over the state they call into
};

// Puts a static back to its start value. Every static that a test may leave changed registers its reset where it is
// defined, with a constant of namespace scope beside it:
//     const StateReset kLandingFiredReset(ResetStage::World, "PlayerPuppet::LandingFired",
//                                         [] { PlayerPuppet::LandingFired = false; });
// The constant only registers, while the program starts; the list it joins is built on first use, so the order in
// which files are initialised does not matter. RunAll (the tests' EngineState::ResetAll) runs every registered
// reset, and the table of tests/App/EngineStateResetTest.cpp checks each name against a row of start values.
class StateReset {
public:
    struct Entry {
        ResetStage stage;
        const char *name; // the static or subsystem reset, as the tests' table names it
        void (*reset)();
    };

    // A set of resets and their order: stage by stage, by name within a stage.
    class Registry {
    public:
        void Add(const Entry &entry);
        std::vector<Entry> Ordered() const;
        void RunAll() const;

    private:
        std::vector<Entry> entries_;
    };

    StateReset(ResetStage stage, const char *name, void (*reset)());

    // The program's resets: one for each StateReset constant of the files it links.
    static Registry &Registered();
    static void RunAll();
};
