/*
 * Edits the scene manager's list and pending-scene fields so that a test can begin in a chosen
 * level or add a scene of its own. Both functions take the first entry whose path gives the name,
 * and change nothing when none does.
 */
#include "tests/support/ListedScene.h"

#include "EngineLib/Objects/SceneManager.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace testing_support {

namespace {

void ReportMissing(const std::string &name) {
    std::string list;
    for (const std::string &path : SceneManager::ScenePaths) {
        list += " \"" + path + "\"";
    }
    ADD_FAILURE() << "The scene list holds no scene named " << name << ":" << list;
}

} // namespace

bool StartInListedScene(const std::string &name) {
    for (std::size_t i = 0; i < SceneManager::ScenePaths.size(); ++i) {
        if (SceneManager::SceneNameFromPath(SceneManager::ScenePaths[i]) == name) {
            SceneManager::CurrentSceneIndex = static_cast<int>(i);
            SceneManager::PendingScenePath = SceneManager::ScenePaths[i];
            SceneManager::PendingSceneName = name;
            return true;
        }
    }
    ReportMissing(name);
    return false;
}

bool ListSceneAfter(const std::string &name, const std::string &path) {
    std::vector<std::string> &paths = SceneManager::ScenePaths;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (SceneManager::SceneNameFromPath(paths[i]) == name) {
            // With A, B, C and the name A the list becomes A, path, B, C. Later entries move up
            // one index, so call this before StartInListedScene picks one of them.
            paths.insert(paths.begin() + static_cast<std::ptrdiff_t>(i) + 1, path);
            return true;
        }
    }
    ReportMissing(name);
    return false;
}

} // namespace testing_support
