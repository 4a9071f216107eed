// The heavy enemy's states over a level on the manual clock at 60 frames a second, with clips of known lengths and a
// recording audio layer: waking, the slam's phases with its spins, its attack volume and its effects, stun and the
// flinch, death with its thud and fade, reset, sleep and the kill zone; what it tells the AI director and the pause
// menu's list at each step.
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/Camera/ShakeObject.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/Enemies/AIDirector.h"
#include "EngineLib/GameSystems/Enemies/HeavyEnemy.h"
#include "EngineLib/GameSystems/Enemies/HeavyEnemyNames.h"
#include "EngineLib/GameSystems/Level/KillZone.h"
#include "EngineLib/GameSystems/Level/KnockbackVolume.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/TrailRenderer.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/Animation.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/Transform.h"
#include "Platform/Headless.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/HeavyEnemyWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace hl = platform::headless;
using HE = HeavyEnemy;

// The content's ten sounds: the awake loop is n - 2, the wind-up loop n - 1.
constexpr unsigned kAwakeLoop = 8;
// Both indices hold for ten sounds: n = 10 gives 8 and 9. A sound added to the content moves them.
constexpr unsigned kWindUpLoop = 9;

// Adds an AI director to the heavy enemy's world and shortcuts into the fight. A test either calls
// Start, or calls Build, changes settings and then calls Init, so that the enemy is set up with
// the changed values. Tests that loop over cases call NewLevel and then NewDirector for each case,
// because the director's object belongs to the scene it was added to.
class HeavyEnemyCombat : public testing_support::HeavyEnemyWorld {
protected:
    void SetUp() override {
        HeavyEnemyWorld::SetUp();
        NewDirector();
    }
    // The keys are let go here as well, so a test that stops between press and release leaves none
    // held down for the next one.
    void TearDown() override {
        hl::ReleaseKey(VK_CONTROL);
        hl::ReleaseKey('K');
        HeavyEnemyWorld::TearDown();
    }

    // Hides the base's Build and calls it first, since heavy_ has to exist before its fields are
    // set. The trail's name must be in place before Init, which is when the enemy is set up.
    void Build() {
        HeavyEnemyWorld::Build();
        heavy_->trailRendererNames_ = {"R_FistTrail"};
        heavy_->numFootstepSounds_ = 2;
    }
    void Start() {
        Build();
        Init();
    }
    // The limit is raised to 4 before OnInit runs, so the director is set up with room for more
    // than the default single attacker.
    void NewDirector() {
        GameObject *object = Make("Director");
        SceneManager::AddToScene(object);
        director_ = object->AddComponent<AIDirector>();
        director_->defaultMaxEngagements_ = 4;
        director_->OnInit();
    }
    bool Listed() { return ListedWithDirector(*heavy_); }
    int Count(const std::vector<unsigned> &played, unsigned index) {
        return static_cast<int>(std::count(played.begin(), played.end(), index));
    }
    // Counts only direct children of the scene's root that carry the particle name. A child whose
    // owner no longer resolves counts as 0 instead of being followed.
    int Particles() {
        int count = 0;
        for (Transform *child : scene_->root_->transform_.children_) {
            GameObject *object = child->owner_.Get();
            count += object != nullptr && object->GetName() == kHeavyEnemyParticleName ? 1 : 0;
        }
        return count;
    }
    // Set up and engaged, listed with the director, with no target it could lose.
    void Engaged() {
        Start();
        // Setting the flag by hand skips the disguise and the wake, and with them the enemy's own
        // entry into the director's list. That is why it is added to the list two lines down.
        heavy_->stateFlags = HE::ENGAGED;
        heavy_->goldfishMemoryDuration_ = 1000.0f;
        AIDirector::AddEngagedEnemy(heavy_);
    }

    AIDirector *director_ = nullptr;
};

