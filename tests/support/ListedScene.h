#pragma once
#include <string>

namespace testing_support {

// After the scene list is read (the game's load step): makes the listed scene of that name (the name its path
// gives, "LanternHall" for "Assets\Scenes\LanternHall.scn") the pending one, its index the current index, as the
// start scene would be. A test of a level starts there rather than on the list's first scene, the main menu. False,
// with a test failure naming the list, when no entry has that name.
bool StartInListedScene(const std::string &name);

// Stages a scene list for a test of a scene file the game's list does not hold (a fixture such as
// "Assets\Scenes\GardenWalk.scn"): the file's path put into the read list right after the listed scene of that
// name, so that the scene after it is the fixture. False, with a test failure naming the list, when no entry has
// that name.
bool ListSceneAfter(const std::string &name, const std::string &path);

} // namespace testing_support
