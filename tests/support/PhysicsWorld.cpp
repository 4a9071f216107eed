/*
 * Runs object tests at a fixed physics step and checks that no body, force set or collider
 * outlives its test.
 */
#include "tests/support/PhysicsWorld.h"

#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Physics/CollisionManager.h"
#include "EngineLib/Physics/ForceSet.h"
#include "EngineLib/Physics/Moveable.h"

namespace testing_support {

void PhysicsWorld::SetUp() {
    ObjectWorld::SetUp();
    FixedTimeStep = kStep;
}

void PhysicsWorld::TearDown() {
    EXPECT_TRUE(MoveableList.empty()) << "bodies left in the moveable list";
    EXPECT_TRUE(ForceSetList.empty()) << "force sets left in the list";
    // The checks run before the base tear-down, which releases the pool pages.
    for (const auto &[tag, lists] : CollisionManager::ColliderMap) {
        for (const auto &list : lists) {
            EXPECT_TRUE(list.empty()) << "colliders left listed under " << tag.name;
        }
    }
    ObjectWorld::TearDown();
}

RigidBody *PhysicsWorld::MakeBody(const std::string &name, const Vector3D &position, bool gravity) {
    GameObject *object = Make(name, position);
    RigidBody *body = object->AddComponent<RigidBody>();
    body->gravity_ = gravity;
    // OnInit is called by hand, after gravity_ is set, because no scene broadcast does it here.
    body->OnInit();
    return body;
}

// The body goes with its object, so the pointer is dead afterwards.
void PhysicsWorld::DestroyBody(Moveable *body) {
    GameObject *object = body->owner_.Get();
    GameObject::Destroy(object);
}

} // namespace testing_support
