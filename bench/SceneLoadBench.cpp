// Loading a large scene: a generated scene of 10,000 objects (1,000 groups of a parent and nine children), each
// with two or three components, is written once by the engine's scene writer and then read back by the scene
// reader in every iteration. The time is per load (opening and reading the file, building every object and
// component); freeing the scene afterwards is left out of the timing and measured on its own.
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/TagRegistry.h"
#include "EngineLib/Properties/SceneSerializer.h"
#include "EngineLib/Properties/Serializer.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Components of the kinds a level holds: a mover with numbers, a text and a list; a light with a switch and
// values; a label.
class LoadMover : public Component {
    PROPERTY_CLASS(LoadMover);
    COMPONENT_TYPE(LoadMover);

public:
    float speed = 1.0f;
    float turnRate = 90.0f;
    int lane = 0;
    std::string route = "route";
    std::vector<int> stops;
};

class LoadLight : public Component {
    PROPERTY_CLASS(LoadLight);
    COMPONENT_TYPE(LoadLight);

public:
    bool castsShadow = false;
    float intensity = 1.0f;
    float range = 10.0f;
    int priority = 0;
};

class LoadLabel : public Component {
    PROPERTY_CLASS(LoadLabel);
    COMPONENT_TYPE(LoadLabel);

public:
    std::string text = "label";
};

// clang-format off
PROPERTY_TABLE(LoadMover,
    PROPERTY_BASE(Component),
    PROPERTY(speed),
    PROPERTY(turnRate),
    PROPERTY(lane),
    PROPERTY(route),
    PROPERTY(stops));

PROPERTY_TABLE(LoadLight,
    PROPERTY_BASE(Component),
    PROPERTY(castsShadow),
    PROPERTY(intensity),
    PROPERTY(range),
    PROPERTY(priority));

PROPERTY_TABLE(LoadLabel,
    PROPERTY_BASE(Component),
    PROPERTY(text));
// clang-format on

COMPONENT_REGISTRY_ENTRY(LoadMover)
COMPONENT_REGISTRY_ENTRY(LoadLight)
COMPONENT_REGISTRY_ENTRY(LoadLabel)

constexpr int kGroups = 1000;
constexpr int kChildren = 9; // per group: 1,000 x (1 + 9) = 10,000 objects

const std::array<ComponentType, 3> &LoadTypes() {
    static const std::array<ComponentType, 3> types{ComponentTypeOf_LoadMover(), ComponentTypeOf_LoadLight(),
                                                    ComponentTypeOf_LoadLabel()};
    return types;
}

GameObject *MakeObject(int index, std::uint64_t uid, std::uint64_t parent) {
    const Tag tag("Props", TagRegistry::GetTagId("Props"));
    const float x = static_cast<float>(index % 100);
    const float z = static_cast<float>(index / 100);
    GameObject *object = MemoryPool::New<GameObject>("Object " + std::to_string(index), Vector3D{x, 0.0f, z},
                                                     Vector3D{0.0f, static_cast<float>(index % 360), 0.0f},
                                                     Vector3D{1.0f, 1.0f, 1.0f}, tag, uid, true, true, parent, false);
    auto *mover = object->AddComponent<LoadMover>();
    mover->speed = 1.0f + static_cast<float>(index % 7);
    mover->lane = index % 5;
    mover->route = "route " + std::to_string(index % 31);
    mover->stops = {index % 3, index % 11, index % 13};
    mover->RebuildPropertyRecords();
    auto *light = object->AddComponent<LoadLight>();
    light->castsShadow = index % 2 == 0;
    light->intensity = 0.5f + static_cast<float>(index % 4);
    light->RebuildPropertyRecords();
    if (index % 2 == 0) {
        auto *label = object->AddComponent<LoadLabel>();
        label->text = "Label " + std::to_string(index);
        label->RebuildPropertyRecords();
    }
    return object;
}

// Writes the generated scene to a file of its own and returns the path, or an empty path on failure.
std::string WriteGeneratedScene() {
    char folder[] = "/tmp/lumenwick-sceneload.XXXXXX";
    if (!mkdtemp(folder)) {
        return {};
    }
    Scene *scene = MemoryPool::New<Scene>("Generated Level");
    std::uint64_t uid = 100000;
    int index = 0;
    for (int group = 0; group < kGroups; ++group) {
        const std::uint64_t groupUid = uid++;
        MakeObject(index++, groupUid, 0);
        for (int child = 0; child < kChildren; ++child) {
            MakeObject(index++, uid++, groupUid);
        }
    }
    const std::string path = std::string(folder) + "/Generated.scn";
    const bool written = Serializer::WriteScene(scene, path);
    MemoryPool::Delete(scene);
    return written ? path : std::string();
}