TEST_F(HeavyEnemyCombat, ADisguisedEnemyWakesThroughItsClipWithItsSoundsAndJoinsTheFight) {
    Start();
    ASSERT_NO_FATAL_FAILURE(ExpectActivationWakes(
        *heavy_, {HeavyEnemyClip::kDisguise, HE::kAnimWake, HeavyEnemyClip::kWake, kAwakeLoop, kAwakeLoop, 1.0f}));

    // A hit while waking wakes it again: the wake sound again, the loop listed once.
    Step(10);
    // PlayedSince looks only at what was logged after this mark, so the sound of the first wake is
    // not counted again.
    const std::size_t hit = LogMark();
    heavy_->TakeDamage(1.0f, nullptr);
    EXPECT_EQ(Count(PlayedSince(hit), HE::kWakeSound), 1);
    EXPECT_EQ(PausedEntries(kAwakeLoop), 1);
    // The second wake must not enter the enemy twice in the director's list.
    EXPECT_EQ(AIDirector::engagedEnemies.size(), 1u);

    // The clip of 1 s ends after about 60 frames from the second wake.
    const int awake = Until([&] { return heavy_->stateFlags == HE::ENGAGED; });
    // The lower bound also proves the restart: ten frames had passed before the hit, so a wake
    // that merely ran on would have had at most about 50 left.
    EXPECT_GE(awake, 55);
    EXPECT_LE(awake, 66);
}

