// The player revives the dead puppet on the game's own update passes, with scripted keys and mouse on the headless
// platform: the zone's edge, the perm effect of a sliding puppet, the light-attack taps and their faster rate, the
// grace and the drain outside, the length of a whole revive, the pulses along the strings in real time and their
// sound at two frame rates.
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/GameSystems/Characters/StringPhysicsManager.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/ParticleSystem.h"
#include "EngineLib/Objects/Animation.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/RigidBody.h"
#include "Platform/Headless.h"
#include "tests/support/PuppetWorld.h"
#include "tests/support/StringSegments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

namespace hl = platform::headless;

constexpr float kFrame60 = 1.0f / 60.0f;
constexpr int kLightButton = 1; // the light attack's default binding, the left mouse button
constexpr int kCallbackKey = 'Q';
const Vector3D kPuppetAt{0.0f, 1.0f, 0.0f};

class PuppetRevive : public testing_support::PuppetWorld {
protected:
    void SetUp() override {
        PuppetWorld::SetUp();
        Input::InitActionBindings();
        PlayerCharacter::PulseSoundCooldown = 0.0f;
        prefabs_.push_back(testing_support::MakeSegmentPrefab());
        Clip(PuppetClip::kRevive, 1.0f, 1);
        Clip(PuppetClip::kReviveExplosion, 1.0f);
        Clip(PuppetClip::kDeath, 1.0f, 3);
        playerClips_ = {Clip(PlayerClip::kRiding, 1.0f, 1), Clip(PlayerClip::kRevivingPuppet, 1.0f, 1),
                        Clip(PlayerClip::kRevivingPuppetFast, 1.0f, 1)};
        Build();
        // Effects: each a particle system on the root of its prefab; the pulses bare objects with a child.
        perm_ = MakeEffect("PermFx");
        active_ = MakeEffect("ActiveFx");
        inactive_ = MakeEffect("InactiveFx");
        increased_ = MakeEffect("IncreasedFx");
        MakePulsePrefab("PulseFx");
        MakePulsePrefab("FastPulseFx");
        character_->regenZoneParticlePrefabName_ = "PermFx";
        character_->regenZoneActivePrefabName_ = "ActiveFx";
        character_->regenZoneInactivePrefabName_ = "InactiveFx";
        character_->regenZoneIncreasedRatePrefabName_ = "IncreasedFx";
        character_->pulseEffectPrefabName_ = "PulseFx";
        character_->fastPulseEffectPrefabName_ = "FastPulseFx";
        character_->maxNumOfPulseEffects_ = 12;
        character_->maxNumOfFastPulseEffects_ = 12;
        character_->radiusToRegenPuppetHealth_ = 2.0f;
        // Two strings of segments to the puppet, each with its manager on a child of the player.
        for (const char *name : {"StringL", "StringR"}) {
            GameObject *holder = MakeChild(player_, name, {std::string(name) == "StringL" ? -0.5f : 0.5f, 0, 0});
            StringPhysicsManager *manager = holder->AddComponent<StringPhysicsManager>();
            manager->prefabName = "StringSegment";
            manager->strings[0].numSegments = 8;
            manager->strings[0].anchorObjectName = "Puppet";
            manager->strings[0].tolerableDistance = 0.25f;
            managers_.push_back(manager);
        }
        Animator *playerAnimator = PlayerAnimator();
        for (Animation *clip : playerClips_) {
            playerAnimator->clips_[clip->name_] = clip;
        }
        Init();
        for (StringPhysicsManager *manager : managers_) {
            manager->OnLoad();
            manager->OnInit();
        }
        // Nobody falls: there is no floor.
        playerBody_->SetGravity(false);
        puppetBody_->SetGravity(false);
        zone_ = ObjectRegistry::FindByName("RegenZone");
        ASSERT_NE(zone_, nullptr);
        ASSERT_EQ(character_->regenPermParticles_.size(), 1u);
        ASSERT_EQ(character_->pulseEffects_.size(), 12u);
        Frame(kFrame60);
    }
    void TearDown() override {
        hl::ReleaseMouseButton(kLightButton);
        hl::ReleaseKey(kCallbackKey);
        PuppetWorld::TearDown();
    }

