// The skeletal animator's clocks: play, restart, end actions, cross-fades and the frame formulas, over synthetic
// clips of a 3-bone, 10-frame table in a mesh slot; its set-up from the listed clips and masks, and the bone
// attachments it collects.
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Graphics/BoneAttachment.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Objects/Animation.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/AvatarMask.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Properties/AnimationType.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/MathNear.h"
#include "tests/support/ObjectWorld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using testing_support::operator<<;

namespace {

// Both slots get the same table in SetUp, so clips on either mesh have frames, and a test that
// counts meshes can tell the two slots apart.
constexpr std::uint32_t kMesh = 7;
constexpr std::uint32_t kOtherMesh = 8;
// Frames 0 to 9 exist, so the highest end frame among the clips, 9 for "Strafe", is still inside
// the table.
constexpr std::int32_t kFrames = 10;
constexpr std::int32_t kBones = 3;
// One step of the scripted clock: an eighth of a second, exact in binary, so a one-second clip over eight frames
// moves one whole frame per step.
constexpr float kStep = 0.125f;

// Frame f of the table: bone b is a translation by (f, b, 0), so a pose names the frame it was taken from.
std::vector<std::vector<Matrix4x4>> FrameTable() {
    std::vector<std::vector<Matrix4x4>> frames;
    for (std::int32_t f = 0; f < kFrames; ++f) {
        std::vector<Matrix4x4> bones;
        for (std::int32_t b = 0; b < kBones; ++b) {
            // The frame number goes into x because PoseFrame reads it back from there; the bone
            // number in y keeps the bones of one frame distinct.
            bones.push_back(Matrix4x4::Translation(Vector3D(static_cast<float>(f), static_cast<float>(b), 0.0f)));
        }
        frames.push_back(bones);
    }
    return frames;
}

// The frame a pose was taken from; -1 for an empty pose.
int PoseFrame(const AnimatorLayer &layer) {
    // Row 0, column 3 of the first bone is the x translation FrameTable wrote. The cast cuts off
    // any fraction, so the tests compare poses at clock times that fall on whole frames.
    return layer.pose.empty() ? -1 : static_cast<int>(layer.pose[0][0][3]);
}

// Builds a world with twelve loaded clips and one object, "Puppet", whose animator lists nine of
// them by name. The animator is left uninitialised: a test adjusts its clip and mask lists first,
// then calls Init, OnInit or OnLoad, which create the layers. After that a test starts clips,
// moves the clocks with Advance and reads the state through Base and ClipOn. Clips, masks, mesh
// slots and time settings are global, so TearDown has to undo them.
class AnimatorTest : public testing_support::ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        MeshSlots[kMesh].animationFrames = FrameTable();
        MeshSlots[kOtherMesh].animationFrames = FrameTable();
        // With a scale of 1 and a delta of kStep, each OnUpdate moves a running clock by 0.125 s
        // until a test changes one of them.
        TimeScale = 1.0f;
        DeltaTime = kStep;
        Clip("Walk", ANIMATION_LOOP, 0, 8, 1.0f);
        Clip("Wave", ANIMATION_ONCE, 0, 8, 1.0f);
        // Four frames in half a second is again one frame per step: three steps give time 0.375, u
        // = 0.75 and frame 4 x 0.75 + 2 = 5.
        Clip("Hold", ANIMATION_HOLD, 2, 6, 0.5f);
        Clip("Stay", ANIMATION_NO_END_ACTION, 0, 8, 1.0f);
        Clip("Reach", ANIMATION_LOOP, 2, 8, 1.0f);
        Clip("Strafe", ANIMATION_LOOP, 1, 9, 1.0f);
        // Start and end frame are equal, so the frame count is 0; as a second clip it exercises
        // the wrap without a length to wrap at.
        Clip("Pose", ANIMATION_LOOP, 4, 4, 1.0f);
        // The zero durations here and in "Freeze" leave no time to divide the clock by, so these
        // clips have to end on their first advance.
        Clip("Flash", ANIMATION_ONCE, 3, 5, 0.0f);
        Clip("Freeze", ANIMATION_HOLD, 3, 5, 0.0f);
        // This clip and the two after it are loaded but stay off the animator's list below, so
        // their names are unknown to it unless a test lists them.
        Clip("Elsewhere", ANIMATION_LOOP, 0, 8, 1.0f, kOtherMesh);
        Clip("Nowhere", ANIMATION_LOOP, 0, 8, 1.0f, 9999);
        // No other clip lasts 2.5 s, so a length lookup that wrongly reached past the animator's
        // list would be noticed.
        Clip("Unlisted", ANIMATION_LOOP, 0, 8, 2.5f);
        object_ = Make("Puppet");
        animator_ = object_->AddComponent<Animator>();
        // The list holds names only; Init later looks them up among the loaded clips, so pushing
        // them here starts nothing.
        for (const char *name : {"Walk", "Wave", "Hold", "Stay", "Reach", "Strafe", "Pose", "Flash", "Freeze"}) {
            animator_->animatorClips.push_back(AnimatorClip{name});
        }
    }

    void TearDown() override {
        // The object goes first, since its animator still refers to the clips and masks deleted
        // below. The pointer is null if SetUp stopped before the object was made.
        if (object_ != nullptr) {
            GameObject::Destroy(object_);
        }
        for (Animation *clip : clips_) {
            // The key is read from the clip itself, so the map entry must be erased before the
            // clip is deleted; the masks below follow the same order.
            AssetManager::AnimationMap.erase(clip->uid_);
            MemoryPool::Delete(clip);
        }
        for (AvatarMask *mask : masks_) {
            AssetManager::AvatarMaskMap.erase(mask->uid_);
            MemoryPool::Delete(mask);
        }
        // The mesh slots outlive the test, and one test shortens a table, so both are emptied here
        // and filled afresh by the next SetUp.
        MeshSlots[kMesh].animationFrames.clear();
        MeshSlots[kOtherMesh].animationFrames.clear();
        TimeScale = 1.0f;
        // Tests change both time globals, one of them leaving DeltaTime at 0, so they are set back
        // for whatever runs next.
        DeltaTime = 0.01f;
        ObjectWorld::TearDown();
    }

    // Makes a clip and registers it under the uid it was constructed with, but does not list it
    // with the animator. The pointer is kept in clips_, through which TearDown unregisters and
    // deletes it.
    Animation *Clip(const std::string &name, std::int32_t mode, std::int32_t first, std::int32_t last, float seconds,
                    std::uint32_t mesh = kMesh) {
        Animation *clip = MemoryPool::New<Animation>();
        clip->name_ = name;
        clip->playMode = mode;
        clip->meshID = mesh;
        clip->startingKeyFrame = first;
        clip->endingKeyFrame = last;
        clip->duration = seconds;
        AssetManager::AnimationMap[clip->uid_] = clip;
        clips_.push_back(clip);
        return clip;
    }

    // The caller picks the uid so that it matches an AvatarMaskData entry. A second mask with the
    // same uid would replace the first in the map while both stay in masks_, so register each uid
    // once per test, and before Init looks it up.
    AvatarMask *Mask(std::uint64_t uid) {
        AvatarMask *mask = MemoryPool::New<AvatarMask>("Arms", uid);
        AssetManager::AvatarMaskMap[uid] = mask;
        masks_.push_back(mask);
        return mask;
    }

    // The lookup throws if the layer does not exist, so the animator must have been initialised
    // before this is called.
    AnimatorLayer &Base() { return animator_->layers_.at(Animator::kBaseLayer); }
    // Every step is a whole OnUpdate, so end actions, fades and poses take effect between steps
    // just as they would from frame to frame.
    void Advance(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            animator_->OnUpdate();
        }
    }
    // An empty string stands for a layer without a clip; a layer that does not exist throws
    // instead. The text belongs to the clip and is valid only while the clip lives.
    const char *ClipOn(std::int32_t layer) {
        Animation *clip = animator_->layers_.at(layer).animation.Get();
        return clip != nullptr ? clip->name_.c_str() : "";
    }

    GameObject *object_ = nullptr;
    Animator *animator_ = nullptr;
    std::vector<Animation *> clips_;
    std::vector<AvatarMask *> masks_;
};

