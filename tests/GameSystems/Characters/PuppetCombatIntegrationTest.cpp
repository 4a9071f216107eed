// The puppet's combat state machine on the game's own update passes, with scripted mouse buttons: the light combo,
// the heavy pair and the mounted attack as tables of input and outcome (slot, clips, sounds, debug lines), the
// gates that hold the combat back, the slams, the hit window at two frame rates, the combo gauge and the random
// swipe pitch and grunts.
#include "EngineLib/Audio/SoundSystem.h"
#include "EngineLib/Core/DebugLog.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/Camera/ShakeObject.h"
#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/ParticleSystem.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/RigidBody.h"
#include "Platform/Headless.h"
#include "Platform/Random.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/PuppetWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace hl = platform::headless;

// Scripts mouse and key presses into the headless platform and checks, pass by pass, what the
// puppet does with them. The fixture builds a world whose clips, hit times, pitches and grunt
// chances are pinned to known values, so that a scenario can name the exact frame on which each
// change happens. Scenarios run through RunRows, which applies an input, steps the frames and
// compares the running slot, the clips, the sounds and the debug lines; state carries over from
// one row to the next, so the order of rows matters. Other tests set timers, slots or clips by
// hand to reach one state and then step the same frames. Button state, TimeScale and the debug
// history live outside the fixture, so a test has to set or restore them around its steps.
constexpr float kDt = 1.0f / 16.0f; // a frame time that adds up exactly
constexpr int kLeft = 1;            // the light attack's button
constexpr int kRight = 2;           // the heavy attack's button

// A sound started during a step: the sound's file stem, whether it plays in 3D, its pitch.
struct Heard {
    std::string sound;
    bool is3D = false;
    float pitch = 1.0f;
    // Pitch is compared with a tolerance of 1e-4, since it comes from float arithmetic; the name
    // and the 3D flag must match exactly. Vectors of Heard are compared through this operator, so
    // order and length count too.
    bool operator==(const Heard &other) const {
        return sound == other.sound && is3D == other.is3D && std::fabs(pitch - other.pitch) < 1e-4f;
    }
};

// Lets a failed comparison print sounds as text, for example "puppet0 3D 1.25", instead of raw
// bytes.
std::ostream &operator<<(std::ostream &out, const Heard &heard) {
    return out << heard.sound << (heard.is3D ? " 3D " : " 2D ") << heard.pitch;
}

// Builds the expected sound from the puppet's sound index: Puppet3D(0, 1.25f) stands for the file
// stem "puppet0", played in 3D at pitch 1.25.
Heard Puppet3D(int index, float pitch = 1.0f) {
    return {"puppet" + std::to_string(index), true, pitch};
}
// The player's counterpart, 2D and at pitch 1: the random swipe pitch is expected on the puppet's
// sounds alone.
Heard Player2D(int index) {
    return {"player" + std::to_string(index), false, 1.0f};
}

class PuppetCombat : public testing_support::PuppetWorld {
protected:
    // The order matters: clips are made before Build, the player's animator is added by hand
    // between Build and Init, and the timers are pinned after Init so that nothing in the set-up
    // overwrites them.
    void SetUp() override {
        PuppetWorld::SetUp();
        Input::InitActionBindings();
        DebugLog::History = {};
        // A fixed seed makes the random draws the same on each run, so the statistical tests
        // cannot pass once and fail the next time.
        platform::srand(7);
        for (const char *name : {PuppetClip::kLightAttack1, PuppetClip::kLightAttack1ToLightAttack2,
                                 PuppetClip::kLightAttack2ToLightAttack3, PuppetClip::kLightAttack3ToLightAttack4,
                                 PuppetClip::kLightAttack2EndToIdle, PuppetClip::kDashAttackToIdle}) {
            // Half a second is 8 frames of 1/16 s. The row lengths below count on this number, so
            // a change here moves each expected clip change.
            Clip(name, 0.5f);
        }
        // The pullback clips last 16 frames, long enough to outlast the four frames of input that
        // the blocking test runs on each of them.
        Clip(PuppetClip::kIdleToPullback, 1.0f);
        Clip(PuppetClip::kPullbackToIdle, 1.0f);
        for (const char *name :
             {PlayerClip::kLightAttack1, PlayerClip::kLightAttack1ToLightAttack2, PlayerClip::kHeavyAttack}) {
            playerClips_.push_back(Clip(name, 0.5f));
        }
        playerClips_.push_back(Clip(PlayerClip::kPullForwardToIdle, 1.0f));
        // The mounted attack's clip has 40 frames, so that its drop from frame 29 on lies inside it.
        for (auto &[uid, clip] : AssetManager::AnimationMap) {
            // The clip is found by its name in the shared animation map, since it is not created
            // in this function.
            if (clip->name_ == PuppetClip::kMountedAttack) {
                clip->endingKeyFrame = 40;
            }
        }
        // Has to be set before Build: the animator left out here is the one added below, with its
        // own list of clips.
        skipComponents_.insert("PlayerAnimator");
        Build();
        GameObject *model = player_->transform_.FindChild(PlayerChild::kAnimator, true)->GetGameObject();
        playerAnimator_ = model->AddComponent<Animator>();
        playerAnimator_->animatorClips.push_back(AnimatorClip{PlayerClip::kIdle});
        for (Animation *clip : playerClips_) {
            // The clips must be on the list before OnInit runs, and each is entered under its own
            // name, which is what Restart and ClipOn later go by.
            playerAnimator_->animatorClips.push_back(AnimatorClip{clip->name_});
        }
        playerAnimator_->OnInit();
        Init();

        // A negative timer means that no knock-back is running; a positive one holds the combat
        // back, as the gate test shows.
        puppet_->knockBackTimer_ = -1.0f;
        for (float &time : puppet_->hitTimes_) {
            // Each hit comes 3 frames after its attack's start. With the cancel delay of 2 frames
            // below, a first light swing can be cancelled from frame 5 on, while its clip runs
            // until frame 8.
            time = 3.0f * kDt;
        }
        puppet_->originalCancelDelayTime_ = 2.0f * kDt;
        // With both ends of the range equal, a random swipe pitch can only be 1.25, so the rows
        // can state it.
        puppet_->minSwipePitch_ = 1.25f;
        puppet_->maxSwipePitch_ = 1.25f;
        // A chance of 1 makes each grunt certain, which keeps the expected sound lists fixed. The
        // tests on chances set their own values.
        character_->lightAttackGruntChance_ = 1.0f;
        character_->heavyAttack1GruntChance_ = 1.0f;
        character_->heavyAttack2GruntChance_ = 1.0f;
        character_->mountedAttackGruntChance_ = 1.0f;
        // One pass goes by before the test body starts, so the first row does not begin on an
        // untouched world.
        Frame(kDt);
    }
    void TearDown() override {
        // Buttons are released here because their state belongs to the platform and outlives the
        // fixture. A test may end with one held, as the lock-out test does, or stop early at a
        // failed ASSERT.
        hl::ReleaseMouseButton(kLeft);
        hl::ReleaseMouseButton(kRight);
        PuppetWorld::TearDown();
    }