    Animator *PlayerAnimator() {
        Transform *model = player_->transform_.FindChild(PlayerChild::kAnimator, true);
        return model != nullptr ? model->GetGameObject()->GetComponent<Animator>() : nullptr;
    }

    // The name of the prefab; the instance's systems are found through the player's lists.
    std::string MakeEffect(const std::string &name) {
        GameObject *source = Make(name + "Root");
        source->AddComponent<ParticleSystem>();
        MakePrefab(name, source);
        return name;
    }
    void MakePulsePrefab(const std::string &name) {
        GameObject *source = Make(name + "Root");
        MakeChild(source, "Glow");
        MakePrefab(name, source);
    }

    static ParticleSystem *System(std::vector<ObjectRef<Component>> &list) {
        return list.empty() ? nullptr : dynamic_cast<ParticleSystem *>(list.front().Get());
    }

    // The puppet dies where it stands from a hit of its full hit points (the rider drops off); then the player is
    // placed. The death's slow motion is left out: these tests set the time scale themselves.
    void KillPuppet(const Vector3D &playerAt) {
        puppet_->TakeDamage(puppet_->maxHp_, nullptr);
        ASSERT_TRUE(puppet_->isDead_);
        puppet_->slowMoRampIn_ = false;
        PlacePlayer(playerAt);
    }
    // Back to a living puppet for the next row: revived, its explosion's clip over.
    void ReviveForNextRow() {
        if (character_->puppetDown_) {
            character_->CompleteRevive();
        }
        puppet_->justRevived_ = false;
        for (StringPhysicsManager *manager : managers_) {
            manager->travellers.clear();
        }
        ASSERT_FALSE(puppet_->isDead_);
    }
    void PlacePlayer(const Vector3D &at) {
        player_->transform_.SetPosition(at);
        playerBody_->SetVelocity(Vector3D(0.0f, 0.0f, 0.0f));
    }

    // A light-attack tap: down for one pass, up for the next.
    void Tap(float seconds) {
        hl::PressMouseButton(kLightButton);
        Frame(seconds);
        hl::ReleaseMouseButton(kLightButton);
    }

    // Active objects of the pool.
    static int ActiveCount(std::vector<ObjectRef<GameObject>> &pool) {
        int count = 0;
        for (ObjectRef<GameObject> &reference : pool) {
            count += reference.Get() != nullptr && reference.Get()->isActive ? 1 : 0;
        }
        return count;
    }

    std::vector<Animation *> playerClips_;
    std::vector<StringPhysicsManager *> managers_;
    std::string perm_, active_, inactive_, increased_;
    GameObject *zone_ = nullptr;
};

TEST_F(PuppetRevive, TheDeathShowsTheZoneWhereThePuppetLiesWithTheEffectsPlayingHidden) {
    puppetObject_->transform_.SetPosition(Vector3D(4.0f, 1.0f, 2.0f));
    KillPuppet({10.0f, 1.0f, 0.0f});

    EXPECT_TRUE(character_->puppetDown_);
    EXPECT_EQ(character_->puppetDownPosition_, Vector3D(4.0f, 1.0f, 2.0f));
    EXPECT_TRUE(zone_->isActive);
    EXPECT_EQ(zone_->transform_.GetPosition(), Vector3D(4.0f, 1.0f, 2.0f));
    EXPECT_FALSE(character_->riding_) << "the player walks again";
    for (StringPhysicsManager *manager : managers_) {
        EXPECT_FLOAT_EQ(manager->strings[0].gravityFactor, character_->deadStringGravity_);
    }
    for (auto *list :
         {&character_->regenPermParticles_, &character_->regenActiveParticles_, &character_->regenInactiveParticles_}) {
        ParticleSystem *system = System(*list);
        ASSERT_NE(system, nullptr);
        EXPECT_FALSE(system->playing) << "hidden";
        EXPECT_FALSE(system->stopEmitting) << "emitting";
        EXPECT_EQ(system->owner_.Get()->transform_.GetPosition(), Vector3D(4.0f, 1.0f, 2.0f));
    }
    EXPECT_EQ(character_->regenIncreasedInstance_.Get()->GetPosition(), Vector3D(4.0f, 1.0f, 2.0f));
    EXPECT_TRUE(PlayerAnimator()->IsPlaying(PlayerClip::kIdle));
}

