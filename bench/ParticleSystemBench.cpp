// One frame of particle simulation, no device: (a) one system of 256 live particles, (b) 256 such systems with
// every curve, a sprite sheet and a random angular velocity on, (c) the publishing copies of (b) alone. Each system
// publishes into a host buffer standing in for its mapped instance buffer. References in the same program: a plain
// structure-of-arrays Euler step over 65,536 particles (position, velocity, colour blend) and a memcpy of
// 256 x 50,176 bytes. The counters give the heap allocations per frame once warm, counted over frames outside the timed
// loop.
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/RandomEngine.h"
#include "EngineLib/Graphics/ParticleSystem.h"
#include "EngineLib/Graphics/VulkanSlotRegistries.h"
#include "EngineLib/Objects/GameObject.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

std::atomic<long> Allocations{0};

} // namespace

// Kept out of line so that the compiler pairs each delete with this new rather than with malloc.
[[gnu::noinline]] void *operator new(std::size_t size) {
    Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void *memory = std::malloc(size != 0 ? size : 1)) {
        return memory;
    }
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void *memory) noexcept {
    std::free(memory);
}
[[gnu::noinline]] void operator delete(void *memory, std::size_t) noexcept {
    std::free(memory);
}

namespace {

constexpr int kSystems = 256;
constexpr int kParticles = ParticleSystem::kParticleCount;

template <class Key, class Value> void ThreeKeys(std::vector<Key> &curve, Value a, Value b, Value c) {
    curve.resize(3);
    curve[0].keyframe = a;
    curve[1].keyframe = b;
    curve[2].keyframe = c;
}

// Systems of 256 live particles each, spawned in one burst of a frame and living far longer than a run.
class ParticleScene {
public:
    explicit ParticleScene(int systems, bool everything) {
        MemoryPool::AddPage(static_cast<std::int32_t>((2 * systems + 4) * 0x10000));
        VulkanSlotRegistries::ClearAll();
        VulkanSlotRegistries::FillAll();
        RandomEngine::Shared() = RandomEngine();
        DeltaTime = 1.0f / 60.0f;
        TimeScale = 1.0f;
        mappings_.assign(static_cast<size_t>(systems), std::vector<uint8_t>(ParticleSystem::kInstanceBytes));
        for (int i = 0; i < systems; ++i) {
            GameObject *object = MemoryPool::New<GameObject>("Sparks", Vector3D(static_cast<float>(i), 0.0f, 0.0f),
                                                             Vector3D(), Vector3D(1.0f, 1.0f, 1.0f));
            objects_.push_back(object);
            ParticleSystem *s = object->AddComponent<ParticleSystem>();
            s->spawnAmount = kParticles;
            s->spawnInterval = 1.0e9f;
            s->lifetime = Vector2D(1.0e6f, 1.0e6f);
            s->speed = Vector2D(1.0f, 3.0f);
            s->speedRandomType = ParticleSystemRandomType{ParticleSystem::kUniform};
            s->changeVelocity = Vector3D(0.0f, -9.8f, 0.0f);
            s->startColor = Color(1.0f, 0.5f, 0.0f, 1.0f);
            s->endColor = Color(0.2f, 0.2f, 1.0f, 0.0f);
            s->startSize = Vector2D(0.5f, 0.5f);
            s->endSize = Vector2D(0.0f, 0.0f);
            s->angularVelocity = Vector3D(0.0f, 45.0f, 0.0f);
            if (everything) {
                s->angularVelocityEnd = Vector3D(90.0f, 180.0f, 30.0f);
                s->angularVelocityType = ParticleSystemRandomType{ParticleSystem::kUniform};
                s->useAngularVelocityInterpolation = s->useAccelerationInterpolation = true;
                s->useSpeedInterpolation = s->useScaleInterpolation = true;
                s->useColorInterpolation = s->useRotationInterpolation = true;
                ThreeKeys(s->angularVelocityInterpolation, Vector3D(), Vector3D(0.0f, 90.0f, 0.0f), Vector3D());
                ThreeKeys(s->accelerationInterpolation, Vector3D(0.0f, -9.8f, 0.0f), Vector3D(),
                          Vector3D(1.0f, 0.0f, 0.0f));
                ThreeKeys(s->speedInterpolation, 3.0f, 1.0f, 2.0f);
                ThreeKeys(s->scaleInterpolation, Vector3D(1.0f, 1.0f, 1.0f), Vector3D(2.0f, 2.0f, 2.0f), Vector3D());
                ThreeKeys(s->colorInterpolation, Color(1.0f, 0.0f, 0.0f, 1.0f), Color(0.0f, 1.0f, 0.0f, 1.0f),
                          Color(0.0f, 0.0f, 1.0f, 0.0f));
                ThreeKeys(s->rotationInterpolation, Vector3D(), Vector3D(0.0f, 180.0f, 0.0f),
                          Vector3D(90.0f, 0.0f, 0.0f));
                s->hasAnimation = true;
                s->columns = 4;
                s->rows = 4;
                s->endFrame = 15;
                s->playOverLife = false;
                s->duration = 0.5f;
            }
            s->OnLoad();
            s->OnPropertiesChanged();
            s->OnInit();
            s->Play();
            s->instanceMapping = mappings_[static_cast<size_t>(i)].data();
            s->OnUpdate(); // the burst
            systems_.push_back(s);
        }
    }
    ~ParticleScene() {
        for (ParticleSystem *s : systems_) {
            s->instanceMapping = nullptr;
        }
        for (GameObject *object : objects_) {
            GameObject::Destroy(object, true);
        }
        VulkanSlotRegistries::ClearAll();
    }
    void Step() {
        for (ParticleSystem *s : systems_) {
            s->OnUpdate();
        }
    }
    void Publish() {
        for (ParticleSystem *s : systems_) {
            std::memcpy(s->instanceMapping, s->particles.data(), ParticleSystem::kInstanceBytes);
        }
    }
    size_t Live() const {
        size_t live = 0;
        for (const ParticleSystem *s : systems_) {
            live += s->liveIndices.size();
        }
        return live;
    }

private:
    std::vector<GameObject *> objects_;
    std::vector<ParticleSystem *> systems_;
    std::vector<std::vector<uint8_t>> mappings_;
};

constexpr int kCountedFrames = 50;

// The live particles, and the heap allocations per frame over frames run outside the timed loop once warm.
template <class Frame> void Report(benchmark::State &state, const ParticleScene &scene, Frame frame) {
    const long before = Allocations.load();
    for (int i = 0; i < kCountedFrames; ++i) {
        frame();
    }
    // Read before the counters are written: their map allocates.
    const long counted = Allocations.load() - before;
    state.counters["live_particles"] = static_cast<double>(scene.Live());
    state.counters["allocations_per_frame"] = static_cast<double>(counted) / static_cast<double>(kCountedFrames);
}

// (a) One system of 256 live particles: move, turn, colour, scale, accelerate, age, publish.
void BM_OneSystem(benchmark::State &state) {
    ParticleScene scene(1, false);
    scene.Step(); // warm
    for (auto _ : state) {
        scene.Step();
        benchmark::ClobberMemory();
    }
    Report(state, scene, [&] { scene.Step(); });
}
BENCHMARK(BM_OneSystem);

// (b) 256 systems of 256 particles with every curve, a sprite sheet and a random angular velocity.
void BM_256SystemsWithEverything(benchmark::State &state) {
    ParticleScene scene(kSystems, true);
    scene.Step();
    for (auto _ : state) {
        scene.Step();
        benchmark::ClobberMemory();
    }
    Report(state, scene, [&] { scene.Step(); });
}
BENCHMARK(BM_256SystemsWithEverything)->Unit(benchmark::kMillisecond);

// (c) The publishing copies of (b) alone: 256 pools into their mapped buffers.
void BM_256PublishingCopies(benchmark::State &state) {
    ParticleScene scene(kSystems, true);
    for (auto _ : state) {
        scene.Publish();
        benchmark::ClobberMemory();
    }
    Report(state, scene, [&] { scene.Publish(); });
}
BENCHMARK(BM_256PublishingCopies)->Unit(benchmark::kMillisecond);

// Reference: a plain structure-of-arrays Euler step over 65,536 particles with a colour blend by age.
void BM_PlainEulerLoop65536(benchmark::State &state) {
    constexpr size_t n = static_cast<size_t>(kSystems) * kParticles;
    std::vector<float> px(n), py(n), pz(n), vx(n, 1.0f), vy(n, 2.0f), vz(n, 0.5f);
    std::vector<float> age(n), r(n), g(n), b(n), a(n);
    for (size_t i = 0; i < n; ++i) {
        age[i] = static_cast<float>(i % 1000) / 1000.0f;
    }
    const float dt = 1.0f / 60.0f;
    const float gravity = -9.8f;
    for (auto _ : state) {
        for (size_t i = 0; i < n; ++i) {
            px[i] += vx[i] * dt;
            py[i] += vy[i] * dt;
            pz[i] += vz[i] * dt;
            vy[i] += gravity * dt;
            const float t = age[i];
            r[i] = 1.0f + (0.2f - 1.0f) * t;
            g[i] = 0.5f + (0.2f - 0.5f) * t;
            b[i] = 0.0f + (1.0f - 0.0f) * t;
            a[i] = 1.0f - t;
            age[i] = t + dt * 0.001f;
        }
        benchmark::DoNotOptimize(px.data());
        benchmark::DoNotOptimize(r.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainEulerLoop65536)->Unit(benchmark::kMillisecond);

// Reference: a memcpy of 256 x 50,176 bytes.
void BM_Memcpy256Pools(benchmark::State &state) {
    std::vector<uint8_t> source(static_cast<size_t>(kSystems) * ParticleSystem::kInstanceBytes, 1);
    std::vector<uint8_t> target(source.size());
    for (auto _ : state) {
        for (int i = 0; i < kSystems; ++i) {
            const size_t at = static_cast<size_t>(i) * ParticleSystem::kInstanceBytes;
            std::memcpy(target.data() + at, source.data() + at, ParticleSystem::kInstanceBytes);
        }
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Memcpy256Pools)->Unit(benchmark::kMillisecond);

} // namespace
