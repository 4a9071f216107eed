// A triple turret on its staged rig and clips, woken and firing in a scene the game's own steps run, drawn through
// the real gather and frame at 320 x 180: its bullets' drawn pixels move between two frames 1/60 s apart.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/Enemies/Bullet.h"
#include "EngineLib/GameSystems/Enemies/Turret.h"
#include "EngineLib/GameSystems/Enemies/TurretNames.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/GraphicsSettings.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Physics/RigidBody.h"
#include "EngineLib/Physics/SphereCollider.h"
#include "tests/support/FigureGpuTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using testing_support::LitImage;
using testing_support::Pixel;

constexpr float kFrame60 = 1.0f / 60.0f;
constexpr int kLitCut = 40;      // a pixel with a channel above this is drawn; the background is black
constexpr int kTurretReach = 20; // a drawn patch with a pixel this near the turret's muzzle is the turret's

// A patch of drawn pixels joined side by side: its mean column and row, and its size.
struct Patch {
    float x = 0.0f;
    float y = 0.0f;
    int count = 0;
};

// The patches of drawn pixels that do not reach to within kTurretReach of the muzzle: what flies clear of the turret.
std::vector<Patch> PatchesClearOf(const LitImage &image, const Pixel &muzzle) {
    const int w = static_cast<int>(image.width);
    const int h = static_cast<int>(image.height);
    std::vector<char> seen(static_cast<std::size_t>(w * h), 0);
    const auto drawn = [&image](int x, int y) {
        const std::array<int, 3> c = image.Colour(x, y);
        return std::max({c[0], c[1], c[2]}) > kLitCut;
    };
    std::vector<Patch> patches;
    for (int y0 = 0; y0 < h; ++y0) {
        for (int x0 = 0; x0 < w; ++x0) {
            if (seen[static_cast<std::size_t>(y0 * w + x0)] != 0 || !drawn(x0, y0)) {
                continue;
            }
            Patch patch;
            bool nearTurret = false;
            std::vector<Pixel> open = {{x0, y0}};
            seen[static_cast<std::size_t>(y0 * w + x0)] = 1;
            while (!open.empty()) {
                const Pixel p = open.back();
                open.pop_back();
                patch.x += static_cast<float>(p.x);
                patch.y += static_cast<float>(p.y);
                ++patch.count;
                const int dx = p.x - muzzle.x;
                const int dy = p.y - muzzle.y;
                nearTurret = nearTurret || dx * dx + dy * dy < kTurretReach * kTurretReach;
                for (const Pixel &n :
                     {Pixel{p.x + 1, p.y}, Pixel{p.x - 1, p.y}, Pixel{p.x, p.y + 1}, Pixel{p.x, p.y - 1}}) {
                    if (n.x < 0 || n.y < 0 || n.x >= w || n.y >= h ||
                        seen[static_cast<std::size_t>(n.y * w + n.x)] != 0 || !drawn(n.x, n.y)) {
                        continue;
                    }
                    seen[static_cast<std::size_t>(n.y * w + n.x)] = 1;
                    open.push_back(n);
                }
            }
            if (!nearTurret) {
                patch.x /= static_cast<float>(patch.count);
                patch.y /= static_cast<float>(patch.count);
                patches.push_back(patch);
            }
        }
    }
    return patches;
}

class TurretGpuTest : public testing_support::FigureGpuTest {
protected:
    void SetUp() override {
        savedSettings_ = GraphicsSettings::Live();
        FigureGpuTest::SetUp();
        GraphicsSettings::Live().fogDensity = 0.0f;
        FixedTimeStep = kFrame60;
        DeltaTime = kFrame60;
        TimeScale = 1.0f;
        scene_->Camera({0.0f, 6.0f, -4.0f}, {0.0f, 0.5f, 0.0f});
        scene_->camera->clearColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
        scene_->Sun({50.0f, 30.0f, 0.0f}, 1.0f, false);
        level_ = MemoryPool::New<Scene>("Turret Range");
        SceneManager::CurrentScene = level_;

        // The bullet: a trigger ball flying without gravity, seen by a small sphere.
        GameObject *shot = MemoryPool::New<GameObject>("Shot", Vector3D(), Vector3D(), Vector3D(1.0f, 1.0f, 1.0f));
        shot->SetTag(BulletTag::kBullet);
        shot->AddComponent<RigidBody>()->gravity_ = false;
        auto *sphere = shot->AddComponent<SphereCollider>();
        sphere->localRadius = 0.3f;
        sphere->isTrigger = true;
        // Short-lived, so that the pool standing in its row is gone by the time the turret is awake.
        shot->AddComponent<Bullet>()->bulletLifetime_ = 1.5f;
        GameObject *ball = MemoryPool::New<GameObject>("Ball", Vector3D(), Vector3D(), Vector3D(0.3f, 0.3f, 0.3f));
        shot->transform_.AddChild(&ball->transform_);
        ball->AddComponent<VulkanRenderer>()->indexMesh =
            VulkanMeshData{static_cast<uint32_t>(VulkanMesh::kSphereSlot)};
        shotPrefab_ = MemoryPool::New<Prefab>("Shot", shot, 9500);
        AssetManager::PrefabMap.emplace(shotPrefab_->uid_, shotPrefab_);
        GameObject::Destroy(shot);
    }