// One scripted action on the base layer and the state after it.
struct Action {
    // Tells which of the fields below is used as input: the clip name for Play and Restart, the
    // amount for the other two. The remaining fields are expectations.
    enum Kind { kAdvance, kPlay, kRestart, kSetTime } kind;
    const char *clip; // for Play and Restart
    // Step counts are small whole numbers, which a float holds exactly, so the cast back to int
    // when the script runs loses nothing.
    float amount;     // steps to advance, or the time to set
    float time;       // the base layer's clock afterwards
    int poseFrame;    // the frame its pose was taken from (-1: empty)
    // Empty when the layer is expected to have dropped its clip, matching what ClipOn returns
    // then.
    const char *playing;
    bool holding;
};

// The state is compared once, after the last of the steps; to check a state in between, split the
// run into several actions.
Action Steps(int steps, float time, int poseFrame, const char *playing, bool holding = false) {
    return {Action::kAdvance, nullptr, static_cast<float>(steps), time, poseFrame, playing, holding};
}
// The time is 0 for a clip that starts and the current clock for one that already runs, such as
// 0.25 for "Stay". The frame is that of the pose already there, because Play does not take a new
// one.
Action Plays(const char *clip, float time, int poseFrame) {
    return {Action::kPlay, clip, 0.0f, time, poseFrame, clip, false};
}
// The clock goes to 0 but the old pose stays until the next advance, so a restart at frame 2 still
// expects frame 2.
Action Restarts(const char *clip, float time, int poseFrame) {
    return {Action::kRestart, clip, 0.0f, time, poseFrame, clip, false};
}
// One value serves as both the time to set and the time expected. Setting the clock takes no pose,
// so the frame is still the previous one.
Action SetsTime(float time, int poseFrame, const char *playing, bool holding) {
    return {Action::kSetTime, nullptr, time, time, poseFrame, playing, holding};
}

struct Script {
    const char *name;
    std::vector<Action> actions;
};