TEST_F(PuppetRevive, StandingExactlyAtTheRadiusIsInsideInAllThreeAxes) {
    struct Row {
        const char *what;
        Vector3D playerAt;
        bool inside;
    };
    const Row rows[] = {
        {"at the radius along x", {2.0f, 1.0f, 0.0f}, true},    {"at the radius upwards", {0.0f, 3.0f, 0.0f}, true},
        {"at the radius along -z", {0.0f, 1.0f, -2.0f}, true},  {"just past it along x", {2.0001f, 1.0f, 0.0f}, false},
        {"just past it upwards", {0.0f, 3.0001f, 0.0f}, false}, {"within it on a diagonal", {1.2f, 1.0f, 1.5f}, true},
        {"past it on a diagonal", {1.5f, 1.0f, 1.5f}, false},
    };
    KillPuppet({9.0f, 1.0f, 0.0f});
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        puppet_->currHp_ = 10.0f;
        character_->loseTimer_ = 0.0f;
        PlacePlayer(row.playerAt);
        Frame(kFrame60);
        EXPECT_EQ(character_->inRegenZone_, row.inside);
        if (row.inside) {
            EXPECT_GT(puppet_->currHp_, 10.0f) << "regenerating";
            EXPECT_TRUE(System(character_->regenActiveParticles_)->playing);
            EXPECT_FALSE(System(character_->regenInactiveParticles_)->playing);
        } else {
            EXPECT_FLOAT_EQ(puppet_->currHp_, 10.0f) << "within the grace outside";
            EXPECT_FALSE(System(character_->regenActiveParticles_)->playing);
            EXPECT_TRUE(System(character_->regenInactiveParticles_)->playing);
        }
    }
}

TEST_F(PuppetRevive, ASlidingDeadPuppetStopsThePermEffectsEmissionAndTheMarkerFollowsIt) {
    KillPuppet({6.0f, 1.0f, 0.0f});
    ParticleSystem *perm = System(character_->regenPermParticles_);
    for (int i = 0; i < 5; ++i) {
        Frame(kFrame60);
    }
    EXPECT_TRUE(perm->playing) << "shown while the puppet lies still";
    EXPECT_FALSE(perm->stopEmitting) << "and emitting";

    // The call-back held (down for two passes): the dead puppet's body moves, and it slides.
    hl::PressKey(kCallbackKey);
    Frame(kFrame60);
    Frame(kFrame60);
    EXPECT_TRUE(puppet_->isPullingBack_);
    EXPECT_TRUE(puppetBody_->isEnabled);
    puppetBody_->SetVelocity(Vector3D(3.0f, 0.0f, 0.0f));
    for (int i = 0; i < 10; ++i) {
        Frame(kFrame60);
    }
    // The marker is placed in the update, before the pass's physics moves the puppet on.
    const Vector3D at = puppetObject_->transform_.GetPosition();
    Frame(kFrame60);
    EXPECT_GT(at.x, kPuppetAt.x + 0.4f) << "the puppet slid";
    EXPECT_TRUE(perm->stopEmitting) << "a sliding puppet stops the emission";
    EXPECT_EQ(character_->regenPermInstance_.Get()->GetPosition(), at) << "the marker follows";
    EXPECT_EQ(character_->puppetDownPosition_, at);

    // Released and at rest: the body goes off again; the emission stays stopped.
    hl::ReleaseKey(kCallbackKey);
    puppetBody_->SetVelocity(Vector3D(0.0f, 0.0f, 0.0f));
    Frame(kFrame60);
    Frame(kFrame60);
    EXPECT_FALSE(puppet_->isPullingBack_);
    EXPECT_FALSE(puppetBody_->isEnabled);
    EXPECT_TRUE(perm->stopEmitting);
}