// Runs the whole slam twice, with no extra spins and with two, and follows it phase by phase:
// wind-up, spin cycle, slam, cooldown, and back to plain engaged.
TEST_F(HeavyEnemyCombat, TheSlamSpinsItsCountThenComesDownWithItsVolumeForAStepAndFreesItsPlace) {
    for (const int spins : {0, 2}) {
        SCOPED_TRACE(spins);
        // The order matters: the new level comes first, then the director and the prefabs in it,
        // and the settings go between Build and Init.
        NewLevel();
        NewDirector();
        MakePrefab("Swipe");
        MakePrefab("SlamDust");
        Build();
        // Three of the names share one prefab while the dust has its own; all of them are counted
        // alike by Particles, so the counts below rely on when each one appears.
        heavy_->lightDamagedParticlePrefabName_ = "Swipe";
        heavy_->heavyDamagedParticlePrefabName_ = "Swipe";
        heavy_->slamSwipeParticlePrefabName_ = "Swipe";
        heavy_->slamParticlePrefabName_ = "SlamDust";
        heavy_->attackAnticipationSpinCount_ = spins;
        heavy_->slamHitTime_ = 0.2f;
        heavy_->slamShakeDuration_ = 0.4f;
        heavy_->slamShakeIntensity_ = 0.3f;
        heavy_->slamShakeDelay_ = 0.05f;
        Init();
        heavy_->stateFlags = HE::ENGAGED;
        heavy_->goldfishMemoryDuration_ = 1000.0f;
        AIDirector::AddEngagedEnemy(heavy_);
        // Granted here so that the check after StartSlam can show that the permission is used up
        // by the attack.
        heavy_->attackPermitted_ = true;
        // A made-up leftover from an earlier swing. The volume has to drop it when it switches on,
        // or a target hit by the last slam could be passed over by this one.
        volume_->hitTargets_ = {77};

        const std::size_t mark = LogMark();
        heavy_->StartSlam();
        EXPECT_EQ(heavy_->stateFlags, HE::ENGAGED | HE::ATTACKING);
        EXPECT_EQ(heavy_->attackPhase, HE::kAnimWindUp);
        EXPECT_EQ(BaseClip(), HeavyEnemyClip::kWindUp);
        EXPECT_EQ(AIDirector::attackingCount, 1);
        EXPECT_FALSE(heavy_->attackPermitted_);
        const float cooldown = heavy_->attackCooldownTimer;
        // If a second start took another place, the count would go to 2 and a single end of the
        // attack would not bring it back to 0.
        heavy_->StartSlam();
        EXPECT_EQ(AIDirector::attackingCount, 1) << "a second start changes nothing";
        EXPECT_EQ(heavy_->attackCooldownTimer, cooldown);

        ASSERT_GT(Until([&] { return heavy_->attackPhase == HE::kAnimWindUpCycle; }), 0);
        EXPECT_EQ(PlayedSince(mark), (std::vector<unsigned>{HE::kSpinSound, kWindUpLoop}));
        EXPECT_EQ(PausedEntries(kWindUpLoop), 1);
        EXPECT_TRUE(heavy_->trailRenderers.at(0).Get()->isEmitting);

        // Every spin restarts the spin clip; then the slam comes down.
        int spinStarts = 1;
        // A restart is recognised by the clip's time running backwards from one frame to the next.
        // The count starts at 1 for the spin that is already running.
        float lastTime = animator_->layers_[Animator::kBaseLayer].time;
        // The limit of 600 frames, ten seconds, makes a phase that never ends fail at the check
        // below instead of hanging the test.
        for (int frame = 0; frame < 600 && heavy_->attackPhase == HE::kAnimWindUpCycle; ++frame) {
            Step();
            const float time = animator_->layers_[Animator::kBaseLayer].time;
            // The change to the slam clip also sets the time back, so the clip is checked too, or
            // that change would count as one more spin.
            if (BaseClip() == HeavyEnemyClip::kWindUpCycle && time < lastTime) {
                ++spinStarts;
            }
            lastTime = time;
        }
        ASSERT_EQ(heavy_->attackPhase, HE::kAnimSlam);
        // The setting counts the extra spins after the first: 0 gives one start, 2 gives three.
        // The spin sound follows the same count.
        EXPECT_EQ(spinStarts, spins + 1);
        const std::vector<unsigned> played = PlayedSince(mark);
        EXPECT_EQ(Count(played, HE::kSpinSound), spins + 1);
        EXPECT_EQ(played.back(), HE::kSlamSound);
        EXPECT_EQ(BaseClip(), HeavyEnemyClip::kSlam);
        EXPECT_EQ(PausedEntries(kWindUpLoop), 0) << "the wind-up loop stopped with the slam";
        EXPECT_EQ(Particles(), 1) << "the swipe";

        // The volume: off until the countdown runs out, then on for about a step with an empty hit list, once.
        int onFrames = 0;
        int runs = 0;
        bool was = false;
        for (int frame = 0; frame < 600 && (heavy_->stateFlags & HE::ATTACKING) != 0; ++frame) {
            Step();
            // runs counts the changes from off to on, onFrames the frames spent on. Together they
            // tell one short strike from several or from a volume left on.
            const bool on = attackCollider_->isActiveSelf;
            if (on && !was) {
                ++runs;
                EXPECT_TRUE(volume_->hitTargets_.empty());
                // One swipe from the start of the slam and one dust from the strike make 2. The
                // shake is read in this same first frame, while its remaining time still equals
                // the full setting.
                EXPECT_EQ(Particles(), 2) << "the slam's dust";
                EXPECT_EQ(cameraShake_->magnitude_, 0.3f);
                EXPECT_EQ(cameraShake_->remainingDuration_, 0.4f);
                EXPECT_EQ(cameraShake_->remainingDelay_, 0.05f);
            }
            onFrames += on ? 1 : 0;
            was = on;
        }
        EXPECT_EQ(runs, 1);
        EXPECT_GE(onFrames, 1);
        // A strike is meant to last about one physics step, which can touch up to three frames
        // here.
        EXPECT_LE(onFrames, 3);
        EXPECT_FALSE(attackCollider_->isActiveSelf);
        EXPECT_EQ(heavy_->stateFlags, HE::ENGAGED);
        // The phase is back at the wind-up, so the next slam starts from its beginning, and the
        // director's place is free again.
        EXPECT_EQ(heavy_->attackPhase, HE::kAnimWindUp);
        EXPECT_EQ(heavy_->animState, HE::kAnimIdle);
        EXPECT_FALSE(heavy_->trailRenderers.at(0).Get()->isEmitting);
        EXPECT_EQ(AIDirector::attackingCount, 0);
    }
}

// Five seconds is 300 frames, longer than the slam lasts. The countdown must not outlive the
// attack, and the dust and the shake, which belong to the strike, must stay away with it.
TEST_F(HeavyEnemyCombat, ACountdownLongerThanTheSlamNeverSwitchesTheVolumeOn) {
    MakePrefab("SlamDust");
    Build();
    heavy_->lightDamagedParticlePrefabName_ = heavy_->heavyDamagedParticlePrefabName_ = "SlamDust";
    heavy_->slamParticlePrefabName_ = heavy_->slamSwipeParticlePrefabName_ = "SlamDust";
    heavy_->slamHitTime_ = 5.0f;
    heavy_->slamShakeIntensity_ = 0.3f;
    Init();
    heavy_->stateFlags = HE::ENGAGED;
    heavy_->StartSlam();
    // Remembers a single frame with the volume on, which a look after the loop would miss.
    bool everOn = false;
    for (int frame = 0; frame < 600 && (heavy_->stateFlags & HE::ATTACKING) != 0; ++frame) {
        Step();
        everOn = everOn || attackCollider_->isActiveSelf;
    }
    // Shows that the loop ended because the attack was over, not because it ran into its limit.
    EXPECT_EQ(heavy_->stateFlags, HE::ENGAGED);
    EXPECT_FALSE(everOn);
    EXPECT_EQ(Particles(), 1) << "the swipe only";
    EXPECT_EQ(cameraShake_->magnitude_, 0.0f);
}