TEST_F(AnimatorTest, PlayRestartAndTheEndActionsFollowTheScriptedClock) {
    // An end action runs on the advance after the one that reaches the duration. "Walk" is at 1.0
    // and frame 8 after eight steps, the ninth resets the clock but keeps frame 8, and the tenth
    // gives 0.125 and frame 1. A held clip still takes its pose from its frozen clock: set to 0.25
    // of 0.5 s, "Hold" shows 4 x 0.5 + 2 = 4 after the next advance.
    const std::vector<Script> scripts = {
        {"Play of the running clip does not restart it; after its end it does; Restart always does",
         {Plays("Stay", 0.0f, -1), Steps(1, 0.125f, 1, "Stay"), Steps(1, 0.25f, 2, "Stay"), Plays("Stay", 0.25f, 2),
          Restarts("Stay", 0.0f, 2), Steps(1, 0.125f, 1, "Stay"), Steps(6, 0.875f, 7, "Stay"),
          Steps(1, 1.0f, 8, "Stay"), Steps(1, 1.0f, 8, "Stay"), Plays("Stay", 0.0f, 8), Steps(1, 0.125f, 1, "Stay")}},
        {"LOOP shows the end frame at the frame it ends and once more, then runs from time 0",
         {Plays("Walk", 0.0f, -1), Steps(7, 0.875f, 7, "Walk"), Steps(1, 1.0f, 8, "Walk"), Steps(1, 0.0f, 8, "Walk"),
          Steps(1, 0.125f, 1, "Walk")}},
        {"ONCE drops the clip one frame after its end and keeps the end pose",
         {Plays("Wave", 0.0f, -1), Steps(7, 0.875f, 7, "Wave"), Steps(1, 1.0f, 8, "Wave"), Steps(1, 1.0f, 8, ""),
          Steps(1, 1.0f, 8, "")}},
        {"HOLD freezes the clock on the last frame until the clip is played again",
         {Plays("Hold", 0.0f, -1), Steps(3, 0.375f, 5, "Hold"), Steps(1, 0.5f, 6, "Hold"),
          Steps(1, 0.5f, 6, "Hold", true), Steps(1, 0.5f, 6, "Hold", true), SetsTime(0.25f, 6, "Hold", true),
          Steps(2, 0.25f, 4, "Hold", true), SetsTime(0.5f, 4, "Hold", true), Plays("Hold", 0.0f, 4),
          Steps(1, 0.125f, 3, "Hold")}},
        {"NO_END_ACTION leaves the clip finished on its last frame",
         {Plays("Stay", 0.0f, -1), Steps(8, 1.0f, 8, "Stay"), Steps(3, 1.0f, 8, "Stay")}},
        {"a clip of duration 0 shows its end frame and is dropped at once",
         {Plays("Flash", 0.0f, -1), Steps(1, 0.0f, 5, "")}},
        {"a held clip of duration 0 shows its end frame and holds",
         {Plays("Freeze", 0.0f, -1), Steps(1, 0.0f, 5, "Freeze", true)}},
    };
    for (const Script &script : scripts) {
        SCOPED_TRACE(script.name);
        // Each script needs an animator without history. Init does nothing while initialised_ is
        // set, so the flag is cleared along with the layers; otherwise Base would find no layer.
        animator_->layers_.clear();
        animator_->initialised_ = false;
        animator_->isPlaying = false;
        animator_->Init();
        for (std::size_t i = 0; i < script.actions.size(); ++i) {
            // Adds the action's index to a failure, since many steps of a script look alike.
            SCOPED_TRACE(i);
            const Action &action = script.actions[i];
            switch (action.kind) {
            case Action::kAdvance:
                Advance(static_cast<int>(action.amount));
                break;
            case Action::kPlay:
                animator_->Play(action.clip, Animator::kBaseLayer);
                break;
            case Action::kRestart:
                animator_->Restart(action.clip, Animator::kBaseLayer);
                break;
            case Action::kSetTime:
                // Writes the clock directly, past Play and its rules, to show what a held clip
                // does with a changed time.
                Base().time = action.amount;
                break;
            }
            // The same four checks follow every kind of action, so a script also proves what an
            // action leaves unchanged.
            EXPECT_FLOAT_EQ(Base().time, action.time);
            EXPECT_EQ(PoseFrame(Base()), action.poseFrame);
            EXPECT_STREQ(ClipOn(Animator::kBaseLayer), action.playing);
            EXPECT_EQ(Base().holding, action.holding);
        }
    }
}