TEST_F(PuppetRevive, EachTapGivesTheIncreasedRateForItsTimeOfScaledTimeWithTheFastPulses) {
    for (const float timeScale : {1.0f, 0.5f}) {
        SCOPED_TRACE(timeScale);
        TimeScale = timeScale;
        puppetObject_->transform_.SetPosition(kPuppetAt);
        KillPuppet({1.0f, 1.0f, 0.0f});
        character_->increasedRateTimer_ = 0.0f;
        const float dt = timeScale * kFrame60;
        // The first regenerating pass already runs faster: the timer starts at 0.
        Frame(kFrame60);
        EXPECT_TRUE(character_->increasedRate_);
        Frame(kFrame60);
        EXPECT_FALSE(character_->increasedRate_) << "without a tap the rate falls back";
        for (StringPhysicsManager *manager : managers_) {
            EXPECT_FLOAT_EQ(manager->traversalSpeed, character_->normalTraverseSpeed_);
        }

        // One tap: faster for increaseRateTime_ of scaled time, each pass gaining the factor times the rate.
        float before = puppet_->currHp_;
        Tap(kFrame60);
        int fastPasses = 0;
        while (character_->increasedRate_ && fastPasses < 1000) {
            ++fastPasses;
            EXPECT_NEAR(puppet_->currHp_ - before, character_->regenHealthRate_ * character_->reviveRateFactor_ * dt,
                        1e-3f);
            EXPECT_TRUE(System(character_->regenIncreasedParticles_)->playing);
            for (StringPhysicsManager *manager : managers_) {
                EXPECT_FLOAT_EQ(manager->traversalSpeed, character_->fastTraverseSpeed_);
            }
            EXPECT_NEAR(puppetAnimator_->multiplier,
                        character_->regenHealthRate_ * character_->reviveRateFactor_ / puppet_->maxHp_, 1e-6f);
            before = puppet_->currHp_;
            Frame(kFrame60);
        }
        EXPECT_NEAR(static_cast<float>(fastPasses) * dt, character_->increaseRateTime_, dt + 1e-4f);
        EXPECT_NEAR(puppet_->currHp_ - before, character_->regenHealthRate_ * dt, 1e-3f) << "the plain rate again";
        EXPECT_TRUE(System(character_->regenIncreasedParticles_)->stopEmitting);
        EXPECT_NEAR(puppetAnimator_->multiplier, character_->regenHealthRate_ / puppet_->maxHp_, 1e-6f);

        // Pulses launched while the rate is up come from the fast pool.
        character_->pulseTimer_ = 0.0f;
        const int fastBefore = ActiveCount(character_->fastPulseEffects_);
        Tap(kFrame60);
        EXPECT_TRUE(character_->increasedRate_);
        EXPECT_EQ(ActiveCount(character_->fastPulseEffects_), fastBefore + 2) << "one for each string";
        ReviveForNextRow();
    }
}

