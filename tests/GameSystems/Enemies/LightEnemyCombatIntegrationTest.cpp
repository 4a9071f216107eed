// The light enemy's states over a level on the manual clock at 60 frames a second, with clips of known lengths and a
// recording audio layer: waking, floating down and landing, the spin attack's phases, stun, death and its fade,
// reset, sleep and the boss's spinner; the queries its leaves ask, knock-back, the kill zone and the debug keys; and
// what it tells the AI director and the pause menu's list at each step.
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/Enemies/AIDirector.h"
#include "EngineLib/GameSystems/Enemies/LightEnemyCharacter.h"
#include "EngineLib/GameSystems/Enemies/LightEnemyNames.h"
#include "EngineLib/GameSystems/Level/KillZone.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/TrailRenderer.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/Animation.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/CapsuleCollider.h"
#include "EngineLib/Physics/CollisionInfo.h"
#include "EngineLib/Physics/RigidBody.h"
#include "Platform/Headless.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/LightEnemyWorld.h"
#include "tests/support/TrainingDummy.h"
#include "tools/demo_scenes/EnemyContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace hl = platform::headless;
namespace light = demo::enemy::light;
using LE = LightEnemyCharacter;

// Drives one light enemy through its states frame by frame and compares its flags, base clip,
// sounds and director entries with what each moment calls for. Tests set the enemy up through
// Start or Engaged, or call Build and Init apart when fields must change in between, then advance
// the clock with Step or Until. LogMark and PlayedSince bracket the sounds of one span, so a mark
// has to be taken just before the action it measures. The director's list and attack count are
// static and reached through the class, so the tests check that every way out of a fight gives
// back what the enemy took.
constexpr float kStep = 1.0f / 60.0f;
constexpr unsigned kLoop = 8; // the content's loop sound, the last listed

// Adds to the shared light enemy world a director, the demo content's sound counts and trail
// names, and helpers that put the enemy straight into a fight.
class LightEnemyCombat : public testing_support::LightEnemyWorld {
protected:
    void SetUp() override {
        // The base comes first because the director's object is made in the level that it
        // prepares.
        LightEnemyWorld::SetUp();
        NewDirector();
    }
    void TearDown() override {
        // The headless keys are released by hand because a test may end with them down, as the
        // last one does with Ctrl and K; left down, they could reach the next test.
        hl::ReleaseKey(VK_CONTROL);
        hl::ReleaseKey('K');
        hl::ReleaseKey('L');
        LightEnemyWorld::TearDown();
    }

    // The tree, with the content's sound counts and trail names on the enemy.
    void Build() {
        // The base call creates enemy_, so the fields can be filled only after it, and they must
        // be in place before Init.
        LightEnemyWorld::Build();
        enemy_->numFootstepSounds_ = light::kFootstepSounds;
        enemy_->numSpinSounds_ = light::kSpinSounds;
        enemy_->trailRendererNames_.assign(light::kTrails.begin(), light::kTrails.end());
    }
    void Start() {
        Build();
        Init();
    }

    // The level's director, in the level; a new level needs its own.
    void NewDirector() {
        GameObject *object = Make("Director");
        SceneManager::AddToScene(object);
        director_ = object->AddComponent<AIDirector>();
        director_->OnInit();
    }

    bool Listed() { return ListedWithDirector(*enemy_); }
    // Channels of the loop sound that play (not paused, not stopped).
    int LiveLoopChannels() {
        int live = 0;
        for (auto &[handle, channel] : Audio().channels) {
            // The loop is recognised by its sound's path. A channel whose sound is not in the
            // table counts as no loop.
            const auto sound = Audio().sounds.find(channel.sound);
            const bool loop =
                sound != Audio().sounds.end() && sound->second.path.find("L_08_Hover") != std::string::npos;
            live += loop && channel.valid && !channel.paused ? 1 : 0;
        }
        return live;
    }
    bool TrailsEmitting() {
        // An enemy without trails gives false, so a missing list can't pass as emitting. A false
        // result means at least one trail is off, not that all are.
        bool all = !enemy_->trailRenderers.empty();
        for (ObjectRef<TrailRenderer> &trail : enemy_->trailRenderers) {
            all = all && trail.Get() != nullptr && trail.Get()->isEmitting;
        }
        return all;
    }
    // Set up and engaged, listed with the director, with no target it could lose.
    void Engaged() {
        Start();
        // The flag is written directly, which passes over Activate with its wake clip and sounds.
        // That is why the director has to be told by hand below.
        enemy_->stateFlags = LE::ENGAGED;
        // A thousand seconds outlasts the longest loop here, 600 frames or 10 seconds.
        enemy_->goldfishMemoryDuration_ = 1000.0f;
        AIDirector::AddEngagedEnemy(enemy_);
    }
    // The object at the distance from the enemy, at the angle (degrees, about the vertical) off its forward
    // direction, and at the height above it.
    void PlaceOff(GameObject *object, float distance, float degrees, float height = 0.0f) {
        // Turns the forward direction about the vertical and scales it. With forward (0, 0, 1), 90
        // degrees and distance 3, the object lands at x - 3 and the same z. The distance is
        // horizontal: height is added on top and makes the real separation longer.
        const Vector3D own = enemyObject_->transform_.GetPosition();
        const Vector3D f = enemyObject_->transform_.GetForward();
        const double a = degrees * 3.14159265358979323846 / 180.0;
        const double x = f.x * std::cos(a) - f.z * std::sin(a);
        const double z = f.x * std::sin(a) + f.z * std::cos(a);
        object->transform_.SetPosition(Vector3D(own.x + static_cast<float>(x * distance), own.y + height,
                                                own.z + static_cast<float>(z * distance)));
    }
    // The spin attack's start, as the attack leaf makes it.
    void StartAttack() {
        // The bit is added to the flags so that ENGAGED stays. Flag, phase, clip and the
        // director's count have to change together, because the end of the attack takes back all
        // of them.
        enemy_->stateFlags |= LE::ATTACKING;
        enemy_->attackPhase = LE::kAnimSpinAnticipation;
        enemy_->SetState(LE::kAnimSpinAnticipation);
        AIDirector::SetAttacking(enemy_, true);
    }

