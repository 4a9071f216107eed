// The per-frame gather over full registries: 2048 mesh renderers (a quarter of them skinned, a third casting
// shadows) spread around four cameras, and 256 sprites, with no device. Each iteration is one frame's gather;
// the counters say how much of the scene it kept.
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanCore.h"
#include "EngineLib/Graphics/VulkanFrameRecords.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Graphics/VulkanSlotRegistries.h"
#include "EngineLib/Objects/Animation.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Properties/AnimationType.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kRenderers = 2048;
constexpr int kSprites = 256;
constexpr int kMeshes = 8;
constexpr int kBones = 16;

// Fills the process-wide mesh slots, cameras, frame records and animation map, so only one
// instance may exist at a time. The constructor's order matters: the pool page comes before the
// first New, and the registries and record arrays are set up before a component's OnLoad runs. The
// destructor undoes this once the timed loop is over.
class GatherScene {
public:
    GatherScene() {
        MemoryPool::AddPage(0x100000);
        VulkanSlotRegistries::ClearAll();
        VulkanSlotRegistries::FillAll();
        VulkanFrameRecords::AllocateRecordArrays();
        for (int mesh = 0; mesh < kMeshes; ++mesh) {
            // Radii run from 0.5 for mesh 0 to 2.25 for mesh 7, so renderers at the same spot can
            // differ in what a bounding test says of them.
            MeshSlots[static_cast<size_t>(mesh)].boundingRadius = 0.5f + 0.25f * static_cast<float>(mesh);
            MeshSlots[static_cast<size_t>(mesh)].bindMatrices.assign(kBones, Matrix4x4());
            // Two baked frames of kBones matrices, which the skinned quarter's clip runs over.
            for (int frame = 0; frame < 2; ++frame) {
                std::vector<Matrix4x4> bones(kBones);
                for (int bone = 0; bone < kBones; ++bone) {
                    // Frame 0 multiplies out to no offset at all, while in frame 1 bone 15 is
                    // raised by 0.15, so the two poses really differ.
                    bones[static_cast<size_t>(bone)] =
                        Matrix4x4::Translation(Vector3D(0.0f, 0.01f * static_cast<float>(bone * frame), 0.0f));
                }
                MeshSlots[static_cast<size_t>(mesh)].animationFrames.push_back(bones);
            }
        }
        clip_ = MemoryPool::New<Animation>();
        clip_->name_ = "Sway";
        clip_->playMode = ANIMATION_LOOP;
        clip_->meshID = 0;
        clip_->startingKeyFrame = 0;
        clip_->endingKeyFrame = 1;
        clip_->duration = 1.0f;
        AssetManager::AnimationMap[clip_->uid_] = clip_;
        // Four cameras at the centre looking along +Z, -Z, +X and -X: together they see about half the ring.
        const Vector3D forwards[4] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}};
        // Paired with forwards by index: each right vector is perpendicular to its forward, so the
        // two arrays must be changed together.
        const Vector3D rights[4] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, -1}, {0, 0, 1}};
        for (int i = 0; i < 4; ++i) {
            GameObject *object = Make("Camera");
            VulkanCamera *camera = object->AddComponent<VulkanCamera>();
            camera->forward = forwards[i];
            camera->right = rights[i];
            // Renderers are placed up to 80 units out, so one straight ahead at 80 lies beyond
            // this plane.
            camera->farPlane = 60.0f;
            camera->OnLoad();
        }
        VulkanSlotRegistries::PlacePendingCameras();

        // The fixed seed repeats the same layout on each run with the same standard library, which
        // keeps timings and the visible count comparable.
        std::mt19937 random(5489u);
        std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
        std::uniform_real_distribution<float> distance(2.0f, 80.0f);
        std::uniform_real_distribution<float> height(-5.0f, 5.0f);
        for (int i = 0; i < kRenderers; ++i) {
            // Angle and distance are drawn into locals because the order in which function
            // arguments are evaluated is unspecified; only one draw, the height, is left inside
            // the call. Distance is uniform along the radius, so the ring is denser near the
            // cameras.
            const float a = angle(random);
            const float d = distance(random);
            GameObject *object = Make("Mesh", Vector3D(d * std::cos(a), height(random), d * std::sin(a)));
            VulkanRenderer *renderer = object->AddComponent<VulkanRenderer>();
            renderer->indexMesh.meshIndex = static_cast<uint32_t>(i % kMeshes);
            renderer->indexTexture.textureIndex = static_cast<uint32_t>(i % 64);
            renderer->castShadows = i % 3 == 0;
            renderer->OnLoad();
            // Every fourth index is also 0 or 4 modulo kMeshes, so the 512 skinned renderers use
            // meshes 0 and 4 only.
            if (i % 4 == 0) {
                Animator *animator = object->AddComponent<Animator>();
                animator->animatorClips = {AnimatorClip{"Sway"}};
                animator->OnLoad();
                animator->Play("Sway", Animator::kBaseLayer);
                // Spreads the start times from 0 to 0.996, inside the clip's one second; renderer
                // 1000 starts at 0.003. It is set after Play and before the single OnUpdate, as
                // the timed loop makes no animator call of its own.
                animator->layers_.at(Animator::kBaseLayer).time = 0.001f * static_cast<float>(i % 997);
                animator->OnUpdate();
            }
        }
        for (int i = 0; i < kSprites; ++i) {
            GameObject *object = Make("Sprite", Vector3D(0.01f * static_cast<float>(i), 0.0f, 0.0f));
            SpriteRenderer *sprite = object->AddComponent<SpriteRenderer>();
            sprite->indexSprite.textureIndex = static_cast<uint32_t>(600 + i % 32);
            // Gives unsorted orders from -20 to 20: sprites 0, 1 and 2 get -20, -14 and -8. With
            // 256 sprites over 41 values, equal orders occur too.
            sprite->sortingOrder = (i * 7919) % 41 - 20;
            sprite->isEmissive = i % 5 == 0;
            sprite->OnLoad();
        }
    }
    // The clip outlives the objects whose animators play it, and its map entry is erased first
    // because the key is read from the clip itself.
    ~GatherScene() {
        for (GameObject *object : objects_) {
            GameObject::Destroy(object);
        }
        VulkanSlotRegistries::ClearAll();
        VulkanFrameRecords::FreeRecordArrays();
        AssetManager::AnimationMap.erase(clip_->uid_);
        MemoryPool::Delete(clip_);
    }