// The strike and the end of the slam clip fall into one frame, so the volume is switched on just
// as the phase moves on to the cooldown. Switching it off therefore cannot be left to the slam
// phase alone.
TEST_F(HeavyEnemyCombat, AVolumeStruckInTheSlamsLastFrameGoesOffInTheCooldown) {
    Engaged();
    heavy_->StartSlam();
    ASSERT_GT(Until([&] { return heavy_->attackPhase == HE::kAnimSlam; }), 0);
    // The slam clip at its end and the countdown out in the same frame.
    AnimatorLayer &layer = animator_->layers_[Animator::kBaseLayer];
    layer.time = layer.duration;
    heavy_->slamHitCountdown = 0.0f;
    Step();
    ASSERT_EQ(heavy_->attackPhase, HE::kAnimSlamCooldown);
    EXPECT_TRUE(attackCollider_->isActiveSelf);
    // Three frames are the longest strike the slam test allows. The phase is still the cooldown
    // afterwards, so it was this phase that switched the volume off, not the end of the attack.
    Step(3);
    EXPECT_EQ(heavy_->attackPhase, HE::kAnimSlamCooldown);
    EXPECT_FALSE(attackCollider_->isActiveSelf) << "an idle enemy must not keep hurting";
}

// Follows two clocks that start with the same hit: the stun, which lasts as long as the flinch
// clip, and the flinch itself, which also has its blend to get through and so ends later.
TEST_F(HeavyEnemyCombat, AnyHitOutsideASlamStunsAtThresholdZeroAndTheIdleFollowsTheFlinch) {
    Engaged();
    heavy_->stunThreshold_ = 0.0f;
    // A hit during a slam never stuns, and its damage counts toward the next stun.
    heavy_->StartSlam();
    heavy_->TakeDamage(2.0f, nullptr);
    EXPECT_EQ(heavy_->stateFlags & HE::STUNNED, 0u);
    EXPECT_EQ(heavy_->stunDamageCounter_, 2.0f);
    // Ends the slam through sleep, which clears all flags; the enemy is then put back into the
    // fight by hand for a hit outside an attack.
    heavy_->Deactivate();
    heavy_->stateFlags = HE::ENGAGED;

    const std::size_t mark = LogMark();
    heavy_->TakeDamage(1.0f, nullptr);
    EXPECT_EQ(heavy_->stateFlags, HE::ENGAGED | HE::STUNNED);
    // The stun uses up the gathered damage, so the next one has to build up from 0.
    EXPECT_EQ(heavy_->stunDamageCounter_, 0.0f);
    EXPECT_FLOAT_EQ(heavy_->stunTimer_, 0.35f) << "the flinch clip's length";
    EXPECT_EQ(heavy_->animState, HE::kAnimFlinch);
    EXPECT_EQ(BaseClip(), HeavyEnemyClip::kFlinch);
    EXPECT_EQ(PlayedSince(mark), std::vector<unsigned>{HE::kHitSound});
    EXPECT_FALSE(heavy_->CanAttack());
    // The flinch holds off other clips while it plays.
    heavy_->SetState(HE::kAnimIdle);
    EXPECT_EQ(heavy_->animState, HE::kAnimFlinch);

    const int stunned = Until([&] { return (heavy_->stateFlags & HE::STUNNED) == 0; });
    // 0.35 s at 60 frames a second is 21 frames.
    EXPECT_GE(stunned, 20);
    EXPECT_LE(stunned, 23);
    // The flinch is over once its clip has played out: its blend of 0.25 s and its 0.35 s, 36 frames from the hit.
    const int idle = Until(
        [&] {
            // The condition itself asks for the idle in each frame, as the enemy's own update
            // would. The request is refused while the flinch plays, so the first one accepted
            // marks its end.
            heavy_->SetState(HE::kAnimIdle);
            return heavy_->animState == HE::kAnimIdle;
        },
        60);
    // Counted from the hit, so the frames of the stun are added: about 21 stunned and about 15
    // more in the flinch make 36.
    EXPECT_GE(stunned + idle, 34);
    EXPECT_LE(stunned + idle, 40);
    EXPECT_EQ(BaseClip(), HeavyEnemyClip::kIdle) << "the idle clip follows the flinch";
}