TEST_F(AnimatorTest, IsDoneIsPlayingAndClipLengthAnswerFromTheLayers) {
    EXPECT_TRUE(animator_->IsDone()) << "no layers at all";
    // The mask entry and the mask itself have to be there before Init, which then makes layer 0
    // for it beside the base layer.
    animator_->animationMasks = {AvatarMaskData{77}};
    Mask(77);
    animator_->Init();
    EXPECT_TRUE(animator_->IsDone()) << "layers without clips";

    animator_->Play("Hold", Animator::kBaseLayer);
    animator_->Play("Walk", 0);
    // "Hold" reaches 0.5 after four steps and begins to hold on the fifth, while "Walk" is at
    // 0.625 of its one second.
    Advance(5);
    EXPECT_TRUE(Base().holding);
    EXPECT_FALSE(animator_->IsDone()) << "the masked layer still runs";
    // Taking the clip away leaves the layer in place, so what remains is one held layer and one
    // without a clip.
    animator_->layers_.at(0).animation.Reset();
    EXPECT_TRUE(animator_->IsDone()) << "a held clip counts as finished";

    // The blend replaces the held clip on the base layer and starts its clock at 0, so eight steps
    // later the time is exactly 1.0.
    animator_->PlayBlend("Walk", "Strafe", 0.5f, 6);
    EXPECT_TRUE(animator_->IsPlaying("Walk"));
    EXPECT_TRUE(animator_->IsPlaying("Strafe")) << "the second clip of a running clip";
    EXPECT_FALSE(animator_->IsPlaying("Hold"));
    EXPECT_FALSE(animator_->IsPlaying("Missing"));
    Advance(8);
    EXPECT_FLOAT_EQ(Base().time, 1.0f);
    // At time 1.0 the loop has not yet gone back to 0; that happens on the next advance. The clip
    // is still on the layer, but its second clip no longer counts as playing.
    EXPECT_FALSE(animator_->IsPlaying("Strafe")) << "not once the clip has reached its end";

    // An exact comparison is fine because the stored duration is returned without arithmetic; -1
    // marks a name the animator does not know.
    EXPECT_EQ(animator_->GetClipLength("Hold"), 0.5f);
    EXPECT_EQ(animator_->GetClipLength("Unlisted"), -1.0f) << "loaded, but not listed";
    EXPECT_EQ(animator_->GetClipLength("Missing"), -1.0f);
}

TEST_F(AnimatorTest, UnlistedNamesLeaveTheLayersClipUnchanged) {
    animator_->Init();
    animator_->Play("Walk", Animator::kBaseLayer);
    Advance(2);
    // "Unlisted" exists among the loaded clips, so this shows that names are looked up in the
    // animator's own list.
    animator_->Play("Unlisted", Animator::kBaseLayer);
    EXPECT_STREQ(ClipOn(Animator::kBaseLayer), "Walk");
    EXPECT_FLOAT_EQ(Base().time, 0.25f);
    animator_->Restart("Unlisted", Animator::kBaseLayer);
    EXPECT_STREQ(ClipOn(Animator::kBaseLayer), "Walk");
    EXPECT_FLOAT_EQ(Base().time, 0.0f) << "Restart still rewinds";
    // StartClip fails before it touches the layers, whereas Play on the same number below creates
    // the layer and leaves it without a clip.
    EXPECT_FALSE(animator_->StartClip("Unlisted", 3));
    EXPECT_FALSE(animator_->layers_.contains(3));
    animator_->Play("Unlisted", 3);
    EXPECT_STREQ(ClipOn(3), "") << "Play makes the layer, with no clip";

    // Two layers exist by now, but layer 3 has no clip and contributes nothing to the result.
    const std::vector<ObjectRef<Animation>> current = animator_->GetCurrentAnimations();
    ASSERT_EQ(current.size(), 1u);
    EXPECT_EQ(current[0].assetName, "Walk");
    animator_->StopAll();
    EXPECT_TRUE(animator_->GetCurrentAnimations().empty());
    EXPECT_FLOAT_EQ(Base().time, 0.0f);
    // The last advance took the pose at time 0.25, which is frame 2; neither Restart nor StopAll
    // takes a new one.
    EXPECT_EQ(PoseFrame(Base()), 2) << "the pose stays";
}

TEST_F(AnimatorTest, AClipNameThatMatchesNoClipIsReportedOnceAndPlaysNothing) {
    animator_->Init();
    GameObject *otherObject = Make("Player");
    // The animator sits on a child object, so its message can show the whole path and not just the
    // object's own name.
    Animator *other = MakeChild(otherObject, "Model")->AddComponent<Animator>();
    other->animatorClips.push_back(AnimatorClip{"Walk"});
    other->Init();
    GameObject *bareObject = Make("Bare");
    Animator *bare = bareObject->AddComponent<Animator>();
    // No clip of this name is loaded, so Init leaves this animator without a single clip to
    // compare names with.
    bare->animatorClips.push_back(AnimatorClip{"Unloaded"});
    bare->Init();
    const std::string missing = "Animator of Puppet: no clip \"Missing\"; nothing plays\n";
    testing_support::CapturedOutput output;

    // Four calls through three entry points and on two layers still give one line, so the report
    // is remembered per name, not per call or layer.
    animator_->Play("Missing", Animator::kBaseLayer);
    animator_->Restart("Missing", Animator::kBaseLayer);
    animator_->CrossFade("Missing", 0.5f, 2);
    animator_->Play("Missing", 2);
    EXPECT_EQ(output.Take(), missing) << "one line, the first time only";
    EXPECT_FALSE(animator_->isPlaying);
    EXPECT_TRUE(animator_->GetCurrentAnimations().empty());
    EXPECT_FALSE(animator_->IsPlaying("Missing"));
    EXPECT_EQ(output.Take(), "") << "asking whether it plays says nothing";

    other->Play("Missing", Animator::kBaseLayer);
    EXPECT_EQ(output.Take(), "Animator of Player/Model: no clip \"Missing\"; nothing plays\n")
        << "each animator says it, naming its object by its path";
    animator_->Play("Unlisted", Animator::kBaseLayer);
    EXPECT_EQ(output.Take(), "Animator of Puppet: no clip \"Unlisted\"; nothing plays\n") << "loaded, not listed";

    // The first clip is known and plays; only the second name is reported, and repeating the call
    // adds no second line.
    animator_->PlayBlend("Walk", "Limp", 0.5f, 0);
    animator_->PlayBlend("Walk", "Limp", 0.5f, 0);
    EXPECT_EQ(output.Take(), "Animator of Puppet: no clip \"Limp\"; nothing plays\n") << "a second clip as well";
    EXPECT_STREQ(ClipOn(Animator::kBaseLayer), "Walk");
    EXPECT_FALSE(animator_->IsPlaying("Limp"));

    bare->Play("Missing", Animator::kBaseLayer);
    EXPECT_EQ(output.Take(), "") << "an animator none of whose clips is loaded has nothing to tell a wrong name from";
    EXPECT_TRUE(bare->GetCurrentAnimations().empty());
    // The fixture keeps just object_ for its TearDown, so the two objects made here are destroyed
    // by the test.
    GameObject::Destroy(otherObject);
    GameObject::Destroy(bareObject);
}