    AIDirector *director_ = nullptr;
};

// Follows a sleeper from Activate to the end of its wake clip, where WAKING must give way to
// ENGAGED alone.
TEST_F(LightEnemyCombat, ASleeperWakesThroughItsClipWithItsSoundsAndJoinsTheFight) {
    Start();
    // A fatal failure inside a helper returns from the helper only; this wrapper ends the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(ExpectActivationWakes(
        *enemy_, {LightEnemyClip::kAsleep, LE::kAnimWakeUp, LightEnemyClip::kWakeUp, kLoop, -1, 1.2f}));

    // The clip of 1.2 s ends after 72 frames.
    Step(66);
    EXPECT_EQ(enemy_->stateFlags, LE::WAKING);
    const int more = Until([&] { return enemy_->stateFlags == LE::ENGAGED; });
    // 72 - 66 leaves 6 frames, and the bounds of 5 to 9 allow for how the clip's end falls between
    // steps.
    EXPECT_GE(more, 5);
    EXPECT_LE(more, 9);
    EXPECT_TRUE(Listed());
}

// A second wake sound is accepted, but the loop, the pause menu's entry and the director's entry
// must not double.
TEST_F(LightEnemyCombat, AHitWhileWakingPlaysTheWakeSoundAgainWithOneLoopAndOneEntry) {
    Start();
    enemy_->Activate();
    // Ten frames are well inside the wake clip of 72, so the hit arrives while the enemy is still
    // waking.
    Step(10);
    const std::size_t mark = LogMark();
    enemy_->TakeDamage(1.0f, nullptr);
    const std::vector<unsigned> played = PlayedSince(mark);
    // Counts one sound instead of comparing the list, as the hit may play others beside it.
    EXPECT_EQ(std::count(played.begin(), played.end(), LE::kWakeSound), 1);
    EXPECT_EQ(LiveLoopChannels(), 1);
    EXPECT_EQ(PausedEntries(), 1);
    EXPECT_EQ(AIDirector::engagedEnemies.size(), 1u);
    EXPECT_EQ(enemy_->currHp_, 29.0f) << "the hit still deals its damage";
}

