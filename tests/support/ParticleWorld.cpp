/*
 * Gives each particle test repeatable random numbers and a fixed frame time. The old time values
 * are saved after the base set-up and restored before the base teardown, once the test's objects
 * are destroyed.
 */
#include "tests/support/ParticleWorld.h"

#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/RandomEngine.h"
#include "EngineLib/Objects/GameObject.h"
#include "Platform/Random.h"

namespace testing_support {

void ParticleWorld::SetUp() {
    SlotWorld::SetUp();
    RandomEngine::Shared() = RandomEngine();
    platform::srand(7);
    savedDelta_ = DeltaTime;
    savedScale_ = TimeScale;
    DeltaTime = 0.1f;
    TimeScale = 1.0f;
}

void ParticleWorld::TearDown() {
    for (GameObject *object : objects_) {
        GameObject::Destroy(object, true);
    }
    DeltaTime = savedDelta_;
    TimeScale = savedScale_;
    SlotWorld::TearDown();
}

} // namespace testing_support
