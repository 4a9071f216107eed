// One physics frame of the collision manager against a reference broad and narrow phase on the same scene: static
// level boxes (every fifth one turned, as an oriented box) and moving bodies (half capsules, half spheres) that
// drift over them, bouncing off the edges of the area. Both sides replay the same motion. Scenes: 50 movers over 500
// boxes on a square 100 units wide, and 500 movers over 5,000 boxes on a square as much wider as keeps the density;
// the manager also runs the small scene with plain movers.
//
// CollisionManager::Update runs its passes (until a pass without solid contact, at most 15) over the layer
// matrix "Movers" -> ("Level", "Movers"); the reference runs btDbvtBroadphase with the default collision
// configuration and dispatcher (discrete contacts, no sweeps) through btCollisionWorld. The reference library is
// linked into this benchmark only. The time of one iteration is the time of one frame; "passes/frame" is the
// manager's mean pass count and "contacts/frame" the contacts delivered to the movers (both sides, every pass) or
// the reference's touching manifolds.
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/TagRegistry.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/CapsuleCollider.h"
#include "EngineLib/Physics/CollisionManager.h"
#include "EngineLib/Physics/Moveable.h"
#include "EngineLib/Physics/OBBCollider3D.h"
#include "EngineLib/Physics/RigidBody.h"
#include "EngineLib/Physics/SphereCollider.h"

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr float kSmallArea = 50.0f; // 500 boxes and their movers stay within [-50, 50] on x and z

struct BoxShape {
    Vector3D position;
    Vector3D size;
    float turnY = 0.0f; // degrees; non-zero boxes are oriented boxes
};

struct MoverShape {
    bool capsule = false;
    Vector3D position;
    Vector3D velocity;
    float radius = 0.5f;
    float height = 1.0f;
};

struct Scene {
    std::vector<BoxShape> boxes;
    std::vector<MoverShape> movers;
    float area = kSmallArea;
};

Scene MakeScene(int boxes, int movers) {
    std::mt19937 random(4242);
    Scene scene;
    scene.area = kSmallArea * std::sqrt(static_cast<float>(boxes) / 500.0f);
    std::uniform_real_distribution<float> along(-scene.area, scene.area);
    std::uniform_real_distribution<float> size(1.0f, 4.0f);
    std::uniform_real_distribution<float> height(0.5f, 3.0f);
    std::uniform_real_distribution<float> speed(-6.0f, 6.0f);
    for (int i = 0; i < boxes; ++i) {
        BoxShape box;
        box.size = {size(random), height(random), size(random)};
        box.position = {along(random), box.size.y * 0.5f, along(random)};
        box.turnY = i % 5 == 0 ? 30.0f : 0.0f;
        scene.boxes.push_back(box);
    }
    for (int i = 0; i < movers; ++i) {
        MoverShape mover;
        mover.capsule = i % 2 == 0;
        mover.radius = 0.5f;
        mover.height = mover.capsule ? 1.0f : 0.0f;
        mover.position = {along(random), 3.5f, along(random)};
        mover.velocity = {speed(random), 0.0f, speed(random)};
        scene.movers.push_back(mover);
    }
    return scene;
}

// Turns a velocity that leads out of the area back inwards.
void TurnAtEdges(float area, const Vector3D &position, Vector3D &velocity) {
    if ((position.x < -area && velocity.x < 0.0f) || (position.x > area && velocity.x > 0.0f)) {
        velocity.x = -velocity.x;
    }
    if ((position.z < -area && velocity.z < 0.0f) || (position.z > area && velocity.z > 0.0f)) {
        velocity.z = -velocity.z;
    }
}

// Moves a point by its velocity over one step and turns the velocity back at the edges of the area.
void Advance(float area, Vector3D &position, Vector3D &velocity) {
    position += velocity * kStep;
    TurnAtEdges(area, position, velocity);
}

// Counts the solid contacts the manager delivers to a mover.
class ContactCounter : public Component {
    COMPONENT_TYPE(ContactCounter);

public:
    static inline std::int64_t contacts = 0;
    void OnCollision(CollisionInfo &) override { ++contacts; }
};

