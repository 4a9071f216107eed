// The player's damage, death and respawn at the checkpoint, the clips he follows for the puppet's actions (the
// call-back, the end of a pull, riding, the revive clips) and the puppet's health colours on his light and strings,
// on scenes built in code and run by the game's own pass on the headless platform.
#include "EngineLib/App/EngineHooks.h"
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Core/DebugLog.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/Camera/CameraPivot.h"
#include "EngineLib/GameSystems/Camera/LevelTransition.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/GameSystems/Characters/StringPhysicsManager.h"
#include "EngineLib/GameSystems/Level/Event.h"
#include "EngineLib/GameSystems/Level/Respawner.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/LineRenderer.h"
#include "EngineLib/Graphics/ParticleSystem.h"
#include "EngineLib/Graphics/PointLight.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/SceneTransition.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/Collider.h"
#include "EngineLib/Physics/RigidBody.h"
#include "EngineLib/Properties/AnimationType.h"
#include "tests/support/MathNear.h"
#include "tests/support/PlayerWorld.h"
#include "tests/support/StringSegments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// Vectors and colours print in failure messages.
using testing_support::Near;
using testing_support::operator<<;

namespace {

// A fade that records what it was asked to do; the test runs the cover's callback itself.
class RecordingFade : public SceneTransition {
    COMPONENT_TYPE(RecordingFade);

public:
    // Each FadeOut leaves its callback here unrun, so the size counts the requests and a test
    // decides when the screen counts as covered by calling an entry itself.
    std::vector<std::function<void()>> fadeOuts;
    int fadeIns = 0;

    RecordingFade() = default;
    RecordingFade(const RecordingFade &source) = default;

    // The callback is stored and not called, so whatever the fade was meant to trigger stays
    // undone until the test runs it.
    void FadeOut(std::function<void()> callback) override { fadeOuts.push_back(std::move(callback)); }
    void FadeIn() override { ++fadeIns; }
    void Reset() override {}
};

// The least level event, registered by hand.
class LevelEvent : public Event {
    COMPONENT_TYPE(LevelEvent);

public:
    LevelEvent() = default;
    LevelEvent(const LevelEvent &source) = default;
};

// The two colours share no channel but alpha, so a blend shows the health fraction directly: at 40
// of 50 red is 0.2 and green 0.8.
const Color kLowColour{1.0f, 0.0f, 0.0f, 1.0f};
const Color kFullColour{0.0f, 1.0f, 0.0f, 1.0f};

// The player with the clips of his actions, the hurt and mounting effect prefabs, a seat bone on the puppet's model,
// a checkpoint and a string beside him, and the game's hooks for the level.
class PlayerActions : public testing_support::PlayerWorld {
protected:
    // Clips and prefabs are registered first, then BuildScene makes the objects, and the fields
    // are filled in last. A test can still change them or add objects before it calls Start, which
    // does the loading.
    void SetUp() override {
        PlayerWorld::SetUp();
        AddClip(PlayerClip::kRiding, ANIMATION_LOOP, 8, 1.0f);
        AddClip(PlayerClip::kFlinch, ANIMATION_ONCE, 4, 0.2f);
        AddClip(PlayerClip::kDeath, ANIMATION_ONCE, 8, 0.5f);
        AddClip(PlayerClip::kHeavyAttack, ANIMATION_ONCE, 8, 0.5f);
        AddClip(PlayerClip::kCallbackPuppet, ANIMATION_ONCE, 30, 1.0f); // frame 18 at 0.6 s
        AddClip(PlayerClip::kPullForward, ANIMATION_ONCE, 8, 0.2f);
        AddClip(PlayerClip::kPullForwardToIdle, ANIMATION_ONCE, 60, 1.0f); // frame 46 at 0.767 s
        AddClip(PlayerClip::kRevivingPuppet, ANIMATION_LOOP, 8, 1.0f);
        AddClip(PlayerClip::kRevivingPuppetFast, ANIMATION_LOOP, 8, 0.5f);
        // The prefab is looked up as "LightHurt" while its object is called "LightHurtFx". Count
        // and Find search for the object's name, so the two must not be mixed up.
        MakePrefab("LightHurt", Add("LightHurtFx"));
        MakePrefab("HeavyHurt", Add("HeavyHurtFx"));
        MakePrefab("Mounting", Add("MountingFx"));
        EngineHooks::Install();

        BuildScene();
        player_->maxHp_ = 50.0f;
        player_->lightDamagedParticleEffectName_ = "LightHurt";
        player_->heavyDamagedParticleEffectName_ = "HeavyHurt";
        player_->damagedParticleEffectYOffset_ = 1.5f;
        player_->mountingEffectPrefabName_ = "Mounting";
        player_->lowHpEmissiveColor_ = kLowColour;
        player_->maxHpEmissiveColor_ = kFullColour;
        // This becomes the local z of the seated player; the riding tests expect him at (0, 0.5,
        // -0.25) under his seat.
        player_->backoffset = -0.25f;
        puppetObject_ = puppet_->owner_.Get();
        // The result of FindChild is used without a check, so the puppet that BuildScene makes
        // must have a child of this name.
        GameObject *model = puppetObject_->transform_.FindChild(PuppetChild::kAnimator, false)->GetGameObject();
        seat_ = Add(PuppetChild::kSeatBone, {0, 1, 0}, model);
        // The string hangs under the player with its manager and its line on the same object;
        // PlayerStrings adds a second one built the same way.
        stringObject_ = Add("String", {}, playerObject_);
        manager_ = stringObject_->AddComponent<StringPhysicsManager>();
        line_ = stringObject_->AddComponent<LineRenderer>();
        // The tests that expect a certain respawn position write Respawner::RespawnPoint
        // themselves after Start, so (20, 0, 20) is not a position they look for.
        checkpoint_ = Add("Checkpoint", {20, 0, 20})->AddComponent<Respawner>();
    }

