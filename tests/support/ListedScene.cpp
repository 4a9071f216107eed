/*
 * Finds a scene by the name its path yields and writes the index, path and name into the scene
 * manager's globals. The first match wins; without one the globals stay as they were and the known
 * paths are reported.
 */
#include "tests/support/ListedScene.h"

#include "EngineLib/Objects/SceneManager.h"

#include <gtest/gtest.h>

namespace testing_support {

bool StartInListedScene(const std::string &name) {
    for (std::size_t i = 0; i < SceneManager::ScenePaths.size(); ++i) {
        if (SceneManager::SceneNameFromPath(SceneManager::ScenePaths[i]) == name) {
            SceneManager::CurrentSceneIndex = static_cast<int>(i);
            SceneManager::PendingScenePath = SceneManager::ScenePaths[i];
            SceneManager::PendingSceneName = name;
            return true;
        }
    }
    std::string list;
    for (const std::string &path : SceneManager::ScenePaths) {
        list += " \"" + path + "\"";
    }
    ADD_FAILURE() << "The scene list holds no scene named " << name << ":" << list;
    return false;
}

} // namespace testing_support