void BM_CollisionManagerFrame(benchmark::State &state) {
    // responses:0 moves plain Moveables, whose contacts nothing resolves, so most frames run all 15 passes;
    // responses:1 moves rigid bodies (no gravity) that bounce off what they touch.
    const int boxes = static_cast<int>(state.range(0));
    const int moverCount = static_cast<int>(state.range(1));
    const bool withResponses = state.range(2) != 0;
    MemoryPool::AddPage(0x100000);
    FixedTimeStep = kStep;
    TimeScale = 1.0f;
    const Scene scene = MakeScene(boxes, moverCount);
    std::vector<GameObject *> objects;
    for (const BoxShape &box : scene.boxes) {
        GameObject *object =
            MemoryPool::New<GameObject>("box", box.position, Vector3D{0.0f, box.turnY, 0.0f}, box.size);
        object->SetTag("Level");
        Collider *collider = box.turnY != 0.0f ? static_cast<Collider *>(object->AddComponent<OBBCollider3D>())
                                               : static_cast<Collider *>(object->AddComponent<AABBCollider3D>());
        collider->OnInit();
        collider->UpdateWorldShape();
        objects.push_back(object);
    }
    std::vector<Moveable *> bodies;
    std::vector<MoverShape> movers = scene.movers;
    for (const MoverShape &mover : movers) {
        GameObject *object = MemoryPool::New<GameObject>("mover", mover.position, Vector3D{}, Vector3D{1, 1, 1});
        object->SetTag("Movers");
        Moveable *body = nullptr;
        if (withResponses) {
            RigidBody *rigid = object->AddComponent<RigidBody>();
            rigid->gravity_ = false;
            body = rigid;
        } else {
            body = object->AddComponent<Moveable>();
        }
        body->OnInit();
        body->vel_ = body->stepVel_ = mover.velocity;
        object->AddComponent<ContactCounter>();
        Collider *collider = nullptr;
        if (mover.capsule) {
            auto *capsule = object->AddComponent<CapsuleCollider>();
            capsule->localHeight = mover.height;
            collider = capsule;
        } else {
            collider = object->AddComponent<SphereCollider>();
        }
        collider->OnInit();
        collider->UpdateWorldShape();
        bodies.push_back(body);
        objects.push_back(object);
    }
    CollisionManager::CollisionMatrix.clear();
    const Tag movers_{"Movers", TagRegistry::GetTagId("Movers")};
    CollisionManager::CollisionMatrix[movers_] = {Tag{"Level", TagRegistry::GetTagId("Level")}, movers_};

    std::int64_t passes = 0;
    std::int64_t frames = 0;
    ContactCounter::contacts = 0;
    for (auto _ : state) {
        CollisionManager::Update();
        CollisionManager::IntegrateMoveables();
        passes += CollisionManager::PassCount;
        ++frames;
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            Vector3D position = bodies[i]->owner_.Get()->transform_.GetPosition();
            Vector3D velocity = bodies[i]->vel_;
            TurnAtEdges(scene.area, position, velocity);
            if (velocity.x != bodies[i]->vel_.x || velocity.z != bodies[i]->vel_.z) {
                bodies[i]->vel_ = bodies[i]->stepVel_ = velocity;
            }
        }
    }
    state.counters["passes/frame"] = static_cast<double>(passes) / static_cast<double>(frames);
    state.counters["contacts/frame"] = static_cast<double>(ContactCounter::contacts) / static_cast<double>(frames);
    for (GameObject *object : objects) {
        GameObject::Destroy(object, true);
    }
    CollisionManager::CollisionMatrix.clear();
    CollisionManager::ColliderMap.clear();
    MoveableList.clear();
    ForceSetList.clear();
}
BENCHMARK(BM_CollisionManagerFrame)
    ->ArgNames({"boxes", "movers", "responses"})
    ->Args({500, 50, 1})
    ->Args({5000, 500, 1})
    ->Args({500, 50, 0})
    ->Unit(benchmark::kMillisecond);

void BM_ReferenceDbvtFrame(benchmark::State &state) {
    const Scene scene = MakeScene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    for (const BoxShape &box : scene.boxes) {
        auto shape = std::make_unique<btBoxShape>(btVector3(box.size.x, box.size.y, box.size.z) * 0.5f);
        auto object = std::make_unique<btCollisionObject>();
        btTransform transform;
        transform.setIdentity();
        transform.setOrigin(btVector3(box.position.x, box.position.y, box.position.z));
        transform.setRotation(btQuaternion(btVector3(0, 1, 0), box.turnY * SIMD_PI / 180.0f));
        object->setWorldTransform(transform);
        object->setCollisionShape(shape.get());
        object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        world.addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        shapes.push_back(std::move(shape));
        objects.push_back(std::move(object));
    }
    std::vector<MoverShape> movers = scene.movers;
    std::vector<btCollisionObject *> moving;
    for (const MoverShape &mover : movers) {
        std::unique_ptr<btCollisionShape> shape;
        if (mover.capsule) {
            shape = std::make_unique<btCapsuleShape>(mover.radius, mover.height);
        } else {
            shape = std::make_unique<btSphereShape>(mover.radius);
        }
        auto object = std::make_unique<btCollisionObject>();
        btTransform transform;
        transform.setIdentity();
        transform.setOrigin(btVector3(mover.position.x, mover.position.y, mover.position.z));
        object->setWorldTransform(transform);
        object->setCollisionShape(shape.get());
        world.addCollisionObject(object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        moving.push_back(object.get());
        shapes.push_back(std::move(shape));
        objects.push_back(std::move(object));
    }
    std::int64_t frames = 0;
    std::int64_t contacts = 0;
    for (auto _ : state) {
        world.performDiscreteCollisionDetection();
        const int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            contacts += dispatcher.getManifoldByIndexInternal(i)->getNumContacts() > 0 ? 1 : 0;
        }
        for (std::size_t i = 0; i < movers.size(); ++i) {
            Advance(scene.area, movers[i].position, movers[i].velocity);
            btTransform transform = moving[i]->getWorldTransform();
            transform.setOrigin(btVector3(movers[i].position.x, movers[i].position.y, movers[i].position.z));
            moving[i]->setWorldTransform(transform);
        }
        ++frames;
    }
    state.counters["contacts/frame"] = static_cast<double>(contacts) / static_cast<double>(frames);
    for (auto &object : objects) {
        world.removeCollisionObject(object.get());
    }
}
BENCHMARK(BM_ReferenceDbvtFrame)
    ->ArgNames({"boxes", "movers"})
    ->Args({500, 50})
    ->Args({5000, 500})
    ->Unit(benchmark::kMillisecond);

} // namespace
