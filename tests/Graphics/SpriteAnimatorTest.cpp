// The sprite-sheet animator over a scripted clock: clip lookup, Play, the end actions, the cell of a frame, the
// editor preview and copies.
#include "EngineLib/Graphics/SpriteAnimator.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "EngineLib/Properties/AnimationType.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/TableRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class SpriteAnimatorTest : public testing_support::ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        TimeScale = 1.0f;
        DeltaTime = kStep;
    }
    void TearDown() override {
        for (GameObject *object : objects_) {
            GameObject::Destroy(object);
        }
        for (SpriteAnimation *clip : clips_) {
            AssetManager::SpriteAnimationMap.erase(clip->uid_);
            MemoryPool::Delete(clip);
        }
        ObjectWorld::TearDown();
    }

    static constexpr float kStep = 1.0f / 60.0f;

    // A loaded clip of a 4 x 4 sheet.
    SpriteAnimation *Clip(const std::string &name, int32_t mode, int32_t start, int32_t end, float duration,
                          int32_t rows = 4, int32_t columns = 4, uint32_t texture = 30) {
        SpriteAnimation *clip = MemoryPool::New<SpriteAnimation>();
        clip->name_ = name;
        clip->playMode = mode;
        clip->startingKeyFrame = start;
        clip->endingKeyFrame = end;
        clip->duration = duration;
        clip->rows = rows;
        clip->columns = columns;
        clip->textureID = texture;
        AssetManager::SpriteAnimationMap[clip->uid_] = clip;
        clips_.push_back(clip);
        return clip;
    }
    SpriteAnimator *Animator(const std::vector<std::string> &names) {
        objects_.push_back(Make("Animated"));
        SpriteAnimator *animator = objects_.back()->AddComponent<SpriteAnimator>();
        for (const std::string &name : names) {
            animator->animatorClips.push_back(SpriteAnimatorClip{name});
        }
        return animator;
    }

    std::vector<SpriteAnimation *> clips_;
    std::vector<GameObject *> objects_;
};

TEST_F(SpriteAnimatorTest, DefaultsAndThePropertyTable) {
    const SpriteAnimator animator;
    EXPECT_TRUE(animator.animatorClips.empty());
    EXPECT_FALSE(animator.playOnStart);
    EXPECT_FALSE(animator.isPlaying);
    EXPECT_FALSE(animator.isPaused);
    EXPECT_EQ(animator.debugAnimation, "");
    EXPECT_FALSE(animator.clipsBuilt_);
    testing_support::ExpectTableRows(SpriteAnimator::PropertyTable(), "SpriteAnimator",
                                     {{"Component", 41, 0, nullptr},
                                      {"animatorClips", 31, 0, nullptr},
                                      {"playOnStart", 1, 0, nullptr},
                                      {"isPlaying", 1, 0, nullptr},
                                      {"isPaused", 1, 0, nullptr},
                                      {"debugAnimation", 3, 0, nullptr}});
    GameObject *object = Make("Named");
    ASSERT_NE(ComponentRegistry::AddComponent("class SpriteAnimator", object), nullptr);
    GameObject::Destroy(object);
}

struct CellCase {
    const char *name;
    int32_t rows;
    int32_t columns;
    int32_t frame;
    Vector2D offset;
    Vector2D scale;
};