TEST_F(AnimatorTest, CrossFadesWaitForTheirTimerUnlessTheClipWasRunning) {
    animator_->Init();
    // A fade of no length ends on the next advance, which then moves the clock.
    animator_->CrossFade("Walk", 0.0f, Animator::kBaseLayer);
    EXPECT_TRUE(animator_->crossFading_);
    EXPECT_FALSE(animator_->isPlaying);
    // One advance does both: the timer, at 0, has already met the duration, so the fade ends and
    // the clock then moves by a step.
    Advance();
    EXPECT_FALSE(animator_->crossFading_);
    EXPECT_TRUE(animator_->isPlaying);
    EXPECT_FLOAT_EQ(Base().time, kStep);

    // A fade into the clip that still runs keeps the clocks going.
    Advance(2);
    animator_->CrossFade("Walk", 1.0f, Animator::kBaseLayer);
    EXPECT_TRUE(animator_->isPlaying);
    // The clock had reached 0.375. Fading into the same clip rewinds it but leaves isPlaying set,
    // so it runs on during the fade.
    EXPECT_FLOAT_EQ(Base().time, 0.0f);
    Advance(3);
    EXPECT_TRUE(animator_->crossFading_);
    EXPECT_FLOAT_EQ(Base().time, 3 * kStep);
    EXPECT_FLOAT_EQ(animator_->crossFadeTimer_, 3 * kStep);

    // A fade into another clip freezes the clocks until the timer reaches the duration.
    animator_->CrossFade("Stay", 0.5f, Animator::kBaseLayer);
    EXPECT_FALSE(animator_->isPlaying);
    // The earlier fade was still under way at 0.375 of 1.0; the new one starts its timer from 0
    // and does not inherit that.
    EXPECT_FLOAT_EQ(animator_->crossFadeTimer_, 0.0f);
    // Three steps bring the timer to 0.375, short of 0.5. The fourth reaches 0.5, ends the fade
    // and moves the clock by its first step in that same advance.
    Advance(3);
    EXPECT_TRUE(animator_->crossFading_);
    EXPECT_FLOAT_EQ(Base().time, 0.0f);
    Advance();
    EXPECT_FALSE(animator_->crossFading_);
    EXPECT_TRUE(animator_->isPlaying);
    EXPECT_FLOAT_EQ(Base().time, kStep);
    EXPECT_STREQ(ClipOn(Animator::kBaseLayer), "Stay");
}

// The fade's timer moves once for every layer that has a clip.
TEST_F(AnimatorTest, WithTwoPlayingLayersAFadeEndsInHalfTheTime) {
    struct Case {
        bool maskedLayerPlays;
        int advances;
    };
    // With one layer the timer gains 0.125 per advance and needs four to reach 0.5; with two it
    // gains 0.25 and needs two.
    for (const Case c : {Case{false, 4}, Case{true, 2}}) {
        SCOPED_TRACE(c.maskedLayerPlays ? "two layers" : "one layer");
        animator_->layers_.clear();
        animator_->initialised_ = false;
        animator_->animationMasks = {AvatarMaskData{77}};
        // The mask stays registered from the first pass, and a second one under uid 77 would
        // displace it in the map.
        if (masks_.empty()) {
            Mask(77);
        }
        animator_->Init();
        animator_->Play("Walk", Animator::kBaseLayer);
        if (c.maskedLayerPlays) {
            animator_->Play("Wave", 0);
        }
        animator_->CrossFade("Stay", 0.5f, Animator::kBaseLayer);
        int advances = 0;
        // The bound turns a fade that never ends into a failed comparison instead of an endless
        // loop.
        while (animator_->crossFading_ && advances < 10) {
            Advance();
            ++advances;
        }
        EXPECT_EQ(advances, c.advances);
    }
}