    // The fade object is made from the pool outside the scene, so the fixture has to delete it.
    // The static pointer is cleared first, or it would dangle into the next test; without UseFade
    // there is nothing to delete.
    void TearDown() override {
        SceneManager::FadeTransition = nullptr;
        if (fadeObject_ != nullptr) {
            MemoryPool::Delete(fadeObject_);
        }
        PlayerWorld::TearDown();
    }

    // Loaded and set up, then on foot at full health.
    void Start() {
        LoadAndInit();
        Walking();
        player_->currHp_ = player_->maxHp_;
    }

    // Detaches the player when he hangs under something other than the scene's root, such as the
    // seat, and turns his physics on again. A player with no parent or already at the root keeps
    // his place. The call-back test needs this before its second play, because the first one ends
    // with him mounted.
    void Walking() {
        if (playerObject_->transform_.GetParent() != nullptr &&
            playerObject_->transform_.GetParent() != scene_->rootTransform_) {
            playerObject_->transform_.DetachFromParent();
        }
        player_->EnablePhysics();
    }

    // Objects of that name at the scene's root.
    int Count(const std::string &name) {
        int count = 0;
        for (std::size_t i = 0; i < scene_->rootTransform_->GetChildCount(); ++i) {
            GameObject *object = scene_->rootTransform_->GetChild(i)->GetGameObject();
            count += object != nullptr && object->GetName() == name;
        }
        return count;
    }
    // Returns the first match in child order, or null. With several effects of one name alive it
    // gives the earliest child, so use it where one is expected.
    GameObject *Find(const std::string &name) {
        for (std::size_t i = 0; i < scene_->rootTransform_->GetChildCount(); ++i) {
            GameObject *object = scene_->rootTransform_->GetChild(i)->GetGameObject();
            if (object != nullptr && object->GetName() == name) {
                return object;
            }
        }
        return nullptr;
    }

    // The frame the base layer's clip has reached, as the player's events count it.
    std::int32_t Frame(const std::string &clip) {
        for (auto &[index, layer] : animator_->layers_) {
            if (layer.animation.Get() != nullptr && layer.animation.Get()->GetName() == clip) {
                return static_cast<std::int32_t>(static_cast<float>(layer.frameCount) *
                                                 std::clamp(layer.time / layer.duration, 0.0f, 1.0f));
            }
        }
        return -1;
    }

    // Makes the fade object, loads the component by hand because the object is not part of the
    // scene, and installs it as the global transition. Call it once per test: a second call would
    // overwrite fadeObject_ and TearDown would miss the first object. T has to derive from
    // SceneTransition.
    template <class T> T *UseFade() {
        fadeObject_ = MemoryPool::New<GameObject>("Fade Transition", Vector3D(), Vector3D(), Vector3D(1, 1, 1));
        T *fade = fadeObject_->AddComponent<T>();
        fade->OnLoad();
        SceneManager::FadeTransition = fade;
        return fade;
    }