TEST_F(PuppetRevive, OutsideTheGraceCostsNothingThenThePuppetDrainsWithTheClipBackwards) {
    KillPuppet({1.0f, 1.0f, 0.0f});
    for (int i = 0; i < 240; ++i) { // four seconds inside: half the hit points back
        Frame(kFrame60);
    }
    EXPECT_NEAR(puppet_->currHp_, 50.0f, 0.5f);

    struct Visit {
        float seconds;
        float lost; // hit points lost during it
    };
    // Short visits outside cost nothing; each return inside resets the grace.
    for (const Visit &visit : {Visit{0.45f, 0.0f}, Visit{0.3f, 0.0f}, Visit{1.5f, 5.0f}}) {
        SCOPED_TRACE(visit.seconds);
        PlacePlayer({1.0f, 1.0f, 0.0f});
        Frame(kFrame60);
        EXPECT_TRUE(character_->inRegenZone_);
        PlacePlayer({8.0f, 1.0f, 0.0f});
        const float before = puppet_->currHp_;
        const int passes = static_cast<int>(std::lround(visit.seconds / kFrame60));
        for (int i = 0; i < passes; ++i) {
            Frame(kFrame60);
            EXPECT_FALSE(character_->inRegenZone_);
            if (character_->loseTimer_ < character_->loseHealthTime_) {
                EXPECT_FLOAT_EQ(puppetAnimator_->multiplier, 0.0f) << "the revive clip stands still";
            } else {
                EXPECT_FLOAT_EQ(puppetAnimator_->multiplier, -character_->loseHealthRate_ / puppet_->maxHp_)
                    << "and runs backwards while draining";
            }
        }
        // Draining for one second at loseHealthRate_ (to within a pass).
        EXPECT_NEAR(before - puppet_->currHp_, visit.lost, character_->loseHealthRate_ * kFrame60 + 1e-3f);
    }

    // The drain stops at 0.
    puppet_->currHp_ = 0.02f;
    Frame(kFrame60);
    EXPECT_EQ(puppet_->currHp_, 0.0f);
    Frame(kFrame60);
    EXPECT_EQ(puppet_->currHp_, 0.0f);
}

TEST_F(PuppetRevive, AWholeReviveTakesEightSecondsInsideOrThreeWithTapsEveryFifteenHundredths) {
    struct Row {
        const char *what;
        float tapEvery; // 0: no taps
        float seconds;
    };
    for (const Row &row : {Row{"standing inside", 0.0f, 8.0f}, Row{"tapping", 0.15f, 3.0f}}) {
        SCOPED_TRACE(row.what);
        puppetObject_->transform_.SetPosition(kPuppetAt);
        KillPuppet({1.0f, 1.0f, 0.0f});
        character_->increasedRateTimer_ = -1.0f; // no rate left over from the last row
        int passes = 0;
        float sinceTap = 0.0f;
        while (character_->puppetDown_ && passes < 1200) {
            if (row.tapEvery > 0.0f && (passes == 0 || sinceTap + 1e-4f >= row.tapEvery)) {
                sinceTap = 0.0f;
                hl::PressMouseButton(kLightButton);
            }
            Frame(kFrame60);
            hl::ReleaseMouseButton(kLightButton);
            sinceTap += kFrame60;
            ++passes;
        }
        EXPECT_NEAR(static_cast<float>(passes) * kFrame60, row.seconds, 2.0f * kFrame60);
        EXPECT_FALSE(character_->puppetDown_);
        EXPECT_FALSE(zone_->isActive) << "the zone goes";
        EXPECT_EQ(ActiveCount(character_->pulseEffects_) + ActiveCount(character_->fastPulseEffects_), 0)
            << "and the pulses";
        EXPECT_TRUE(PlayerAnimator()->IsPlaying(PlayerClip::kRiding));
        EXPECT_FLOAT_EQ(puppetAnimator_->multiplier, 1.0f);
        for (StringPhysicsManager *manager : managers_) {
            EXPECT_FLOAT_EQ(manager->strings[0].gravityFactor, character_->aliveStringGravity_);
        }
        for (auto *list : {&character_->regenPermParticles_, &character_->regenActiveParticles_,
                           &character_->regenInactiveParticles_, &character_->regenIncreasedParticles_}) {
            EXPECT_TRUE(System(*list)->stopEmitting);
        }
        // The puppet is back: full, alive, exploding.
        EXPECT_FALSE(puppet_->isDead_);
        EXPECT_EQ(puppet_->currHp_, puppet_->maxHp_);
        EXPECT_TRUE(puppetAnimator_->IsPlaying(PuppetClip::kReviveExplosion));
        ReviveForNextRow();
    }
}

