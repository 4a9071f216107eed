// The player's strings on the main menu, where the puppet's set-up runs the set-up of the player's tree a second
// time after the scene's own: the strings are spawned once.
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/StringPhysicsManager.h"
#include "EngineLib/Graphics/LineRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/Transform.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/PuppetWorld.h"
#include "tests/support/StringSegments.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using StringPhysicsManagerMenu = testing_support::PuppetWorld;

// Builds the puppet world as a main menu, hangs a three-segment string under the player, then
// broadcasts load and init from the scene root. The segments are looked for among the scene's root
// children, and that count is compared with the manager's own lists.
TEST_F(StringPhysicsManagerMenu, TheMainMenusSecondSetUpOfThePlayerLeavesOneSetOfSegments) {
    Prefab *prefab = testing_support::MakeSegmentPrefab("Segment");
    sceneName_ = "MainMenu";
    Build();
    seat_->transform_.AddChild(&player_->transform_);
    GameObject *strings = MakeChild(player_, "Strings");
    strings->AddComponent<LineRenderer>();
    StringPhysicsManager *manager = strings->AddComponent<StringPhysicsManager>();
    manager->prefabName = "Segment";
    manager->strings[0].numSegments = 3;
    manager->strings[0].anchorObjectName = "Puppet";

    testing_support::CaptureOutput();
    scene_->root_->BroadcastOnLoad();
    scene_->root_->BroadcastOnInit();
    testing_support::TakeCapturedOutput();

    // Guards the counts below: if the menu's set-up had not run, they could pass without a second
    // set-up ever being tried.
    EXPECT_FALSE(character_->riding_) << "the menu's set-up ran";
    int segments = 0;
    for (std::size_t i = 0; i < scene_->rootTransform_->GetChildCount(); ++i) {
        const std::string name = scene_->rootTransform_->GetChild(i)->GetName();
        // With position 0, rfind matches only at the start of the name, so "object 2" adds 1 and
        // "Player" adds 0.
        segments += name.rfind("object ", 0) == 0;
    }
    // A second spawn that left the first set in the scene would make 6 here, even if the manager's
    // lists had been replaced and still held 3.
    EXPECT_EQ(segments, 3);
    ASSERT_EQ(manager->segmentObjects.size(), 1u);
    EXPECT_EQ(manager->segmentObjects[0].size(), 3u);
    ASSERT_EQ(manager->segmentColliders.size(), 1u);
    EXPECT_EQ(manager->segmentColliders[0].size(), 3u);
    EXPECT_EQ(manager->strings[0].activeSegments, 3u);
    EXPECT_EQ(manager->lineRenderer, strings->GetComponent<LineRenderer>());
    testing_support::DestroySegmentPrefab(prefab);
}

} // namespace
