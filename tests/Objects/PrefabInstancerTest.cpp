/*
 * Checks a pool of prefab instances that are made inactive in advance and then handed out one at a
 * time. The fixture provides a current scene and a prefab of two nested objects, each with a
 * component that counts its callbacks. Instantiate fills instances_ and hangs the new objects
 * under a parent or the scene root; GetNextInstance then activates an inactive one and moves
 * nextIndex_, which wraps round at the end of the list.
 */
#include "EngineLib/Objects/PrefabInstancer.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/SceneComponents.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using testing_support::SceneMover;

namespace {

class PrefabInstancerTest : public testing_support::SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        scene_ = MemoryPool::New<Scene>("Arena");
        // Set before any instancing, because instances made without a parent go under the current
        // scene's root.
        SceneManager::CurrentScene = scene_;
        GameObject *source = Make("Enemy");
        source->AddComponent<SceneMover>();
        MakeChild(source, "Eye")->AddComponent<SceneMover>();
        // The prefab takes its own copy of the tree, so the source can be destroyed as soon as the
        // prefab exists.
        prefab_ = MemoryPool::New<Prefab>("Window Enemy", source, 42);
        // Instantiate by name finds the prefab only through this map; the tests that pass the
        // pointer do not need the name.
        AssetManager::PrefabMap.emplace(prefab_->uid_, prefab_);
        GameObject::Destroy(source);
    }

    // The order matters: the instancer goes first, then the scene, and the base fixture cleans up
    // last.
    void TearDown() override {
        instancer_.reset();
        MemoryPool::Delete(scene_);
        SceneWorld::TearDown();
    }

    Scene *scene_ = nullptr;
    Prefab *prefab_ = nullptr;
    // Instancers live inside components, which go before their scene.
    std::unique_ptr<PrefabInstancer> instancer_ = std::make_unique<PrefabInstancer>();
};

TEST_F(PrefabInstancerTest, MakesNamedInactiveInstancesUnderTheParent) {
    GameObject *spawner = Make("Spawner");
    scene_->rootTransform_->AddChild(&spawner->transform_);
    instancer_->Instantiate(3, "Window Enemy", spawner, "WindowEnemyInstance");

    ASSERT_EQ(instancer_->instances_.size(), 3u);
    EXPECT_EQ(instancer_->owner_.Get(), spawner);
    EXPECT_EQ(instancer_->nextIndex_, 0u);
    ASSERT_EQ(spawner->transform_.GetChildCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        GameObject *object = instancer_->instances_[i].Get();
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetName(), "WindowEnemyInstance " + std::to_string(i));
        // The reference keeps the name as it was passed in, without the number that the object's
        // own name carries.
        EXPECT_EQ(instancer_->instances_[i].assetName, "WindowEnemyInstance");
        EXPECT_EQ(spawner->transform_.GetChild(i)->GetGameObject(), object);
        EXPECT_FALSE(object->isActive);
        EXPECT_FALSE(object->isActiveSelf);
        // The child's own switch stays on, yet it is inactive because its parent is. Activating
        // the root is therefore enough to bring the child back.
        GameObject *eye = object->transform_.GetChild(0)->GetGameObject();
        EXPECT_FALSE(eye->isActive);
        EXPECT_TRUE(eye->isActiveSelf);
        for (GameObject *part : {object, eye}) {
            auto *mover = part->GetComponent<SceneMover>();
            ASSERT_NE(mover, nullptr);
            // Making an instance runs the instantiate step once on each component of the tree;
            // initialising and loading have not happened while it is still inactive.
            EXPECT_EQ(mover->instantiated, 1) << part->GetName();
            EXPECT_EQ(mover->initialised, 0) << part->GetName();
            EXPECT_EQ(mover->loaded, 0) << part->GetName();
        }
    }
    EXPECT_EQ(prefab_->instances_.size(), 3u);
}

TEST_F(PrefabInstancerTest, WithoutParentInstancesHangUnderTheSceneRoot) {
    instancer_->Instantiate(2, prefab_, nullptr, "Drone");
    ASSERT_EQ(scene_->rootTransform_->GetChildCount(), 2u);
    EXPECT_EQ(scene_->rootTransform_->GetChild(1)->GetGameObject()->GetName(), "Drone 1");
    EXPECT_FALSE(instancer_->owner_.IsSet());
}

TEST_F(PrefabInstancerTest, NothingForNoCountOrUnknownPrefab) {
    instancer_->Instantiate(0, prefab_, nullptr, "None");
    EXPECT_TRUE(instancer_->instances_.empty());
    EXPECT_EQ(instancer_->nextIndex_, 0u);
    testing_support::CaptureOutput();
    instancer_->Instantiate(2, "No Such Prefab", nullptr, "Ghost");
    // An unknown name is passed over silently, so a caller can only tell from the empty list.
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "");
    EXPECT_TRUE(instancer_->instances_.empty());
    EXPECT_EQ(scene_->rootTransform_->GetChildCount(), 0u);
}

TEST_F(PrefabInstancerTest, GetNextInstanceHandsOutEachInactiveInstanceOnce) {
    instancer_->Instantiate(3, prefab_, nullptr, "Enemy");
    std::vector<std::uint64_t> cursor;
    for (std::size_t i = 0; i < 3; ++i) {
        ObjectRef<GameObject> next = instancer_->GetNextInstance();
        cursor.push_back(instancer_->nextIndex_);
        ASSERT_EQ(next.Get(), instancer_->instances_[i].Get()) << i;
        EXPECT_TRUE(next.Get()->isActive);
        EXPECT_TRUE(next.Get()->transform_.GetChild(0)->GetGameObject()->isActive);
    }
    // With all three active there is nothing to hand out, so the result is an unset reference. The
    // cursor still moves on, from 0 to 1.
    ObjectRef<GameObject> none = instancer_->GetNextInstance();
    cursor.push_back(instancer_->nextIndex_);
    EXPECT_FALSE(none.IsSet());
    EXPECT_EQ(none.Get(), nullptr);
    // The values after each call: 1 and 2, then 0 as the third slot wraps, then 1 from the call
    // that found nothing.
    EXPECT_EQ(cursor, (std::vector<std::uint64_t>{1, 2, 0, 1}));

    // An instance switched off again is handed out again; a destroyed one never is.
    GameObject *second = instancer_->instances_[1].Get();
    second->SetActive(false, true);
    GameObject *first = instancer_->instances_[0].Get();
    first->SetActive(false, true);
    GameObject::Destroy(first);
    // The cursor stands at 1, the slot of the second instance, which has just been switched off.
    EXPECT_EQ(instancer_->GetNextInstance().Get(), second);
}

} // namespace