    // The lowest attack slot that runs; -1 for none.
    int ActiveSlot() const {
        // Searches upwards and stops at the first hit, so with slots 0 and 7 both active the
        // answer is 0, the slot that advances.
        for (int slot = 0; slot < PlayerPuppet::kAttackCount; ++slot) {
            if (puppet_->hitboxActive_[slot]) {
                return slot;
            }
        }
        return -1;
    }
    // Returns an empty string when the layer does not exist or has no animation, so a row that
    // expects a clip fails with a readable message instead of reading through null.
    static std::string ClipOn(Animator *animator, int layer) {
        auto it = animator->layers_.find(layer);
        if (it == animator->layers_.end() || it->second.animation.Get() == nullptr) {
            return "";
        }
        return it->second.animation.Get()->name_;
    }
    // Sounds started since the log line given, the moving loop left out.
    std::vector<Heard> HeardSince(std::size_t from) {
        // Works from the recorder's text log. The caller notes the log's size before the step and
        // passes it as the start. Pitch and mode are looked up in the recorder's tables as they
        // stand at the time of this call, so it belongs directly after the step.
        testing_support::RecordingAudioSystem &audio = Audio();
        std::vector<Heard> heard;
        for (std::size_t i = from; i < audio.log.size(); ++i) {
            const std::string &line = audio.log[i];
            const std::size_t arrow = line.find(" -> ");
            // rfind with position 0 tests only for a prefix. Lines that are not a Play, or that
            // carry no channel after the arrow, are skipped.
            if (line.rfind("Play ", 0) != 0 || arrow == std::string::npos) {
                continue;
            }
            // The arrow with its two spaces is 4 characters long; the number after it is the
            // channel's id.
            const std::uint64_t channelId = std::stoull(line.substr(arrow + 4));
            const testing_support::RecordingAudioSystem::Channel &channel = audio.channels.at(channelId);
            const testing_support::RecordingAudioSystem::Sound &sound = audio.sounds.at(channel.sound);
            const std::size_t slash = sound.path.rfind('\\');
            // If the path has no backslash, rfind gives npos and npos + 1 wraps to 0, so the whole
            // path is kept.
            std::string stem = sound.path.substr(slash + 1);
            // Drops the last four characters, the file's extension, so that a path ending in
            // puppet7 plus its extension becomes "puppet7".
            stem = stem.substr(0, stem.size() - 4);
            // Sound 13 is the loop that plays while the puppet moves. It may start in any row,
            // whatever the combat does, and would disturb the exact lists.
            if (stem == "puppet13") {
                continue;
            }
            heard.push_back({stem, (sound.mode & audio::kMode3D) != 0, channel.pitch});
        }
        return heard;
    }
    std::vector<std::string> DebugLines() const {
        std::vector<std::string> lines;
        for (const std::string &line : DebugLog::History[DebugLog::SYSTEM_DEBUG]) {
            // Cuts the 15 characters of the channel's prefix, so that rows can state the bare
            // message. The history is not cleared here; callers empty it before the frames they
            // want to read.
            lines.push_back(line.substr(std::string("[SYSTEM_DEBUG] ").size()));
        }
        return lines;
    }
    // Objects of that name at the scene's root.
    int AtRoot(const std::string &name) const {
        // Looks at the root's direct children only, which is where spawned effects are counted.
        // The count covers the test so far, so tests that spawn repeatedly compare it with an
        // earlier count.
        int count = 0;
        Transform *root = scene_->rootTransform_;
        for (std::size_t i = 0; i < root->GetChildCount(); ++i) {
            GameObject *object = root->GetChild(i)->GetGameObject();
            count += object != nullptr && object->GetName() == name ? 1 : 0;
        }
        return count;
    }

    // One row of a combat scenario: the input at the start of the row, the frames it runs, and what holds after its
    // last frame; the sounds and debug lines are those of the row's frames.
    struct Row {
        // Shown as the trace of a failure, so it should tell one row from its neighbours.
        const char *label;
        // Called once, before the first of the row's frames. A button pressed here stays down
        // through later rows until a row releases it.
        std::function<void()> input;
        int frames;
        // Compared with ActiveSlot, so -1 states that no attack runs.
        int slot;
        const char *puppetClip; // null: not checked
        const char *playerClip; // on the player's attack layer; null: not checked
        // An exact list in the order in which the sounds started. An empty list is a check too: it
        // states that the row was silent.
        std::vector<Heard> sounds;
        std::vector<std::string> lines;
    };
    // A row of one frame of that input that changes nothing: the slot and the puppet's clip stay, the player's clip
    // is not checked, nothing is heard or printed.
    static Row Unchanged(const char *label, std::function<void()> input, int slot, const char *puppetClip) {
        // Leaves the player's clip unchecked, but still demands silence and no debug line, so it
        // proves that the input was ignored rather than merely without effect on the slot.
        return {label, std::move(input), 1, slot, puppetClip, nullptr, {}, {}};
    }
    // Nothing is reset between rows except the debug history and the log's starting point. Attack
    // timers, clips and held buttons run on, so the frame counts of consecutive rows add up along
    // one time line.
    void RunRows(const std::vector<Row> &rows) {
        for (const Row &row : rows) {
            SCOPED_TRACE(row.label);
            // Taken before the input runs, so that a sound started by the input's very first frame
            // is counted.
            const std::size_t from = Audio().log.size();
            DebugLog::History = {};
            row.input();
            for (int i = 0; i < row.frames; ++i) {
                Frame(kDt);
            }
            // These are EXPECTs, so a row that fails does not hide the rows after it. The later
            // ones may then fail as a consequence; the first failure is the one to read.
            EXPECT_EQ(ActiveSlot(), row.slot);
            if (row.puppetClip != nullptr) {
                EXPECT_EQ(ClipOn(puppetAnimator_, Animator::kBaseLayer), row.puppetClip);
            }
            if (row.playerClip != nullptr) {
                EXPECT_EQ(ClipOn(playerAnimator_, 0), row.playerClip);
            }
            EXPECT_EQ(HeardSince(from), row.sounds);
            EXPECT_EQ(DebugLines(), row.lines);
        }
    }

    // A press and a release of the light attack: the first swing starts with its sounds and its line.
    void StartLightOne();

    Animator *playerAnimator_ = nullptr;
    std::vector<Animation *> playerClips_;
};

// An empty but callable function: RunRows calls the input of each row without a test, and a
// default std::function would throw there.
const std::function<void()> kNothing = [] {};
const std::function<void()> kPressLight = [] { hl::PressMouseButton(kLeft); };
const std::function<void()> kReleaseLight = [] { hl::ReleaseMouseButton(kLeft); };
const std::function<void()> kPressHeavy = [] { hl::PressMouseButton(kRight); };
const std::function<void()> kReleaseHeavy = [] { hl::ReleaseMouseButton(kRight); };

// Puppet sound 0 carries the pinned pitch 1.25; of the player's two sounds, 6 is the grunt,
// certain here because its chance is 1. Attacks one and three start with the same list.
const std::vector<Heard> kLight1Sounds = {Puppet3D(0, 1.25f), Player2D(7), Player2D(6)};

// Shows that the light attack starts on the release and not on the press: after the press alone no
// slot runs. Afterwards the button is up and the attack is in its start frame, from which the rows
// that follow count.
void PuppetCombat::StartLightOne() {
    RunRows({
        {"press", kPressLight, 1, -1, nullptr, nullptr, {}, {}},
        {"release: light 1",
         kReleaseLight,
         1,
         0,
         PuppetClip::kLightAttack1,
         PlayerClip::kLightAttack1,
         kLight1Sounds,
         {"Light Attack 1"}},
    });
}

TEST_F(PuppetCombat, LightAttackOneRunsIntoTwoAndItsRecovery) {
    puppet_->DismountPlayer();
    // Each swing's clip lasts 8 frames; its hit comes 3 frames after its start.
    StartLightOne();
    // A clip of 0.5 s takes 0.5 / 0.0625 = 8 frames. After 7 more frames light attack 1 still
    // shows, and the 8th brings light attack 2 without any input. The same count then leads from
    // light attack 2 into its recovery, where no slot runs.
    RunRows({
        {"light 1 runs", kNothing, 7, 0, PuppetClip::kLightAttack1, PlayerClip::kLightAttack1, {}, {}},
        {"its clip ends: light 2",
         kNothing,
         1,
         1,
         PuppetClip::kLightAttack1ToLightAttack2,
         PlayerClip::kLightAttack1ToLightAttack2,
         {Puppet3D(1, 1.25f), Player2D(7)},
         {"Light Attack 2"}},
        {"light 2 runs",
         kNothing,
         7,
         1,
         PuppetClip::kLightAttack1ToLightAttack2,
         PlayerClip::kLightAttack1ToLightAttack2,
         {},
         {}},
        {"its clip ends: the recovery", kNothing, 1, -1, PuppetClip::kLightAttack2EndToIdle, nullptr, {}, {}},
    });
    EXPECT_TRUE(playerAnimator_->crossFading_) << "the player fades towards his idle";
}