TEST_F(HeavyEnemyCombat, AHitOfExactlyTheThresholdSpawnsTheLightParticle) {
    // The light particle's prefab exists and the heavy one's does not, so only a light hit spawns.
    MakePrefab("Spark");
    Build();
    heavy_->lightDamagedParticlePrefabName_ = "Spark";
    heavy_->heavyDamagedParticlePrefabName_ = "Missing";
    heavy_->lightDamageThreshold_ = 4.0f;
    // Far above both hits, so no stun interferes. Together they do 8.5 damage, less than the
    // enemy's 30, so it does not die either.
    heavy_->stunThreshold_ = 1000.0f;
    Init();
    heavy_->stateFlags = HE::ENGAGED;
    heavy_->TakeDamage(4.0f, nullptr);
    EXPECT_EQ(Particles(), 1);
    // 4.5 is over the threshold of 4.0 and asks for the heavy particle. Its prefab is missing, so
    // the count stays at 1; a second light particle would make it 2.
    heavy_->TakeDamage(4.5f, nullptr);
    EXPECT_EQ(Particles(), 1);
}

TEST_F(HeavyEnemyCombat, TheKillingHitDiesThenThudsShakesFadesAndLeaves) {
    Engaged();
    heavy_->Activate(); // the awake loop on
    heavy_->stateFlags = HE::ENGAGED;
    // At threshold 0 any other hit would stun, so the stun timer still at 0 below shows that a
    // killing hit passes the stun by.
    heavy_->stunThreshold_ = 0.0f;
    heavy_->deathFadeOutTime_ = 0.5f;
    heavy_->deathCameraShakeDuration_ = 0.6f;
    heavy_->deathCameraShakeIntensity_ = 0.5f;
    // Switched on by hand, as if it died in mid-strike, so that there is something for death to
    // switch off.
    attackCollider_->SetActive(true, true);
    const std::size_t mark = LogMark();
    // Takes the full health of 30 in one hit.
    heavy_->TakeDamage(30.0f, nullptr);
    EXPECT_EQ(heavy_->stateFlags, HE::DEAD);
    EXPECT_EQ(PlayedSince(mark), std::vector<unsigned>{HE::kKillSound}) << "no hit sound, no stun";
    EXPECT_EQ(heavy_->stunTimer_, 0.0f);
    EXPECT_EQ(BaseClip(), HeavyEnemyClip::kDeath);
    EXPECT_FALSE(attackCollider_->isActiveSelf);
    EXPECT_EQ(PausedEntries(kAwakeLoop), 0);
    EXPECT_FLOAT_EQ(heavy_->deathTimer, 0.8125f * 1.2f);
    // The fade's time is only set here; it runs after the death clip, which is why the object
    // outlasts the thud by more than the fade's 30 frames.
    EXPECT_FLOAT_EQ(heavy_->colourFadeTimer, 0.5f);
    const std::size_t after = LogMark();
    heavy_->TakeDamage(5.0f, nullptr);
    EXPECT_TRUE(PlayedSince(after).empty()) << "a dead enemy takes no more hits";

    // The thud at 0.975 s: 59 frames.
    const int thud = Until([&] { return Plays(HE::kDeathThudSound) == 1; });
    EXPECT_GE(thud, 57);
    EXPECT_LE(thud, 60);
    EXPECT_EQ(cameraShake_->magnitude_, 0.5f);
    // Still the full 0.6 s in the frame of the thud, so the shake starts with it and not with the
    // killing hit.
    EXPECT_EQ(cameraShake_->remainingDuration_, 0.6f);
    const int gone = Until([&] { return !enemyObject_->isActive; });
    EXPECT_GT(gone, 30) << "the rest of the clip and the half-second fade";
    EXPECT_LT(renderer_->opacity, 0.1f);
    EXPECT_FALSE(Listed());
    // Asked again once the object is gone: the thud's timer must not fire a second time during the
    // fade.
    EXPECT_EQ(Plays(HE::kDeathThudSound), 1);
}