    GameObject *puppetObject_ = nullptr;
    GameObject *seat_ = nullptr;
    GameObject *stringObject_ = nullptr;
    StringPhysicsManager *manager_ = nullptr;
    LineRenderer *line_ = nullptr;
    Respawner *checkpoint_ = nullptr;
    GameObject *fadeObject_ = nullptr;
};

// --- Damage ------------------------------------------------------------------------------------------------------

TEST_F(PlayerActions, DamageByAmountAndState) {
    Start();
    // The counts light, heavy and hurtSounds are increases caused by the one hit, not totals. The
    // field dies means that this hit kills; a player who was dead beforehand is marked by dead
    // instead.
    struct Case {
        const char *label;
        float amount;
        bool riding, dead, god, heavyAttack;
        float hpAfter;
        bool dies;
        int light, heavy, hurtSounds;
        const char *clip; // the base clip afterwards
    };
    // The border between light and heavy lies at 10: exactly 10 spawns the light effect and 10.01
    // the heavy one. A killing hit counts as heavy. A negative amount is simply subtracted, 50 -
    // (-20) = 70, with no cap at the maximum of 50, and it still plays the hurt sound and the
    // flinch without an effect.
    const Case cases[] = {
        {"exactly 0 hp left kills", 50.0f, false, false, false, false, 0.0f, true, 0, 1, 1, PlayerClip::kDeath},
        {"more than the hp left kills at 0", 80.0f, false, false, false, false, 0.0f, true, 0, 1, 1,
         PlayerClip::kDeath},
        {"the threshold itself is light", 10.0f, false, false, false, false, 40.0f, false, 1, 0, 1,
         PlayerClip::kFlinch},
        {"just above it is heavy", 10.01f, false, false, false, false, 39.99f, false, 0, 1, 1, PlayerClip::kFlinch},
        {"no flinch during an action clip", 5.0f, false, false, false, true, 45.0f, false, 1, 0, 1,
         PlayerClip::kHeavyAttack},
        {"a negative amount heals past the maximum", -20.0f, false, false, false, false, 70.0f, false, 0, 0, 1,
         PlayerClip::kFlinch},
        {"nothing while riding", 20.0f, true, false, false, false, 50.0f, false, 0, 0, 0, PlayerClip::kIdle},
        {"nothing while dead", 20.0f, false, true, false, false, 50.0f, false, 0, 0, 0, PlayerClip::kIdle},
        {"nothing in god mode", 20.0f, false, false, true, false, 50.0f, false, 0, 0, 0, PlayerClip::kIdle},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // All the state a hit reads is set anew for each case, because the first two cases leave
        // the player dead at 0 and would block the ones after them.
        player_->currHp_ = 50.0f;
        player_->playerDead_ = c.dead;
        player_->riding_ = c.riding;
        player_->godMode_ = c.god;
        // Clearing the animator before starting the clip removes the flinch or death clip of the
        // case before, so the clip found afterwards is either the one started here or one the hit
        // put there.
        animator_->StopAll();
        animator_->Restart(c.heavyAttack ? PlayerClip::kHeavyAttack : PlayerClip::kIdle, -1);
        // Effects from earlier cases may still be in the scene, so the counts are taken just
        // before the hit and subtracted afterwards.
        const int light = Count("LightHurtFx");
        const int heavy = Count("HeavyHurtFx");
        const int hurt = Started(0);

        player_->TakeDamage(c.amount, nullptr);

        EXPECT_FLOAT_EQ(player_->currHp_, c.hpAfter);
        EXPECT_EQ(player_->playerDead_, c.dies || c.dead);
        EXPECT_EQ(Count("LightHurtFx") - light, c.light);
        EXPECT_EQ(Count("HeavyHurtFx") - heavy, c.heavy);
        EXPECT_EQ(Started(0) - hurt, c.hurtSounds);
        EXPECT_EQ(BaseClip(), c.clip);
    }
}

TEST_F(PlayerActions, AHitSpawnsItsEffectAboveThePlayerLogsAndColoursHisGlow) {
    Start();
    playerObject_->transform_.SetPosition({2, 0.5f, -3});
    // An alpha different from the colours' own 1.0 shows that the hit changes red, green and blue
    // and leaves the glow's strength alone.
    modelRenderer_->colorEmissive.a = 0.5f;
    player_->TakeDamage(10.0f, nullptr);
    GameObject *effect = Find("LightHurtFx");
    ASSERT_NE(effect, nullptr);
    // The height is the player's 0.5 plus the effect's offset of 1.5; x and z are his own.
    EXPECT_TRUE(Near(effect->transform_.GetPosition(), Vector3D(2, 2.0f, -3)));
    ASSERT_FALSE(DebugLog::History[DebugLog::SYSTEM_DEBUG].empty());
    EXPECT_EQ(DebugLog::History[DebugLog::SYSTEM_DEBUG].back(), "[SYSTEM_DEBUG] HP: 40.000000/50.000000");
    // 40 of 50: four fifths of the way from the low colour to the full one; the glow keeps its alpha.
    EXPECT_TRUE(Near(light_->color, Color(0.2f, 0.8f, 0.0f, 1.0f)));
    EXPECT_TRUE(Near(modelRenderer_->colorEmissive, Color(0.2f, 0.8f, 0.0f, 0.5f)));

    // A player without maximum hit points takes the low colour rather than a division by zero.
    player_->maxHp_ = 0.0f;
    // The hit of 1 leaves 29, so the player survives and the colour is worked out with a maximum
    // of 0.
    player_->currHp_ = 30.0f;
    player_->TakeDamage(1.0f, nullptr);
    EXPECT_EQ(light_->color, kLowColour);
    EXPECT_EQ(modelRenderer_->colorEmissive, Color(1.0f, 0.0f, 0.0f, 0.5f));
}

// --- Death -------------------------------------------------------------------------------------------------------

TEST_F(PlayerActions, TheDeathSilencesSlowsEndsTheActionsAndResetsTheLevelsEvents) {
    // Two events are used so that a reset reaching just one of the registered events would fail.
    LevelEvent *first = Add("Plate")->AddComponent<LevelEvent>();
    LevelEvent *second = Add("Door")->AddComponent<LevelEvent>();
    Start();
    // Both are registered and marked as triggered before the hit, so the flags checked at the end
    // can have been cleared by nothing but the death.
    Event::Register(first);
    Event::Register(second);
    first->triggered_ = true;
    second->triggered_ = true;
    // Sound 3 is given a fade because it is expected to fade out on death, while sound 21 is
    // expected to be paused and to keep its channel.
    sounds_->sounds[3].hasFade = true;
    sounds_->Play(3, true, 1.0f);
    sounds_->sounds[3].state = 1;
    sounds_->Play(21, true, 1.0f);
    // The two asserts after this pass make sure that the loop has a channel and is not paused yet;
    // otherwise the paused state found later would prove nothing.
    Pass();
    ASSERT_TRUE(sounds_->sounds[21].channel);
    ASSERT_FALSE(Audio().Find(sounds_->sounds[21].channel)->paused);
    // The flags are raised by hand, without the actions behind them, so that the death has each of
    // them to clear.
    player_->pullingForward_ = player_->callingBack_ = player_->mountPending_ = true;
    player_->jumpStarted_ = player_->jumpRising_ = player_->jumpFalling_ = true;
    body_->SetVelocity({3, 2, 1});
    ASSERT_EQ(puppet_->cameraPivot_.Get(), nullptr) << "a scene without a camera pivot";

    // 60 is more than the 50 he has. The checks down to the log line follow without a pass, so
    // they hold as soon as TakeDamage returns.
    player_->TakeDamage(60.0f, nullptr);

    EXPECT_EQ(Started(19), 1) << "the death sound";
    EXPECT_TRUE(Audio().Find(sounds_->sounds[21].channel)->paused) << "the regen-zone loop is paused";
    EXPECT_EQ(sounds_->sounds[3].state, SoundPlayer::kFadingOut) << "the revive sound fades out";
    EXPECT_FLOAT_EQ(player_->currHp_, 0.0f);
    EXPECT_TRUE(player_->slowMoRampIn_);
    EXPECT_EQ(BaseClip(), PlayerClip::kDeath);
    EXPECT_TRUE(player_->playerDead_);
    for (bool flag : {player_->pullingForward_, player_->callingBack_, player_->mountPending_, player_->jumpStarted_,
                      player_->jumpRising_, player_->jumpFalling_}) {
        EXPECT_FALSE(flag);
    }
    EXPECT_EQ(body_->vel_, Vector3D(0, 0, 0));
    EXPECT_FALSE(first->triggered_);
    EXPECT_FALSE(second->triggered_);
    // The death message has to be the last entry, after anything the hit itself logged.
    EXPECT_EQ(DebugLog::History[DebugLog::SYSTEM_DEBUG].back(), "[SYSTEM_DEBUG] Player died");
    // The hit raises slowMoRampIn_; the time scale is looked at after a pass, which gives the ramp
    // a frame to act on it.
    Pass();
    EXPECT_LT(TimeScale, 1.0f) << "time slows";
}

TEST_F(PlayerActions, TheDeathTurnsTheCameraPivotBackAndDropsItsHeight) {
    // The pivot has to be in the scene before Start, since the puppet is expected to hold a
    // reference to it once loading is done.
    GameObject *pivotObject = Add("CameraPivot");
    CameraPivot *pivot = pivotObject->AddComponent<CameraPivot>();
    Start();
    ASSERT_EQ(puppet_->cameraPivot_.Get(), pivot);
    // No pass runs between this turn and the death, so the pivot has a fresh turn of 90 degrees to
    // undo and the expected delta is its exact opposite, -90.
    pivot->RotateBy({0, 90, 0}, 1.0f, true);
    pivot->heightOffset_ = 2.0f;
    player_->TakeDamage(100.0f, nullptr);
    EXPECT_FLOAT_EQ(pivot->heightOffset_, 0.0f);
    EXPECT_TRUE(Near(pivot->rotateDelta_, Vector3D(0, -90, 0))) << "the turn is undone";
}

TEST_F(PlayerActions, TheFadeOutStartsOnceAfterTheDeathClipAndTheCheckpointRespawnsThePlayer) {
    // The fade is installed before the scene is loaded, and the recorder keeps the respawn back
    // until its stored callback is run below.
    auto *fade = UseFade<RecordingFade>();
    Start();
    ASSERT_EQ(Respawner::Player.Get(), player_);
    Respawner::RespawnPoint = Vector3D(5, 0.5f, 7);
    Respawner::RespawnRotation = Vector3D(0, 90, 0);
    player_->TakeDamage(100.0f, nullptr);
    int passes = 0;
    // The limit of 600 passes keeps a fade that never starts from hanging the test; the size check
    // after the loop then fails.
    while (fade->fadeOuts.empty() && passes < 600) {
        // Sampled before the pass, so the pass in which the clip ends may not request the fade
        // either. The request has to come from a pass that began with the clip already over.
        const bool dying = animator_->IsPlaying(PlayerClip::kDeath);
        Pass();
        ++passes;
        EXPECT_TRUE(fade->fadeOuts.empty() || !dying) << "no fade while the death clip plays";
    }
    ASSERT_EQ(fade->fadeOuts.size(), 1u);
    // At sixty frames a second the 0.5 s clip would be over after 30 passes, so a higher count
    // shows that slowed time stretched it.
    EXPECT_GT(passes, 30) << "the clip ran its length in slow motion first";
    EXPECT_FALSE(animator_->IsPlaying(PlayerClip::kDeath));
    EXPECT_EQ(SceneManager::FadeOnLoad, 1);
    EXPECT_EQ(SceneManager::TransitionPending, 0);
    // The player stays dead with his clip finished during these passes, which is the very
    // condition that started the fade, so a missing guard would show up as further entries.
    for (int i = 0; i < 20; ++i) {
        Pass();
    }
    EXPECT_EQ(fade->fadeOuts.size(), 1u) << "once per death";
    EXPECT_TRUE(player_->playerDead_) << "nothing until the screen is covered";

    // Running the callback stands for the moment the screen is covered. The respawn happens inside
    // the call, so the results can be checked without another pass.
    fade->fadeOuts[0]();
    EXPECT_FALSE(player_->playerDead_);
    // With this flag down again a later death can request its own fade.
    EXPECT_FALSE(player_->deathFadeStarted_);
    EXPECT_FLOAT_EQ(player_->currHp_, 50.0f);
    EXPECT_TRUE(Near(playerObject_->transform_.GetPosition(), Vector3D(5, 0.5f, 7)));
    EXPECT_TRUE(Near(playerObject_->transform_.GetRotation(), Vector3D(0, 90, 0)));
    EXPECT_EQ(fade->fadeIns, 1) << "the fade uncovers the respawned player";
    EXPECT_EQ(BaseClip(), PlayerClip::kRiding);
}

TEST_F(PlayerActions, ThroughTheRealFadeThePlayerComesBackOnceTheScreenIsCovered) {
    auto *fade = UseFade<LevelTransition>();
    fade->fadeOutSpeed = 20.0f;
    Start();
    Respawner::RespawnPoint = Vector3D(-4, 0.5f, 6);
    player_->TakeDamage(100.0f, nullptr);
    int passes = 0;
    // The loop ends with the pass that revives the player, so the fade's state checked after it is
    // the one at that very moment. The limit stops a fade that never covers the screen.
    while (player_->playerDead_ && passes < 1200) {
        Pass();
        ++passes;
        // Whenever the fade is seen going out, the death clip must already be over; this is the
        // same order the recording fade checks pass by pass.
        if (fade->state_ == TRANSITION_FADING_OUT) {
            EXPECT_FALSE(animator_->IsPlaying(PlayerClip::kDeath));
        }
    }
    ASSERT_FALSE(player_->playerDead_);
    EXPECT_TRUE(Near(playerObject_->transform_.GetPosition(), Vector3D(-4, 0.5f, 6)));
    EXPECT_EQ(fade->state_, TRANSITION_FADING_IN);
}

TEST_F(PlayerActions, WithoutAFadeTransitionTheRespawnRunsAtOnce) {
    Start();
    // The pointer is static and outlives a scene, so this guards against a fade left behind by
    // another test.
    ASSERT_EQ(SceneManager::FadeTransition, nullptr);
    Respawner::RespawnPoint = Vector3D(1, 0.5f, 1);
    player_->TakeDamage(100.0f, nullptr);
    int passes = 0;
    while (animator_->IsPlaying(PlayerClip::kDeath) && passes < 600) {
        Pass();
        ++passes;
    }
    // The loop stops after the pass in which the clip ended. The respawn belongs to the pass after
    // that, as with a fade, so one more is needed.
    Pass();
    EXPECT_FALSE(player_->playerDead_) << "respawned in the pass after the death clip";
    EXPECT_TRUE(Near(playerObject_->transform_.GetPosition(), Vector3D(1, 0.5f, 1)));
}

TEST_F(PlayerActions, WithoutTheBoundPlayerTheRespawnFindsHimByNameWhereHeLies) {
    Start();
    playerObject_->transform_.SetPosition({2, 0.5f, 3});
    player_->TakeDamage(100.0f, nullptr);
    // With the reference gone, RespawnPlayer has to find the player another way. The point set
    // next, (9, 9, 9), is far from where he lies, so using it by mistake would show; the rotation
    // is still applied.
    Respawner::Player.Reset();
    Respawner::RespawnPoint = Vector3D(9, 9, 9);
    Respawner::RespawnRotation = Vector3D(0, 45, 0);
    Respawner::RespawnPlayer();
    EXPECT_FALSE(player_->playerDead_);
    EXPECT_TRUE(Near(playerObject_->transform_.GetPosition(), Vector3D(2, 0.5f, 3)));
    EXPECT_TRUE(Near(playerObject_->transform_.GetRotation(), Vector3D(0, 45, 0)));
}

TEST_F(PlayerActions, TheRespawnRestoresThePlayerHisStringsAndTheRegenZoneEffects) {
    GameObject *effect = Add("ZoneEffect");
    // The particle system sits on a child of the effect, so the player has to search the spawned
    // effect's children to collect it.
    ParticleSystem *particles = Add("Sparks", {}, effect)->AddComponent<ParticleSystem>();
    MakePrefab("ZoneFx", effect);
    player_->regenZoneActivePrefabName_ = "ZoneFx";
    Start();
    ASSERT_EQ(player_->regenActiveParticles_.size(), 1u);
    // The pointer is moved from the object the prefab was made of to the copy the player spawned
    // on loading; the checks at the end are about that copy.
    particles = dynamic_cast<ParticleSystem *>(player_->regenActiveParticles_[0].Get());
    ASSERT_NE(particles, nullptr);
    particles->Play();
    // The string gravity and the glow get values that the respawn would not produce, so finding
    // the right ones afterwards means they were written again.
    manager_->strings[0].gravityFactor = 9.0f;
    modelRenderer_->colorEmissive = Color(0.1f, 0.1f, 0.1f, 0.2f);

    // Alive: nothing happens.
    player_->currHp_ = 20.0f;
    player_->Respawn(Vector3D(9, 9, 9));
    EXPECT_FLOAT_EQ(player_->currHp_, 20.0f);
    EXPECT_FALSE(Near(playerObject_->transform_.GetPosition(), Vector3D(9, 9, 9)));

    // The player has to be dead for Respawn to act at all, as the call just before this shows.
    player_->TakeDamage(100.0f, nullptr);
    player_->puppetDown_ = true;
    puppet_->currHp_ = 5.0f; // alive, but hurt and out on its own
    // The player is taken off the puppet first, so that riding_ being true at the end comes from
    // the respawn.
    puppet_->DismountPlayer();
    player_->Respawn(Vector3D(9, 9, 9));
    EXPECT_FALSE(player_->puppetDown_);
    EXPECT_TRUE(Near(playerObject_->transform_.GetPosition(), Vector3D(9, 9, 9)));
    EXPECT_EQ(modelRenderer_->colorEmissive, kFullColour);
    EXPECT_EQ(light_->color, kFullColour);
    EXPECT_FLOAT_EQ(manager_->strings[0].gravityFactor, player_->aliveStringGravity_);
    // The living puppet is asked back: it returns healed to its defence idle and carries the player.
    EXPECT_FLOAT_EQ(puppet_->currHp_, puppet_->maxHp_);
    EXPECT_FALSE(puppet_->respawnRequested_) << "the return used the request";
    EXPECT_TRUE(player_->riding_);
    // Emission is stopped and the particles still alive are removed too; stopping alone would let
    // sparks linger after the respawn.
    EXPECT_TRUE(particles->stopEmitting);
    EXPECT_TRUE(particles->liveIndices.empty());
    EXPECT_EQ(BaseClip(), PlayerClip::kRiding);
}

// --- Action clips ------------------------------------------------------------------------------------------------

class PlayerActionClips : public PlayerActions, public ::testing::WithParamInterface<float> {};

// The parameter is the length of a frame in seconds. The landing has to come in the pass that
// carries the clip from below frame 18 to 18 or beyond, even if no pass stops on 18 itself.
TEST_P(PlayerActionClips, TheCallBackLandsAtItsFrameOncePerPlayThenMounts) {
    const float frame = GetParam();
    Start();
    // The second play shows that whatever holds the landing to once per play is ready again when
    // the clip restarts.
    for (int play = 0; play < 2; ++play) {
        SCOPED_TRACE(play);
        Walking();
        const int landings = Started(2);
        const int effects = Count("MountingFx");
        // The call-back is set up by hand with its flag and its clip, so the test does not depend
        // on the puppet's distance or on input.
        player_->callingBack_ = true;
        animator_->Restart(PlayerClip::kCallbackPuppet, -1);
        // Holds the frame seen before the landing pass, with 0 meaning that no landing has been
        // found yet, so the two checks on the crossing are made when the sound first appears.
        std::int32_t before = 0;
        int passes = 0;
        while (animator_->IsPlaying(PlayerClip::kCallbackPuppet) && passes < 200) {
            const std::int32_t seen = Frame(PlayerClip::kCallbackPuppet);
            Pass(frame);
            ++passes;
            const std::int32_t now = Frame(PlayerClip::kCallbackPuppet);
            if (now >= 0 && now < 18) {
                EXPECT_EQ(Started(2), landings) << "not before frame 18 (frame " << now << ")";
            }
            if (Started(2) > landings && before == 0) {
                before = seen;
                EXPECT_GE(now, 18);
                EXPECT_LT(seen, 18);
            }
        }
        EXPECT_EQ(Started(2) - landings, 1) << "one landing sound per play";
        EXPECT_EQ(Count("MountingFx") - effects, 1) << "one mounting effect per play";
        EXPECT_FALSE(player_->callingBack_);
        EXPECT_TRUE(player_->mountPending_);
        EXPECT_FALSE(player_->riding_) << "the mount waits for the next late update";
        // The riding clip is already on while riding_ is still false: the clip changes in the pass
        // that ends the call-back and the mount follows one pass later.
        EXPECT_EQ(BaseClip(), PlayerClip::kRiding);
        Pass(frame);
        EXPECT_FALSE(player_->mountPending_);
        EXPECT_TRUE(player_->riding_) << "MountPlayer(false)";
        EXPECT_EQ(Started(2) - landings, 1) << "the mount itself has no effect";
        EXPECT_TRUE(Near(playerObject_->transform_.localPosition_, Vector3D(0, 0.5f, -0.25f))) << "at his seat offsets";
    }
}

TEST_P(PlayerActionClips, TheEndOfAPullLandsAtItsFrameOnceAndRidesOn) {
    const float frame = GetParam();
    Start();
    // The player is mounted once here and rides through both plays, so unlike the call-back test
    // there is no Walking between them.
    player_->StartRiding(false);
    // The puppet is moved away from its starting place, so the positions can match only if the
    // player is brought along.
    puppetObject_->transform_.SetPosition({3, 0, 4});
    for (int play = 0; play < 2; ++play) {
        SCOPED_TRACE(play);
        const int landings = Started(2);
        const int effects = Count("MountingFx");
        player_->pullingForward_ = true;
        animator_->Restart(PlayerClip::kPullForwardToIdle, -1);
        int passes = 0;
        while (animator_->IsPlaying(PlayerClip::kPullForwardToIdle) && passes < 200) {
            Pass(frame);
            ++passes;
            const std::int32_t now = Frame(PlayerClip::kPullForwardToIdle);
            if (now >= 0 && now < 46) {
                EXPECT_EQ(Started(2), landings) << "not before frame 46 (frame " << now << ")";
            }
            // The position is compared only while the clip still runs after the pass; once it has
            // ended the player is back on his riding clip.
            if (animator_->IsPlaying(PlayerClip::kPullForwardToIdle)) {
                EXPECT_TRUE(Near(playerObject_->transform_.GetPosition(), puppetObject_->transform_.GetPosition()))
                    << "the player follows the puppet";
            }
        }
        EXPECT_EQ(Started(2) - landings, 1);
        EXPECT_EQ(Count("MountingFx") - effects, 1);
        EXPECT_FALSE(player_->pullingForward_);
        EXPECT_EQ(BaseClip(), PlayerClip::kRiding);
    }
}

// At 1/60 s the passes go through the frames one at a time or slower. At 1/12 s the 30-frame
// call-back moves 2.5 frames a pass, from 17 to 20, and the 60-frame pull moves 5, from 45 to 50,
// so frames 18 and 46 are jumped over and a test for equality would miss them.
INSTANTIATE_TEST_SUITE_P(FrameRates, PlayerActionClips, ::testing::Values(1.0f / 60.0f, 1.0f / 12.0f));

TEST_F(PlayerActions, RidingPlaysTheRidingClipAndSeatsThePlayer) {
    Start();
    player_->StartRiding(false);
    // The player is hung under the seat at a wrong local position and the animator is emptied, so
    // that the next pass has to supply both the offsets and the clip.
    seat_->transform_.AddChild(&playerObject_->transform_);
    playerObject_->transform_.SetLocalPosition(3, 3, 3);
    animator_->StopAll();
    Pass();
    EXPECT_EQ(BaseClip(), PlayerClip::kRiding);
    EXPECT_TRUE(Near(playerObject_->transform_.localPosition_, Vector3D(0, 0.5f, -0.25f)));
    // An action clip is not replaced.
    animator_->Restart(PlayerClip::kHeavyAttack, -1);
    Pass();
    EXPECT_EQ(BaseClip(), PlayerClip::kHeavyAttack);
}

TEST_F(PlayerActions, RevivingThePuppetCrossFadesTheRevivingClipsOnTheFirstMaskedLayer) {
    // Set before Start, like the other settings, and large enough that the player counts as inside
    // the zone around the fallen puppet.
    player_->radiusToRegenPuppetHealth_ = 5.0f;
    Start();
    // The puppet lies dead beside the player, who stands in its regen zone without tapping.
    puppet_->isDead_ = true;
    puppet_->currHp_ = 0.0f;
    player_->puppetDown_ = true;
    player_->puppetDownPosition_ = puppetObject_->transform_.GetPosition();
    // A timer below zero means no recent tap, so the slow clip is chosen; the 1.0 set further down
    // makes increasedRate_ true and selects the fast one.
    player_->increasedRateTimer_ = -1.0f;
    Pass();
    ASSERT_TRUE(player_->inRegenZone_);
    ASSERT_FALSE(player_->increasedRate_);
    ASSERT_FALSE(player_->riding_);
    // Layer 0 is checked for before it is indexed, because indexing a map with a missing key would
    // add an empty layer.
    ASSERT_EQ(animator_->layers_.count(0), 1u);
    ASSERT_NE(animator_->layers_[0].animation.Get(), nullptr);
    EXPECT_EQ(animator_->layers_[0].animation.Get()->GetName(), PlayerClip::kRevivingPuppet);
    EXPECT_TRUE(animator_->crossFading_);
    EXPECT_NE(BaseClip(), PlayerClip::kRevivingPuppet) << "not on the base layer";
    // A tap raises the rate: the fast clip takes the layer.
    player_->increasedRateTimer_ = 1.0f;
    Pass();
    ASSERT_TRUE(player_->increasedRate_);
    EXPECT_EQ(animator_->layers_[0].animation.Get()->GetName(), PlayerClip::kRevivingPuppetFast);
}

// --- Strings --------------------------------------------------------------------------------------------------

// Two strings from the player to the puppet, each with its own manager and line, of 20 segments.
class PlayerStrings : public PlayerActions {
protected:
    void SetUp() override {
        PlayerActions::SetUp();
        segmentPrefab_ = testing_support::MakeSegmentPrefab("Seg");
        GameObject *second = Add("String2", {}, playerObject_);
        second_ = second->AddComponent<StringPhysicsManager>();
        secondLine_ = second->AddComponent<LineRenderer>();
        // The strings are described before Start because their segments are spawned during
        // loading; the assert on 20 segments below relies on that.
        for (StringPhysicsManager *manager : {manager_, second_}) {
            manager->prefabName = "Seg";
            manager->strings[0].numSegments = 20;
            manager->strings[0].anchorObjectName = "Puppet";
            manager->strings[0].tolerableDistance = 0.2f;
        }
        player_->minStringSegments_ = 3;
        Start();
        ASSERT_EQ(player_->stringManagers_.size(), 2u);
        ASSERT_EQ(manager_->segmentObjects[0].size(), 20u);
        // Five units apart on the ground, whatever the heights.
        playerObject_->transform_.SetPosition({1, 0.5f, 1});
        // The gaps are 3 in x and 4 in z, so the ground distance is 5 and the expected count 5 x 3
        // = 15. Counting the height of 0.5 as well would give about 5.02, which rounds up to 16
        // segments.
        puppetObject_->transform_.SetPosition({4, 0, 5});
    }
    void TearDown() override {
        testing_support::DestroySegmentPrefab(segmentPrefab_);
        PlayerActions::TearDown();
    }