TEST_F(PuppetCombat, EarlyReleasesAreIgnoredAndLateOnesRunTheSecondPairAndStartOver) {
    puppet_->DismountPlayer();
    const std::vector<Heard> light3Sounds = kLight1Sounds;
    StartLightOne();
    // Counted from the start frame 0: the hit is due at frame 3 and the delay ends at frame 5. The
    // releases fall on frame 2, before the hit, on frame 4, inside the delay, and on frame 6,
    // which is accepted. Attack 3 then starts anew and runs for 8 frames, as does attack 4.
    RunRows({
        {"press again", kPressLight, 1, 0, PuppetClip::kLightAttack1, PlayerClip::kLightAttack1, {}, {}},
        {"release before the hit: ignored",
         kReleaseLight,
         1,
         0,
         PuppetClip::kLightAttack1,
         PlayerClip::kLightAttack1,
         {},
         {}},
        {"press after the hit", kPressLight, 1, 0, PuppetClip::kLightAttack1, PlayerClip::kLightAttack1, {}, {}},
        {"release within the cancel delay: ignored",
         kReleaseLight,
         1,
         0,
         PuppetClip::kLightAttack1,
         PlayerClip::kLightAttack1,
         {},
         {}},
        {"press past the delay", kPressLight, 1, 0, PuppetClip::kLightAttack1, PlayerClip::kLightAttack1, {}, {}},
        {"release (row A): light 3",
         kReleaseLight,
         1,
         2,
         PuppetClip::kLightAttack2ToLightAttack3,
         PlayerClip::kLightAttack1ToLightAttack2,
         light3Sounds,
         {"Light Attack 3"}},
        {"light 3 runs",
         kNothing,
         7,
         2,
         PuppetClip::kLightAttack2ToLightAttack3,
         PlayerClip::kLightAttack1ToLightAttack2,
         {},
         {}},
        {"its clip ends: light 4 at pitch 1",
         kNothing,
         1,
         3,
         PuppetClip::kLightAttack3ToLightAttack4,
         PlayerClip::kLightAttack1ToLightAttack2,
         {Puppet3D(1, 1.0f), Player2D(7)},
         {"Light Attack 4"}},
        Unchanged("press", kPressLight, 3, PuppetClip::kLightAttack3ToLightAttack4),
        Unchanged("release before its hit: ignored", kReleaseLight, 3, PuppetClip::kLightAttack3ToLightAttack4),
        {"light 4 runs", kNothing, 5, 3, PuppetClip::kLightAttack3ToLightAttack4, nullptr, {}, {}},
        {"its clip ends: the offence idle", kNothing, 1, -1, PuppetClip::kIdleOffense, nullptr, {}, {}},
    });
    EXPECT_TRUE(puppetAnimator_->crossFading_);
    // The previous clip is that of the swing which ended, not of the idle that now fades in.
    EXPECT_EQ(puppet_->previousClipName_, PuppetClip::kLightAttack3ToLightAttack4);
}

TEST_F(PuppetCombat, ReleasesAfterLightAttacksTwoThreeAndFourChooseTheNextSwing) {
    puppet_->DismountPlayer();
    MakePrefab("CancelFx");
    puppet_->cancelAttackEffectPrefabName_ = "CancelFx";
    StartLightOne();
    // Light attack 2 starts at frame 0 and has its hit at frame 3. The release at frame 4 would
    // still lie in a delay ending at frame 5, yet it is taken. For light attack 3 the rows wait 4
    // frames and release at frame 6, past both limits.
    RunRows({
        {"light 1 to its end: light 2",
         kNothing,
         8,
         1,
         PuppetClip::kLightAttack1ToLightAttack2,
         PlayerClip::kLightAttack1ToLightAttack2,
         {Puppet3D(1, 1.25f), Player2D(7)},
         {"Light Attack 2"}},
        Unchanged("press", kPressLight, 1, PuppetClip::kLightAttack1ToLightAttack2),
        Unchanged("release before its hit: ignored", kReleaseLight, 1, PuppetClip::kLightAttack1ToLightAttack2),
        Unchanged("press after its hit", kPressLight, 1, PuppetClip::kLightAttack1ToLightAttack2),
        // Light attack 2 needs only its hit, not the cancel delay.
        {"release (row B): light 3 with the player's first swing",
         kReleaseLight,
         1,
         2,
         PuppetClip::kLightAttack2ToLightAttack3,
         PlayerClip::kLightAttack1,
         kLight1Sounds,
         {"Light Attack 3"}},
        {"light 3 past its hit and delay", kNothing, 4, 2, PuppetClip::kLightAttack2ToLightAttack3, nullptr, {}, {}},
        Unchanged("press", kPressLight, 2, PuppetClip::kLightAttack2ToLightAttack3),
        {"release during light 3: light 1",
         kReleaseLight,
         1,
         0,
         PuppetClip::kLightAttack1,
         PlayerClip::kLightAttack1,
         kLight1Sounds,
         {"Light Attack 1"}},
    });
    // The first release falls into the fade of the deployed puppet into its offence clip, which the combo takes
    // as the end of light attack 3 (row X): it shows the cancel effect too.
    EXPECT_EQ(AtRoot("CancelFx"), 3) << "the fade, light 2 and light 3";

    // Light attack 4 past its hit starts over at light attack 1.
    for (int i = 0; i < 7; ++i) {
        Frame(kDt);
    }
    for (unsigned slot = 0; slot < PlayerPuppet::kAttackCount; ++slot) {
        // The lowest active slot is the one that advances, so slot 0, left over from the last row,
        // would run instead of slot 3 unless it is switched off.
        puppet_->DisableHitbox(slot);
    }
    // Slot and clip have to be set together: the slot says which attack runs, and the clip decides
    // when it ends. This puts the puppet into light attack 4 without playing the whole chain.
    puppet_->EnableHitbox(3);
    puppetAnimator_->Restart(PuppetClip::kLightAttack3ToLightAttack4, Animator::kBaseLayer);
    // Three frames bring the hit, the press is the fourth and the release the fifth.
    RunRows({
        {"light 4 to its hit", kNothing, 3, 3, PuppetClip::kLightAttack3ToLightAttack4, nullptr, {}, {}},
        Unchanged("press", kPressLight, 3, PuppetClip::kLightAttack3ToLightAttack4),
        {"release during light 4: light 1",
         kReleaseLight,
         1,
         0,
         PuppetClip::kLightAttack1,
         PlayerClip::kLightAttack1,
         kLight1Sounds,
         {"Light Attack 1"}},
    });
    EXPECT_EQ(AtRoot("CancelFx"), 4) << "and light 4";
}

TEST_F(PuppetCombat, AReleaseDuringTheRecoveryOfLightAttackTwoStartsLightAttackThree) {
    puppet_->DismountPlayer();
    StartLightOne();
    // 16 frames are two clips of 8, so light attack 2 has just ended and its slot is off. What
    // follows shows that the next swing is then chosen from the recovery clip. That clip lasts 8
    // frames, and the release comes on its second.
    RunRows({
        {"through light 2",
         kNothing,
         16,
         -1,
         PuppetClip::kLightAttack2EndToIdle,
         nullptr,
         {Puppet3D(1, 1.25f), Player2D(7)},
         {"Light Attack 2"}},
        Unchanged("press", kPressLight, -1, PuppetClip::kLightAttack2EndToIdle),
        {"release (row B by the recovery clip): light 3",
         kReleaseLight,
         1,
         2,
         PuppetClip::kLightAttack2ToLightAttack3,
         PlayerClip::kLightAttack1,
         kLight1Sounds,
         {"Light Attack 3"}},
    });
}

