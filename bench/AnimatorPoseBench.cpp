// The skeletal pose of one animator: 64 bones, a base layer playing a clip with a second clip mixed in and one
// masked layer, sampled from a baked frame table. Each iteration is one ComputePose; the counters give the heap
// allocations per call once the working vectors are warm. The reference is a plain loop that interpolates
// 16 x 64 floats twice, the arithmetic floor of sampling two frames.
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Objects/Animation.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/AvatarMask.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Properties/AnimationType.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

std::atomic<long> Allocations{0};

} // namespace

void *operator new(std::size_t size) {
    Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void *memory = std::malloc(size != 0 ? size : 1)) {
        return memory;
    }
    throw std::bad_alloc();
}
void operator delete(void *memory) noexcept {
    std::free(memory);
}
void operator delete(void *memory, std::size_t) noexcept {
    std::free(memory);
}

namespace {

constexpr std::uint32_t kMesh = 12;
constexpr std::size_t kBones = 64;
constexpr std::int32_t kFrames = 32;

Animation *Clip(const char *name, std::int32_t first, std::int32_t last) {
    Animation *clip = MemoryPool::New<Animation>();
    clip->name_ = name;
    clip->playMode = ANIMATION_LOOP;
    clip->meshID = kMesh;
    clip->startingKeyFrame = first;
    clip->endingKeyFrame = last;
    clip->duration = 1.0f;
    AssetManager::AnimationMap[clip->uid_] = clip;
    return clip;
}

class PoseScene {
public:
    PoseScene() {
        MemoryPool::AddPage(0x100000);
        VulkanMesh &mesh = MeshSlots[kMesh];
        for (std::int32_t f = 0; f < kFrames; ++f) {
            std::vector<Matrix4x4> bones(kBones);
            for (std::size_t b = 0; b < kBones; ++b) {
                bones[b] = Matrix4x4::FromEuler(Vector3D(static_cast<float>(f), static_cast<float>(b), 0.0f));
                bones[b].SetTranslation(Vector3D(static_cast<float>(b), static_cast<float>(f), 0.0f));
            }
            mesh.animationFrames.push_back(bones);
        }
        mesh.relativeBindPoses.assign(kBones, Matrix4x4::Translation(Vector3D(0.0f, 1.0f, 0.0f)));
        Clip("Walk", 0, 15);
        Clip("Strafe", 16, 31);
        Clip("Wave", 4, 12);
        AvatarMask *mask = MemoryPool::New<AvatarMask>("Arms", 7001);
        for (std::size_t b = 0; b < kBones; ++b) {
            mask->values_.push_back(b >= 20 && b < 40 ? 1 : 0);
            mask->parents_.push_back(b == 0 ? 0 : static_cast<std::int32_t>(b - 1));
        }
        AssetManager::AvatarMaskMap[mask->uid_] = mask;

        object_ = MemoryPool::New<GameObject>("Figure", Vector3D(), Vector3D(), Vector3D(1.0f, 1.0f, 1.0f));
        animator = object_->AddComponent<Animator>();
        animator->animatorClips = {AnimatorClip{"Walk"}, AnimatorClip{"Strafe"}, AnimatorClip{"Wave"}};
        animator->animationMasks = {AvatarMaskData{7001}};
        animator->OnLoad();
        animator->PlayBlend("Walk", "Strafe", 0.5f, 6);
        animator->Play("Wave", 0);
        DeltaTime = 1.0f / 60.0f;
        for (int i = 0; i < 10; ++i) {
            animator->OnUpdate();
        }
    }

    Animator *animator = nullptr;

private:
    GameObject *object_ = nullptr;
};

PoseScene &Scene() {
    static PoseScene scene;
    return scene;
}

void BM_ComputePose(benchmark::State &state) {
    Animator &animator = *Scene().animator;
    animator.ComputePose(); // warm the working vectors
    const long before = Allocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(animator.ComputePose().data());
        benchmark::ClobberMemory();
    }
    state.counters["allocations_per_call"] =
        benchmark::Counter(static_cast<double>(Allocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ComputePose);

// Two interpolations of 16 x 64 floats: the floor of sampling a frame and a second clip's frame.
void BM_PlainInterpolationLoop(benchmark::State &state) {
    std::vector<float> a(16 * kBones, 1.0f);
    std::vector<float> b(16 * kBones, 2.0f);
    std::vector<float> out(16 * kBones);
    float t = 0.25f;
    for (auto _ : state) {
        for (int pass = 0; pass < 2; ++pass) {
            for (std::size_t i = 0; i < out.size(); ++i) {
                out[i] = (1.0f - t) * a[i] + t * b[i];
            }
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
        t = t < 0.9f ? t + 0.01f : 0.25f;
    }
}
BENCHMARK(BM_PlainInterpolationLoop);

} // namespace
