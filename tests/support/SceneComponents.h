#pragma once
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "EngineLib/Objects/ComponentType.h"
#include "tests/support/ObjectWorld.h"

#include <array>
#include <string>
#include <vector>

namespace testing_support {

// A component with properties of several kinds for scene and prefab files: two floats whose names share a prefix
// (for the loose path match), an int, a string, a list and a value inside a "$Emission" group. It counts the
// life-cycle hooks it receives.
class SceneMover : public Component {
    PROPERTY_CLASS(SceneMover);
    COMPONENT_TYPE(SceneMover);

public:
    float speedMax = 5.0f;
    float speed = 1.0f;
    int count = 0;
    std::string label = "mover";
    std::vector<int> values;
    float spawnInterval = 0.5f;

    int instantiated = 0; // OnInstantiate calls
    int initialised = 0;  // OnInit calls
    int loaded = 0;       // OnLoad calls

    void OnInstantiate() override { ++instantiated; }
    void OnInit() override { ++initialised; }
    void OnLoad() override { ++loaded; }
};

// A second component type with a bool and an int.
class SceneMarker : public Component {
    PROPERTY_CLASS(SceneMarker);
    COMPONENT_TYPE(SceneMarker);

public:
    bool flag = false;
    int power = 3;
};

// The two component types as a registry type list.
const std::array<ComponentType, 2> &SceneComponentTypes();

// Object tests whose scene and prefab readers add components by name from SceneComponentTypes. Afterwards the
// current scene pointer, the prefab map and the reader's list are as they were.
class SceneWorld : public ObjectWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    // Destroys every prefab in the prefab map.
    static void DestroyPrefabs();
};

} // namespace testing_support
