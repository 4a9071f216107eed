// Homing particles and their target: the steering speed plus the velocity of the target's rigid body (read through
// the reader the application layer installs), a target destroyed in mid-flight, and a system turned homing while
// its particles live.
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/RandomEngine.h"
#include "EngineLib/Graphics/ParticleSystem.h"
#include "EngineLib/Graphics/VulkanSlotRegistries.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Physics/RigidBody.h"
#include "tests/support/ObjectWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

class ParticleHomingTest : public testing_support::ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        VulkanSlotRegistries::ClearAll();
        VulkanSlotRegistries::FillAll();
        RandomEngine::Shared() = RandomEngine();
        savedDelta_ = DeltaTime;
        savedScale_ = TimeScale;
        savedHook_ = ParticleSystem::HomingTargetVelocity;
        DeltaTime = 0.25f;
        TimeScale = 1.0f;
    }
    void TearDown() override {
        for (GameObject *object : objects_) {
            GameObject::Destroy(object, true);
        }
        ParticleSystem::HomingTargetVelocity = savedHook_;
        DeltaTime = savedDelta_;
        TimeScale = savedScale_;
        VulkanSlotRegistries::ClearAll();
        ObjectWorld::TearDown();
    }
    GameObject *Keep(GameObject *object) {
        objects_.push_back(object);
        return object;
    }
    // A homing system at the origin flying one particle per event at speed 5 to the object named "Target".
    ParticleSystem *Homer() {
        ParticleSystem *system = Keep(Make("Homer"))->AddComponent<ParticleSystem>();
        system->type = ParticleSystemType{ParticleSystem::kHoming};
        system->homingTargetName = "Target";
        system->speed = Vector2D(5.0f, 5.0f);
        system->spawnInterval = 1000.0f;
        system->OnLoad();
        system->OnInit();
        system->Play();
        return system;
    }

    std::vector<GameObject *> objects_;
    float savedDelta_ = 0.0f;
    float savedScale_ = 1.0f;
    Vector3D (*savedHook_)(GameObject *) = nullptr;
};

void ExpectNear(const Vector3D &actual, const Vector3D &expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// The particle steers straight at the target at its own speed and carries the target's motion: the velocity of the
// target's first rigid body, none without a body, and none while no reader is installed.
TEST_F(ParticleHomingTest, AParticleSteersAtItsTargetAndCarriesItsRigidBodysVelocity) {
    struct Case {
        const char *name;
        bool body;
        bool reader;
        Vector3D expected;
    };
    const std::vector<Case> cases = {
        {"a moving body", true, true, {5.0f, 0.0f, 3.0f}},
        {"no body", false, true, {5.0f, 0.0f, 0.0f}},
        {"no reader", true, false, {5.0f, 0.0f, 0.0f}},
    };
    ASSERT_NE(ParticleSystem::HomingTargetVelocity, nullptr) << "the application layer installs the reader";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem::HomingTargetVelocity = c.reader ? savedHook_ : nullptr;
        GameObject *target = Keep(Make("Target", {10.0f, 0.0f, 0.0f}));
        if (c.body) {
            target->AddComponent<RigidBody>()->vel_ = Vector3D(0.0f, 0.0f, 3.0f);
        }
        ParticleSystem *s = Homer();
        s->OnUpdate();
        ASSERT_EQ(s->liveIndices.size(), 1u);
        const ParticleInstance &p = s->particles[s->liveIndices[0]];
        s->OnUpdate();
        ExpectNear(p.velocity, c.expected);
        ExpectNear(p.position, c.expected * 0.25f);
        ExpectNear(p.offset, c.expected * 0.25f);
        // The next step steers from the new position.
        s->OnUpdate();
        const Vector3D d = Vector3D(10.0f, 0.0f, 0.0f) - c.expected * 0.25f;
        ExpectNear(p.velocity, d / d.Length() * 5.0f + (c.body && c.reader ? Vector3D(0.0f, 0.0f, 3.0f) : Vector3D()));
        for (int i = 0; i < 2; ++i) {
            GameObject::Destroy(objects_.back(), true);
            objects_.pop_back();
        }
    }
}

// A target destroyed in mid-flight stops the steering and the carried motion: the live particles keep the
// velocity they had and fly on until they age out, and nothing reads the destroyed object.
TEST_F(ParticleHomingTest, ATargetDestroyedInFlightLeavesTheVelocitiesAsTheyWere) {
    GameObject *target = Make("Target", {10.0f, 5.0f, 0.0f});
    target->AddComponent<RigidBody>()->vel_ = Vector3D(1.0f, 0.0f, 0.0f);
    ParticleSystem *s = Homer();
    s->spawnInterval = 0.25f;
    s->spawnAmount = 2;
    s->OnUpdate();
    s->OnUpdate();
    s->OnUpdate();
    ASSERT_EQ(s->liveIndices.size(), 6u);
    std::vector<ParticleInstance> before;
    for (const uint32_t index : s->liveIndices) {
        before.push_back(s->particles[index]);
    }
    GameObject::Destroy(target, true);
    ASSERT_EQ(s->homingTarget.Get(), nullptr);

    const std::vector<uint32_t> live = s->liveIndices;
    s->OnUpdate();
    ASSERT_EQ(s->liveIndices, live) << "no spawn without a target";
    for (size_t i = 0; i < live.size(); ++i) {
        const ParticleInstance &p = s->particles[live[i]];
        EXPECT_EQ(p.velocity, before[i].velocity);
        ExpectNear(p.position, before[i].position + before[i].velocity * 0.25f);
    }
    int steps = 0;
    while (!s->liveIndices.empty() && steps < 100) {
        s->OnUpdate();
        ++steps;
    }
    EXPECT_TRUE(s->liveIndices.empty()) << "they age out";
    for (size_t i = 0; i < live.size(); ++i) {
        EXPECT_EQ(s->particles[live[i]].velocity, before[i].velocity);
    }
}

// A sphere system turned homing through the property change steers its live particles from its next step.
TEST_F(ParticleHomingTest, ASystemTurnedHomingSteersItsLiveParticlesFromTheNextStep) {
    Keep(Make("Target", {0.0f, 20.0f, 0.0f}));
    ParticleSystem *s = Keep(Make("Sparks"))->AddComponent<ParticleSystem>();
    s->spawnAmount = 8;
    s->spawnInterval = 1000.0f;
    s->lifetime = Vector2D(10.0f, 10.0f);
    s->speed = Vector2D(2.0f, 2.0f);
    s->OnLoad();
    s->OnInit();
    s->Play();
    s->OnUpdate();
    s->OnUpdate();
    ASSERT_EQ(s->liveIndices.size(), 8u);
    ASSERT_EQ(s->homingTarget.Get(), nullptr);

    s->type = ParticleSystemType{ParticleSystem::kHoming};
    s->homingTargetName = "Target";
    s->OnPropertiesChanged();
    EXPECT_EQ(s->simulationStep, &ParticleSystem::SimulateType1);
    std::vector<Vector3D> positions;
    for (const uint32_t index : s->liveIndices) {
        positions.push_back(s->particles[index].position);
    }
    s->OnUpdate();
    ASSERT_EQ(s->liveIndices.size(), 8u);
    for (size_t i = 0; i < positions.size(); ++i) {
        const ParticleInstance &p = s->particles[s->liveIndices[i]];
        const Vector3D d = Vector3D(0.0f, 20.0f, 0.0f) - positions[i];
        ExpectNear(p.velocity, d / d.Length() * 2.0f);
        ExpectNear(p.position, positions[i] + p.velocity * 0.25f);
    }
}

} // namespace