TEST_F(AnimatorTest, TheMultiplierScalesEveryClockAndTheFade) {
    animator_->Init();
    animator_->Play("Walk", Animator::kBaseLayer);
    animator_->multiplier = 2.0f;
    TimeScale = 0.5f;
    Advance();
    // 0.5 x 0.125 x 2 = 0.125, the same as an unscaled step; leaving out either factor would give
    // another time.
    EXPECT_FLOAT_EQ(Base().time, kStep) << "TimeScale x DeltaTime x multiplier";
    TimeScale = 1.0f;

    // 0 freezes the clocks and a fade with a positive duration.
    animator_->multiplier = 0.0f;
    Advance(5);
    EXPECT_FLOAT_EQ(Base().time, kStep);
    animator_->CrossFade("Stay", 0.5f, Animator::kBaseLayer);
    // At a multiplier of 1 these twenty steps would be 2.5 s, five times the length of the fade.
    Advance(20);
    EXPECT_TRUE(animator_->crossFading_);
    EXPECT_FLOAT_EQ(animator_->crossFadeTimer_, 0.0f);
    EXPECT_FLOAT_EQ(Base().time, 0.0f);

    // A negative multiplier runs the clock back to 0 and stops there.
    animator_->crossFading_ = false;
    // The frozen fade cannot finish by itself, so the test ends it by hand; both flags are needed
    // before the clock of "Stay" can run.
    animator_->isPlaying = true;
    animator_->multiplier = 1.0f;
    Advance(4);
    EXPECT_FLOAT_EQ(Base().time, 0.5f);
    animator_->multiplier = -1.0f;
    Advance();
    EXPECT_FLOAT_EQ(Base().time, 0.375f);
    EXPECT_EQ(PoseFrame(Base()), 3);
    // From 0.375 three steps back reach 0, and the other three show that the clock stays there.
    Advance(6);
    EXPECT_FLOAT_EQ(Base().time, 0.0f);
    EXPECT_FLOAT_EQ(Base().currentFrame, 0.0f);
    EXPECT_STREQ(ClipOn(Animator::kBaseLayer), "Stay") << "running back never ends the clip";
}

TEST_F(AnimatorTest, TheFrameFormulasFollowTheClock) {
    animator_->Init();
    // "Reach" runs frames 2 to 8: frameCount x u + startFrame.
    animator_->Play("Reach", Animator::kBaseLayer);
    struct Sample {
        float delta;
        float frame;
    };
    // The deltas add up to u = 0, 0.5 and 1, as the clip lasts one second. With six frames from
    // frame 2, u = 0.5 gives 6 x 0.5 + 2 = 5.
    for (const Sample s : {Sample{0.0f, 2.0f}, Sample{0.5f, 5.0f}, Sample{0.5f, 8.0f}}) {
        DeltaTime = s.delta;
        Advance();
        EXPECT_FLOAT_EQ(Base().currentFrame, s.frame) << "u " << Base().time;
    }

    // "Strafe" (frames 1 to 9) as the second clip, six frames ahead: it wraps at its eighth frame.
    struct Blend {
        float time;
        float blendFrame;
    };
    // Here l is 8 x time + 6, taken modulo the eight frames, plus the first frame 1. At 0.3125
    // that is 8.5, which wraps to 0.5 and gives 1.5.
    const std::vector<Blend> blends = {
        {0.0f, 7.0f},    // l = 6
        {0.125f, 8.0f},  // l = 7
        {0.1875f, 8.5f}, // l = 7.5
        {0.25f, 1.0f},   // l = 8 wraps to the first frame
        {0.3125f, 1.5f}, // l = 8.5
        {0.5f, 3.0f},    // l = 10
        {0.875f, 6.0f},  // l = 13
    };
    for (const Blend &b : blends) {
        SCOPED_TRACE(b.time);
        animator_->PlayBlend("Walk", "Strafe", 0.5f, 6);
        // The clock is set after PlayBlend, since starting a clip would put it back to 0. The zero
        // delta then makes the update compute its frames for exactly this time.
        Base().time = b.time;
        DeltaTime = 0.0f;
        Advance();
        EXPECT_FLOAT_EQ(Base().blendFrame, b.blendFrame);
        EXPECT_EQ(Base().blendStartFrame, 1);
        EXPECT_EQ(Base().blendEndFrame, 9);
        EXPECT_EQ(Base().blendFrameCount, 8);
        EXPECT_EQ(Base().blendFrameOffset, 6);
        EXPECT_FLOAT_EQ(Base().blendWeight, 0.5f);
    }

    // A second clip of one frame has nothing to divide by: it stays on that frame.
    animator_->StopAll();
    // DeltaTime is still 0 from the loop above, so these times are also used unchanged.
    for (const float time : {0.0f, 0.5f, 0.875f}) {
        animator_->PlayBlend("Walk", "Pose", 0.25f, 6);
        Base().time = time;
        Advance();
        EXPECT_FLOAT_EQ(Base().blendFrame, 4.0f) << time;
    }
}