std::size_t CountObjects(const GameObject *object) {
    std::size_t count = 0;
    for (const Transform *child : object->transform_.children_) {
        count += 1 + CountObjects(child->GetGameObject());
    }
    return count;
}

// The pool as start-up leaves it. The pool benchmarks of the same program release the pool after each of their
// rows, and with interleaved repetitions those rows can run between the scene's rows.
void EnsurePool() {
    if (MemoryPool::PageSize == 0) {
        MemoryPool::AddPage(0x10000);
    }
}

struct LoadWorld {
    LoadWorld() {
        EnsurePool();
        Serializer::ReaderComponentTypes() = LoadTypes();
        path = WriteGeneratedScene();
    }
    ~LoadWorld() {
        if (!path.empty()) {
            std::filesystem::remove_all(std::filesystem::path(path).parent_path());
        }
    }
    std::string path;
};

LoadWorld &World() {
    static LoadWorld world;
    return world;
}

Scene *Load(const std::string &path) {
    std::ifstream in = Serializer::OpenFile(path);
    return Serializer::ReadScene(in);
}

void SceneLoad10000(benchmark::State &state) {
    EnsurePool();
    const std::string &path = World().path;
    if (path.empty()) {
        state.SkipWithError("the generated scene could not be written");
        return;
    }
    std::size_t objects = 0;
    for (auto _ : state) {
        Scene *scene = Load(path);
        state.PauseTiming();
        objects = scene && scene->root_ ? CountObjects(scene->root_) : 0;
        MemoryPool::Delete(scene);
        state.ResumeTiming();
    }
    if (objects != static_cast<std::size_t>(kGroups * (1 + kChildren))) {
        state.SkipWithError("the scene read back does not hold every object written");
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

void SceneUnload10000(benchmark::State &state) {
    EnsurePool();
    const std::string &path = World().path;
    if (path.empty()) {
        state.SkipWithError("the generated scene could not be written");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        Scene *scene = Load(path);
        state.ResumeTiming();
        MemoryPool::Delete(scene);
    }
}

// A 200-byte scene whose size line has text after its "[]" and asks for a million elements: the read is charged
// what the line asks for and stops there, so a read costs what a small file costs, not a list of a million and a
// rebuild of every record (seconds and hundreds of megabytes before).
const std::string &SuffixedSizeLineScene() {
    static const std::string text = "$0Scene{\r\n  Name : }\r\n  $1GameObject{\r\n    UID : {700}\r\n"
                                    "    $2Component{\r\n Name : {class LoadMover}\r\n      $3Variable{\r\n"
                                    "    Name : {LoadMover/stops[]\xff\xff\xff\xff}\n !Type : {0}\r\n"
                                    "        Value : {1000000}\r\n      }\r\n    }\r\n  }\r\n}\r\n";
    return text;
}

void SceneSizeLineWithSuffix(benchmark::State &state) {
    EnsurePool();
    Serializer::ReaderComponentTypes() = LoadTypes();
    const std::string &text = SuffixedSizeLineScene();
    std::ostringstream printed; // the read's message, once per iteration
    std::ostream *const before = Output::Attach(&printed);
    for (auto _ : state) {
        std::istringstream in(text);
        Scene *scene = Serializer::ReadScene(in);
        state.PauseTiming();
        MemoryPool::Delete(scene);
        printed.str("");
        state.ResumeTiming();
    }
    Output::Attach(before);
    state.counters["file_bytes"] = static_cast<double>(text.size());
}

} // namespace

BENCHMARK(SceneSizeLineWithSuffix)->Name("SceneFile/SizeLineWithSuffix")->Unit(benchmark::kMicrosecond);
BENCHMARK(SceneLoad10000)->Name("SceneFile/Load10000Objects")->Unit(benchmark::kMillisecond);
BENCHMARK(SceneUnload10000)->Name("SceneFile/Free10000Objects")->Unit(benchmark::kMillisecond);
