// Object trees nested as deep as a scene or prefab file can make them, each object the only child of the one before:
// twenty thousand objects in a scene, two thousand in a prefab (a copy of a template tree costs the square of its
// depth: each copied child joins its parent once its own subtree is complete, which marks that subtree stale).
// Reading, the life-cycle and per-frame broadcasts, world values, searches, activation, writing, copying a prefab's
// template, unlinking an instance and destroying it all take about as much stack for the deep tree as for one of ten
// levels.
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Properties/SceneSerializer.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/SceneComponents.h"
#include "tests/support/StackProbe.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

namespace {

using testing_support::SceneMover;
using testing_support::StackBytesUsed;

constexpr int kDeepScene = 20000;
constexpr int kDeepPrefab = 2000;
constexpr int kShallow = 10;
constexpr std::size_t kSlack = 16 * 1024;
constexpr std::uint64_t kSceneUid = 70000;                // scene objects: the top two bits clear
constexpr std::uint64_t kPrefabUid = 4611686018427400000; // standalone objects: the top bits 01
constexpr std::uint64_t kPrefabAssetUid = 990001;

// An object record of a chain: object i at one unit above its parent, the last one with a mover.
std::string ChainObject(int i, int levels, std::uint64_t firstUid, const char *indent) {
    const std::string in = indent;
    std::string text =
        in + "$1GameObject{\n" + in + "  Name : {o" + std::to_string(i) + "}\n" + in + "  Tag : {NoCollision}\n" + in +
        "  UID : {" + std::to_string(firstUid + i) + "}\n" + in + "  isActive : {1}\n" + in + "  isActiveSelf : {1}\n" +
        in + "  Parent : {" + std::to_string(i == 0 ? 0 : firstUid + i - 1) + "}\n" + in +
        "  Local Position : {0.000000, 1.000000, 0.000000}\n" + in +
        "  Local Rotation : {0.000000, 0.000000, 0.000000}\n" + in + "  Local Scale : {1.000000, 1.000000, 1.000000}\n";
    if (i == levels - 1) {
        text += in + "  $2Component{\n" + in + "    Name : {class SceneMover}\n" + in + "  }\n";
    }
    return text + in + "}\n";
}

std::string ChainScene(int levels) {
    std::string text = "$Version : {2}\n$0Scene{\n  Name : {Chain}\n";
    for (int i = 0; i < levels; ++i) {
        text += ChainObject(i, levels, kSceneUid, "  ");
    }
    return text + "}\n";
}

std::string ChainPrefab(int levels) {
    std::string text = "$0Prefab{\n  Name : {Chain}\n  UID : {" + std::to_string(kPrefabAssetUid) + "}\n";
    for (int i = 0; i < levels; ++i) {
        text += ChainObject(i, levels, kPrefabUid, "  ");
    }
    return text + "}\n";
}

// The objects of the chain from the top down, or -1 when an object has more than one child.
int ChainLevels(const GameObject *top) {
    int levels = 0;
    for (const GameObject *object = top; object != nullptr; ++levels) {
        const auto &children = object->transform_.children_;
        if (children.size() > 1) {
            return -1;
        }
        object = children.empty() ? nullptr : children.front()->GetGameObject();
    }
    return levels;
}

GameObject *Deepest(GameObject *top) {
    GameObject *object = top;
    while (object != nullptr && !object->transform_.children_.empty()) {
        object = object->transform_.children_.front()->GetGameObject();
    }
    return object;
}

using Steps = std::map<std::string, std::size_t>;

class DeepObjectTree : public testing_support::SceneWorld {
public:
    // Reads, runs, writes and destroys a scene of a chain of that many objects; the stack of each step.
    Steps RunScene(int levels) {
        SCOPED_TRACE(levels);
        Steps steps;
        const std::string path = dir_.Write("Chain.scn", ChainScene(levels)).string();
        testing_support::CaptureOutput();
        Scene *scene = nullptr;
        steps["read a scene"] = StackBytesUsed([&] {
            SceneManager::PendingScenePath = path;
            scene = SceneManager::ReadPendingScene();
            SceneManager::PendingScenePath.clear();
        });
        EXPECT_NE(scene, nullptr);
        if (scene == nullptr) {
            testing_support::TakeCapturedOutput();
            return steps;
        }
        GameObject *root = scene->root_;
        GameObject *top = root->transform_.children_.empty() ? nullptr : root->transform_.children_[0]->GetGameObject();
        EXPECT_EQ(ChainLevels(top), levels);
        GameObject *deepest = Deepest(top);
        SceneMover *mover = deepest->GetComponent<SceneMover>();
        EXPECT_NE(mover, nullptr);

        steps["broadcasts"] = StackBytesUsed([root] {
            root->BroadcastOnLoad();
            root->BroadcastOnInit();
            root->BroadcastOnUpdate();
            root->BroadcastOnFixedUpdate();
            root->BroadcastOnLateUpdate();
        });
        EXPECT_EQ(mover->loaded, 1);
        EXPECT_EQ(mover->initialised, 1);

        // Moving the top invalidates every world value below it; the deepest object's position is rebuilt from
        // the top down.
        float deepestHeight = 0.0f;
        steps["world values"] = StackBytesUsed([top, deepest, &deepestHeight] {
            top->transform_.SetLocalPosition(Vector3D(0.0f, 100.0f, 0.0f));
            deepestHeight = deepest->transform_.GetPosition().y;
            top->transform_.SetLocalRotation(Vector3D(0.0f, 90.0f, 0.0f));
            deepest->transform_.GetRotation();
            top->transform_.SetLocalScale(Vector3D(2.0f, 2.0f, 2.0f));
            deepest->transform_.GetScale();
            deepest->transform_.Refresh();
            deepest->transform_.SetPosition(Vector3D(5.0f, 5.0f, 5.0f));
        });
        EXPECT_FLOAT_EQ(deepestHeight, 100.0f + static_cast<float>(levels - 1));

        Transform *foundByName = nullptr;
        Transform *foundByUid = nullptr;
        bool corrupted = true;
        steps["searches and activation"] = StackBytesUsed([&] {
            foundByName = root->transform_.FindChild("o" + std::to_string(levels - 1), true);
            foundByUid = root->transform_.FindChildByUid(kSceneUid + levels - 1);
            corrupted = root->transform_.HasCorruptedObject();
            top->SetActive(false, true);
        });
        EXPECT_EQ(foundByName, &deepest->transform_);
        EXPECT_EQ(foundByUid, &deepest->transform_);
        EXPECT_FALSE(corrupted);
        EXPECT_FALSE(deepest->isActive);
        top->SetActive(true, true);
        EXPECT_TRUE(deepest->isActive);

        bool written = false;
        steps["write a scene"] =
            StackBytesUsed([&] { written = Serializer::WriteScene(scene, (dir_.Path() / "Chain Copy.scn").string()); });
        EXPECT_TRUE(written);
        EXPECT_NE(dir_.Read("Chain Copy.scn").find("o" + std::to_string(levels - 1)), std::string::npos);

        steps["destroy a scene"] = StackBytesUsed([&] {
            root->transform_.RemoveChild(&deepest->transform_, true);
            MemoryPool::Delete(scene);
        });
        testing_support::TakeCapturedOutput();
        return steps;
    }