TEST_F(PuppetCombat, AReleaseWhileTheAnimatorCrossFadesCancelsLightAttackThreeAndStartsOver) {
    MakePrefab("CancelFx");
    puppet_->cancelAttackEffectPrefabName_ = "CancelFx";
    puppet_->DismountPlayer();
    // Light attack 3 past its hit, then a fade away from it.
    puppet_->EnableHitbox(2);
    puppetAnimator_->Restart(PuppetClip::kLightAttack2ToLightAttack3, Animator::kBaseLayer);
    // Six frames pass the hit at 3 and the delay until 5, but stay below the 8 frames of the clip,
    // so slot 2 must still run, as the ASSERT makes sure.
    for (int i = 0; i < 6; ++i) {
        Frame(kDt);
    }
    ASSERT_EQ(ActiveSlot(), 2);
    // The fade lasts 8 frames and the release comes on the second, so the animator is still
    // fading. With the slot switched off as well, only the fade is left for the release to act on.
    puppetAnimator_->CrossFade(PuppetClip::kIdleOffense, 0.5f, Animator::kBaseLayer);
    puppet_->DisableHitbox(2);
    RunRows({
        Unchanged("press", kPressLight, -1, PuppetClip::kIdleOffense),
        {"release while fading (row X): light 1",
         kReleaseLight,
         1,
         0,
         PuppetClip::kLightAttack1,
         PlayerClip::kLightAttack1,
         kLight1Sounds,
         {"Light Attack 1"}},
    });
    EXPECT_FALSE(puppetAnimator_->crossFading_) << "the hard restart drops the fade";
    EXPECT_EQ(AtRoot("CancelFx"), 1) << "light attack 3 counts as cancelled";
}

TEST_F(PuppetCombat, HeavyAttackOneRunsIntoTwoAndIsNeverCancelledByLight) {
    puppet_->DismountPlayer();
    // Unlike the light attack, the heavy one starts on the press. Counting the rows, heavy attack
    // 1 ends on the 16th frame after its start, 1 + 1 + 5 + 1 + 7 + 1, and heavy attack 2 on the
    // 32nd, 1 + 1 + 29 + 1. The light and heavy input in between changes neither slot nor timing.
    RunRows({
        {"press heavy: heavy 1",
         kPressHeavy,
         1,
         4,
         PuppetClip::kHeavyAttack1,
         PlayerClip::kHeavyAttack,
         {Puppet3D(2), Player2D(9), Player2D(8)},
         {"Heavy Attack"}},
        {"release heavy", kReleaseHeavy, 1, 4, PuppetClip::kHeavyAttack1, PlayerClip::kHeavyAttack, {}, {}},
        Unchanged("press light", kPressLight, 4, PuppetClip::kHeavyAttack1),
        {"release light during heavy 1: nothing", kReleaseLight, 5, 4, PuppetClip::kHeavyAttack1, nullptr, {}, {}},
        {"press heavy during heavy 1: nothing", kPressHeavy, 1, 4, PuppetClip::kHeavyAttack1, nullptr, {}, {}},
        {"release heavy", kReleaseHeavy, 7, 4, PuppetClip::kHeavyAttack1, nullptr, {}, {}},
        {"its clip ends: heavy 2",
         kNothing,
         1,
         5,
         PuppetClip::kHeavyAttack2,
         nullptr,
         {Puppet3D(3), Player2D(11), Player2D(10)},
         {"Fourth Attack"}},
        Unchanged("press light", kPressLight, 5, PuppetClip::kHeavyAttack2),
        Unchanged("release light during heavy 2: nothing", kReleaseLight, 5, PuppetClip::kHeavyAttack2),
        {"heavy 2 runs", kNothing, 29, 5, PuppetClip::kHeavyAttack2, nullptr, {}, {}},
        {"its clip ends: the offence idle", kNothing, 1, -1, PuppetClip::kIdleOffense, nullptr, {}, {}},
    });
    EXPECT_FALSE(puppetAnimator_->crossFading_) << "restarted, not faded";
}

TEST_F(PuppetCombat, HeavyCancelsALightSwingOnlyPastItsHitAndCancelDelay) {
    puppet_->DismountPlayer();
    MakePrefab("CancelFx");
    puppet_->cancelAttackEffectPrefabName_ = "CancelFx";
    StartLightOne();
    // The presses fall on frames 1, 4 and 6 after the start, against a hit at frame 3 and a delay
    // until frame 5, so only the last one counts. The button is let go in between because a heavy
    // attack needs a new press.
    RunRows({
        {"heavy before the hit: nothing", kPressHeavy, 1, 0, PuppetClip::kLightAttack1, nullptr, {}, {}},
        {"release heavy", kReleaseHeavy, 2, 0, PuppetClip::kLightAttack1, nullptr, {}, {}},
        {"heavy within the cancel delay: nothing", kPressHeavy, 1, 0, PuppetClip::kLightAttack1, nullptr, {}, {}},
        {"release heavy", kReleaseHeavy, 1, 0, PuppetClip::kLightAttack1, nullptr, {}, {}},
        {"heavy past the delay: heavy 1",
         kPressHeavy,
         1,
         4,
         PuppetClip::kHeavyAttack1,
         PlayerClip::kHeavyAttack,
         {Puppet3D(2), Player2D(9), Player2D(8)},
         {"Heavy Attack"}},
    });
    // The cancelled swing's slot must be off, or it would stay the lowest active one and keep
    // heavy attack 1 from advancing.
    EXPECT_FALSE(puppet_->hitboxActive_[0]);
    EXPECT_EQ(AtRoot("CancelFx"), 2) << "the first release falls into the deployed puppet's fade (row X)";
}

TEST_F(PuppetCombat, WhileRiddenOnlyTheMountedAttackStarts) {
    // The fixture starts with the puppet ridden, so unlike most tests here this one does not
    // dismount first.
    ASSERT_FALSE(puppet_->isDeployed_);
    // The expected sound order differs from the ground attacks: the player's two sounds start
    // before the puppet's. The second release falls inside the running attack and must neither
    // restart it nor queue another.
    RunRows({
        {"heavy while ridden: nothing", kPressHeavy, 1, -1, PuppetClip::kIdleDefense, nullptr, {}, {}},
        {"release heavy", kReleaseHeavy, 1, -1, PuppetClip::kIdleDefense, nullptr, {}, {}},
        Unchanged("press", kPressLight, -1, PuppetClip::kIdleDefense),
        {"release: the mounted attack",
         kReleaseLight,
         1,
         6,
         PuppetClip::kMountedAttack,
         nullptr,
         {Player2D(13), Player2D(12), Puppet3D(4)},
         {"Mounted Attack"}},
        Unchanged("press", kPressLight, 6, PuppetClip::kMountedAttack),
        Unchanged("a second release: nothing", kReleaseLight, 6, PuppetClip::kMountedAttack),
        {"heavy during it: nothing", kPressHeavy, 1, 6, PuppetClip::kMountedAttack, nullptr, {}, {}},
        {"release heavy", kReleaseHeavy, 19, 6, PuppetClip::kMountedAttack, nullptr, {}, {}},
        {"its clip ends: the defence idle", kNothing, 1, -1, PuppetClip::kIdleDefense, nullptr, {}, {}},
    });
    EXPECT_EQ(puppet_->previousClipName_, PuppetClip::kMountedAttack);
}

TEST_F(PuppetCombat, AReleaseEndsARunningDashAttackWithTheCancelEffect) {
    MakePrefab("CancelFx");
    puppet_->cancelAttackEffectPrefabName_ = "CancelFx";
    puppet_->DismountPlayer();
    // The dash attack is set up directly through its slot and clip, without the input that leads
    // to it. The release then comes on the second frame, sooner than the 3 frames set as hit time,
    // and still ends the attack.
    puppet_->EnableHitbox(7);
    puppetAnimator_->Play(PuppetClip::kDashAttack, Animator::kBaseLayer);
    RunRows({
        Unchanged("press", kPressLight, 7, PuppetClip::kDashAttack),
        {"release: the dash attack ends, light 1 starts",
         kReleaseLight,
         1,
         0,
         PuppetClip::kLightAttack1,
         PlayerClip::kLightAttack1,
         kLight1Sounds,
         {"Light Attack 1"}},
    });
    EXPECT_FALSE(puppet_->hitboxActive_[7]);
    EXPECT_EQ(AtRoot("CancelFx"), 1);
}