    // Counts the segment objects that are really switched on, as opposed to the manager's
    // activeSegments number, so the tests can check that the two agree. References that no longer
    // resolve are skipped.
    int ActiveSegments(StringPhysicsManager *manager) {
        int count = 0;
        for (ObjectRef<GameObject> &segment : manager->segmentObjects[0]) {
            count += segment.Get() != nullptr && segment.Get()->isActive;
        }
        return count;
    }

    Prefab *segmentPrefab_ = nullptr;
    StringPhysicsManager *second_ = nullptr;
    LineRenderer *secondLine_ = nullptr;
};

TEST_F(PlayerStrings, TheSegmentCountFollowsTheLiveDistanceOnlyWhileDashingOrPulled) {
    struct Case {
        const char *label;
        float tether;
        bool dashing, pulled;
        std::uint32_t firstSpawned; // segments the first string may use
        std::uint32_t first, second;
    };
    // The length times 3 segments a unit is rounded up and then kept between the minimum of 3 and
    // what the first string has: 0.1 gives 1 and is raised to 3, while 6 gives 18 and is cut to 5.
    // The second string follows the first one's count although it has 20 of its own.
    const Case cases[] = {
        {"the tether: ceil(2 x 3)", 2.0f, false, false, 20, 6, 6},
        {"dashing: the live distance 5", 2.0f, true, false, 20, 15, 15},
        {"pulled: the live distance 5", 2.0f, false, true, 20, 15, 15},
        {"below the minimum", 0.1f, false, false, 20, 3, 3},
        {"a short first string uses all its segments and sets the second's", 6.0f, false, false, 5, 5, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        puppet_->tetherLength_ = c.tether;
        puppet_->isDashing_ = c.dashing;
        player_->pulledByPuppet_ = c.pulled;
        manager_->strings[0].numSegments = c.firstSpawned;
        player_->UpdateStrings();
        EXPECT_EQ(manager_->strings[0].activeSegments, c.first);
        EXPECT_EQ(second_->strings[0].activeSegments, c.second);
        EXPECT_EQ(ActiveSegments(manager_), static_cast<int>(c.first));
        EXPECT_EQ(ActiveSegments(second_), static_cast<int>(c.second));
    }
    // The game's own frame keeps it so.
    puppet_->isDashing_ = false;
    player_->pulledByPuppet_ = false;
    // A tether of 3 asks for 9 segments, but numSegments is still 5 from the last case, so the
    // first pass stays at 5 and 9 is reached once the 20 are restored.
    puppet_->tetherLength_ = 3.0f;
    Pass();
    EXPECT_EQ(manager_->strings[0].activeSegments, 5u) << "the first string spawned 20 but uses 5";
    manager_->strings[0].numSegments = 20;
    Pass();
    EXPECT_EQ(manager_->strings[0].activeSegments, 9u);
}

TEST_F(PlayerStrings, TheGravityFollowsThePuppetsLife) {
    puppet_->tetherLength_ = 2.0f;
    player_->UpdateStrings();
    EXPECT_FLOAT_EQ(manager_->strings[0].gravityFactor, 0.1f);
    EXPECT_FLOAT_EQ(second_->strings[0].gravityFactor, 0.1f);
    // isDead_ alone changes here and puppetDown_ is left as it was, so it is the puppet's own
    // state that raises the gravity from 0.1 to 1.0.
    puppet_->isDead_ = true;
    player_->UpdateStrings();
    EXPECT_FLOAT_EQ(manager_->strings[0].gravityFactor, 1.0f);
    EXPECT_FLOAT_EQ(second_->strings[0].gravityFactor, 1.0f);
}

TEST_F(PlayerStrings, RidingPutsTheStringsAwayAndWalkingBringsThemBack) {
    puppet_->tetherLength_ = 2.0f;
    player_->UpdateStrings();
    // The pass lets the line receive its points. Without them the empty line expected later would
    // also be found if nothing had been cleared.
    Pass();
    ASSERT_GE(line_->points.size(), 2u) << "the line is fed while the strings are out";
    player_->riding_ = true;
    player_->UpdateStrings();
    for (StringPhysicsManager *manager : {manager_, second_}) {
        EXPECT_FALSE(manager->isEnabled);
        EXPECT_EQ(ActiveSegments(manager), 0);
    }
    // No pass runs after the strings are put away, so UpdateStrings itself has to empty the lines.
    EXPECT_TRUE(line_->points.empty());
    EXPECT_TRUE(secondLine_->points.empty());

    // The tether is still 2, so the count returns to 2 x 3 = 6 on both strings.
    player_->riding_ = false;
    player_->UpdateStrings();
    for (StringPhysicsManager *manager : {manager_, second_}) {
        EXPECT_TRUE(manager->isEnabled);
        EXPECT_EQ(ActiveSegments(manager), 6);
    }
}

TEST_F(PlayerStrings, SegmentCollidersCatchOnlyWhileThePuppetIsDown) {
    puppet_->tetherLength_ = 2.0f;
    ASSERT_EQ(manager_->segmentColliders[0].size(), 20u);
    player_->puppetDown_ = true;
    player_->UpdateStrings();
    // All 20 colliders are expected to be on, although a tether of 2 uses just 6 segments, so the
    // switch does not depend on which segments are active.
    for (ObjectRef<Component> &reference : manager_->segmentColliders[0]) {
        EXPECT_TRUE(reference.Get()->isEnabled);
    }
    // Index 3 lies among the 6 segments in use. Its body is set moving with the brake off, so the
    // stop checked at the end has something to change.
    auto *collider = dynamic_cast<Collider *>(manager_->segmentColliders[0][3].Get());
    ASSERT_NE(collider, nullptr);
    auto *body = dynamic_cast<RigidBody *>(collider->movableAsset.Get());
    ASSERT_NE(body, nullptr);
    body->SetVelocity({1, -2, 3});
    body->ClearBrake();

    player_->puppetDown_ = false;
    player_->UpdateStrings();
    for (StringPhysicsManager *manager : {manager_, second_}) {
        for (ObjectRef<Component> &reference : manager->segmentColliders[0]) {
            EXPECT_FALSE(reference.Get()->isEnabled);
        }
    }
    EXPECT_EQ(body->vel_, Vector3D(0, 0, 0));
    EXPECT_TRUE(body->braked_) << "braked to a stop";
}

// --- The puppet's light ------------------------------------------------------------------------------------------

TEST_F(PlayerActions, ThePuppetsHealthColoursThePlayersLightAndStrings) {
    Start();
    // Red and blue are unlike the player's own red and green, so the puppet's full colour cannot
    // be confused with his.
    puppet_->lowHpEmissiveColor_ = Color(1, 0, 0, 1);
    puppet_->maxHpEmissiveColor_ = Color(0, 0, 1, 1);
    auto *puppetRenderer = puppet_->animatorRenderer_.Get();
    ASSERT_NE(puppetRenderer, nullptr);
    struct Case {
        const char *label;
        float hp, maxHp, glowAlpha;
        bool dead;
        Color colour;
        float alpha;
    };
    // 10 of 40 is a quarter of the way from red to blue, so (0.75, 0, 0.25). When hurt, the line's
    // alpha is the glow's but at least 0.6: 0.3 becomes 0.6 and 0.8 stays. A dead puppet gives
    // alpha 1 whatever the glow, and a maximum of 0 gives the low colour.
    const Case cases[] = {
        {"full", 40, 40, 1.0f, false, Color(0, 0, 1, 1), 1.0f},
        {"a quarter, faint glow", 10, 40, 0.3f, false, Color(0.75f, 0, 0.25f, 1), 0.6f},
        {"a quarter, bright glow", 10, 40, 0.8f, false, Color(0.75f, 0, 0.25f, 1), 0.8f},
        {"dead", 0, 40, 0.3f, true, Color(1, 0, 0, 1), 1.0f},
        {"no maximum", 10, 0, 0.3f, false, Color(1, 0, 0, 1), 0.6f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        puppet_->currHp_ = c.hp;
        puppet_->maxHp_ = c.maxHp;
        puppet_->isDead_ = c.dead;
        puppetRenderer->colorEmissive.a = c.glowAlpha;
        player_->UpdatePuppetLight();
        EXPECT_TRUE(Near(light_->color, c.colour));
        // The line shares the light's red, green and blue but has its own alpha, while the light
        // stays at 1. Both ends get the same value, so there is no gradient along the string.
        const Color line(c.colour.r, c.colour.g, c.colour.b, c.alpha);
        EXPECT_TRUE(Near(line_->colorStart, line));
        EXPECT_TRUE(Near(line_->colorEnd, line));
    }
    // The frame itself keeps them in step.
    puppet_->currHp_ = 20;
    puppet_->maxHp_ = 40;
    puppet_->isDead_ = false;
    Pass();
    // 20 of 40 is halfway between red and blue, reached here through the pass and not by a direct
    // call.
    EXPECT_TRUE(Near(light_->color, Color(0.5f, 0, 0.5f, 1)));
}

} // namespace
