/*
 * Gives each collision test empty collision state on top of the physics world and removes the
 * colliders' objects afterwards. The collision manager's state is static, so it is cleared both
 * before and after a test. The base class is set up first and torn down last, which keeps its
 * world present while the objects are destroyed.
 */
#include "tests/support/ColliderWorld.h"

#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/TagRegistry.h"
#include "EngineLib/Physics/Moveable.h"

namespace testing_support {

void ColliderWorld::SetUp() {
    PhysicsWorld::SetUp();
    Made().clear();
    CollisionManager::CollisionMatrix.clear();
    CollisionManager::PassSet.clear();
    CollisionManager::RecheckSet.clear();
    CollisionManager::PassCount = 0;
}

std::vector<std::uint64_t> &ColliderWorld::Made() {
    static std::vector<std::uint64_t> made;
    return made;
}

void ColliderWorld::TearDown() {
    // Objects are remembered by uid and not by pointer: one that the test has already destroyed is
    // simply not found.
    for (std::uint64_t uid : Made()) {
        if (GameObject *object = ObjectRegistry::FindByUid(uid)) {
            GameObject::Destroy(object, true);
        }
    }
    Made().clear();
    CollisionManager::CollisionMatrix.clear();
    CollisionManager::PassSet.clear();
    CollisionManager::RecheckSet.clear();
    CollisionManager::PassCount = 0;
    PhysicsWorld::TearDown();
}

void ColliderWorld::AddMotion(GameObject *object, const Vector3D &velocity) {
    Moveable *body = object->AddComponent<Moveable>();
    body->OnInit();
    // Written after OnInit, so that nothing it sets can replace the velocity.
    body->vel_ = velocity;
    body->stepVel_ = velocity;
}

void ColliderWorld::SetMotion(GameObject *object, const Vector3D &velocity) {
    // The object must already have a Moveable, for example from AddMotion.
    Moveable *body = object->GetComponent<Moveable>();
    body->vel_ = velocity;
    body->stepVel_ = velocity;
}

void ColliderWorld::SetMatrix(const std::vector<std::pair<std::string, std::vector<std::string>>> &blocks) {
    CollisionManager::CollisionMatrix.clear();
    for (const auto &[layer, others] : blocks) {
        // A layer without others still gets an entry, with an empty list.
        auto &list = CollisionManager::CollisionMatrix[Tag{layer, TagRegistry::GetTagId(layer)}];
        for (const std::string &other : others) {
            list.push_back(Tag{other, TagRegistry::GetTagId(other)});
        }
    }
}

} // namespace testing_support