TEST_F(PuppetCombat, TheDashAttackEndsInItsRecovery) {
    puppet_->DismountPlayer();
    puppet_->EnableHitbox(7);
    // Set by hand so that the check at the end can see it cleared when the attack ends.
    puppet_->dashAttackPending_ = true;
    puppetAnimator_->Play(PuppetClip::kDashAttack, Animator::kBaseLayer);
    // The clip still shows after 16 frames and gives way to the recovery on the 17th.
    RunRows({
        {"runs", kNothing, 16, 7, PuppetClip::kDashAttack, nullptr, {}, {}},
        {"its clip ends", kNothing, 1, -1, PuppetClip::kDashAttackToIdle, nullptr, {}, {}},
    });
    EXPECT_FALSE(puppet_->dashAttackPending_);
}

TEST_F(PuppetCombat, FrozenAndKnockedBackFramesTakeOnlyTheLatch) {
    puppet_->DismountPlayer();
    struct Gate {
        const char *label;
        std::function<void()> set;
        std::function<void()> clear;
    };
    const Gate gates[] = {
        {"frozen", [] { TimeScale = 0.0f; }, [] { TimeScale = 1.0f; }},
        {"knocked back", [this] { puppet_->knockBackTimer_ = 5.0f; }, [this] { puppet_->knockBackTimer_ = -1.0f; }},
    };
    for (const Gate &gate : gates) {
        SCOPED_TRACE(gate.label);
        // Releasing the button and running a frame before the gate closes makes the press below a
        // new one, not a button that was already down.
        hl::ReleaseMouseButton(kLeft);
        Frame(kDt);
        gate.set();
        puppet_->attackHeld_ = false;
        // A value that the latch must overwrite: if the timer is 0 after the frame, the press
        // itself has reset it.
        puppet_->attackHoldTimer_ = 3.0f;
        const std::size_t from = Audio().log.size();
        hl::PressMouseButton(kLeft);
        Frame(kDt);
        EXPECT_TRUE(puppet_->attackHeld_) << "the press is latched";
        EXPECT_EQ(puppet_->attackHoldTimer_, 0.0f);
        EXPECT_FALSE(puppet_->dashAttackPending_) << "the light input itself did not run";
        hl::ReleaseMouseButton(kLeft);
        Frame(kDt);
        EXPECT_EQ(ActiveSlot(), -1) << "the release starts nothing";
        EXPECT_EQ(HeardSince(from), std::vector<Heard>{});
        // Reopened before the next gate is tried. TimeScale is global, so a frozen world would
        // otherwise last into the second case.
        gate.clear();
    }
}

TEST_F(PuppetCombat, AKnockedBackPuppetPausesOrFadesItsMovingLoopInTheCombatStep) {
    puppet_->DismountPlayer();
    SoundPlayer::SoundInstance &loop = puppetSounds_->sounds[13];
    for (const bool fades : {false, true}) {
        SCOPED_TRACE(fades ? "with a fade" : "without a fade");
        // The flag decides how the loop stops: with a fade its state becomes fading out, without
        // one its channel is paused at once.
        loop.hasFade = fades;
        loop.state = SoundPlayer::kIdle;
        // The loop is started and its channel unpaused, so that a pause seen later in the log can
        // only come from the frame under test.
        puppetSounds_->Play(13, true, 1.0f);
        SoundSystem::System->SetPaused(loop.channel, false);
        puppet_->knockBackTimer_ = 5.0f;
        // A pass shorter than the fixed step: only the frame's update runs.
        const std::size_t from = Audio().log.size();
        Frame(0.001f);
        bool paused = false;
        for (std::size_t i = from; i < Audio().log.size(); ++i) {
            // Searches only the lines written since the frame began, and for this channel's id, so
            // pausing another sound does not count.
            paused = paused || Audio().log[i] == "SetPaused " + std::to_string(loop.channel.id) + " true";
        }
        if (fades) {
            EXPECT_EQ(loop.state, SoundPlayer::kFadingOut);
        } else {
            EXPECT_TRUE(paused);
        }
        puppet_->knockBackTimer_ = -1.0f;
    }
}

TEST_F(PuppetCombat, TheMovingSmokeFollowsTheGroundEvenWhileFrozen) {
    GameObject *object = Make("Smoke");
    Made().push_back(object->uid_);
    ParticleSystem *smoke = object->AddComponent<ParticleSystem>();
    puppet_->movingSmokeEffects_.push_back(characters::RefTo<ParticleSystem>(smoke));
    // With a time scale of 0 the combat takes no steps, so the smoke can only follow if it is
    // updated ahead of that gate.
    TimeScale = 0.0f;
    puppet_->grounded_ = true;
    Frame(0.001f);
    EXPECT_TRUE(smoke->playing);
    EXPECT_FALSE(smoke->stopEmitting);
    puppet_->grounded_ = false;
    Frame(0.001f);
    EXPECT_TRUE(smoke->stopEmitting) << "stopped";
    TimeScale = 1.0f;
}

TEST_F(PuppetCombat, WarpsAndPullbacksBlockLightAndHeavyInput) {
    puppet_->DismountPlayer();
    for (const char *clip :
         {PuppetClip::kWarpBack, PuppetClip::kWarpAway, PuppetClip::kIdleToPullback, PuppetClip::kPullbackToIdle}) {
        SCOPED_TRACE(clip);
        // Drops a fade left by the dismount or the previous clip. A release during a fade has its
        // own rule, and here the clip alone should decide.
        puppetAnimator_->crossFading_ = false;
        puppetAnimator_->Restart(clip, Animator::kBaseLayer);
        EXPECT_TRUE(puppet_->IsWarpingOrPulling());
        RunRows({
            {"press light", kPressLight, 1, -1, clip, nullptr, {}, {}},
            {"release light: nothing", kReleaseLight, 1, -1, clip, nullptr, {}, {}},
            {"press heavy: nothing", kPressHeavy, 1, -1, clip, nullptr, {}, {}},
            {"release heavy", kReleaseHeavy, 1, -1, clip, nullptr, {}, {}},
        });
    }
    // The counter-check: in the ordinary idle the same question must answer no, or the rows above
    // could pass because input is always blocked.
    puppetAnimator_->Restart(PuppetClip::kIdleOffense, Animator::kBaseLayer);
    EXPECT_FALSE(puppet_->IsWarpingOrPulling());
}

TEST_F(PuppetCombat, NoAttackAdvancesWhileThePuppetIsDownJustRevivedOrThePlayerIsDownOrLanding) {
    puppet_->DismountPlayer();
    struct Gate {
        const char *label;
        std::function<void(bool)> set;
    };
    // Each gate can be closed and opened again, so that one loop shows both that the attack waits
    // and that the wait loses nothing.
    const Gate gates[] = {
        {"puppet dead", [this](bool on) { puppet_->isDead_ = on; }},
        {"player down", [this](bool on) { character_->currHp_ = on ? 0.0f : character_->maxHp_; }},
        {"just revived", [this](bool on) { puppet_->justRevived_ = on; }},
        {"player landing from a pull",
         [this](bool on) {
             if (on) {
                 // Needs the player's clip made in SetUp: the gate goes by what the player's
                 // animator is playing.
                 playerAnimator_->Restart(PlayerClip::kPullForwardToIdle, Animator::kBaseLayer);
             } else {
                 playerAnimator_->StopAll();
             }
         }},
    };
    for (const Gate &gate : gates) {
        SCOPED_TRACE(gate.label);
        puppet_->EnableHitbox(0);
        puppetAnimator_->crossFading_ = false;
        // Slot 0 and its clip start afresh for each gate, so the timers noted below are those of a
        // new attack.
        puppetAnimator_->Restart(PuppetClip::kLightAttack1, Animator::kBaseLayer);
        const float delay = puppet_->hitDelayTimers_[0];
        const float cancel = puppet_->cancelDelayTimer_;
        gate.set(true);
        // A pass shorter than the fixed step, so that only the frame's update runs.
        Frame(0.01f);
        EXPECT_FLOAT_EQ(puppet_->hitDelayTimers_[0], delay) << "the attack waits";
        EXPECT_FLOAT_EQ(puppet_->cancelDelayTimer_, cancel);
        gate.set(false);
        Frame(0.01f);
        // Exactly one frame of 0.01 s is gone, although two have passed since the attack began:
        // the time spent behind the gate is neither counted nor made up for.
        EXPECT_FLOAT_EQ(puppet_->hitDelayTimers_[0], delay - 0.01f) << "and goes on once the gate is open";
        puppet_->DisableHitbox(0);
    }
}