    void TearDown() override {
        SceneManager::CurrentScene = nullptr;
        MemoryPool::Delete(level_);
        AssetManager::PrefabMap.erase(shotPrefab_->uid_);
        MemoryPool::Delete(shotPrefab_);
        FixedTimeStep = 0.0f;
        DeltaTime = 0.01f;
        FigureGpuTest::TearDown();
        GraphicsSettings::Live() = savedSettings_;
    }

    // The game's steps over the level for one frame: the update, a fixed step (bodies and contacts), the late update.
    void Step() {
        level_->root_->BroadcastOnUpdate();
        GameStates::RunFixedStep();
        level_->root_->BroadcastOnLateUpdate();
    }

    Scene *level_ = nullptr;
    Prefab *shotPrefab_ = nullptr;
    GraphicsSettings savedSettings_;
};

// Woken, the turret plays its staged activation and turns Active; a volley sends a bullet from each of its three
// barrels. Two frames drawn one step apart show each bullet as its own patch of pixels clear of the turret, more
// than 2 px further out than it was: a bullet not drawn, or not moving, fails.
TEST_F(TurretGpuTest, AnActiveTripleTurretsBulletsMoveBetweenFramesASixtiethApart) {
    testing_support::CharacterFigures &rig = NewRig();
    ASSERT_TRUE(rig.Load("Enemies", "Turret", "Turret_"));
    GameObject *object = MemoryPool::New<GameObject>("Turret", Vector3D(), Vector3D(), Vector3D(1.0f, 1.0f, 1.0f));
    level_->rootTransform_->AddRootChild(&object->transform_);
    VulkanRenderer *renderer = object->AddComponent<VulkanRenderer>();
    renderer->indexMesh = VulkanMeshData{static_cast<uint32_t>(rig.slot)};
    renderer->OnLoad();
    Animator *animator = object->AddComponent<Animator>();
    for (const char *clip : TurretClip::kByValue) {
        animator->animatorClips.push_back(AnimatorClip{clip});
    }
    animator->OnLoad();
    animator->OnInit();
    GameObject *spawn =
        MemoryPool::New<GameObject>(TurretChild::kBulletSpawnPos, Vector3D(), Vector3D(), Vector3D(1.0f, 1.0f, 1.0f));
    object->transform_.AddChild(&spawn->transform_);
    spawn->transform_.SetLocalPosition(0.0f, 0.72f, 0.0f);
    Turret *turret = object->AddComponent<Turret>();
    turret->maxHp_ = 10.0f;
    turret->currHp_ = 10.0f;
    turret->bulletPrefabName_ = "Shot";
    turret->numBullets_ = 6;
    turret->barrelDirections_ = {0.0f, 120.0f, 240.0f};
    turret->isHover = false;
    turret->bulletForce_ = 120.0f;
    turret->OnInit();
    ASSERT_EQ(turret->bullets.size(), 6u);

    turret->Activate();
    for (int frame = 0; frame < 100; ++frame) {
        Step();
    }
    ASSERT_EQ(turret->state, TurretState::Active) << "the staged activation has played";
    for (ObjectRef<GameObject> &bullet : turret->bullets) {
        ASSERT_FALSE(bullet.Get()->isActive) << "the row has timed out";
    }
    turret->Shoot();
    // Some steps out, clear of the turret's own pixels.
    for (int frame = 0; frame < 14; ++frame) {
        Step();
    }
    const Pixel muzzle = scene_->ScreenOf(spawn->transform_.GetPosition(), 320, 180);
    GatherAndDrawFrames(3);
    const std::vector<Patch> before = PatchesClearOf(scene_->ReadLitImage(), muzzle);
    Step();
    GatherAndDrawFrames(3);
    const std::vector<Patch> after = PatchesClearOf(scene_->ReadLitImage(), muzzle);
    ExpectNoValidationMessages();

    ASSERT_EQ(before.size(), 3u) << "a drawn bullet for each barrel, clear of the turret";
    ASSERT_EQ(after.size(), 3u);
    for (const Patch &a : before) {
        EXPECT_GT(a.count, 10) << "a ball, not a speck";
        // The same bullet one step on: the nearest patch of the second frame.
        const Patch *b = &after.front();
        for (const Patch &candidate : after) {
            if (std::hypot(candidate.x - a.x, candidate.y - a.y) < std::hypot(b->x - a.x, b->y - a.y)) {
                b = &candidate;
            }
        }
        SCOPED_TRACE(testing::Message() << "the bullet drawn at (" << a.x << ", " << a.y << ")");
        EXPECT_GT(std::hypot(b->x - a.x, b->y - a.y), 2.0f) << "drawn at (" << b->x << ", " << b->y << ") next";
        EXPECT_GT(std::hypot(b->x - static_cast<float>(muzzle.x), b->y - static_cast<float>(muzzle.y)),
                  std::hypot(a.x - static_cast<float>(muzzle.x), a.y - static_cast<float>(muzzle.y)))
            << "outward, away from the turret";
    }
}

} // namespace
