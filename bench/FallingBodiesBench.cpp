// Bodies falling onto a floor: the game's physics frame (GameStates::RunFixedStep over a scene of rigid bodies)
// against the reference library's btDiscreteDynamicsWorld with the same gravity (2.5), step (1/60 s), restitution
// (0.5) and friction (0.5). N bodies, alternately spheres of radius 0.5 and unit boxes, stand on a square grid 1.5
// apart and are dropped from heights between 1 and 2 onto one static floor box; every body stays awake (the
// reference's sleeping is switched off, as the engine has none). One iteration simulates 300 steps from the same
// start (five seconds: every body falls, bounces and comes to rest); the scene is built and taken down outside the
// timed part. Counters: "cpu ms/step" (the thread's processor time per step: on a machine shared with other work the
// wall clock counts their time too), "contacts/step" (engine: solid contacts delivered to the bodies, both sides
// and every pass; reference: touching manifolds), "passes/step" (engine), and at the end "mean y" of the bodies and
// "moving" (bodies faster than 0.1), which show that both sides settle alike.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/TagRegistry.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/CollisionManager.h"
#include "EngineLib/Physics/ForceSet.h"
#include "EngineLib/Physics/Moveable.h"
#include "EngineLib/Physics/PhysicsVariables.h"
#include "EngineLib/Physics/RigidBody.h"
#include "EngineLib/Physics/SphereCollider.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int kSteps = 300;
constexpr float kStep = 1.0f / 60.0f;
constexpr float kGravity = 2.5f;
constexpr float kSpacing = 1.5f;
constexpr float kRestitution = 0.5f;
constexpr float kFriction = 0.5f;

struct Drop {
    bool sphere = false;
    Vector3D position;
};

// The grid of bodies and the floor's half side.
struct Layout {
    std::vector<Drop> drops;
    float halfSide = 0.0f;
};

Layout MakeLayout(int count) {
    Layout layout;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    const float offset = 0.5f * static_cast<float>(side - 1) * kSpacing;
    for (int i = 0; i < count; ++i) {
        const int row = i / side;
        const int column = i % side;
        Drop drop;
        drop.sphere = (row + column) % 2 == 0;
        drop.position = {static_cast<float>(column) * kSpacing - offset, 1.0f + 0.125f * static_cast<float>(i % 9),
                         static_cast<float>(row) * kSpacing - offset};
        layout.drops.push_back(drop);
    }
    layout.halfSide = offset + 2.0f * kSpacing;
    return layout;
}

// The calling thread's processor time in seconds.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Counts the solid contacts the manager delivers to a body.
class ContactCounter : public Component {
    COMPONENT_TYPE(ContactCounter);

public:
    static inline std::int64_t contacts = 0;
    void OnCollision(CollisionInfo &) override { ++contacts; }
};