TEST_F(AnimatorTest, InitTakesTheListedClipsTheirMeshesAndOneLayerPerMaskFound) {
    // Replaces the list from SetUp: two clips share one mesh, one uses the other mesh, one has a
    // mesh number outside the table and one name has no clip.
    animator_->animatorClips = {AnimatorClip{"Walk"}, AnimatorClip{"Missing"}, AnimatorClip{"Wave"},
                                AnimatorClip{"Elsewhere"}, AnimatorClip{"Nowhere"}};
    // Only the second of the two listed masks is registered, which makes a gap in the list visible
    // in the layer numbers.
    AvatarMask *arms = Mask(2002);
    animator_->animationMasks = {AvatarMaskData{1001}, AvatarMaskData{2002}};
    testing_support::CaptureOutput();
    animator_->OnLoad();
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "") << "a missing clip or mask is skipped without a message";

    std::vector<std::string> names;
    for (const auto &[name, clip] : animator_->clips_) {
        names.push_back(name);
        EXPECT_EQ(clip->name_, name);
    }
    // The names come out in alphabetical order, not in the order of the list, because the map is
    // walked by key.
    EXPECT_EQ(names, (std::vector<std::string>{"Elsewhere", "Nowhere", "Walk", "Wave"}));
    ASSERT_EQ(animator_->meshes_.size(), 2u) << "one entry per mesh slot in the table";
    // The animator points at the global slots themselves, so later changes to a mesh's frames
    // reach it without another Init.
    EXPECT_EQ(animator_->meshes_.at(kMesh), &MeshSlots[kMesh]);
    EXPECT_EQ(animator_->meshes_.at(kOtherMesh), &MeshSlots[kOtherMesh]);
    ASSERT_EQ(animator_->masks_.size(), 2u);
    EXPECT_EQ(animator_->masks_.at(Animator::kBaseLayer), nullptr);
    EXPECT_EQ(animator_->masks_.at(0), arms) << "the missing first mask uses up no layer";
    ASSERT_EQ(animator_->layers_.size(), 2u);
    EXPECT_TRUE(animator_->layers_.contains(Animator::kBaseLayer));
    EXPECT_TRUE(animator_->layers_.contains(0));
    EXPECT_TRUE(animator_->initialised_);

    // Init runs once: a second load changes nothing.
    animator_->Play("Walk", Animator::kBaseLayer);
    Advance(2);
    // Listing a clip after Init has no effect on the animator's clips: the count below stays at
    // four.
    animator_->animatorClips.push_back(AnimatorClip{"Stay"});
    animator_->OnLoad();
    animator_->OnInstantiate();
    EXPECT_EQ(animator_->clips_.size(), 4u);
    EXPECT_EQ(animator_->layers_.size(), 2u);
    EXPECT_FLOAT_EQ(Base().time, 0.25f);
    EXPECT_STREQ(ClipOn(Animator::kBaseLayer), "Walk");
}

// A clip of a mesh slot outside the table, or whose frames lie beyond the mesh's table, poses nothing.
TEST_F(AnimatorTest, AClipWithoutFramesGivesAnEmptyPose) {
    animator_->animatorClips = {AnimatorClip{"Nowhere"}, AnimatorClip{"Walk"}};
    animator_->Init();
    animator_->Play("Nowhere", Animator::kBaseLayer);
    // Twelve steps go past the clip's end: it reaches 1.0 at the eighth and starts over at the
    // ninth, all without a frame to show.
    Advance(12);
    EXPECT_TRUE(Base().pose.empty());
    EXPECT_STREQ(ClipOn(Animator::kBaseLayer), "Nowhere") << "the clock still runs";

    // Leaves frames 0 to 3. Cutting the table after Init shows that frames are looked up in the
    // mesh each time.
    MeshSlots[kMesh].animationFrames.resize(4);
    animator_->Play("Walk", Animator::kBaseLayer);
    Advance(3);
    EXPECT_EQ(PoseFrame(Base()), 3);
    Advance();
    // The pose is emptied when its frame does not exist; the pose of frame 3 is not kept.
    EXPECT_TRUE(Base().pose.empty()) << "frame 4 is not in the table";
    // Below the first frame, one past the last and an unknown mesh all answer with null, so
    // callers must check before using a frame.
    EXPECT_EQ(animator_->Frame(kMesh, -1), nullptr);
    EXPECT_EQ(animator_->Frame(kMesh, 4), nullptr);
    EXPECT_EQ(animator_->Frame(9999, 0), nullptr);
}

// Adds a helper for building bone objects by hand. OnInit collects attachments from the object
// tree as it finds it, so each test builds its tree before calling it.
class AnimatorBones : public AnimatorTest {
protected:
    GameObject *Bone(GameObject *parent, const std::string &name, int index, const Vector3D &at = {}) {
        GameObject *bone = MakeChild(parent, name, at);
        // A negative index makes a plain object without an attachment, like a prop hung on a bone.
        if (index >= 0) {
            bone->AddComponent<BoneAttachment>(index);
        }
        return bone;
    }
};