TEST_F(PuppetRevive, PulsesLaunchByRealTimeWhateverTheTimeScale) {
    character_->delayBetweenPulseTime_ = 0.5f;
    std::vector<int> launches;
    for (const float timeScale : {1.0f, 0.2f}) {
        SCOPED_TRACE(timeScale);
        TimeScale = timeScale;
        puppetObject_->transform_.SetPosition(kPuppetAt);
        KillPuppet({1.0f, 1.0f, 0.0f});
        character_->pulseTimer_ = 0.0f;
        character_->increasedRateTimer_ = -1.0f;
        std::vector<bool> wasActive(character_->pulseEffects_.size(), false);
        int launched = 0;
        for (int i = 0; i < 180; ++i) { // three seconds of real time
            Frame(kFrame60);
            for (std::size_t k = 0; k < wasActive.size(); ++k) {
                GameObject *pulse = character_->pulseEffects_[k].Get();
                const bool active = pulse != nullptr && pulse->isActive;
                if (active && !wasActive[k]) {
                    ++launched;
                    EXPECT_TRUE(pulse->transform_.GetChild(0)->GetGameObject()->isActive) << "with its children";
                    // Sent from a string's own end: one pass's way along it.
                    float travelled = -1.0f;
                    for (StringPhysicsManager *manager : managers_) {
                        for (const StringPhysicsManager::Traveller &traveller : manager->travellers) {
                            travelled = traveller.object == pulse ? traveller.distance : travelled;
                        }
                    }
                    EXPECT_NEAR(travelled, timeScale * kFrame60 * character_->normalTraverseSpeed_, 1e-5f);
                }
                wasActive[k] = active;
            }
        }
        launches.push_back(launched);
        EXPECT_EQ(launched, 12) << "a pulse for each of two strings every half second of real time";
        // Each pulse lies no farther from the string's own end than it has travelled along the string.
        ASSERT_FALSE(managers_[0]->travellers.empty());
        const Vector3D start = managers_[0]->owner_.Get()->transform_.GetPosition();
        for (const StringPhysicsManager::Traveller &traveller : managers_[0]->travellers) {
            EXPECT_GT(traveller.distance, 0.0f);
            EXPECT_LE((traveller.object->transform_.GetPosition() - start).Length(), traveller.distance + 1e-4f);
        }
        ReviveForNextRow();
    }

    // Outside the zone no pulse goes.
    TimeScale = 1.0f;
    KillPuppet({9.0f, 1.0f, 0.0f});
    for (int i = 0; i < 90; ++i) {
        Frame(kFrame60);
    }
    EXPECT_EQ(ActiveCount(character_->pulseEffects_), 0);
}