TEST_F(PuppetCombat, TheCallBackFiresOnTheReleaseOfAHeldButtonOnlyWhileDeployed) {
    // 0x51 is the key code of the letter Q.
    constexpr int kQ = 0x51;
    for (const bool deployed : {false, true}) {
        SCOPED_TRACE(deployed ? "deployed" : "ridden");
        if (deployed) {
            puppet_->DismountPlayer();
        }
        puppet_->callbackHeld_ = false;
        // The rows expect no debug line, so they also prove that neither the press nor the holding
        // fires the call-back.
        RunRows({
            {"press", [] { hl::PressKey(kQ); }, 1, -1, nullptr, nullptr, {}, {}},
            {"hold", kNothing, 2, -1, nullptr, nullptr, {}, {}},
        });
        EXPECT_TRUE(puppet_->callbackHeld_);
        // Emptied again so that a line found below must come from the release frame.
        DebugLog::History = {};
        hl::ReleaseKey(kQ);
        Frame(kDt);
        const std::vector<std::string> lines = DebugLines();
        // The line is searched for rather than compared with the whole list, as other lines in
        // that frame do not matter here.
        const bool fired = std::find(lines.begin(), lines.end(), "Callback Explosion") != lines.end();
        EXPECT_EQ(fired, deployed);
    }
}

// When, in scaled seconds after an attack's start frame, its hitbox object was switched on and off.
struct Window {
    // -1 means not seen yet; times are never negative, so the sign alone tells whether the moment
    // was found.
    float on = -1.0f;
    float off = -1.0f;
    bool onInStartFrame = false;
};