TEST_F(AnimatorBones, OnInitCollectsTheAttachmentsOfTheRootBonesDirectChildren) {
    // Comes before the real root and shares the start of its name, so a search by prefix would
    // stop at the wrong child.
    MakeChild(object_, "rootless", {});
    GameObject *root = Bone(object_, "root", 0);
    // An uneven scale, so that the reset to 1 on each axis by OnInit can be seen.
    root->transform_.SetLocalScale(Vector3D(2.0f, 3.0f, 4.0f));
    GameObject *spine = Bone(root, "spine", 1, {0, 1, 0});
    Bone(root, "prop", -1);
    GameObject *hand = Bone(root, "hand", 2, {1, 1, 0});
    Bone(hand, "finger", 3, {1, 1, 1});

    animator_->OnInit();
    EXPECT_TRUE(animator_->initialised_);
    EXPECT_EQ(root->transform_.localScale_, Vector3D(1.0f, 1.0f, 1.0f));
    ASSERT_EQ(animator_->boneAttachments_.size(), 2u) << "the grandchild's attachment is not collected";
    // The collected order is that of the children; "prop" lies between the two and leaves no empty
    // entry.
    EXPECT_EQ(animator_->boneAttachments_[0].Get(), spine->GetComponent<BoneAttachment>());
    EXPECT_EQ(animator_->boneAttachments_[1].Get(), hand->GetComponent<BoneAttachment>());
    animator_->OnInit();
    EXPECT_EQ(animator_->boneAttachments_.size(), 2u) << "a second call collects afresh";
}

TEST_F(AnimatorBones, TheBoneObjectsOfAMeshAreCollectedAllButTheFirst) {
    VulkanMesh mesh;
    mesh.bones = {{"root", 0, {0, 0, 0}}, {"spine", 0, {0, 100, 0}}, {"head", 1, {0, 200, 0}}};
    mesh.CreateBoneObjects(&object_->transform_);
    animator_->OnInit();
    ASSERT_EQ(animator_->boneAttachments_.size(), 2u);
    // An index is the bone's position in the mesh's list: "spine" is 1 and "head" is 2, while
    // "root", with 0, is where the search starts.
    EXPECT_EQ(animator_->boneAttachments_[0].Get()->index, 1u);
    EXPECT_EQ(animator_->boneAttachments_[1].Get()->index, 2u);
}

TEST_F(AnimatorBones, WithoutARootChildNothingIsCollected) {
    // Both objects carry attachments, so the empty result comes from the parent's name alone.
    GameObject *other = Bone(object_, "pelvis", 0);
    Bone(other, "spine", 1);
    animator_->OnInit();
    EXPECT_TRUE(animator_->boneAttachments_.empty());
}

// The animator holds its attachments through watched references to their objects: a destroyed bone object is
// never reached again.
TEST_F(AnimatorBones, AnAttachmentDestroyedAfterwardsIsNotTouched) {
    GameObject *root = Bone(object_, "root", 0);
    Bone(root, "spine", 1);
    GameObject *hand = Bone(root, "hand", 2);
    animator_->OnInit();
    ASSERT_EQ(animator_->boneAttachments_.size(), 2u);
    // A clip has to play so that the advances below produce poses while one of the references is
    // dead.
    animator_->Play("Walk", Animator::kBaseLayer);

    GameObject::Destroy(hand, true);
    EXPECT_NE(animator_->boneAttachments_[0].Get(), nullptr);
    // The entry stays in the list and reads as null, so the other index remains valid, and code
    // walking the list must test each entry.
    EXPECT_EQ(animator_->boneAttachments_[1].Get(), nullptr);
    Advance(3);
    animator_->ComputePose();
    EXPECT_EQ(animator_->boneAttachments_[1].Get(), nullptr);

    // An attachment removed from a living object is not reached either.
    GameObject *spine = root->transform_.GetChild(0)->GetGameObject();
    // The object lives on here, so the reference has to notice that the component is gone, not
    // just its owner.
    ASSERT_TRUE(spine->RemoveComponent<BoneAttachment>());
    EXPECT_EQ(animator_->boneAttachments_[0].Get(), nullptr);
}

TEST_F(AnimatorTest, ACloneCarriesTheListsAndTheMultiplierButNoState) {
    animator_->animationMasks = {AvatarMaskData{77}};
    Mask(77);
    animator_->multiplier = 1.75f;
    // Fills clips, meshes, masks and layers, and the fade below sets its flag, so the checks on
    // the clone compare against state that really exists.
    animator_->OnInit();
    animator_->CrossFade("Walk", 0.5f, Animator::kBaseLayer);
    // Set by hand because a fade into a clip that was not running leaves the flag off, and the
    // check on the clone would then prove nothing.
    animator_->isPlaying = true;

    Component *copy = animator_->Clone();
    ASSERT_NE(copy, nullptr);
    Animator *clone = dynamic_cast<Animator *>(copy);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->animatorClips, animator_->animatorClips);
    EXPECT_EQ(clone->animationMasks, animator_->animationMasks);
    EXPECT_EQ(clone->multiplier, 1.75f);
    EXPECT_TRUE(clone->layers_.empty());
    EXPECT_TRUE(clone->clips_.empty());
    EXPECT_TRUE(clone->meshes_.empty());
    EXPECT_TRUE(clone->masks_.empty());
    EXPECT_TRUE(clone->boneAttachments_.empty());
    // With the flag off, the clone's own Init can still run and build its layers from the copied
    // lists.
    EXPECT_FALSE(clone->initialised_);
    EXPECT_FALSE(clone->isPlaying);
    EXPECT_FALSE(clone->crossFading_);
    // The clone was never added to an object, so nothing else frees it and the test has to.
    MemoryPool::Delete(copy);
}

} // namespace