// Each cut ends the fight in the middle of the spin cycle, where both the looping sound and the
// director's place are held. Whatever ends the attack has to give back both, since no later phase
// will.
TEST_F(HeavyEnemyCombat, DeathResetOrSleepDuringTheWindUpStopItsLoopAndFreeThePlace) {
    for (const auto &c : FightCuts<HeavyEnemy>()) {
        SCOPED_TRACE(c.label);
        NewLevel();
        NewDirector();
        Engaged();
        heavy_->StartSlam();
        ASSERT_GT(Until([&] { return heavy_->attackPhase == HE::kAnimWindUpCycle; }), 0);
        ASSERT_EQ(PausedEntries(kWindUpLoop), 1);
        c.cut(*heavy_);
        // The count belongs to the AIDirector class, not to this enemy, so a place not given back
        // would be missing for the others.
        EXPECT_EQ(AIDirector::attackingCount, 0);
        EXPECT_EQ(PausedEntries(kWindUpLoop), 0);
        EXPECT_EQ(heavy_->stateFlags & HE::ATTACKING, 0u);
    }
}

TEST_F(HeavyEnemyCombat, ResetReturnsHomeDisguisedAndWholeAndSleepStaysInPlaceAndListed) {
    Engaged();
    heavy_->TakeDamage(30.0f, nullptr);
    // 200 frames are over three seconds, enough for the death clip and the fade; the check below
    // makes sure of it.
    Step(200);
    ASSERT_FALSE(enemyObject_->isActive);
    // The place and the target are changed so that Reset has something to undo.
    enemyObject_->transform_.SetPosition(Vector3D(9.0f, 0.5f, 9.0f));
    heavy_->targetUid = 5;
    heavy_->Reset();
    EXPECT_EQ(heavy_->stateFlags, 0u);
    EXPECT_EQ(heavy_->currHp_, 30.0f);
    EXPECT_EQ(heavy_->targetUid, 0u);
    EXPECT_TRUE(enemyObject_->isActive);
    EXPECT_EQ(enemyObject_->transform_.GetPosition(), heavy_->homePosition);
    EXPECT_EQ(heavy_->animState, HE::kAnimDisguise);
    EXPECT_EQ(BaseClip(), HeavyEnemyClip::kDisguise);
    // The death faded it out, so it has to be told to fade in again or it would stand at home
    // unseen.
    EXPECT_EQ(renderer_->fadeTarget, 1.0f);

    heavy_->Activate();
    ASSERT_GT(Until([&] { return heavy_->stateFlags == HE::ENGAGED; }), 0);
    heavy_->SetState(HE::kAnimWalk);
    enemyObject_->transform_.SetPosition(Vector3D(7.0f, 0.5f, 7.0f));
    // Sleep clears the flags and shows the disguise, but unlike Reset it leaves the position, the
    // animation state and the director's list as they are.
    heavy_->Deactivate();
    EXPECT_EQ(heavy_->stateFlags, 0u);
    EXPECT_EQ(heavy_->animState, HE::kAnimWalk) << "the state is left as it was";
    EXPECT_EQ(BaseClip(), HeavyEnemyClip::kDisguise);
    EXPECT_EQ(enemyObject_->transform_.GetPosition(), Vector3D(7.0f, 0.5f, 7.0f));
    EXPECT_TRUE(Listed());
    EXPECT_EQ(PausedEntries(kAwakeLoop), 0);
}

