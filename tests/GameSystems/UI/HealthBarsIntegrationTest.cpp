// The player's health bar on the game's own update passes: the delay and the 0.2 s drain of the sub bar, values
// outside the bar, a new value mid-drain, a bar of no maximum, the bars it makes when its children are missing, and
// the bar following the real player's hit points.
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/Camera/ShakeObject.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/GameSystems/UI/HudNames.h"
#include "EngineLib/GameSystems/UI/PlayerHealthbarController.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/Transform.h"
#include "tests/support/PoolBlocks.h"
#include "tests/support/PuppetWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float kFrame60 = 1.0f / 60.0f;

class HealthBars : public testing_support::PuppetWorld {
protected:
    // A "HUD" object in the scene with the bar and, unless left out, its three sprites.
    PlayerHealthbarController *MakeBar(bool withSprites = true) {
        hud_ = Make("HUD", {-0.6f, -0.85f, 0.0f});
        SceneManager::AddToScene(hud_);
        if (withSprites) {
            for (const char *name : {BarChild::kOuter, BarChild::kSub, BarChild::kInner}) {
                MakeChild(hud_, name)->AddComponent<SpriteRenderer>();
            }
        }
        return hud_->AddComponent<PlayerHealthbarController>();
    }

    // A bar of 100 with no player in the scene, showing it full.
    PlayerHealthbarController *LoneBar(float delay) {
        skip_ = {kPlayerObjectName, kPuppetObjectName};
        Build();
        PlayerHealthbarController *bar = MakeBar();
        bar->delay_ = delay;
        bar->OnInit();
        bar->maxHealth_ = 100.0f;
        bar->currentHealth_ = 100.0f;
        return bar;
    }

    // Frames until the animation ends (at most the limit); the number of frames.
    int RunToEnd(PlayerHealthbarController *bar, int limit = 600) {
        int frames = 0;
        while (bar->healthUpdating_ && frames < limit) {
            Frame(kFrame60);
            ++frames;
        }
        return frames;
    }

    GameObject *hud_ = nullptr;
};

TEST_F(HealthBars, TheDrainOfTheSubBarAfterTheDelayForValuesInAndOutsideTheBar) {
    struct Row {
        const char *what;
        float delay;
        float from;
        float to;
        float inner;   // the inner bar's cut-off at once
        float settled; // where the drained health stops
        float sub;     // the sub bar's cut-off at the end
    };
    const Row rows[] = {
        {"no delay", 0.0f, 100.0f, 40.0f, 0.6f, 40.0f, 0.6f},
        {"a delay of 0.3 s", 0.3f, 100.0f, 40.0f, 0.6f, 40.0f, 0.6f},
        {"above the maximum", 0.0f, 50.0f, 150.0f, -0.5f, 100.0f, -0.5f},
        {"below 0", 0.0f, 100.0f, -20.0f, 1.2f, 0.0f, 1.2f},
    };
    PlayerHealthbarController *bar = LoneBar(0.0f);
    SpriteRenderer *sub = bar->SubBar();
    SpriteRenderer *inner = bar->InnerBar();
    ASSERT_NE(sub, nullptr);
    ASSERT_NE(inner, nullptr);
    Frame(kFrame60);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        bar->delay_ = row.delay;
        bar->currentHealth_ = row.from;
        sub->cutoffX = 1.0f - row.from / 100.0f;
        bar->SetHealth(row.to);
        EXPECT_FLOAT_EQ(inner->cutoffX, row.inner) << "the inner bar at once, unclamped";
        EXPECT_FLOAT_EQ(bar->valuePerFrame_, (row.from - row.settled) / 12.0f) << "over 12 frames of 1/60 s";
        // The delay counts scaled time: nothing drains before it is over.
        const int waiting = static_cast<int>(std::floor(row.delay / kFrame60 + 1e-3f)) - 1;
        for (int i = 0; i < waiting; ++i) {
            Frame(kFrame60);
            ASSERT_EQ(bar->currentHealth_, row.from) << "frame " << i;
        }
        int frames = 0;
        while (bar->currentHealth_ == row.from && frames < 3) {
            Frame(kFrame60);
            ++frames;
        }
        EXPECT_LE(frames, row.delay == 0.0f ? 1 : 3) << "the drain starts as the delay ends";
        EXPECT_NE(bar->currentHealth_, row.from);
        EXPECT_FLOAT_EQ(sub->cutoffX, 1.0f - bar->healthPercent_);
        const int drained = RunToEnd(bar);
        EXPECT_GE(drained, 10);
        EXPECT_LE(drained, 12) << "0.2 s of 1/60 s frames";
        EXPECT_FALSE(bar->healthUpdating_);
        EXPECT_EQ(sub->cutoffX, 1.0f - row.to / 100.0f) << "the sub bar shows the target exactly";
        EXPECT_NEAR(bar->currentHealth_, row.settled, std::fabs(bar->valuePerFrame_) + 1e-3f);
        EXPECT_FLOAT_EQ(bar->timer_, 0.2f);
        EXPECT_FLOAT_EQ(bar->delayTimer_, row.delay);
    }
}