    // Loads a prefab of a chain, makes and unlinks an instance, and frees it all.
    Steps RunPrefab(int levels) {
        SCOPED_TRACE(levels);
        Steps steps;
        const std::string path = dir_.Write("Chain.pfb", ChainPrefab(levels)).string();
        testing_support::CaptureOutput();
        Prefab *prefab = nullptr;
        steps["read a prefab"] = StackBytesUsed([&] { prefab = Prefab::LoadFromFile(path); });
        EXPECT_NE(prefab, nullptr);
        if (prefab == nullptr) {
            testing_support::TakeCapturedOutput();
            return steps;
        }
        EXPECT_EQ(ChainLevels(prefab->root_), levels);

        GameObject *instance = nullptr;
        steps["instantiate"] = StackBytesUsed([&] { instance = prefab->Instantiate(0); });
        EXPECT_NE(instance, nullptr);
        if (instance != nullptr) {
            EXPECT_EQ(ChainLevels(instance), levels);
            GameObject *deepest = Deepest(instance);
            EXPECT_EQ(deepest->prefab_.Get(), prefab);
            EXPECT_EQ(deepest->prefabRoot_.Get(), instance);
            EXPECT_NE(deepest->GetComponent<SceneMover>(), nullptr) << "the components are copied";
            EXPECT_FLOAT_EQ(deepest->transform_.GetPosition().y, static_cast<float>(levels))
                << "one unit above the root";
        }

        steps["unlink and destroy"] = StackBytesUsed([&] {
            prefab->RemoveInstance(instance);
            GameObject::Destroy(instance);
            AssetManager::UnloadAllAssets();
        });
        EXPECT_TRUE(AssetManager::PrefabMap.empty());
        testing_support::TakeCapturedOutput();
        return steps;
    }

protected:
    testing_support::TempDir dir_;
};

TEST_F(DeepObjectTree, DeepTreesOfSceneAndPrefabObjectsTakeTheStackOfTenLevels) {
    struct Run {
        const char *what;
        Steps (DeepObjectTree::*run)(int);
        int deepLevels;
    };
    for (const Run &run : {Run{"scene", &DeepObjectTree::RunScene, kDeepScene},
                           Run{"prefab", &DeepObjectTree::RunPrefab, kDeepPrefab}}) {
        SCOPED_TRACE(run.what);
        Steps shallow = (this->*run.run)(kShallow);
        const Steps deep = (this->*run.run)(run.deepLevels);
        EXPECT_EQ(deep.size(), shallow.size());
        for (const auto &[step, bytes] : deep) {
            SCOPED_TRACE(step);
            EXPECT_GT(shallow[step], 0u) << "the probe saw the work";
            EXPECT_LE(bytes, shallow[step] + kSlack) << "stack bytes: " << bytes << " for " << run.deepLevels
                                                     << " levels, " << shallow[step] << " for " << kShallow;
            std::printf("%s: %zu stack bytes for %d levels, %zu for %d\n", step.c_str(), bytes, run.deepLevels,
                        shallow[step], kShallow);
        }
    }
}

} // namespace