// Runs the descent once with a real duration and once with zero, which has to land on the first
// frame instead of dividing by zero.
TEST_F(LightEnemyCombat, AFloaterDescendsUntouchableAndLandsOnTheFrameItsSpeedGives) {
    const struct { float duration; } cases[] = {{2.0f}, {0.0f}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.duration);
        NewLevel();
        Build();
        enemy_->floatDown_ = true;
        enemy_->floatHeight_ = 4.0f;
        enemy_->floatDuration_ = c.duration;
        // With a fade the descent sound passes through kFadingOut when it is stopped, which is the
        // state checked at touch-down.
        sounds_->sounds[LE::kDescendSound].hasFade = true;
        Init();
        const float home = enemy_->homePosition.y;
        // Init lifts the enemy by floatHeight_ above its home and hides it, with its body off.
        // Activate brings back the renderer; the body stays off until touch-down.
        ASSERT_FLOAT_EQ(enemyObject_->transform_.GetPosition().y, home + 4.0f);
        ASSERT_FALSE(renderer_->isEnabled);
        ASSERT_FALSE(enemy_->Body()->isEnabled);

        std::size_t mark = LogMark();
        enemy_->Activate();
        EXPECT_EQ(enemy_->stateFlags, LE::DESCENDING);
        EXPECT_EQ(BaseClip(), LightEnemyClip::kDescend);
        EXPECT_TRUE(renderer_->isEnabled);
        EXPECT_EQ(PlayedSince(mark), std::vector<unsigned>{LE::kDescendSound});
        EXPECT_TRUE(Listed());
        // The pause menu has nothing to list yet, as the loop sound starts on landing.
        EXPECT_EQ(PausedEntries(), 0);
        enemy_->TakeDamage(10.0f, nullptr);
        EXPECT_EQ(enemy_->currHp_, 30.0f) << "hits are ignored on the way down";

        // The frame on which the steady sinking would reach the home height, reckoned as the enemy does.
        int expected = 1;
        if (c.duration > 0.0f) {
            float y = home + 4.0f;
            // 4 / 2 is 2 units a second, or 1/30 a frame, so about 120 frames. The count comes
            // from repeated subtraction and not from a division, because float rounding adds up
            // over the frames and could move the landing by one.
            while (y - 4.0f / c.duration * kStep > home) {
                y -= 4.0f / c.duration * kStep;
                ++expected;
            }
        }
        mark = LogMark();
        float before = enemyObject_->transform_.GetPosition().y;
        int frame = 0;
        // The limit of 400 frames ends the loop if the enemy never lands; the frame count then
        // fails the comparison.
        while ((enemy_->stateFlags & LE::LANDING) == 0 && frame < 400) {
            // Taken before each step, so after the loop it holds the height just before the
            // touch-down frame.
            before = enemyObject_->transform_.GetPosition().y;
            Step();
            ++frame;
        }
        EXPECT_EQ(frame, expected);
        EXPECT_EQ(enemy_->stateFlags, LE::DESCENDING | LE::LANDING);
        EXPECT_EQ(BaseClip(), LightEnemyClip::kLanding);
        // The mark was moved after Activate, so the descent sound listed here is a further start,
        // not the one checked above.
        EXPECT_EQ(PlayedSince(mark), (std::vector<unsigned>{LE::kDescendSound, LE::kTouchDownSound}));
        EXPECT_EQ(sounds_->sounds[LE::kDescendSound].state, SoundPlayer::kFadingOut) << "the descent sound fades";
        EXPECT_TRUE(enemy_->Body()->isEnabled);
        EXPECT_FLOAT_EQ(enemy_->colourFadeTimer, 0.5f) << "over the landing clip";
        EXPECT_FLOAT_EQ(enemyObject_->transform_.GetPosition().y, before) << "not moved on the touch-down frame";
        // The enemy stops at or above its home height: the step that would reach it or pass it is
        // not carried out.
        EXPECT_GE(before, home);

        mark = LogMark();
        const int landed = Until([&] { return (enemy_->stateFlags & LE::LANDED) != 0; });
        // The landing clip of 0.5 s is 30 frames, give or take two.
        EXPECT_GE(landed, 28);
        EXPECT_LE(landed, 32);
        // LANDED stays on beside ENGAGED, while DESCENDING and LANDING are gone.
        EXPECT_EQ(enemy_->stateFlags, LE::ENGAGED | LE::LANDED);
        EXPECT_EQ(PlayedSince(mark), std::vector<unsigned>{kLoop});
        EXPECT_EQ(PausedEntries(), 1);
    }
}

// Records every change of phase and clip over one whole attack, so that a skipped, repeated or
// misplaced phase shows up in the sequences compared at the end.
TEST_F(LightEnemyCombat, TheSpinAttackRunsItsPhasesTurnsAttackTimesAndFreesItsPlace) {
    Engaged();
    enemy_->attackTimes_ = 3;
    enemy_->attackHoldDuration_ = 0.2f;
    enemy_->targetUid = player_->uid_;
    StartAttack();
    ASSERT_EQ(AIDirector::attackingCount, 1);

    // Both lists start with the present value, so the loop adds an entry only on a change and
    // back() is valid from the first frame.
    std::vector<int> phases{enemy_->attackPhase};
    std::vector<std::string> clips{BaseClip()};
    std::set<int> turnsLeft;
    int spinSounds = 0;
    int framesOn = 0;
    bool volumeOffOutsideTheSpin = true;
    // -1 means that no turn has been seen yet, so the first spin frame is not taken for a change
    // of turn.
    int previousRemaining = -1;
    // The attack normally ends by dropping its flag; 600 frames, or 10 seconds, bound the loop if
    // it does not.
    for (int frame = 0; frame < 600 && (enemy_->stateFlags & LE::ATTACKING) != 0; ++frame) {
        const std::size_t mark = LogMark();
        Step();
        for (unsigned played : PlayedSince(mark)) {
            spinSounds += played == 6 || played == 7 ? 1 : 0;
        }
        if (enemy_->attackPhase != phases.back()) {
            phases.push_back(enemy_->attackPhase);
        }
        if (BaseClip() != clips.back()) {
            clips.push_back(BaseClip());
        }
        const bool on = spinAttack_->isActive && spinAttack_->isActiveSelf;
        if (enemy_->attackPhase == LE::kAnimSpinCycle) {
            framesOn += on && TrailsEmitting() ? 1 : 0;
            turnsLeft.insert(enemy_->remainingSpins);
            // On the frame the count changes, the list must already be empty. The entry pushed
            // below on every spin frame makes this mean something: without it the list would be
            // empty whether or not the enemy cleared it.
            if (enemy_->remainingSpins != previousRemaining && previousRemaining >= 0) {
                EXPECT_TRUE(enemy_->spinHitList.empty()) << "a new turn empties the hit list";
            }
            previousRemaining = enemy_->remainingSpins;
            enemy_->spinHitList.push_back(12345);
        } else {
            volumeOffOutsideTheSpin = volumeOffOutsideTheSpin && !on;
        }
        if (enemy_->attackPhase == LE::kAnimSpinHold) {
            // During the hold the destination still follows the target. One coordinate is enough
            // to tell it from an unset one only if the player's x is not the default.
            EXPECT_FLOAT_EQ(enemy_->spinDestination.x, player_->transform_.GetPosition().x);
        }
    }
    // The last 4 is the phase set back to the anticipation as the attack ends, ready for the next
    // one.
    EXPECT_EQ(phases, (std::vector<int>{4, 5, 6, 7, 8, 4}));
    EXPECT_EQ(clips, (std::vector<std::string>{LightEnemyClip::kSpinAnticipation, LightEnemyClip::kSpinHold,
                                               LightEnemyClip::kSpinTransition, LightEnemyClip::kSpinCycle,
                                               LightEnemyClip::kSpinEnd, LightEnemyClip::kIdle}));
    // attackTimes_ of 3 counts down through 2, 1 and 0, so the turn with 0 remaining is still
    // played.
    EXPECT_EQ(turnsLeft, (std::set<int>{0, 1, 2})) << "three turns of the cycle clip";
    EXPECT_EQ(spinSounds, 3);
    // A turn lasts 24 frames; three make 72, with 3 frames of slack for the changes between clips.
    EXPECT_GE(framesOn, 3 * 24 - 3) << "the volume and the trails are on through the three turns";
    EXPECT_TRUE(volumeOffOutsideTheSpin);
    EXPECT_FALSE(TrailsEmitting());
    EXPECT_EQ(enemy_->stateFlags, LE::ENGAGED);
    // The place taken in StartAttack is handed back. Were it kept, the shared count would stay at
    // 1 with nobody attacking.
    EXPECT_EQ(AIDirector::attackingCount, 0);
    EXPECT_EQ(enemy_->animState, LE::kAnimIdle);
}