TEST_F(HeavyEnemyCombat, AKillZoneTakesADisguisedOrWakingEnemyOutWithoutWakingIt) {
    for (const bool waking : {false, true}) {
        SCOPED_TRACE(waking);
        NewLevel();
        NewDirector();
        Start();
        if (waking) {
            heavy_->Activate();
        }
        GameObject *pit = Make("Pit");
        SceneManager::AddToScene(pit);
        // The component on the object that deals the damage is what tells this hit from an
        // ordinary one, which would wake the enemy.
        pit->AddComponent<KillZone>();
        // Set after Activate, so the waking case's own wake sound is not counted.
        const std::size_t mark = LogMark();
        heavy_->TakeDamage(heavy_->currHp_, pit);
        EXPECT_EQ(Count(PlayedSince(mark), HE::kWakeSound), 0) << "no wake";
        EXPECT_FALSE(Listed());
        EXPECT_EQ(PausedEntries(kAwakeLoop), 0);
        // No frame runs between the hit and these checks: the enemy is gone at once, without the
        // death clip and fade of a normal kill.
        EXPECT_FALSE(enemyObject_->isActive);
        EXPECT_EQ(heavy_->currHp_, 0.0f);
        EXPECT_EQ(heavy_->stateFlags, HE::DEAD) << "the rest of the hit goes on";
    }
}

// Four enemies stand in one level, two of them engaged, one waking and one disguised, and a single
// key press has to tell them apart.
TEST_F(HeavyEnemyCombat, CtrlKKillsEveryAwakeHeavyEnemyAtOnceAndNoDisguisedOrWakingOne) {
    Start();
    heavy_->stateFlags = HE::ENGAGED;
    HeavyEnemy *second = AddEnemy<HeavyEnemy>("Second", {10.0f, 0.5f, 0.0f});
    HeavyEnemy *waking = AddEnemy<HeavyEnemy>("Waking", {-10.0f, 0.5f, 0.0f});
    HeavyEnemy *disguised = AddEnemy<HeavyEnemy>("Disguised", {0.0f, 0.5f, 10.0f});
    // Given health of their own, so that an unchanged 20 shows which ones were spared.
    for (HeavyEnemy *enemy : {second, waking, disguised}) {
        enemy->maxHp_ = enemy->currHp_ = 20.0f;
    }
    second->stateFlags = HE::ENGAGED;
    // Control goes down a frame before K, so it is already held when K is pressed.
    hl::PressKey(VK_CONTROL);
    Step();
    // Without an animator its wake ends in the frame's own phases, after the keys are read.
    waking->stateFlags = HE::WAKING;
    hl::PressKey('K');
    Step();
    hl::ReleaseKey('K');
    hl::ReleaseKey(VK_CONTROL);
    EXPECT_EQ(heavy_->currHp_, 0.0f);
    EXPECT_EQ(second->currHp_, 0.0f);
    EXPECT_EQ(waking->currHp_, 20.0f);
    EXPECT_EQ(disguised->currHp_, 20.0f);
}

TEST_F(HeavyEnemyCombat, TheTargetFollowsSightMemoryAndThePuppetsPriority) {
    Engaged();
    heavy_->fov_ = 360.0f;
    heavy_->aggroDistance_ = 10.0f;
    // Both seen and the player not preferred: the puppet, unless it is down.
    heavy_->prioritizePlayer_ = false;
    Step();
    EXPECT_EQ(heavy_->targetUid, puppet_->uid_);
    puppet_->GetComponent<PlayerPuppet>()->isDead_ = true;
    Step();
    EXPECT_EQ(heavy_->targetUid, player_->uid_);
    // Alive again, so that only the preference for the player can explain the next choice.
    puppet_->GetComponent<PlayerPuppet>()->isDead_ = false;
    heavy_->prioritizePlayer_ = true;
    Step();
    EXPECT_EQ(heavy_->targetUid, player_->uid_);

    // With no memory it forgets in the first frame without sight.
    heavy_->goldfishMemoryDuration_ = 0.0f;
    // With the range at 0 nothing is seen, and the memory of 0 replaces the 1000 s from Engaged,
    // so one frame is enough to drop the target and go idle.
    heavy_->aggroDistance_ = 0.0f;
    Step();
    EXPECT_EQ(heavy_->targetUid, 0u);
    EXPECT_EQ(heavy_->animState, HE::kAnimIdle);
}

