// The "Fade Transition" prefab of the shipped content, copied the way the scene manager copies it: covered, the
// frame reads black; after FadeIn it shows the scene again.
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/Camera/LevelTransition.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "tests/support/SpriteOverlayGpuTest.h"

#include <gtest/gtest.h>

namespace {

// Reads the pixel at the centre of the rendered frame at four moments: without the cover, with the
// cover loaded but switched off, covered, and after the fade back in. The first reading is the
// reference for the second and the last.
class FadeTransitionGpuTest : public testing_support::SpriteOverlayGpuTest {
protected:
    void TearDown() override {
        // Stays null when a test stops before the prefab is loaded.
        if (prefab_ != nullptr) {
            MemoryPool::Delete(prefab_);
        }
        SpriteOverlayGpuTest::TearDown();
    }
    Prefab *prefab_ = nullptr;
};

TEST_F(FadeTransitionGpuTest, TheCoverReadsBlackOnceCoveredAndTheSceneAgainAfterFadeIn) {
    Frames();
    const auto before = Centre();
    // If the centre were dark to begin with, the later check for black would prove nothing.
    ASSERT_GT(before[0] + before[1] + before[2], 60) << "the lit box is seen";

    prefab_ = Prefab::LoadFromFile(AssetRoot + "Prefabs\\Fade Transition.pfb");
    ASSERT_NE(prefab_, nullptr);
    ASSERT_NE(prefab_->root_, nullptr);
    GameObject *copy = MemoryPool::New<GameObject>(*prefab_->root_, false, true);
    ASSERT_NE(copy, nullptr);
    Keep(copy);
    auto *fade = copy->GetComponent<LevelTransition>();
    ASSERT_NE(fade, nullptr);
    // Set before the load broadcast and the fade, so the result does not depend on the colour
    // stored in the prefab.
    fade->fadeColour_ = Color(0.0f, 0.0f, 0.0f, 1.0f);
    copy->BroadcastOnLoad();
    ASSERT_NE(fade->sprite_, nullptr);
    Frames();
    EXPECT_EQ(Centre(), before) << "the switched-off cover draws nothing";

    FixedTimeStep = 1.0f / 60.0f;
    TimeScale = 1.0f;
    int covered = 0;
    fade->FadeOut([&covered] { ++covered; });
    // Steps the component directly, up to 600 steps of 1/60 s, which is 10 s, and stops once the
    // callback has run.
    for (int i = 0; i < 600 && covered == 0; ++i) {
        fade->OnFixedUpdate();
    }
    ASSERT_EQ(covered, 1);
    Frames();
    const auto black = Centre();
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_LE(black[channel], 2) << channel;
    }

    fade->FadeIn();
    for (int i = 0; i < 600 && fade->state_ != TRANSITION_IDLE; ++i) {
        fade->OnFixedUpdate();
    }
    Frames();
    const auto again = Centre();
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_NEAR(again[channel], before[channel], 2) << channel;
    }
}

} // namespace
