/*
 * Builds a hittable character in the current scene and records what hits it. AddTrainingDummy
 * assembles object, body, character and capsule and returns raw pointers to them in a Dummy;
 * TakeDamage then logs each hit before the base class applies the damage.
 */
#include "tests/support/TrainingDummy.h"

#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/CapsuleCollider.h"
#include "EngineLib/Physics/RigidBody.h"

namespace testing_support {

void TrainingDummy::TakeDamage(float amount, GameObject *source) {
    // The hook runs before the hit is recorded or applied, so inside it hits.size() is the number
    // of earlier hits: 0 during the first.
    if (onHit) {
        onHit(*this);
    }
    hits.push_back(Hit{amount, source != nullptr, source});
    GameCharacter::TakeDamage(amount, source);
}

const std::vector<TimedForce> &Dummy::Forces(int list) const {
    return body->forceSet_.forceLists[list];
}

Dummy AddTrainingDummy(const std::string &name, const Vector3D &position, float hp, const std::string &layer,
                       const Vector3D *hurtboxOffset) {
    Dummy dummy;
    dummy.object = MemoryPool::New<GameObject>(name, position, Vector3D(), Vector3D(1.0f, 1.0f, 1.0f));
    SceneManager::AddToScene(dummy.object);
    dummy.object->SetTag(layer);
    dummy.body = dummy.object->AddComponent<RigidBody>();
    // Fields are set before OnInit here and for the components below, so that each set-up sees the
    // test's values.
    dummy.body->gravity_ = false;
    dummy.body->OnInit();
    dummy.character = dummy.object->AddComponent<TrainingDummy>();
    dummy.character->maxHp_ = hp;
    dummy.character->OnInit();
    GameObject *holder = dummy.object;
    if (hurtboxOffset != nullptr) {
        holder = MemoryPool::New<GameObject>("Hurtbox", Vector3D(), Vector3D(), Vector3D(1.0f, 1.0f, 1.0f));
        dummy.object->transform_.AddChild(&holder->transform_);
        // The offset is set after the child is attached, so that it is relative to the dummy and
        // not to the world.
        holder->transform_.SetLocalPosition(hurtboxOffset->x, hurtboxOffset->y, hurtboxOffset->z);
        holder->SetTag(layer);
    }
    dummy.collider = holder->AddComponent<CapsuleCollider>();
    // Only a separate hurtbox is a trigger; a capsule on the dummy itself stays solid.
    dummy.collider->isTrigger = hurtboxOffset != nullptr;
    dummy.collider->OnInit();
    // Brings the capsule's world shape up to date at once, so a test need not run a frame first.
    dummy.collider->UpdateWorldShape();
    return dummy;
}

} // namespace testing_support