// Zero and a negative hold must behave alike: the phase is entered, then left on the very next
// step.
TEST_F(LightEnemyCombat, AHoldOfNoTimeEndsOnItsFirstFrame) {
    for (const float hold : {0.0f, -1.0f}) {
        SCOPED_TRACE(hold);
        NewLevel();
        NewDirector();
        Engaged();
        enemy_->attackHoldDuration_ = hold;
        StartAttack();
        // Until gives -1 when the condition is not met, so this stops the test before it steps
        // from the wrong phase.
        ASSERT_NE(Until([&] { return enemy_->attackPhase == LE::kAnimSpinHold; }), -1);
        Step();
        EXPECT_EQ(enemy_->attackPhase, LE::kAnimSpinTransition);
    }
}

// Stunning needs the summed damage to go strictly past the threshold, and the sum starts again
// from zero once it has.
TEST_F(LightEnemyCombat, HitsPastTheThresholdStunAndTheCounterRestarts) {
    struct Case {
        const char *label;
        std::vector<float> hits;
        std::vector<bool> stunned; // after each hit
        float counterAfter;
    };
    const Case cases[] = {
        {"6 + 6 stuns on the second", {6.0f, 6.0f}, {false, true}, 0.0f},
        {"5 + 5 is not past 10", {5.0f, 5.0f}, {false, false}, 10.0f},
        {"a third 5 stuns", {5.0f, 5.0f, 5.0f}, {false, false, true}, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        NewLevel();
        NewDirector();
        Build();
        // Raised before Init so that no hit kills: the last case deals 15 and the hit after the
        // loop 20 more, and 35 is over the 30 hit points the other tests work with.
        enemy_->maxHp_ = 100.0f;
        enemy_->stunThreshold_ = 10.0f;
        Init();
        enemy_->stateFlags = LE::ENGAGED;
        for (std::size_t i = 0; i < c.hits.size(); ++i) {
            const std::size_t mark = LogMark();
            enemy_->TakeDamage(c.hits[i], nullptr);
            // With a threshold of 10, 6 + 6 = 12 stuns, 5 + 5 = 10 does not, and a third 5 makes
            // 15 and does.
            EXPECT_EQ((enemy_->stateFlags & LE::STUNNED) != 0, c.stunned[i]) << "hit " << i;
            EXPECT_EQ(PlayedSince(mark), std::vector<unsigned>{LE::kHitSound}) << "hit " << i;
        }
        EXPECT_FLOAT_EQ(enemy_->stunDamageCounter_, c.counterAfter);
        if (c.stunned.back()) {
            EXPECT_EQ(BaseClip(), LightEnemyClip::kFlinch);
            EXPECT_FLOAT_EQ(enemy_->stunTimer_, 0.35f) << "the flinch clip's length";
            EXPECT_FALSE(enemy_->CanAttack());
            // The stun ends with its timer, 21 frames on.
            const int frames = Until([&] { return (enemy_->stateFlags & LE::STUNNED) == 0; });
            // 0.35 s at 60 frames a second is 21 frames, with one either way for rounding.
            EXPECT_GE(frames, 20);
            EXPECT_LE(frames, 22);
            // The timer ends at exactly zero and not at a small negative remainder.
            EXPECT_EQ(enemy_->stunTimer_, 0.0f);
        }
    }
    // During an attack the counter grows past the threshold and stuns nothing.
    enemy_->stateFlags = LE::ENGAGED | LE::ATTACKING;
    enemy_->TakeDamage(20.0f, nullptr);
    EXPECT_EQ(enemy_->stateFlags & LE::STUNNED, 0u);
    // The last case left the counter at 0, so it holds just this hit. It is kept, not cleared,
    // because no stun took place.
    EXPECT_FLOAT_EQ(enemy_->stunDamageCounter_, 20.0f);
}

// Goes through death in order: the flags and sounds at the blow, the clip, the fade, the
// switch-off; then Reset has to undo each of these.
TEST_F(LightEnemyCombat, DeathFadesOutLeavesTheDirectorAndSwitchesTheObjectOffAndResetRevivesIt) {
    Engaged();
    enemy_->PlayLoopSound();
    enemy_->deathFadeOutTime_ = 0.5f;
    const std::size_t mark = LogMark();
    enemy_->TakeDamage(30.0f, nullptr);
    // An exact comparison: ENGAGED must be gone, not just joined by another bit.
    EXPECT_EQ(enemy_->stateFlags, 0x100u);
    EXPECT_EQ(PlayedSince(mark), std::vector<unsigned>{LE::kKillSound});
    EXPECT_EQ(BaseClip(), LightEnemyClip::kDeath);
    EXPECT_EQ(enemy_->colourFadeTarget.r, 0.0f);
    EXPECT_FLOAT_EQ(enemy_->colourFadeTimer, 0.5f);
    EXPECT_FLOAT_EQ(enemy_->deathFadeTimer, 0.5f);
    EXPECT_EQ(PausedEntries(), 0) << "the loop stopped";
    EXPECT_EQ(LiveLoopChannels(), 0);

    // A dead enemy ignores knock-back, moves and hits.
    Vector3D push(1.0f, 0.0f, 0.0f);
    enemy_->KnockBack(push, 50.0f, 2.0f);
    enemy_->Move(push, 10.0f);
    // Both the push and the move would add a force to this list, so its being empty covers the two
    // calls at once.
    EXPECT_TRUE(enemy_->Body()->forceSet_.forceLists[0].empty());
    EXPECT_LE(enemy_->knockBackTimer_, 0.0f);
    const std::size_t after = LogMark();
    enemy_->TakeDamage(5.0f, nullptr);
    EXPECT_TRUE(PlayedSince(after).empty());

    // The clip of 1.2 s, then half a second of fading.
    Step(60);
    // 60 frames are short of the clip's 72, so the renderer must still be fully opaque.
    EXPECT_EQ(renderer_->opacity, 1.0f) << "no fade while the death clip plays";
    const int gone = Until([&] { return !enemyObject_->isActive; });
    // What is left of the clip, its cross-fade of 0.2 s, then the fade.
    EXPECT_GE(gone, 12 + 12 + 28);
    // 12 frames remain of the clip (72 - 60), 12 make up the cross-fade and about 30 the half
    // second of fading, so the object goes off 52 to 58 frames on.
    EXPECT_LE(gone, 12 + 12 + 34);
    EXPECT_LT(renderer_->opacity, 0.1f);
    EXPECT_FALSE(Listed());
    EXPECT_FALSE(enemyObject_->isActiveSelf);

    // Moved away first, so that being back at the home position can only be Reset's work.
    enemyObject_->transform_.SetPosition(Vector3D(9.0f, 0.5f, 9.0f));
    enemy_->Reset();
    EXPECT_EQ(enemy_->stateFlags, 0u);
    EXPECT_EQ(enemy_->currHp_, 30.0f);
    EXPECT_TRUE(enemyObject_->isActive);
    EXPECT_EQ(enemyObject_->transform_.GetPosition(), enemy_->homePosition);
    EXPECT_EQ(BaseClip(), LightEnemyClip::kAsleep);
    EXPECT_FALSE(Listed()) << "the next activation joins";
    EXPECT_EQ(renderer_->fadeTarget, 1.0f);
    Step(10);
    // The renderer's fade lands its last step a little past its target.
    EXPECT_GE(renderer_->opacity, 1.0f);
    EXPECT_LT(renderer_->opacity, 1.2f);
}

// Each way of cutting an attack short skips the normal end of the spin, so it must itself clear
// the flag and lower the director's count from 1 to 0.
TEST_F(LightEnemyCombat, AnAttackCutShortByDeathResetOrSleepFreesItsPlace) {
    for (const auto &c : FightCuts<LightEnemyCharacter>()) {
        SCOPED_TRACE(c.label);
        NewLevel();
        NewDirector();
        Engaged();
        StartAttack();
        ASSERT_EQ(AIDirector::attackingCount, 1);
        c.cut(*enemy_);
        EXPECT_EQ(AIDirector::attackingCount, 0);
        EXPECT_EQ(enemy_->stateFlags & LE::ATTACKING, 0u);
    }
}

// Deactivate changes the clip but leaves animState at the wake-up, and the second Activate shows
// what follows from that: the enemy is waking by its flags while the sleep clip goes on.
TEST_F(LightEnemyCombat, SleepDuringTheWakeUpPlaysTheSleepClipAndASecondWakeDoesNotRestartTheWakeClip) {
    Start();
    enemy_->Activate();
    Step(10);
    enemy_->Deactivate();
    EXPECT_EQ(enemy_->stateFlags, 0u);
    EXPECT_EQ(enemy_->animState, LE::kAnimWakeUp) << "the state is kept";
    EXPECT_EQ(BaseClip(), LightEnemyClip::kAsleep);
    EXPECT_EQ(enemy_->targetUid, 0u);
    EXPECT_EQ(PausedEntries(), 0);
    EXPECT_TRUE(Listed()) << "it keeps its place with the director";
    // The fade starts at 0.1 s and one frame of 1/60 s is taken off within the same call, before
    // any Step.
    EXPECT_FLOAT_EQ(enemy_->colourFadeTimer, 0.1f - kStep) << "one step of the fade at once";

    enemy_->Activate();
    EXPECT_EQ(enemy_->stateFlags, LE::WAKING);
    EXPECT_EQ(BaseClip(), LightEnemyClip::kAsleep) << "the wake clip is not started again";
}

// The spinner's flag stands alone, without ENGAGED, and changes the rule for damage: a hit counts
// only when it equals the hit points left.
TEST_F(LightEnemyCombat, ABossSpinnerIgnoresAnythingButAnExactKill) {
    Start();
    enemy_->Reset();
    enemy_->SpawnSpinning();
    EXPECT_EQ(enemy_->stateFlags, LE::SPAWNED_SPINNING);
    EXPECT_EQ(BaseClip(), LightEnemyClip::kSpinCycle);
    EXPECT_TRUE(spinAttack_->isActive);
    EXPECT_TRUE(TrailsEmitting());
    EXPECT_TRUE(enemy_->isMoving_);
    Vector3D push(1.0f, 0.0f, 0.0f);
    enemy_->KnockBack(push, 10.0f, 1.0f);
    EXPECT_LE(enemy_->knockBackTimer_, 0.0f);
    // The cycle starts again each time it ends.
    const std::size_t mark = LogMark();
    Step(30);
    // 30 steps cross the end of the 24-frame cycle once. The sound of the first turn came before
    // the mark.
    EXPECT_EQ(PlayedSince(mark).size(), 1u) << "one spin sound for the restarted turn";
    // 10 is less than the 30 left and is dropped whole, so it does not wear the spinner down; the
    // 30 below matches and kills.
    enemy_->TakeDamage(10.0f, nullptr);
    EXPECT_EQ(enemy_->currHp_, 30.0f);
    enemy_->TakeDamage(30.0f, nullptr);
    EXPECT_EQ(enemy_->currHp_, 0.0f);
    EXPECT_EQ(enemy_->stateFlags, LE::DEAD);
}

// Checks the three measurements in turn, each placed on both sides of its limit: sight by distance
// and angle, the smallest angle worth turning for, and the reach of an attack.
TEST_F(LightEnemyCombat, TheViewConeTheTurnAndTheReachMeasureOnTheLevel) {
    Start();
    // The sight limit is the square of this value: 3 gives 9, so a player at 8 is seen and one at
    // 10 is not. Height does not count, as the row 30 units up shows.
    enemy_->aggroDistance_ = 3.0f;
    // The cone is split evenly about the forward direction, 45 degrees to a side, and its edge
    // belongs to it.
    enemy_->fov_ = 90.0f;
    const struct {
        const char *label;
        float distance, degrees, height;
        bool seen;
    } sight[] = {
        {"8 is within 3 squared", 8.0f, 0.0f, 0.0f, true},
        {"10 is not", 10.0f, 0.0f, 0.0f, false},
        {"45 degrees off", 5.0f, 45.0f, 0.0f, true},
        {"46 degrees off", 5.0f, 46.0f, 0.0f, false},
        {"-45 degrees off", 5.0f, -45.0f, 0.0f, true},
        {"far above", 8.0f, 0.0f, 30.0f, true},
        {"behind", 2.0f, 180.0f, 0.0f, false},
    };
    for (const auto &c : sight) {
        SCOPED_TRACE(c.label);
        PlaceOff(player_, c.distance, c.degrees, c.height);
        EXPECT_EQ(enemy_->CanSee(player_->uid_), c.seen);
    }
    // Zero stands for no target, and an id that no object has must be refused just the same.
    EXPECT_FALSE(enemy_->CanSee(0));
    EXPECT_FALSE(enemy_->CanSee(987654321));

    enemy_->rotateSpeed_ = 1.0f;
    enemy_->targetUid = player_->uid_;
    for (const auto &[degrees, turns] : {std::pair{5.0f, false}, std::pair{6.0f, true}}) {
        SCOPED_TRACE(degrees);
        // Each offset has to be measured from the same facing, as the 6 degree case turns the
        // enemy.
        enemyObject_->transform_.SetRotation(0.0f, 0.0f, 0.0f);
        PlaceOff(player_, 4.0f, degrees);
        const Vector3D before = enemyObject_->transform_.GetRotation();
        enemy_->FaceTarget();
        // 5 degrees off is close enough to leave the rotation untouched; 6 degrees is not.
        EXPECT_EQ(!(enemyObject_->transform_.GetRotation() == before), turns);
    }
    enemyObject_->transform_.SetRotation(0.0f, 0.0f, 0.0f);

    enemy_->hoverDist_ = 2.0f;
    enemy_->hoverDistLeeway_ = 0.5f;
    enemy_->aggroDistance_ = 10.0f;
    // A full circle takes the angle out of the question, so that the next two results depend on
    // distance alone.
    enemy_->fov_ = 360.0f;
    enemy_->stateFlags = LE::ENGAGED;
    enemy_->attackCooldownTimer = 0.0f;
    enemy_->attackPermitted_ = true;
    // 3 is within reach and 3.01 is not. The height of 2 is ignored: with it the real distance
    // would be about 3.6.
    PlaceOff(player_, 3.0f, 30.0f, 2.0f);
    EXPECT_TRUE(enemy_->CanAttack());
    PlaceOff(player_, 3.01f, 30.0f, 2.0f);
    EXPECT_FALSE(enemy_->CanAttack());
    // Each other condition alone refuses.
    PlaceOff(player_, 2.0f, 0.0f);
    const struct {
        const char *label;
        std::function<void()> spoil;
    } refusals[] = {
        {"no target", [&] { enemy_->targetUid = 0; }},
        {"asleep", [&] { enemy_->stateFlags = 0; }},
        {"stunned", [&] { enemy_->stateFlags |= LE::STUNNED; }},
        {"cooling down", [&] { enemy_->attackCooldownTimer = 0.1f; }},
        {"not permitted", [&] { enemy_->attackPermitted_ = false; }},
        {"unseen", [&] { enemy_->aggroDistance_ = 1.0f; }},
    };
    // Everything is put back to a state that can attack, and that is asserted before one condition
    // is spoiled, so the refusal has a single cause.
    for (const auto &r : refusals) {
        SCOPED_TRACE(r.label);
        enemy_->targetUid = player_->uid_;
        // LANDED without ENGAGED is enough for an attack, as the assertion below confirms.
        enemy_->stateFlags = LE::LANDED;
        enemy_->attackCooldownTimer = 0.0f;
        enemy_->attackPermitted_ = true;
        enemy_->aggroDistance_ = 10.0f;
        ASSERT_TRUE(enemy_->CanAttack());
        r.spoil();
        EXPECT_FALSE(enemy_->CanAttack());
    }
}

// Calls OnTrigger directly with made-up contacts, so which collider touched whom is exact and no
// physics step is involved.
TEST_F(LightEnemyCombat, TheSpinVolumeHitsEachCharacterOnceATurnAndNeverALightEnemy) {
    Engaged();
    enemy_->spinAttackDamage_ = 4.0f;
    // This dummy is spared for its name alone. The neighbour further down has another name and is
    // spared for its type.
    testing_support::Dummy other = testing_support::AddTrainingDummy(light::kObjectName, {9.0f, 0.5f, 0.0f}, 50.0f);
    testing_support::Dummy dummy = testing_support::AddTrainingDummy("Dummy", {-9.0f, 0.5f, 0.0f}, 50.0f);
    Collider *spin = spinAttack_->GetComponent<AABBCollider3D>();
    // A second collider of the enemy's own, to show that a contact counts by which of its
    // colliders made it.
    Collider *body = mesh_->AddComponent<AABBCollider3D>();
    const auto touch = [&](Collider *own, testing_support::Dummy &who) {
        CollisionInfo info;
        info.colliderA = own;
        info.colliderB = who.collider;
        info.isTrigger = true;
        enemy_->OnTrigger(info);
    };
    touch(spin, other);
    EXPECT_TRUE(other.character->hits.empty()) << "an object named LightEnemy is never hurt";
    // A level names each of its light enemies uniquely ("LightEnemy 2"): the spin spares them by what they are.
    GameObject *named = Make(std::string(light::kObjectName) + " 2", {9.0f, 0.5f, 2.0f});
    SceneManager::AddToScene(named);
    LightEnemyCharacter *neighbour = named->AddComponent<LightEnemyCharacter>();
    // Set by hand because this neighbour is never initialised.
    neighbour->currHp_ = 30.0f;
    CollisionInfo neighbourInfo;
    neighbourInfo.colliderA = spin;
    neighbourInfo.colliderB = named->AddComponent<CapsuleCollider>();
    neighbourInfo.isTrigger = true;
    enemy_->OnTrigger(neighbourInfo);
    EXPECT_EQ(neighbour->currHp_, 30.0f) << "a light enemy of another name is never hurt";
    // Those spared are not entered in the hit list either.
    EXPECT_TRUE(enemy_->spinHitList.empty());
    touch(body, dummy);
    EXPECT_TRUE(dummy.character->hits.empty()) << "only the spin volume hits";
    touch(spin, dummy);
    touch(spin, dummy);
    ASSERT_EQ(dummy.character->hits.size(), 1u) << "once a turn";
    EXPECT_EQ(dummy.character->hits[0].amount, 4.0f);
    // The damage is passed on without a source object, so the one who is hit can't tell where it
    // came from.
    EXPECT_FALSE(dummy.character->hits[0].hadSource);
    // Stands in for the start of a new turn, which empties the list during a real attack.
    enemy_->spinHitList.clear();
    touch(spin, dummy);
    EXPECT_EQ(dummy.character->hits.size(), 2u) << "again in the next turn";
}

TEST_F(LightEnemyCombat, AnEnemyWithoutAnObjectSaysWhichQueryFailed) {
    // Taken from the pool and not added to an object, so it has no owner; the test must give it
    // back with Delete itself.
    LightEnemyCharacter *loose = MemoryPool::New<LightEnemyCharacter>();
    loose->targetUid = 1;
    testing_support::CaptureOutput();
    EXPECT_FALSE(loose->CanSee(1));
    EXPECT_EQ(loose->GetTargetDirection(1), Vector3D());
    loose->FaceTarget();
    loose->StartSpinning();
    // CanAttack refuses without a line of its own: the four messages below belong to the four
    // calls before it, in order.
    EXPECT_FALSE(loose->CanAttack());
    EXPECT_EQ(testing_support::TakeCapturedOutput(),
              "Light enemy see target failed\nLight enemy get target dir failed\nLight enemy face target failed\n"
              "Light enemy start spinning failed\n");
    MemoryPool::Delete(loose);
}

// The reduction is taken from the force and the result is held at zero: 3 - 5 gives no push, 8 - 5
// gives 3. The timer and the lifted speed cap follow in both cases.
TEST_F(LightEnemyCombat, KnockBackLosesTheReductionAndAlwaysSetsTheTimer) {
    const struct {
        float force;
        float pushed;
    } cases[] = {{3.0f, 0.0f}, {8.0f, 3.0f}};
    Engaged();
    enemy_->knockbackReduction_ = 5.0f;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.force);
        RigidBody *body = enemy_->Body();
        body->forceSet_.forceLists[0].clear();
        // Set to true each round so that finding it false afterwards is the knock-back's doing.
        body->capVelocity_ = true;
        enemy_->knockBackTimer_ = 0.0f;
        // Two units long on purpose: a push of 3 and not 6 shows that the direction is normalised
        // first.
        Vector3D direction(0.0f, 0.0f, -2.0f);
        enemy_->KnockBack(direction, c.force, 0.4f);
        // A force of zero is still added, so index 0 exists in both cases.
        ASSERT_EQ(body->forceSet_.forceLists[0].size(), 1u);
        EXPECT_FLOAT_EQ(body->forceSet_.forceLists[0][0].force.z, -c.pushed);
        EXPECT_FALSE(body->capVelocity_);
        EXPECT_FLOAT_EQ(enemy_->knockBackTimer_, 0.4f);
    }
}

