/*
 * Finds fixture files and frees what a scene file test leaves behind. TearDown deletes the scene
 * first, then the crate's loose object, and ends with the SceneWorld step that destroys the
 * prefabs.
 */
#include "tests/support/SceneFileWorld.h"

#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/Scene.h"
#include "tests/support/CapturedOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace testing_support {

std::string FixturePath(const std::string &relative) {
    const char *fixtures = std::getenv("LUMENWICK_FIXTURES");
    // With the variable unset, "prefabs/Crate.pfb" becomes "tests/fixtures/prefabs/Crate.pfb".
    return std::string(fixtures ? fixtures : "tests/fixtures") + "/" + relative;
}

void DestroyLooseCrateObject() {
    GameObject *loose = ObjectRegistry::FindByUid(kCrateLoose);
    GameObject::Destroy(loose);
}

void SceneFileWorld::TearDown() {
    if (scene_) {
        MemoryPool::Delete(scene_);
    }
    DestroyLooseCrateObject();
    SceneWorld::TearDown();
}

Prefab *SceneFileWorld::LoadCrateSilently() {
    testing_support::CaptureOutput();
    Prefab *prefab = Prefab::LoadFromFile(FixturePath("prefabs/Crate.pfb"));
    // Ends the capture whether or not the load gave a prefab, so that later output of the test is
    // not swallowed.
    testing_support::TakeCapturedOutput();
    return prefab;
}

} // namespace testing_support