private:
    // Records each object in objects_, which is the list the destructor destroys from; an object
    // made another way would be left behind.
    GameObject *Make(const std::string &name, const Vector3D &position = {0.0f, 0.0f, 0.0f}) {
        GameObject *object =
            MemoryPool::New<GameObject>(name, position, Vector3D(0.0f, 0.0f, 0.0f), Vector3D(1.0f, 1.0f, 1.0f));
        objects_.push_back(object);
        return object;
    }
    std::vector<GameObject *> objects_;
    Animation *clip_ = nullptr;
};

void BM_GatherFrame(benchmark::State &state) {
    GatherScene scene;
    for (auto _ : state) {
        VulkanCore::Update();
        benchmark::ClobberMemory();
    }
    // Read after the loop, so the sums cost no measured time and describe the last frame, not a
    // total over the iterations.
    size_t instances = 0;
    for (const auto &[mesh, list] : VulkanFrameRecords::MeshInstances) {
        instances += list.size();
    }
    state.counters["renderers"] = kRenderers;
    state.counters["visible"] = static_cast<double>(instances);
    state.counters["sprites"] =
        static_cast<double>(VulkanFrameRecords::Counts.sceneSprites + VulkanFrameRecords::Counts.glowSprites);
    state.counters["cameras"] = static_cast<double>(VulkanCore::Cameras.usedSlots.size());
}
BENCHMARK(BM_GatherFrame)->Unit(benchmark::kMicrosecond);

} // namespace
