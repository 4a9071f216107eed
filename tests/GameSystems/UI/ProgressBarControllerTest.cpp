// The progress bar's link to its sprite: found by name anywhere in the scene, reset full or empty, the two debug
// lines, and a clone that must link again.
#include "EngineLib/GameSystems/UI/ProgressBarController.h"
#include "EngineLib/Core/DebugLog.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/TableRows.h"

#include <gtest/gtest.h>

namespace {

// Links a ProgressBarController on one object to a SpriteRenderer under a different root, so the
// sprite can be reached only by its object's name. The link tests set the stored fields, call
// OnInit and then read value_, the sprite's cutoffX and the debug history. Fill and cutoff run
// opposite ways: value_ 1 goes with cutoffX 0, and value_ 0 with cutoffX 1. The sprite starts at
// cutoffX 0.5, which neither reset produces, so an untouched sprite can be told from a reset one.
class ProgressBarControllerTest : public testing_support::ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        owner_ = Make("Puppet");
        bar_ = owner_->AddComponent<ProgressBarController>();
        GameObject *hud = Make("HUD");
        barObject_ = MakeChild(hud, "DashBar");
        sprite_ = barObject_->AddComponent<SpriteRenderer>();
        sprite_->cutoffX = 0.5f;
        // Roots only: barObject_ is a child of hud. A test that makes another root appends it
        // here, so TearDown destroys it even when an assertion ends the test early.
        objects_ = {owner_, hud};
    }
    void TearDown() override {
        for (GameObject *object : objects_) {
            GameObject::Destroy(object);
        }
        ObjectWorld::TearDown();
    }

    static const std::vector<std::string> &DebugLines() { return DebugLog::History[DebugLog::SYSTEM_DEBUG]; }

    GameObject *owner_ = nullptr;
    GameObject *barObject_ = nullptr;
    ProgressBarController *bar_ = nullptr;
    SpriteRenderer *sprite_ = nullptr;
    std::vector<GameObject *> objects_;
};

TEST_F(ProgressBarControllerTest, ThePropertyTable) {
    EXPECT_EQ(bar_->value_, 1.0f);
    EXPECT_FALSE(bar_->resetToFull_);
    testing_support::ExpectTableRows(ProgressBarController::PropertyTable(), "ProgressBarController",
                                     {{"Component", 41, 0, nullptr},
                                      {"barObjectName_", 3, 0, "Name of the Object that owns the SpriteRenderer"},
                                      {"resetToFull_", 1, 0, "Set true to reset to 100%, else resets to 0%"},
                                      {"value_", 2, 0, "Current Percentage"}});
}

TEST_F(ProgressBarControllerTest, ABarFoundByNameIsResetFullOrEmptyAndTheLinkIsLogged) {
    for (bool full : {true, false}) {
        SCOPED_TRACE(full);
        // Both passes use the same component and history; without this the second pass would count
        // two lines instead of one.
        DebugLog::History[DebugLog::SYSTEM_DEBUG].clear();
        bar_->barObjectName_ = "DashBar";
        bar_->resetToFull_ = full;
        // 0.3 here and 0.5 below match neither outcome, so both numbers must come from this pass's
        // OnInit.
        bar_->value_ = 0.3f;
        sprite_->cutoffX = 0.5f;
        bar_->OnInit();
        EXPECT_EQ(bar_->Bar(), sprite_);
        EXPECT_EQ(bar_->value_, full ? 1.0f : 0.0f);
        EXPECT_EQ(sprite_->cutoffX, full ? 0.0f : 1.0f);
        ASSERT_EQ(DebugLines().size(), 1u);
        EXPECT_EQ(DebugLines().back(), "[SYSTEM_DEBUG] ProgressBar-SpriteRenderer Link Successful");
        EXPECT_EQ(bar_->GetBarRendererRef().uid, sprite_->uid_);
    }
}

TEST_F(ProgressBarControllerTest, AnUnknownNameLogsTheFailureAndLeavesTheValueAsStored) {
    bar_->barObjectName_ = "NoSuchBar";
    bar_->value_ = 0.3f;
    bar_->OnInit();
    ASSERT_FALSE(DebugLines().empty());
    EXPECT_EQ(DebugLines().back(), "[SYSTEM_DEBUG] ProgressBar-SpriteRenderer Link Unsuccessful");
    // A reset would have written 0 here, since resetToFull_ is still false; 0.3 shows that a
    // failed link skips it.
    EXPECT_EQ(bar_->value_, 0.3f);
    EXPECT_EQ(bar_->Bar(), nullptr);
    bar_->Reset();
    EXPECT_EQ(sprite_->cutoffX, 0.5f) << "an unlinked bar leaves every sprite alone";
}

TEST_F(ProgressBarControllerTest, AnObjectWithoutASpriteLinksNothingSilently) {
    GameObject *plain = Make("Plain");
    objects_.push_back(plain);
    bar_->barObjectName_ = "Plain";
    bar_->value_ = 0.3f;
    bar_->OnInit();
    // The third outcome of a lookup: the name is found but there is no sprite, so neither the
    // success nor the failure line is written.
    EXPECT_TRUE(DebugLines().empty());
    EXPECT_EQ(bar_->value_, 0.3f);
    EXPECT_FALSE(bar_->GetBarRendererRef().IsSet());
}

TEST_F(ProgressBarControllerTest, ACloneKeepsThePropertiesAndLinksAgainWhenInitialised) {
    bar_->barObjectName_ = "DashBar";
    bar_->resetToFull_ = true;
    bar_->OnInit();
    auto *copy = dynamic_cast<ProgressBarController *>(bar_->Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->barObjectName_, "DashBar");
    EXPECT_TRUE(copy->resetToFull_);
    // The stored name and flag are copied but the link is not; the copy has no bar until its own
    // OnInit looks the name up.
    EXPECT_EQ(copy->Bar(), nullptr);
    copy->OnInit();
    EXPECT_EQ(copy->Bar(), sprite_);
    // The copy was never added to an object, so TearDown would not reach it.
    MemoryPool::Delete(copy);
}

TEST_F(ProgressBarControllerTest, ADestroyedSpriteIsNotTouched) {
    bar_->barObjectName_ = "DashBar";
    bar_->OnInit();
    // Only the component goes; the object and its name stay, so Bar() has to notice that the
    // sprite itself is gone.
    ASSERT_TRUE(barObject_->RemoveComponent<SpriteRenderer>());
    EXPECT_EQ(bar_->Bar(), nullptr);
    bar_->Reset(); // ASan reports a touch of the freed sprite
    EXPECT_EQ(bar_->value_, 0.0f);
}

} // namespace
