#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Physics/CollisionInfo.h"
#include "EngineLib/Physics/CollisionManager.h"
#include "tests/support/PhysicsWorld.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// Collision tests: the physics world with an empty collision matrix, pass count and recheck set, and helpers that
// make objects on a tag with one collider (and optionally a body moving at a velocity).
class ColliderWorld : public PhysicsWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new object on the tag with a collider of class C that has initialised; with a velocity, a Moveable without
    // gravity is added first so that the collider sweeps with it.
    template <class C>
    static C *MakeCollider(const std::string &name, const std::string &tag, const Vector3D &position,
                           const Vector3D *velocity = nullptr) {
        GameObject *object = Make(name, position);
        Made().push_back(object->uid_);
        object->SetTag(tag);
        if (velocity != nullptr) {
            AddMotion(object, *velocity);
        }
        C *collider = object->AddComponent<C>();
        collider->OnInit();
        collider->UpdateWorldShape();
        return collider;
    }
    // Gives the object a Moveable (no gravity) moving at the velocity.
    static void AddMotion(GameObject *object, const Vector3D &velocity);
    // Sets the velocity and step velocity of the object's Moveable.
    static void SetMotion(GameObject *object, const Vector3D &velocity);
    // Replaces the collision matrix by the lines "1<layer>" and "2<other>" of the blocks, in order.
    // Uids of the objects MakeCollider made; those still alive at the end are destroyed.
    static std::vector<std::uint64_t> &Made();
    static void SetMatrix(const std::vector<std::pair<std::string, std::vector<std::string>>> &blocks);
};

} // namespace testing_support
