#pragma once
#include <gtest/gtest.h>

namespace testing_support {

namespace EngineState {

// Puts the engine's global state back to what the program starts with: every reset registered beside the static it
// resets (StateReset, in EngineLib/Core/StateReset.h), stage by stage from the game layer down to the platform, and
// last the hooks that start-up installs. A program runs the resets of the layers it links: the object model's
// program has none of the renderer's, the game's or the hooks'. Memory pool pages are left as they are.
void ResetAll();

} // namespace EngineState

// A fixture for tests of the engine's global state: every global is reset before the test and again after it, so
// that a test neither depends on what an earlier one left nor leaves anything to a later one.
class EngineStateTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace testing_support