// offset = (frame mod c / c, frame div c / r), scale = (1 / c, 1 / r); a sheet of no rows or columns counts as one
// (no division by zero); without a clip the whole texture.
TEST_F(SpriteAnimatorTest, TheCellOfAFrame) {
    const std::vector<CellCase> cases = {
        {"frame 6 of a 4 x 4 sheet", 4, 4, 6, {0.5f, 0.25f}, {0.25f, 0.25f}},
        {"frame 5 of 2 rows of 3", 2, 3, 5, {2.0f / 3.0f, 0.5f}, {1.0f / 3.0f, 0.5f}},
        {"no rows", 0, 4, 6, {0.5f, 1.0f}, {0.25f, 1.0f}},
        {"no columns", 4, 0, 2, {0.0f, 0.5f}, {1.0f, 0.25f}},
        {"neither", 0, 0, 3, {0.0f, 3.0f}, {1.0f, 1.0f}},
    };
    for (const CellCase &c : cases) {
        SCOPED_TRACE(c.name);
        SpriteAnimator *animator = Animator({c.name});
        Clip(c.name, ANIMATION_LOOP, 0, 15, 1.0f, c.rows, c.columns);
        animator->OnInit();
        animator->Play(c.name);
        animator->currentFrame_ = c.frame;
        Vector2D offset;
        Vector2D scale;
        animator->GetFrameUV(offset, scale);
        EXPECT_FLOAT_EQ(offset.x, c.offset.x);
        EXPECT_FLOAT_EQ(offset.y, c.offset.y);
        EXPECT_FLOAT_EQ(scale.x, c.scale.x);
        EXPECT_FLOAT_EQ(scale.y, c.scale.y);
    }
    SpriteAnimator *none = Animator({});
    Vector2D offset(7.0f, 7.0f);
    Vector2D scale;
    none->GetFrameUV(offset, scale);
    EXPECT_EQ(offset, Vector2D(0.0f, 0.0f));
    EXPECT_EQ(scale, Vector2D(1.0f, 1.0f));
}

// LOOP wraps with the overshoot kept; ONCE drops the clip and leaves "isPlaying" set; HOLD freezes on the end with
// "isPaused" set, and the next Play clears it. The frame is worked out before the clock moves, so it trails by one
// step.
TEST_F(SpriteAnimatorTest, TheEndActions) {
    Clip("Loop", ANIMATION_LOOP, 0, 15, 1.0f);
    Clip("Once", ANIMATION_ONCE, 0, 15, 1.0f);
    Clip("Hold", ANIMATION_HOLD, 2, 10, 0.5f);
    SpriteAnimator *animator = Animator({"Loop", "Once", "Hold"});
    animator->OnInit();
    ASSERT_EQ(animator->clips_.size(), 3u);

    animator->Play("Loop");
    EXPECT_TRUE(animator->isPlaying);
    animator->time_ = 1.01f;
    animator->OnUpdate();
    EXPECT_NEAR(animator->time_, 0.01f, 1e-6f) << "the overshoot carries over";
    ASSERT_NE(animator->Clip(), nullptr);
    animator->OnUpdate();
    EXPECT_EQ(animator->currentFrame_, 0) << "round(0.01 x 15) from the clock before the step";
    EXPECT_NEAR(animator->time_, 0.01f + kStep, 1e-6f);
    animator->time_ = 0.5f;
    animator->OnUpdate();
    EXPECT_EQ(animator->currentFrame_, 8) << "7.5 goes away from zero";

    animator->Play("Once");
    animator->time_ = 1.0f;
    animator->OnUpdate();
    EXPECT_EQ(animator->Clip(), nullptr) << "dropped at its end";
    EXPECT_TRUE(animator->isPlaying) << "isPlaying stays set";
    animator->OnUpdate();
    EXPECT_EQ(animator->Clip(), nullptr);

    animator->Play("Hold");
    EXPECT_EQ(animator->currentFrame_, 2);
    EXPECT_EQ(animator->frameCount_, 8);
    animator->time_ = 0.6f;
    animator->OnUpdate();
    EXPECT_EQ(animator->time_, 0.5f);
    EXPECT_TRUE(animator->isPaused);
    ASSERT_NE(animator->Clip(), nullptr) << "the end is held";
    animator->OnUpdate();
    EXPECT_EQ(animator->time_, 0.5f) << "frozen";
    animator->Play("Loop");
    EXPECT_FALSE(animator->isPaused);
    EXPECT_EQ(animator->Clip()->name_, "Loop");
}

// Play of the clip that is playing and not finished does nothing; after its end it starts again. A name not in the
// clip map changes nothing.
TEST_F(SpriteAnimatorTest, PlayRestartsOnlyAFinishedClip) {
    Clip("Walk", ANIMATION_NO_END_ACTION, 4, 12, 1.0f);
    SpriteAnimator *animator = Animator({"Walk"});
    animator->OnInit();
    animator->Play("Walk");
    for (int i = 0; i < 30; ++i) {
        animator->OnUpdate();
    }
    const float running = animator->time_;
    ASSERT_GT(running, 0.4f);
    animator->Play("Walk");
    EXPECT_EQ(animator->time_, running) << "not restarted";
    animator->Play("Unknown");
    EXPECT_EQ(animator->time_, running);
    EXPECT_EQ(animator->Clip()->name_, "Walk");
    animator->time_ = 1.0f;
    animator->OnUpdate();
    EXPECT_EQ(animator->time_, 1.0f) << "no end action";
    animator->Play("Walk");
    EXPECT_EQ(animator->time_, 0.0f) << "restarted after its end";
    EXPECT_EQ(animator->currentFrame_, 4);
}

