// The order of a set of resets: stage by stage from the game down to the hooks, by name within a stage, whatever
// order the files registered them in.
#include "EngineLib/Core/StateReset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> &Ran() {
    static std::vector<std::string> ran;
    return ran;
}

template <char Letter> void Note() {
    Ran().push_back(std::string(1, Letter));
}

TEST(StateReset, ResetsRunStageByStageAndByNameWithinAStage) {
    StateReset::Registry registry;
    // As the linker may order the files: hooks first, a later stage before an earlier one, names out of order.
    registry.Add({ResetStage::Hooks, "Hooks", &Note<'h'>});
    registry.Add({ResetStage::Window, "Window", &Note<'w'>});
    registry.Add({ResetStage::World, "SoundSystem", &Note<'s'>});
    registry.Add({ResetStage::World, "CollisionManager", &Note<'c'>});
    registry.Add({ResetStage::Trace, "CallTrace", &Note<'t'>});
    registry.Add({ResetStage::Input, "Input", &Note<'i'>});
    registry.Add({ResetStage::World, "Event", &Note<'e'>});
    Ran().clear();
    registry.RunAll();
    EXPECT_EQ(Ran(), (std::vector<std::string>{"t", "c", "e", "s", "i", "w", "h"}));
}

} // namespace