TEST_F(PuppetRevive, ThePulseSoundPlaysOncePerPassOfTheRevivingClipAtSixtyAndTwelveFramesASecond) {
    struct Row {
        const char *what;
        float frame;   // the pass's length
        float seconds; // the clip's length
        std::int32_t frames;
        bool tapping; // the fast clip and sound
        float runFor;
        int plays; // at least this many passes reach the sound's frame
    };
    const Row rows[] = {
        // Frame 8 lasts 0.2 s, longer than the cooldown: still one sound a pass.
        {"60 a second, a long frame 8", kFrame60, 2.0f, 10, false, 6.0f, 3},
        // Frame 8 lasts 1/30 s and 12 passes a second step over it.
        {"12 a second, frame 8 stepped over", 1.0f / 12.0f, 1.0f, 30, false, 3.0f, 3},
        {"60 a second, the fast clip", kFrame60, 0.5f, 10, true, 2.75f, 4},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        for (Animation *clip : playerClips_) {
            clip->duration = row.seconds;
            clip->endingKeyFrame = row.frames;
        }
        puppetObject_->transform_.SetPosition(kPuppetAt);
        KillPuppet({1.0f, 1.0f, 0.0f});
        character_->increasedRateTimer_ = -1.0f;
        Animator *animator = PlayerAnimator();
        const int normalBefore = Plays("player22");
        const int fastBefore = Plays("player23");
        const int passes = static_cast<int>(std::lround(row.runFor / row.frame));
        float sinceTap = 1.0f;
        int passesReached = 0;
        bool reached = false;
        std::string lastClip;
        float lastTime = 0.0f;
        for (int i = 0; i < passes && character_->puppetDown_; ++i) {
            if (row.tapping && sinceTap >= 0.15f) {
                sinceTap = 0.0f;
                hl::PressMouseButton(kLightButton);
            }
            // The reviving clip on the first masked layer, as the player's clips put it there.
            const char *clip =
                character_->increasedRate_ ? PlayerClip::kRevivingPuppetFast : PlayerClip::kRevivingPuppet;
            if (!animator->IsPlaying(clip)) {
                animator->Play(clip, 0);
            }
            Frame(row.frame);
            // The passes of the clip that reached the sound's frame, seen from the clip's own clock.
            AnimatorLayer &layer = animator->layers_[0];
            const Animation *playing = layer.animation.Get();
            const std::string name = playing != nullptr ? playing->GetName() : std::string();
            if (name != lastClip || layer.time < lastTime) {
                reached = false;
            }
            const int frame = layer.duration > 0.0f ? static_cast<int>(static_cast<float>(layer.frameCount) *
                                                                       std::min(1.0f, layer.time / layer.duration))
                                                    : 0;
            if (!reached && frame >= PlayerCharacter::kPulseSoundFrame) {
                reached = true;
                ++passesReached;
            }
            lastClip = name;
            lastTime = layer.time;
            hl::ReleaseMouseButton(kLightButton);
            sinceTap += row.frame;
        }
        EXPECT_TRUE(character_->puppetDown_) << "the run ends before the revive does";
        EXPECT_GE(passesReached, row.plays);
        EXPECT_EQ(Plays("player22") - normalBefore, row.tapping ? 0 : passesReached);
        EXPECT_EQ(Plays("player23") - fastBefore, row.tapping ? passesReached : 0);
        ReviveForNextRow();
        animator->StopAll();
        PlayerCharacter::PulseSoundCooldown = 0.0f;
    }
}

TEST_F(PuppetRevive, ARespawnHidesTheZoneAndThePulsesOfTheDeadPuppet) {
    KillPuppet({1.0f, 1.0f, 0.0f});
    for (int i = 0; i < 40; ++i) {
        Frame(kFrame60);
    }
    ASSERT_TRUE(zone_->isActive);
    ASSERT_GT(ActiveCount(character_->pulseEffects_), 0) << "pulses on their way";

    // The player dies and the checkpoint brings him back while the puppet still lies dead.
    character_->TakeDamage(character_->currHp_, nullptr);
    ASSERT_TRUE(character_->playerDead_);
    character_->Respawn(Vector3D(0.0f, 1.0f, -6.0f));

    EXPECT_FALSE(character_->puppetDown_);
    EXPECT_FALSE(zone_->isActive) << "the dead puppet's zone marker goes";
    EXPECT_FALSE(zone_->isActiveSelf);
    EXPECT_EQ(ActiveCount(character_->pulseEffects_) + ActiveCount(character_->fastPulseEffects_), 0)
        << "and so do the pulses";
    for (StringPhysicsManager *manager : managers_) {
        EXPECT_TRUE(manager->travellers.empty()) << "taken off the strings";
    }
    for (auto *list : {&character_->regenPermParticles_, &character_->regenActiveParticles_,
                       &character_->regenInactiveParticles_, &character_->regenIncreasedParticles_}) {
        EXPECT_TRUE(System(*list)->stopEmitting);
    }
    // Nothing comes back on the frames after.
    for (int i = 0; i < 40; ++i) {
        Frame(kFrame60);
    }
    EXPECT_FALSE(zone_->isActive);
    EXPECT_EQ(ActiveCount(character_->pulseEffects_), 0);
}

} // namespace