// Damage from a kill zone takes the enemy out at once, asleep or waking, without the clip and fade
// of an ordinary death.
TEST_F(LightEnemyCombat, AKillZoneTakesASleeperOutWithoutWakingIt) {
    for (const bool waking : {false, true}) {
        SCOPED_TRACE(waking);
        NewLevel();
        NewDirector();
        Start();
        if (waking) {
            enemy_->Activate();
        }
        GameObject *pit = Make("Pit");
        SceneManager::AddToScene(pit);
        pit->AddComponent<KillZone>();
        // Taken after Activate, so the wake sound of the waking case is not counted.
        const std::size_t mark = LogMark();
        enemy_->TakeDamage(enemy_->currHp_, pit);
        const std::vector<unsigned> played = PlayedSince(mark);
        EXPECT_EQ(std::count(played.begin(), played.end(), LE::kWakeSound), 0) << "no wake";
        EXPECT_FALSE(Listed());
        // In the waking case Activate had entered the enemy here, so the entry must have been
        // taken out again.
        EXPECT_TRUE(AIDirector::engagedEnemies.empty()) << "the fight's music can end";
        EXPECT_EQ(PausedEntries(), 0);
        EXPECT_EQ(LiveLoopChannels(), 0);
        // No frame has been stepped since the hit: the object goes off within TakeDamage.
        EXPECT_FALSE(enemyObject_->isActive);
        EXPECT_EQ(enemy_->currHp_, 0.0f);
        EXPECT_EQ(enemy_->stateFlags, LE::DEAD);
    }
}