TEST_F(HealthBars, ANewValueMidDrainRestartsFromTheDrainedHealthAndTheTimeScaleSlowsIt) {
    PlayerHealthbarController *bar = LoneBar(0.0f);
    Frame(kFrame60);
    bar->SetHealth(40.0f);
    for (int i = 0; i < 6; ++i) {
        Frame(kFrame60);
    }
    const float drained = bar->currentHealth_;
    EXPECT_NEAR(drained, 70.0f, 0.01f) << "half of the way after half of the frames";
    bar->SetHealth(10.0f);
    EXPECT_FLOAT_EQ(bar->timer_, 0.2f);
    EXPECT_FLOAT_EQ(bar->valuePerFrame_, (drained - 10.0f) / 12.0f) << "from the drained health";
    const int frames = RunToEnd(bar);
    EXPECT_GE(frames, 11);
    EXPECT_LE(frames, 13);
    EXPECT_NEAR(bar->currentHealth_, 10.0f, std::fabs(bar->valuePerFrame_) + 0.01f);

    // At half speed the 0.2 s take twice the frames; frozen, nothing moves.
    TimeScale = 0.5f;
    Frame(kFrame60);
    bar->SetHealth(70.0f);
    const int slow = RunToEnd(bar);
    EXPECT_GE(slow, 23);
    EXPECT_LE(slow, 25);
    const float settled = bar->currentHealth_;
    EXPECT_NEAR(settled, 70.0f, std::fabs(bar->valuePerFrame_) + 0.01f);
    // The delay counts scaled time too: 0.3 s at half speed are 0.6 s of frames.
    bar->delay_ = 0.3f;
    bar->SetHealth(60.0f);
    int waited = 0;
    while (bar->currentHealth_ == settled && waited < 100) {
        Frame(kFrame60);
        ++waited;
    }
    EXPECT_GE(waited, 36);
    EXPECT_LE(waited, 37);
    RunToEnd(bar);
    bar->delay_ = 0.0f;
    const float rested = bar->currentHealth_;
    TimeScale = 0.0f;
    Frame(kFrame60);
    bar->SetHealth(20.0f);
    EXPECT_EQ(bar->valuePerFrame_, 0.0f);
    EXPECT_EQ(RunToEnd(bar, 30), 30);
    EXPECT_TRUE(bar->healthUpdating_) << "frozen";
    EXPECT_EQ(bar->currentHealth_, rested);
}

TEST_F(HealthBars, ABarOfNoMaximumShowsEmptyWithFiniteNumbers) {
    PlayerHealthbarController *bar = LoneBar(0.0f);
    bar->maxHealth_ = 0.0f;
    bar->currentHealth_ = 0.0f;
    Frame(kFrame60);
    bar->SetHealth(30.0f);
    EXPECT_EQ(bar->InnerBar()->cutoffX, 1.0f);
    Frame(kFrame60);
    EXPECT_EQ(bar->healthPercent_, 0.0f);
    EXPECT_EQ(bar->SubBar()->cutoffX, 1.0f);
    RunToEnd(bar);
    EXPECT_EQ(bar->SubBar()->cutoffX, 1.0f);
    EXPECT_TRUE(std::isfinite(bar->currentHealth_));
    EXPECT_TRUE(std::isfinite(bar->valuePerFrame_));
}

