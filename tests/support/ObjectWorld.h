#pragma once
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Objects/GameObject.h"
#include "tests/support/EngineState.h"

#include <gtest/gtest.h>

#include <string>

namespace testing_support {

// A fixture for tests that make game objects: the engine state reset, a fresh pool page, the tag registry as at
// start-up and no used tags before the test; afterwards the registry and the watch map must be empty and the pool
// must report no block still in use, and the engine state is reset again.
class ObjectWorld : public EngineStateTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh scene object from the pool at the position, unrotated and of unit scale.
    static GameObject *Make(const std::string &name, const Vector3D &position = {0.0f, 0.0f, 0.0f});
    // A fresh object put under the parent.
    static GameObject *MakeChild(GameObject *parent, const std::string &name,
                                 const Vector3D &localPosition = {0.0f, 0.0f, 0.0f});
};

} // namespace testing_support