// The keys are put through the headless platform and read by the enemy during Step, one frame per
// change.
TEST_F(LightEnemyCombat, CtrlKKillsAndCtrlLPutsToSleepOnlyAnEngagedEnemy) {
    const struct {
        const char *label;
        int key;
        std::uint32_t flags;
        bool acts;
    } cases[] = {
        {"K asleep", 'K', 0, false},           {"K waking", 'K', LE::WAKING, false},
        {"K engaged", 'K', LE::ENGAGED, true}, {"L waking", 'L', LE::WAKING, false},
        {"L engaged", 'L', LE::ENGAGED, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        NewLevel();
        NewDirector();
        Start();
        enemy_->stateFlags = c.flags;
        hl::PressKey(VK_CONTROL);
        // This frame makes Ctrl a key already held when the letter goes down, which the shortcut
        // requires.
        Step();
        hl::PressKey(c.key);
        Step();
        hl::ReleaseKey(c.key);
        hl::ReleaseKey(VK_CONTROL);
        if (c.key == 'K') {
            // Compares two truths, so a row that should act fails if nothing happened, and a row
            // that should not act fails if something did.
            EXPECT_EQ(enemy_->currHp_ == 0.0f, c.acts);
        } else {
            EXPECT_EQ(enemy_->stateFlags == 0, c.acts);
        }
    }
    // Ctrl pressed together with the key is not held from the frame before.
    NewLevel();
    NewDirector();
    Start();
    enemy_->stateFlags = LE::ENGAGED;
    hl::PressKey(VK_CONTROL);
    hl::PressKey('K');
    Step();
    // K and Ctrl went down in the same frame, so the engaged enemy keeps its full 30 hit points.
    EXPECT_EQ(enemy_->currHp_, 30.0f);
}

} // namespace
