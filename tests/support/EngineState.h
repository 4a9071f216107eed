#pragma once
#include <gtest/gtest.h>

namespace testing_support {

namespace EngineState {

// Puts the engine's global state back to what the program starts with, subsystem by subsystem through each one's
// own reset, from the game layer down to the platform: the call trace and a running output capture detached, the
// state loop, game states, UI, scenes, player, sound players, the sound system
// (shut down), physics, debug keys, input, the window, the frame
// clock, the frame profiler, the gizmo frame, and last the headless backend. Memory pool pages are left as they are.
// The resets of the layers above the objects' layer are the ones registered with AddLayerReset; a test program
// without those layers (the object model's) has none to run.
void ResetAll();

// Where a layer's reset runs within ResetAll: before the scenes are reset (game states, UI), after the scenes and
// the player (sound, physics), and after the core's state (the renderer's frame state).
enum class ResetStage { BeforeScenes, AfterScenes, AfterCore };
// Adds a reset of a layer above the objects' layer; resets of one stage run in the order they were added.
void AddLayerReset(ResetStage stage, void (*reset)());

} // namespace EngineState

// A fixture for tests of the engine's global state: every global is reset before the test and again after it, so
// that a test neither depends on what an earlier one left nor leaves anything to a later one.
class EngineStateTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace testing_support
