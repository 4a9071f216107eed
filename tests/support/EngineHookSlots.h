#pragma once
#include <string>
#include <vector>

namespace testing_support {

// Empties every hook slot that EngineHooks::Install fills.
void EmptyEngineHookSlots();
// The slots that do not hold what EngineHooks::Install puts there, by name; empty when every hook is installed.
std::vector<std::string> EngineHookSlotsNotInstalled();

} // namespace testing_support
