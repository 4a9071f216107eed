#pragma once
#include "tests/support/SceneComponents.h"

#include <cstdint>
#include <string>

class Prefab;
class Scene;

namespace testing_support {

// The uids of the objects in the fixture prefab "prefabs/Crate.pfb": its root, the lid under the root, and a
// standalone object outside the template tree.
constexpr std::uint64_t kCrateRoot = 4611686018427389001ull;
constexpr std::uint64_t kCrateLid = 4611686018427389002ull;
constexpr std::uint64_t kCrateLoose = 4611686018427389003ull;

// The path of a file below tests/fixtures/ (LUMENWICK_FIXTURES, or the folder relative to the working directory).
std::string FixturePath(const std::string &relative);

// Destroys the crate's standalone object, which no prefab or scene frees.
void DestroyLooseCrateObject();

// Scene and prefab file tests over SceneWorld with the scene under test in scene_. Afterwards the scene, when
// there is one, is freed, and so is the crate's standalone object.
class SceneFileWorld : public SceneWorld {
protected:
    void TearDown() override;

    // Loads the crate prefab; what it prints is dropped. Null when it does not load.
    static Prefab *LoadCrateSilently();

    Scene *scene_ = nullptr;
};

} // namespace testing_support