TEST_F(PuppetCombat, TheHitboxIsLiveForFiveFixedStepsFromItsHitTimeAtSixtyAndTwentyFramesASecond) {
    puppet_->DismountPlayer();
    GameObject *hitbox = puppet_->hitboxes_[0].Get();
    ASSERT_NE(hitbox, nullptr);
    struct Case {
        float fps;
        float scale;
        float hitTime;
    };
    // The cases vary frame rate, time scale and hit time. At 60 frames a second and scale 0.5 a
    // frame is 1/120 s of scaled time, so a hit time of 0.1 s is reached about 12 frames after the
    // start; at 20 frames a second it takes 2 or 3.
    for (const Case c : {Case{60.0f, 1.0f, 0.1f}, Case{20.0f, 1.0f, 0.1f}, Case{60.0f, 0.5f, 0.1f},
                         Case{60.0f, 1.0f, 0.0f}, Case{20.0f, 1.0f, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps, scale " << c.scale << ", hit time " << c.hitTime);
        for (unsigned slot = 0; slot < PlayerPuppet::kAttackCount; ++slot) {
            puppet_->DisableHitbox(slot);
        }
        // The last swing's cancel delay is over, so that a release during a fade starts light attack 1.
        puppet_->cancelDelayTimer_ = -1.0f;
        const float dt = 1.0f / c.fps;
        puppet_->hitTimes_[0] = c.hitTime;
        // Set before the press, so that the start frame already runs at this scale.
        TimeScale = c.scale;
        hl::PressMouseButton(kLeft);
        Frame(dt);
        hl::ReleaseMouseButton(kLeft);
        Frame(dt);
        ASSERT_TRUE(puppet_->hitboxActive_[0]);
        Window window;
        window.onInStartFrame = hitbox->isActive;
        float elapsed = 0.0f; // scaled time since the start frame
        // Stops once the off time is known. The limit of 40 frames ends the loop if the hitbox
        // never switches, and the ASSERTs below then report it.
        for (int i = 0; i < 40 && window.off < 0.0f; ++i) {
            Frame(dt);
            // Frame is given real time, while hit times run in scaled time, so the scale is
            // applied here.
            elapsed += dt * c.scale;
            if (hitbox->isActive && window.on < 0.0f) {
                window.on = elapsed;
            }
            if (!hitbox->isActive && window.on >= 0.0f) {
                // Off counts only after on, because the hitbox object is also inactive while it
                // waits for its hit time.
                window.off = elapsed;
            }
        }
        const float step = dt * c.scale;
        EXPECT_FALSE(window.onInStartFrame);
        ASSERT_GE(window.on, 0.0f);
        ASSERT_GE(window.off, 0.0f);
        if (c.hitTime == 0.0f) {
            EXPECT_NEAR(window.on, step, 1e-5f) << "on at the first update after the start";
        } else {
            EXPECT_GE(window.on, c.hitTime - 1e-5f);
            // The state is read once a frame, so the switch can show up to one step late: at 20
            // frames a second a hit time of 0.1 s may read as anything from 0.1 up to 0.15.
            EXPECT_LT(window.on, c.hitTime + step + 1e-5f);
        }
        const float live = window.off - window.on;
        // The lower bound is the full five fixed steps: a slow frame rate may lengthen the window
        // by up to one frame, but must not cut it short.
        EXPECT_GE(live, 5.0f * FixedTimeStep - 1e-5f);
        EXPECT_LT(live, 5.0f * FixedTimeStep + step + 1e-5f);
        // The slot and the hitbox object are two things: the object is live for a short window,
        // the slot for the whole swing.
        EXPECT_TRUE(puppet_->hitboxActive_[0]) << "the slot runs until its clip ends";
    }
    TimeScale = 1.0f;
}

TEST_F(PuppetCombat, OnlyTheLowestActiveSlotAdvances) {
    puppet_->DismountPlayer();
    puppet_->EnableHitbox(7);
    puppet_->EnableHitbox(0);
    puppetAnimator_->Restart(PuppetClip::kLightAttack1, Animator::kBaseLayer);
    const float dash = puppet_->hitDelayTimers_[7];
    const float first = puppet_->hitDelayTimers_[0];
    Frame(kDt);
    // One frame passes for slot 0 alone, although both slots are active.
    EXPECT_FLOAT_EQ(puppet_->hitDelayTimers_[0], first - kDt);
    EXPECT_FLOAT_EQ(puppet_->hitDelayTimers_[7], dash) << "slot 7 waits";
    EXPECT_TRUE(puppet_->hitboxActive_[7]) << "its missing clip has not ended it yet";
}

TEST_F(PuppetCombat, HeavyAttackTwoSlamsDownOnlyAboveThePlayerAndItsSlamFiresOnce) {
    GameObject *shakeHolder = camera_;
    ShakeObject *shake = shakeHolder->AddComponent<ShakeObject>();
    shake->OnInit();
    puppet_->cameraShake_ = characters::RefTo<Component>(shake);
    MakePrefab("HeavySlamFx");
    MakePrefab("CrackFx");
    puppet_->heavyAttackSlamPSPrefabName_ = "HeavySlamFx";
    puppet_->groundCrackEffectPrefabName_ = "CrackFx";
    puppet_->heavyAttackSlamDownSpeed_ = 7.0f;
    puppet_->heavyAttackScreenShakeDuration_ = 0.75f;
    puppet_->heavyAttackScreenShakeIntensity_ = 0.3f;
    puppet_->DismountPlayer();
    const float playerY = player_->transform_.GetPosition().y;
    // Above the player, level with him and below him: only the first case may drive the puppet
    // downwards. The level case pins the boundary, since a height difference of 0 does not count
    // as above.
    for (const float above : {5.0f, 0.0f, -0.5f}) {
        SCOPED_TRACE(above);
        for (unsigned slot = 0; slot < PlayerPuppet::kAttackCount; ++slot) {
            puppet_->DisableHitbox(slot);
        }
        const int slams = AtRoot("HeavySlamFx");
        const int cracks = AtRoot("CrackFx");
        puppetObject_->transform_.SetPosition(Vector3D(0.0f, playerY + above, 2.0f));
        // A velocity in all directions, so that the later checks show it being braked or replaced
        // rather than having been zero all along.
        puppetBody_->SetVelocity(Vector3D(1.0f, 2.0f, 1.0f));
        puppet_->heavySlamTime_ = 4.0f * kDt;
        // Heavy attack 1 without its clip ends at its first update and runs into heavy attack 2.
        puppet_->EnableHitbox(4);
        puppetAnimator_->StopAll();
        // Set again before each frame, because the puppet may hang 5 units in the air, and the
        // crack appears only for a grounded puppet.
        puppet_->grounded_ = true;
        Frame(kDt);
        ASSERT_EQ(ActiveSlot(), 5);
        for (int i = 0; i < 8; ++i) {
            const float before = puppet_->heavySlamTimer_;
            puppet_->grounded_ = true;
            Frame(kDt);
            // True only in the frame in which the timer passes zero. With 1/16 s left, the frame
            // takes it to exactly 0, which counts as fired.
            const bool fired = before > 0.0f && before - kDt <= 0.0f;
            // Counts from the start of this attack, so it stays 1 in the frames after the slam; a
            // second slam would make it 2 and fail.
            const int expected = before - kDt <= 0.0f ? 1 : 0;
            EXPECT_EQ(AtRoot("HeavySlamFx") - slams, expected) << i;
            EXPECT_EQ(AtRoot("CrackFx") - cracks, expected) << i;
            if (fired) {
                EXPECT_FLOAT_EQ(shake->remainingDuration_, 0.75f);
                EXPECT_FLOAT_EQ(shake->magnitude_, 0.3f);
            }
            if (above > 0.0f) {
                EXPECT_NEAR(puppetBody_->vel_.y, -7.0f, 1e-3f) << i;
                EXPECT_NEAR(puppetBody_->vel_.x, 0.0f, 1e-3f) << "held by the fixed step's brake";
            } else {
                EXPECT_NEAR(puppetBody_->vel_.Length(), 0.0f, 1e-3f) << i;
            }
        }
        EXPECT_TRUE(puppet_->heavySlamDone_);
    }
    // The crack lies under the puppet at the marker's height.
    GameObject *crack = nullptr;
    Transform *root = scene_->rootTransform_;
    for (std::size_t i = 0; i < root->GetChildCount(); ++i) {
        GameObject *object = root->GetChild(i)->GetGameObject();
        if (object != nullptr && object->GetName() == "CrackFx") {
            // The search does not stop at the first match, because each of the three passes leaves
            // a crack at the root; the last one found is checked.
            crack = object;
        }
    }
    ASSERT_NE(crack, nullptr);
    EXPECT_NEAR(crack->transform_.GetPosition().z, 2.0f, 0.5f);
}

TEST_F(PuppetCombat, AnUngroundedSlamSpawnsNoCrack) {
    MakePrefab("CrackFx");
    puppet_->groundCrackEffectPrefabName_ = "CrackFx";
    puppet_->grounded_ = false;
    puppet_->SpawnGroundCrack();
    EXPECT_EQ(AtRoot("CrackFx"), 0);
    puppet_->grounded_ = true;
    // Marker and puppet differ in all three coordinates, so the result tells them apart: x and z
    // must come from the puppet, 1 and 3, and the height from the marker, -3.
    puppet_->indicator_.Get()->transform_.SetPosition(Vector3D(9.0f, -3.0f, 9.0f));
    puppetObject_->transform_.SetPosition(Vector3D(1.0f, 2.0f, 3.0f));
    puppet_->SpawnGroundCrack();
    ASSERT_EQ(AtRoot("CrackFx"), 1);
    GameObject *crack = nullptr;
    Transform *root = scene_->rootTransform_;
    for (std::size_t i = 0; i < root->GetChildCount(); ++i) {
        GameObject *object = root->GetChild(i)->GetGameObject();
        crack = object != nullptr && object->GetName() == "CrackFx" ? object : crack;
    }
    const Vector3D at = crack->transform_.GetPosition();
    EXPECT_NEAR(at.x, 1.0f, 1e-5f);
    EXPECT_NEAR(at.y, -3.0f, 1e-5f) << "the marker's height";
    EXPECT_NEAR(at.z, 3.0f, 1e-5f);
}

TEST_F(PuppetCombat, TheMountedAttackHoversBrakedUntilFrameTwentyNineThenDrops) {
    MakePrefab("MountedSlamFx");
    puppet_->mountedAttackSlamPSPrefabName_ = "MountedSlamFx";
    puppet_->mountedAttackSlamDownSpeed_ = 40.0f;
    ASSERT_FALSE(puppet_->isDeployed_);
    hl::PressMouseButton(kLeft);
    Frame(kDt);
    hl::ReleaseMouseButton(kLeft);
    Frame(kDt);
    ASSERT_EQ(ActiveSlot(), 6);
    // Overwritten after the attack has started, so that the slam effect is due 10 frames from here
    // whatever the set-up used.
    puppet_->mountedSlamTimer_ = 10.0f * kDt;
    int hovered = 0;
    int dropped = 0;
    for (int i = 0; i < 40 && ActiveSlot() == 6; ++i) {
        const AnimatorLayer &layer = puppetAnimator_->layers_.at(Animator::kBaseLayer);
        // The clip frame is worked out before the pass, since the pass itself moves the clip on.
        // Truncation makes 29 begin at 29 / 40 = 0.725 of the clip: 0.72 gives 28 and still
        // hovers, 0.73 gives 29 and drops.
        const int frame = static_cast<int>(40.0f * std::clamp(layer.time / layer.duration, 0.0f, 1.0f));
        const float before = puppet_->mountedSlamTimer_;
        Frame(kDt);
        // If the pass ended the attack, its velocity no longer says anything about hovering or
        // dropping.
        if (ActiveSlot() != 6) {
            break;
        }
        // The timer goes below zero and stays there, so the expected count of 1 in later frames
        // also shows that the effect is spawned once.
        EXPECT_EQ(AtRoot("MountedSlamFx"), before - kDt <= 0.0f ? 1 : 0) << i;
        if (frame >= 29) {
            EXPECT_LT(puppetBody_->vel_.y, -30.0f) << "frame " << frame;
            ++dropped;
        } else {
            EXPECT_GT(puppetBody_->vel_.y, -5.0f) << "frame " << frame;
            ++hovered;
        }
    }
    // Without these counts the test could pass with one of the two branches never reached.
    EXPECT_GT(hovered, 10);
    EXPECT_GT(dropped, 2);
}

TEST_F(PuppetCombat, ComboChargeCrossesTheThresholdOnceAndStaysWithinTheGauge) {
    MakePrefab("ReadyFx");
    puppet_->pullForwardExplosionReadyEffectPrefabName_ = "ReadyFx";
    struct Case {
        const char *label;
        bool deployed;
        float gauge;
        float required;
        float charge;
        float after;
        bool ready;
    };
    // The required value is a fraction of the full gauge of 100, so 0.5 means 50. The effect
    // appears when the gauge was below the threshold and reaches it: 45 + 5 = 50 does, 50 + 5 does
    // not, because it was there already. With a threshold of 100, 95 + 10 crosses it although the
    // gauge is stored as 100.
    const Case cases[] = {
        {"below the threshold", true, 40.0f, 0.5f, 5.0f, 45.0f, false},
        {"exactly onto the threshold", true, 45.0f, 0.5f, 5.0f, 50.0f, true},
        {"from the threshold on", true, 50.0f, 0.5f, 5.0f, 55.0f, false},
        {"across the threshold", true, 48.0f, 0.5f, 10.0f, 58.0f, true},
        {"clamped at 100", true, 95.0f, 0.5f, 10.0f, 100.0f, false},
        {"a full threshold crossed past 100", true, 95.0f, 1.0f, 10.0f, 100.0f, true},
        {"clamped at 0", true, 10.0f, 0.5f, -20.0f, 0.0f, false},
        {"ridden: unchanged", false, 45.0f, 0.5f, 5.0f, 45.0f, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        if (c.deployed) {
            puppet_->DismountPlayer();
        } else {
            puppet_->MountPlayer(false);
        }
        puppet_->comboGauge_ = c.gauge;
        puppet_->pullPlayerExplosionRequiredGauge_ = c.required;
        // The charge is kept per attack slot, so the same index is set here and passed to
        // AddComboCharge below.
        puppet_->comboCharge_[2] = c.charge;
        // Effects of earlier cases stay at the root, so only the difference counts.
        const int effects = AtRoot("ReadyFx");
        const std::size_t from = Audio().log.size();
        puppet_->AddComboCharge(2);
        EXPECT_FLOAT_EQ(puppet_->comboGauge_, c.after);
        EXPECT_EQ(AtRoot("ReadyFx") - effects, c.ready ? 1 : 0);
        const std::vector<Heard> expected = c.ready ? std::vector<Heard>{Puppet3D(17)} : std::vector<Heard>{};
        EXPECT_EQ(HeardSince(from), expected);
    }
}

TEST_F(PuppetCombat, SwipePitchesAndGruntsFollowTheSeededDraws) {
    puppet_->DismountPlayer();
    puppet_->minSwipePitch_ = 0.8f;
    puppet_->maxSwipePitch_ = 1.6f;
    character_->lightAttackGruntChance_ = 0.3f;
    constexpr int kDraws = 1000;
    // Both start outside the range of pitches, so the first draw replaces them.
    float low = 10.0f;
    float high = 0.0f;
    int grunts = 0;
    for (int i = 0; i < kDraws; ++i) {
        // The swing is over and its cancel delay has run out, so the next release starts light attack 1 again.
        puppet_->DisableHitbox(0);
        puppet_->cancelDelayTimer_ = -1.0f;
        hl::PressMouseButton(kLeft);
        Frame(kDt);
        // Noted after the press frame, so only sounds of the release, and thus of one swing, are
        // read.
        const std::size_t from = Audio().log.size();
        hl::ReleaseMouseButton(kLeft);
        Frame(kDt);
        for (const Heard &heard : HeardSince(from)) {
            if (heard.sound == "puppet0") {
                low = std::min(low, heard.pitch);
                high = std::max(high, heard.pitch);
            }
            grunts += heard.sound == "player6" ? 1 : 0;
        }
    }
    EXPECT_GE(low, 0.8f);
    EXPECT_LE(high, 1.6f);
    // 0.85 cuts off the lowest sixteenth of the range from 0.8 to 1.6. With 1000 even draws, one
    // falling there is practically certain, so a miss points to a range that is not fully used.
    EXPECT_LT(low, 0.85f) << "the draws cover the range";
    EXPECT_GT(high, 1.55f);
    // At a chance of 0.3 the share over 1000 draws has a standard deviation of about 0.0145, so
    // 0.05 leaves more than three of them on each side.
    EXPECT_NEAR(static_cast<float>(grunts) / kDraws, 0.3f, 0.05f);

    // A range narrower than 1e-5 plays the low end.
    puppet_->maxSwipePitch_ = 0.8f + 5e-6f;
    puppet_->DisableHitbox(0);
    puppet_->cancelDelayTimer_ = -1.0f;
    hl::PressMouseButton(kLeft);
    Frame(kDt);
    const std::size_t from = Audio().log.size();
    hl::ReleaseMouseButton(kLeft);
    Frame(kDt);
    const std::vector<Heard> heard = HeardSince(from);
    ASSERT_FALSE(heard.empty());
    // Only the first sound is checked, because the grunt, at a chance of 0.3, may or may not
    // follow.
    EXPECT_EQ(heard[0].sound, "puppet0");
    EXPECT_FLOAT_EQ(heard[0].pitch, 0.8f);
}

TEST_F(PuppetCombat, HeavyAndMountedGruntsPlayAtTheirChances) {
    character_->heavyAttack1GruntChance_ = 0.25f;
    character_->heavyAttack2GruntChance_ = 0.6f;
    character_->mountedAttackGruntChance_ = 0.45f;
    constexpr int kDraws = 1000;
    int heavy1 = 0;
    int heavy2 = 0;
    int mounted = 0;
    int mountedStarts = 0;
    // The grunts of all turns are counted in one go after the loop, from this point of the log.
    const std::size_t start = Audio().log.size();
    for (int i = 0; i < kDraws; ++i) {
        puppet_->MountPlayer(false);
        // Frees slot 6 before the press, so that the release below can start a new mounted attack.
        puppet_->DisableHitbox(6);
        hl::PressMouseButton(kLeft);
        Frame(kDt);
        hl::ReleaseMouseButton(kLeft);
        Frame(kDt);
        mountedStarts += ActiveSlot() == 6 ? 1 : 0;
        puppet_->DisableHitbox(6);
        puppet_->DismountPlayer();
        hl::PressMouseButton(kRight);
        Frame(kDt);
        hl::ReleaseMouseButton(kRight);
        // Heavy attack 1 without its clip ends at once and runs into heavy attack 2.
        puppetAnimator_->StopAll();
        Frame(kDt);
        for (unsigned slot = 0; slot < PlayerPuppet::kAttackCount; ++slot) {
            // Ends heavy attack 2 and whatever else runs, so that the next turn starts without an
            // attack.
            puppet_->DisableHitbox(slot);
        }
    }
    for (const Heard &heard : HeardSince(start)) {
        heavy1 += heard.sound == "player8" ? 1 : 0;
        heavy2 += heard.sound == "player10" ? 1 : 0;
        mounted += heard.sound == "player12" ? 1 : 0;
    }
    // Sounds 9 and 11 accompany each heavy attack 1 and 2. Counting 1000 of each proves that all
    // the attacks started, so dividing the grunts by the number of turns gives a true share.
    EXPECT_EQ(Plays("player9"), kDraws);
    EXPECT_EQ(Plays("player11"), kDraws);
    EXPECT_EQ(mountedStarts, kDraws);
    EXPECT_NEAR(static_cast<float>(heavy1) / kDraws, 0.25f, 0.05f);
    EXPECT_NEAR(static_cast<float>(heavy2) / kDraws, 0.6f, 0.05f);
    EXPECT_NEAR(static_cast<float>(mounted) / kDraws, 0.45f, 0.05f);
}

} // namespace

TEST_F(PuppetCombat, AResumeLockOutSkipsCombatInputUntilItsTimeIsUsedUp) {
    puppet_->DismountPlayer();
    hl::ReleaseMouseButton(kLeft);
    Frame(kDt);
    // Traced with frames of 0.0625 s: after the first 0.0375 s are left, and the second uses them
    // up, so one press and one release go by and the loop runs once.
    puppet_->inputLockOut_ = 0.1f;
    int lockedFrames = 0;
    // The limit of 100 only ends the loop if the lock-out never runs down; the count checked below
    // then fails.
    while (puppet_->inputLockOut_ > 0.0f && lockedFrames < 100) {
        // Cleared before each press, so that a latch seen after the frame can only come from that
        // press.
        puppet_->attackHeld_ = false;
        hl::PressMouseButton(kLeft);
        Frame(kDt);
        EXPECT_FALSE(puppet_->attackHeld_) << "frame " << lockedFrames << ": no press reaches combat";
        hl::ReleaseMouseButton(kLeft);
        Frame(kDt);
        lockedFrames += 2;
    }
    EXPECT_EQ(lockedFrames, 2) << "0.1 s lasts two frames of 1/16 s";
    hl::PressMouseButton(kLeft);
    Frame(kDt);
    EXPECT_TRUE(puppet_->attackHeld_) << "the lock-out over, the press is read";
}