TEST_F(HealthBars, MissingSpritesAreMadeUnderTheSceneRootAndGoWithTheScene) {
    skip_ = {kPlayerObjectName, kPuppetObjectName};
    Build();
    PlayerHealthbarController *bar = MakeBar(false);
    bar->OnInit();
    std::vector<GameObject *> made;
    for (const char *name : {BarChild::kOuter, BarChild::kSub, BarChild::kInner}) {
        SCOPED_TRACE(name);
        GameObject *object = ObjectRegistry::FindByName(name);
        ASSERT_NE(object, nullptr);
        made.push_back(object);
        EXPECT_NE(object->GetComponent<SpriteRenderer>(), nullptr);
        EXPECT_EQ(object->transform_.GetParent(), nullptr) << "not under the bar";
        const auto &rootChildren = scene_->root_->transform_.children_;
        EXPECT_NE(std::find(rootChildren.begin(), rootChildren.end(), &object->transform_), rootChildren.end())
            << "under the scene's root";
        const Vector3D at = object->transform_.GetPosition();
        EXPECT_NEAR(at.x, -0.637f, 1e-5f);
        EXPECT_NEAR(at.y, -0.87f, 1e-5f);
        const Vector3D scale = object->transform_.GetScale();
        EXPECT_NEAR(scale.x, 1.0f, 1e-5f);
        EXPECT_NEAR(scale.y, 0.1f, 1e-5f);
        EXPECT_NEAR(object->transform_.GetRotation().z, 180.0f, 1e-3f);
    }
    EXPECT_EQ(bar->SubBar(), made[1]->GetComponent<SpriteRenderer>());
    EXPECT_EQ(bar->InnerBar(), made[2]->GetComponent<SpriteRenderer>());
    EXPECT_NE(hud_->GetComponent<ShakeObject>(), nullptr) << "the missing shake is added";

    SceneManager::CurrentScene = nullptr;
    MemoryPool::Delete(scene_);
    scene_ = nullptr;
    for (GameObject *object : made) {
        EXPECT_FALSE(testing_support::BlockInUse(object)) << "freed with the scene";
    }
}

// Nothing calls SetHealth but the bar itself: it sees the player's hit points change, once per change.
TEST_F(HealthBars, TheBarFollowsThePlayerWithOneDrainAndOneShakePerHit) {
    Build();
    PlayerHealthbarController *bar = MakeBar();
    bar->delay_ = 0.1f;
    bar->OnInit(); // before the player's set-up, as a scene may order them
    Init();
    // The player walks on his own, where nothing falls.
    puppet_->DismountPlayer();
    playerBody_->SetGravity(false);
    puppetBody_->SetGravity(false);
    ShakeObject *shake = hud_->GetComponent<ShakeObject>();
    ASSERT_NE(shake, nullptr);
    shake->OnInit();
    EXPECT_EQ(bar->maxHealth_, 50.0f);

    int drains = 0;
    int shakes = 0;
    bool wasUpdating = false;
    float lastShake = 0.0f;
    const auto watch = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            Frame(kFrame60);
            drains += bar->healthUpdating_ && !wasUpdating ? 1 : 0;
            // A shake's end passes from just below 0 to 0: only a rise above 0 is a new shake.
            shakes += shake->remainingDuration_ > std::max(lastShake, 0.0f) ? 1 : 0;
            wasUpdating = bar->healthUpdating_;
            lastShake = shake->remainingDuration_;
        }
    };
    watch(60);
    EXPECT_EQ(drains, 0) << "a scene start drains nothing";
    EXPECT_EQ(shakes, 0) << "and shakes nothing";
    EXPECT_EQ(bar->currentHealth_, 50.0f);
    EXPECT_EQ(bar->InnerBar()->cutoffX, 0.0f);

    character_->TakeDamage(30.0f, nullptr);
    ASSERT_EQ(character_->currHp_, 20.0f);
    watch(180);
    EXPECT_EQ(drains, 1);
    EXPECT_EQ(shakes, 1);
    EXPECT_FLOAT_EQ(bar->InnerBar()->cutoffX, 0.6f);
    EXPECT_FLOAT_EQ(bar->SubBar()->cutoffX, 0.6f);
    EXPECT_EQ(bar->targetHealth_, 20.0f);
    EXPECT_FALSE(bar->healthUpdating_) << "no second animation though the drain stops short of the target";
}

} // namespace