TEST_F(HeavyEnemyCombat, TheSightTheFacingTheTurnAndTheReachMeasureOnTheLevel) {
    Engaged();
    GameObject *target = player_;
    // Puts the target at a distance and an angle from where the enemy looks now, at the enemy's
    // own height. It turns the forward direction about the vertical axis: from (0, 0, 1), 90
    // degrees gives (-1, 0, 0).
    const auto place = [&](float distance, float degrees) {
        const Vector3D own = enemyObject_->transform_.GetPosition();
        const Vector3D f = enemyObject_->transform_.GetForward();
        const double a = degrees * 3.14159265358979323846 / 180.0;
        const double x = f.x * std::cos(a) - f.z * std::sin(a);
        const double z = f.x * std::sin(a) + f.z * std::cos(a);
        target->transform_.SetPosition(
            Vector3D(own.x + static_cast<float>(x * distance), own.y, own.z + static_cast<float>(z * distance)));
    };
    // The field of view is split to both sides: 90 gives 45 each way, so 44 degrees is seen and 46
    // is not. With aggroDistance_ at 5 sight reaches 25 units, the edge included.
    heavy_->fov_ = 90.0f;
    heavy_->aggroDistance_ = 5.0f;
    const struct {
        float distance;
        float degrees;
        bool seen;
    } sight[] = {
        {24.0f, 0.0f, true}, {25.0f, 0.0f, true}, {26.0f, 0.0f, false}, {10.0f, 44.0f, true}, {10.0f, 46.0f, false}};
    for (const auto &c : sight) {
        SCOPED_TRACE(testing::Message() << c.distance << " at " << c.degrees);
        place(c.distance, c.degrees);
        EXPECT_EQ(heavy_->CanSee(target->uid_), c.seen);
    }
    // Facing allows up to about 10 degrees off: 9 passes and 11 does not.
    for (const auto &[degrees, facing] : {std::pair{9.0f, true}, std::pair{11.0f, false}}) {
        place(10.0f, degrees);
        EXPECT_EQ(heavy_->IsFacing(target->uid_), facing) << degrees;
    }
    heavy_->rotateSpeed_ = 1.0f;
    heavy_->targetUid = target->uid_;
    for (const auto &[degrees, turns] : {std::pair{4.0f, false}, std::pair{6.0f, true}}) {
        // The rotation is set back for each case, as a turn in the one before would change the
        // direction that place measures from.
        enemyObject_->transform_.SetRotation(0.0f, 0.0f, 0.0f);
        place(10.0f, degrees);
        const Vector3D before = enemyObject_->transform_.GetForward();
        // Small errors are left alone: at 4 degrees the enemy keeps still, at 6 it turns. This
        // keeps it from twitching around its target.
        heavy_->FaceTarget();
        EXPECT_EQ(enemyObject_->transform_.GetForward() != before, turns) << degrees;
    }
    // Within reach, seen, faced and cooled down: it may slam without the director's permission.
    enemyObject_->transform_.SetRotation(0.0f, 0.0f, 0.0f);
    heavy_->hoverDist_ = 3.0f;
    heavy_->hoverDistLeeway_ = 0.5f;
    heavy_->attackCooldownTimer = 0.0f;
    heavy_->attackPermitted_ = false;
    // The reach is 3 + 2 x 0.5 = 4, the edge included, so 4.0 may attack and 4.1 may not.
    place(4.0f, 0.0f);
    EXPECT_TRUE(heavy_->CanAttack());
    place(4.1f, 0.0f);
    EXPECT_FALSE(heavy_->CanAttack()) << "past hoverDist_ + 2 x leeway";
}

TEST_F(HeavyEnemyCombat, AnEnemyWithoutAnObjectSaysWhichQueryFailed) {
    // Made straight from the pool and never added to an object, so it has no owner to take a
    // position from.
    HeavyEnemy *loose = MemoryPool::New<HeavyEnemy>();
    // A target is set so that FaceTarget gets as far as looking for its own object.
    loose->targetUid = 1;
    testing_support::CaptureOutput();
    EXPECT_FALSE(loose->CanSee(1));
    loose->FaceTarget();
    EXPECT_EQ(loose->GetTargetDirection(1), Vector3D());
    EXPECT_FALSE(loose->CanAttack());
    // Three messages for four calls, in the order of the calls: CanAttack answers false without a
    // message of its own.
    EXPECT_EQ(testing_support::TakeCapturedOutput(),
              "Heavy enemy see target failed\nHeavy enemy face target failed\nHeavy enemy get target dir failed\n");
    // No object owns it, so the test has to hand it back to the pool itself.
    MemoryPool::Delete(loose);
}

} // namespace