// A clip of duration 0 finishes at once: its end action runs at the first advance and its frame stays the first.
TEST_F(SpriteAnimatorTest, AClipOfNoDurationEndsAtItsFirstAdvance) {
    Clip("Flash", ANIMATION_HOLD, 3, 9, 0.0f);
    SpriteAnimator *animator = Animator({"Flash"});
    animator->OnInit();
    animator->Play("Flash");
    animator->OnUpdate();
    EXPECT_TRUE(animator->isPaused);
    EXPECT_EQ(animator->currentFrame_, 3);
    EXPECT_EQ(animator->time_, 0.0f);
}

// "playOnStart" plays the first listed clip at OnInit, and nothing without clips; a clip map that found nothing is
// built again at the next OnInit, once the clips are loaded.
TEST_F(SpriteAnimatorTest, PlayOnStartAndTheClipMapRetry) {
    SpriteAnimator *empty = Animator({});
    empty->playOnStart = true;
    empty->OnInit();
    EXPECT_FALSE(empty->isPlaying);

    SpriteAnimator *animator = Animator({"Later", "Missing"});
    animator->playOnStart = true;
    animator->OnLoad();
    EXPECT_FALSE(animator->clipsBuilt_);
    EXPECT_TRUE(animator->clips_.empty());
    Clip("Later", ANIMATION_LOOP, 0, 3, 1.0f);
    animator->OnInit();
    EXPECT_TRUE(animator->clipsBuilt_);
    EXPECT_EQ(animator->clips_.size(), 1u) << "a missing name is skipped";
    EXPECT_TRUE(animator->isPlaying);
    ASSERT_NE(animator->Clip(), nullptr);
    EXPECT_EQ(animator->Clip()->name_, "Later");
}

// The editor preview plays "debugAnimation" while "isPlaying" is set and unsets the clip when it is cleared.
TEST_F(SpriteAnimatorTest, TheEditorPreviewPlaysAndUnsetsTheDebugClip) {
    Clip("Preview", ANIMATION_LOOP, 0, 15, 1.0f);
    SpriteAnimator *animator = Animator({"Preview"});
    animator->OnLoad();
    animator->debugAnimation = "Preview";
    animator->isPlaying = true;
    animator->OnEditorUpdate();
    EXPECT_TRUE(animator->previewing_);
    ASSERT_NE(animator->Clip(), nullptr);
    EXPECT_GT(animator->time_, 0.0f);
    animator->isPlaying = false;
    animator->OnEditorUpdate();
    EXPECT_FALSE(animator->previewing_);
    EXPECT_EQ(animator->Clip(), nullptr);
}

// A copy keeps the clip list and "playOnStart" and starts everything else as new.
TEST_F(SpriteAnimatorTest, ACopyKeepsTheClipListAndPlayOnStartOnly) {
    Clip("Spin", ANIMATION_LOOP, 0, 15, 1.0f);
    SpriteAnimator *animator = Animator({"Spin"});
    animator->playOnStart = true;
    animator->debugAnimation = "Spin";
    animator->OnInit();
    animator->OnUpdate();
    auto *copy = dynamic_cast<SpriteAnimator *>(animator->Clone());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->animatorClips.size(), 1u);
    EXPECT_EQ(copy->animatorClips[0].spriteAnimationName, "Spin");
    EXPECT_TRUE(copy->playOnStart);
    EXPECT_FALSE(copy->isPlaying);
    EXPECT_EQ(copy->debugAnimation, "");
    EXPECT_EQ(copy->time_, 0.0f);
    EXPECT_EQ(copy->Clip(), nullptr);
    EXPECT_TRUE(copy->clips_.empty());
    EXPECT_FALSE(copy->clipsBuilt_);
    MemoryPool::Delete(copy);
}

} // namespace