void BM_EngineFallingBodies(benchmark::State &state) {
    const Layout layout = MakeLayout(static_cast<int>(state.range(0)));
    MemoryPool::AddPage(0x100000);
    FixedTimeStep = kStep;
    TimeScale = 1.0f;
    PhysicsVariables::Gravity = kGravity;
    const Tag floorTag{"Floor", TagRegistry::GetTagId("Floor")};
    const Tag bodiesTag{"Bodies", TagRegistry::GetTagId("Bodies")};
    CollisionManager::CollisionMatrix.clear();
    CollisionManager::CollisionMatrix[bodiesTag] = {floorTag, bodiesTag};

    double seconds = 0.0;
    std::int64_t passes = 0;
    std::int64_t steps = 0;
    double meanY = 0.0;
    int moving = 0;
    ContactCounter::contacts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Scene *scene = MemoryPool::New<Scene>("Falling Bodies");
        SceneManager::CurrentScene = scene;
        auto place = [&](const char *name, const Vector3D &position, const Vector3D &scale) {
            GameObject *object = MemoryPool::New<GameObject>(name, position, Vector3D{}, scale);
            scene->root_->transform_.AddChild(&object->transform_);
            return object;
        };
        GameObject *floor = place("Floor", {0.0f, -0.5f, 0.0f}, {2.0f * layout.halfSide, 1.0f, 2.0f * layout.halfSide});
        floor->SetTag("Floor");
        floor->AddComponent<AABBCollider3D>()->OnInit();
        std::vector<RigidBody *> bodies;
        for (const Drop &drop : layout.drops) {
            GameObject *object = place(drop.sphere ? "Ball" : "Crate", drop.position, {1.0f, 1.0f, 1.0f});
            object->SetTag("Bodies");
            RigidBody *body = object->AddComponent<RigidBody>();
            body->mass_ = 1.0f;
            body->bounciness_ = kRestitution;
            body->frictionCoefficient_ = kFriction;
            body->OnInit();
            object->AddComponent<ContactCounter>();
            if (drop.sphere) {
                object->AddComponent<SphereCollider>()->OnInit();
            } else {
                object->AddComponent<AABBCollider3D>()->OnInit();
            }
            bodies.push_back(body);
        }
        state.ResumeTiming();

        const double start = ThreadSeconds();
        for (int step = 0; step < kSteps; ++step) {
            GameStates::RunFixedStep();
            passes += CollisionManager::PassCount;
        }
        seconds += ThreadSeconds() - start;
        steps += kSteps;

        state.PauseTiming();
        meanY = 0.0;
        moving = 0;
        for (RigidBody *body : bodies) {
            meanY += body->owner_.Get()->transform_.GetPosition().y;
            moving += body->vel_.Length() > 0.1f ? 1 : 0;
        }
        meanY /= static_cast<double>(bodies.size());
        SceneManager::CurrentScene = nullptr;
        MemoryPool::Delete(scene);
        state.ResumeTiming();
    }
    state.counters["cpu ms/step"] = 1e3 * seconds / static_cast<double>(steps);
    state.counters["passes/step"] = static_cast<double>(passes) / static_cast<double>(steps);
    state.counters["contacts/step"] = static_cast<double>(ContactCounter::contacts) / static_cast<double>(steps);
    state.counters["mean y"] = meanY;
    state.counters["moving"] = moving;
    CollisionManager::CollisionMatrix.clear();
    CollisionManager::ColliderMap.clear();
    MoveableList.clear();
    ForceSetList.clear();
}
BENCHMARK(BM_EngineFallingBodies)->ArgName("bodies")->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_ReferenceFallingBodies(benchmark::State &state) {
    const Layout layout = MakeLayout(static_cast<int>(state.range(0)));
    double seconds = 0.0;
    std::int64_t steps = 0;
    std::int64_t contacts = 0;
    double meanY = 0.0;
    int moving = 0;
    for (auto _ : state) {
        state.PauseTiming();
        btDefaultCollisionConfiguration configuration;
        btCollisionDispatcher dispatcher(&configuration);
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
        world.setGravity(btVector3(0.0f, -kGravity, 0.0f));
        std::vector<std::unique_ptr<btCollisionShape>> shapes;
        std::vector<std::unique_ptr<btRigidBody>> bodies;
        std::vector<std::unique_ptr<btDefaultMotionState>> motions;
        auto add = [&](std::unique_ptr<btCollisionShape> shape, const Vector3D &position, float mass, float restitution,
                       float friction) {
            btTransform transform;
            transform.setIdentity();
            transform.setOrigin(btVector3(position.x, position.y, position.z));
            auto motion = std::make_unique<btDefaultMotionState>(transform);
            btVector3 inertia(0, 0, 0);
            if (mass > 0.0f) {
                shape->calculateLocalInertia(mass, inertia);
            }
            btRigidBody::btRigidBodyConstructionInfo info(mass, motion.get(), shape.get(), inertia);
            auto body = std::make_unique<btRigidBody>(info);
            // The contact's restitution and friction are the products of the two bodies': the floor passes the
            // body's through.
            body->setRestitution(restitution);
            body->setFriction(friction);
            body->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(body.get());
            shapes.push_back(std::move(shape));
            motions.push_back(std::move(motion));
            bodies.push_back(std::move(body));
        };
        add(std::make_unique<btBoxShape>(btVector3(layout.halfSide, 0.5f, layout.halfSide)), {0.0f, -0.5f, 0.0f}, 0.0f,
            1.0f, 1.0f);
        for (const Drop &drop : layout.drops) {
            std::unique_ptr<btCollisionShape> shape;
            if (drop.sphere) {
                shape = std::make_unique<btSphereShape>(0.5f);
            } else {
                shape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
            }
            add(std::move(shape), drop.position, 1.0f, kRestitution, kFriction);
        }
        state.ResumeTiming();

        const double start = ThreadSeconds();
        for (int step = 0; step < kSteps; ++step) {
            world.stepSimulation(kStep, 0);
            const int manifolds = dispatcher.getNumManifolds();
            for (int i = 0; i < manifolds; ++i) {
                contacts += dispatcher.getManifoldByIndexInternal(i)->getNumContacts() > 0 ? 1 : 0;
            }
        }
        seconds += ThreadSeconds() - start;
        steps += kSteps;

        state.PauseTiming();
        meanY = 0.0;
        moving = 0;
        for (std::size_t i = 1; i < bodies.size(); ++i) {
            meanY += bodies[i]->getWorldTransform().getOrigin().y();
            moving += bodies[i]->getLinearVelocity().length() > 0.1f ? 1 : 0;
        }
        meanY /= static_cast<double>(bodies.size() - 1);
        for (auto &body : bodies) {
            world.removeRigidBody(body.get());
        }
        state.ResumeTiming();
    }
    state.counters["cpu ms/step"] = 1e3 * seconds / static_cast<double>(steps);
    state.counters["contacts/step"] = static_cast<double>(contacts) / static_cast<double>(steps);
    state.counters["mean y"] = meanY;
    state.counters["moving"] = moving;
}
BENCHMARK(BM_ReferenceFallingBodies)->ArgName("bodies")->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace
