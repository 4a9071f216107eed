#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/GameSystems/Characters/GameCharacter.h"

#include <functional>
#include <string>
#include <vector>

class CapsuleCollider;
class GameObject;
class RigidBody;
struct TimedForce;

namespace testing_support {

// A character to hit: the base character's damage, with every hit it takes recorded (amount, and the source that
// came with it) and an optional hook that runs first, to see what the attacker's state is at each hit.
class TrainingDummy : public GameCharacter {
    COMPONENT_TYPE(TrainingDummy);

public:
    struct Hit {
        float amount;
        bool hadSource;
        GameObject *source; // as it came: compare it, never follow it
    };
    std::vector<Hit> hits;
    std::function<void(TrainingDummy &)> onHit;

    TrainingDummy() = default;
    TrainingDummy(const TrainingDummy &source) = default;

    void TakeDamage(float amount, GameObject *source) override;
};

// A training dummy in the current scene: the dummy, a body without gravity and an upright capsule (radius 0.5,
// height 1 at scale 1) on the layer given, all set up. With a hurtbox offset the capsule sits on a trigger child
// "Hurtbox" at that local offset instead, as enemies carry their hurtboxes.
struct Dummy {
    GameObject *object = nullptr;
    TrainingDummy *character = nullptr;
    RigidBody *body = nullptr;
    CapsuleCollider *collider = nullptr;

    // The dummy's body forces on the list (0 walking and pushes, 1 jumps).
    const std::vector<TimedForce> &Forces(int list) const;
};
Dummy AddTrainingDummy(const std::string &name, const Vector3D &position, float hp, const std::string &layer = "Enemy",
                       const Vector3D *hurtboxOffset = nullptr);

} // namespace testing_support
