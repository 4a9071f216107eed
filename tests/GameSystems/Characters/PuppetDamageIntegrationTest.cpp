// The puppet hurt and going down, warping away, revived and reset, and its scene's end, on a level built as scenes
// hold it and run by the game's own update where time matters: the damage effects by the threshold, the flinch
// gate, the guards, the death path with the music, the strings of a downed puppet, a death during a pull, the
// revive explosion's real-time life and the warp away at the revive clip's end, the reset after a respawn.
#include "EngineLib/Audio/BGMController.h"
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Core/DebugLog.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/Camera/CameraPivot.h"
#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/GameSystems/Enemies/Bullet.h"
#include "EngineLib/GameSystems/UI/ProgressBarController.h"
#include "EngineLib/GameSystems/UI/ScreenFlashEffect.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/ParticleSystem.h"
#include "EngineLib/Graphics/PointLight.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/RigidBody.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/PuppetWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Fixture for the puppet's damage, death, warp, revive and unload. It extends the base level with
// clips, effect prefabs and a music player, then each test puts the puppet in a state by writing
// its fields, calls it directly and compares fields, playing clips, sound counts, log lines and
// spawned objects. Sounds and spawned objects add up over a test, so loops compare against a count
// taken just before the call. The music tracks, the log and TimeScale are global, so a test must
// set those it relies on.
class PuppetDamage : public testing_support::PuppetWorld {
protected:
    void SetUp() override {
        PuppetWorld::SetUp();
        Input::InitActionBindings();
        // The log is static and outlives a test. Emptied here, it can't let a line from an earlier
        // test satisfy Logged() or shift the counts of DebugLines().
        DebugLog::History = {};
        // The second argument is the clip's length in seconds. The revive test depends on the 0.1
        // given to the revive clip: at half time scale it must last at least 0.2 real seconds.
        Clip(PuppetClip::kDeath, 1.0f, 3);
        Clip(PuppetClip::kFlinchOffense, 0.5f);
        Clip(PuppetClip::kFlinchDefense, 0.5f);
        Clip(PuppetClip::kReviveExplosion, 0.1f);
        Clip(PlayerClip::kCallbackPuppet, 0.5f);
        // One prefab per effect, under the same names that the puppet's fields receive below. As
        // each effect has its own name, Instances() can tell which one was spawned and how often.
        for (const char *name : {"LightFx", "HeavyFx", "DeathFx", "CancelFx", "ReviveFx"}) {
            MakePrefab(name);
        }
        // Clips and prefabs are made before this call and the puppet's settings written after it,
        // so anything the start-up writes to those fields is replaced by the values the tests
        // count on.
        Start();
        puppet_->lightDamageThreshold_ = 20.0f;
        puppet_->lightDamagedParticleEffectName_ = "LightFx";
        puppet_->heavyDamagedParticleEffectName_ = "HeavyFx";
        puppet_->damagedParticleEffectYOffset_ = 0.75f;
        puppet_->deathPSPrefabName_ = "DeathFx";
        puppet_->cancelAttackEffectPrefabName_ = "CancelFx";
        puppet_->reviveExplosionPrefabName_ = "ReviveFx";
        // The two colours differ in red, green and alpha, and blue is 0 in both. At a health share
        // t the blend is therefore (1 - t, t, 0, 0.5 + 0.5t), which the tests compute again as
        // their expected value.
        puppet_->lowHpEmissiveColor_ = Color(1.0f, 0.0f, 0.0f, 0.5f);
        puppet_->maxHpEmissiveColor_ = Color(0.0f, 1.0f, 0.0f, 1.0f);
        puppet_->knockBackTimer_ = -1.0f;

        // The level's music, on the combat track after the calm one.
        GameObject *music = Make("Music");
        SceneManager::AddToScene(music);
        SoundPlayer *player = music->AddComponent<SoundPlayer>();
        // The MUSIC_ constants serve as indices into this list, so it has to reach past
        // MUSIC_PUPPET_DOWN.
        for (int i = 0; i < 8; ++i) {
            SoundPlayer::SoundInstance track;
            track.type = SoundType{SOUND_MUSIC};
            player->sounds.push_back(track);
        }
        BGMController::MusicPlayer.SetResolved(player->uid_, player->typeName_, player, music->uid_);
        // Current and previous differ on purpose: a death must move combat into the previous slot,
        // and a calm track still standing there would show that it had not.
        BGMController::CurrentTrack = MUSIC_COMBAT;
        BGMController::PreviousTrack = MUSIC_CALM;
        music_ = player;
    }
    // The music reference is static and points at this test's own player, so it is dropped before
    // the base class takes its turn, and the next test begins with no track set.
    void TearDown() override {
        BGMController::MusicPlayer = ObjectRef<SoundPlayer>();
        BGMController::CurrentTrack = MUSIC_NONE;
        BGMController::PreviousTrack = MUSIC_NONE;
        PuppetWorld::TearDown();
    }

    // Objects of that name in the scene's tree.
    std::vector<GameObject *> Instances(const std::string &name) const {
        std::vector<GameObject *> found;
        // Walks the whole tree from the root on each call, so the result is a snapshot: a test
        // that wants to see a new effect must call again after the hit.
        for (GameObject *object : characters::BreadthFirst(scene_->root_)) {
            if (object->GetName() == name) {
                found.push_back(object);
            }
        }
        return found;
    }

    // Compares the whole line, prefix and number format included: damage of 15 is only found as
    // "15.000000".
    bool Logged(const std::string &line) const {
        const std::vector<std::string> &debug = DebugLog::History[DebugLog::SYSTEM_DEBUG];
        return std::find(debug.begin(), debug.end(), line) != debug.end();
    }
    // An unchanged count before and after a call shows that the call logged nothing at all, which
    // a search for one particular line could not.
    int DebugLines() const { return static_cast<int>(DebugLog::History[DebugLog::SYSTEM_DEBUG].size()); }

    // These helpers resolve the puppet's references at each call and return the bare pointer. The
    // tests use the light and the glow without a null check, so both must be bound by the time the
    // set-up ends.
    Animator *PlayerAnimator() { return puppet_->playerAnimator_.Get(); }
    PointLight *Light() { return puppet_->light_.Get(); }
    VulkanRenderer *Glow() { return puppet_->animatorRenderer_.Get(); }
    ProgressBarController *Bar() { return puppetObject_->GetComponent<ProgressBarController>(); }
    SpriteRenderer *BarSprite() {
        GameObject *bar = ObjectRegistry::FindByName("PuppetBar");
        // Null when the bar object can't be found by name, so callers assert on the result before
        // they read the sprite.
        return bar != nullptr ? bar->GetComponent<SpriteRenderer>() : nullptr;
    }

    // The puppet down by a lethal hit while ridden.
    void KnockDown() {
        // 10 points against a hit of 15 is always lethal, but only if the hit gets through: a
        // dead, just revived or god mode puppet ignores it. Tests that knock the puppet down twice
        // clear isDead_ first. The ASSERT leaves only this helper, not the test that called it.
        puppet_->currHp_ = 10.0f;
        puppet_->TakeDamage(15.0f, nullptr);
        ASSERT_TRUE(puppet_->isDead_);
    }

    static void ExpectColour(const Color &actual, const Color &expected, const std::string &label) {
        EXPECT_NEAR(actual.r, expected.r, 1e-5f) << label;
        EXPECT_NEAR(actual.g, expected.g, 1e-5f) << label;
        EXPECT_NEAR(actual.b, expected.b, 1e-5f) << label;
        EXPECT_NEAR(actual.a, expected.a, 1e-5f) << label;
    }

    SoundPlayer *music_ = nullptr;
};

// --- Damage --------------------------------------------------------------------------------------------------

TEST_F(PuppetDamage, ALethalHitWhileRiddenTakesThePuppetDownAndASecondHitInThatFrameIsIgnored) {
    // The mount is followed by attaching the player to the seat bone by hand, so that the death
    // has a real parent to take him from. His world position is kept to show that leaving the bone
    // doesn't move him.
    puppet_->MountPlayer(false);
    seat_->transform_.AddChild(&player_->transform_);
    ASSERT_EQ(player_->transform_.GetParent(), &seat_->transform_) << "the player rides on the seat bone";
    const Vector3D playerAt = player_->transform_.GetPosition();
    // While ridden, the string after death is half the longest one, 10 / 2 = 5, and no shorter
    // than the regen length of 3. The expected 5 differs from both inputs, so a plain copy of
    // either would fail.
    puppet_->maxDistFromPlayer_ = 10.0f;
    puppet_->minTetherDistDuringRegen_ = 3.0f;
    // Four different numbers, so that a mix-up between the slow motion's duration, speed and two
    // lerp speeds would show.
    puppet_->deathSlowMoTime_ = 0.7f;
    puppet_->deathSlowMoSpeed_ = 0.1f;
    puppet_->deathSlowMoLerpInSpeed_ = 5.0f;
    puppet_->deathSlowMoLerpOutSpeed_ = 0.5f;
    // From here to the bar value the puppet is left in the middle of everything an attack, a dash
    // or a call-back can set. The death has to clear each of these, or the state would still be
    // there when the puppet is revived.
    puppet_->EnableHitbox(0);
    puppet_->EnableHitbox(6);
    // The hitbox's object is switched on as well as its flag, because the loop after the hit
    // checks the two separately.
    puppet_->hitboxes_[6].Get()->SetActive(true, true);
    puppet_->attackHoldTimer_ = 0.4f;
    puppet_->dashKnockback_ = true;
    puppet_->sendOutCharged_ = true;
    puppet_->dashAttackPending_ = true;
    puppet_->calledBack_ = true;
    Bar()->value_ = 0.6f;
    // A downward speed, to set apart the two halves of the rule: the sideways parts are zeroed,
    // while -2 in y is kept so that a puppet killed in the air still lands.
    puppetBody_->vel_ = Vector3D(3.0f, -2.0f, 1.0f);
    const int hurt = Plays("puppet6");
    const int down = Plays("puppet9");

    puppet_->currHp_ = 10.0f;
    puppet_->TakeDamage(15.0f, nullptr);

    EXPECT_TRUE(puppet_->isDead_);
    // 10 - 15 would be -5; hit points stop at 0.
    EXPECT_FLOAT_EQ(puppet_->currHp_, 0.0f);
    EXPECT_TRUE(Logged("[SYSTEM_DEBUG] Puppet took 15.000000 damage"));
    EXPECT_TRUE(Logged("[SYSTEM_DEBUG] Puppet died"));
    EXPECT_EQ(Plays("puppet6") - hurt, 1);
    EXPECT_EQ(Plays("puppet9") - down, 1);
    EXPECT_TRUE(puppetAnimator_->IsPlaying(PuppetClip::kDeath));
    EXPECT_EQ(BGMController::CurrentTrack, MUSIC_PUPPET_DOWN);
    // The track playing at the moment of death is stored here, and the revive and the reset read
    // it to know what to return to.
    EXPECT_EQ(BGMController::PreviousTrack, MUSIC_COMBAT);
    EXPECT_EQ(music_->sounds[MUSIC_PUPPET_DOWN].state, SoundPlayer::kFadingIn);

    EXPECT_TRUE(puppet_->slowMoRampIn_);
    EXPECT_FLOAT_EQ(puppet_->slowMoTime_, 0.7f);
    EXPECT_FLOAT_EQ(puppet_->slowMoSpeed_, 0.1f);
    EXPECT_FLOAT_EQ(puppet_->slowMoLerpInSpeed_, 5.0f);
    EXPECT_FLOAT_EQ(puppet_->slowMoLerpOutSpeed_, 0.5f);

    EXPECT_NE(player_->transform_.GetParent(), &seat_->transform_) << "the player drops off";
    const Vector3D playerNow = player_->transform_.GetPosition();
    EXPECT_NEAR(playerNow.x, playerAt.x, 1e-4f);
    EXPECT_NEAR(playerNow.y, playerAt.y, 1e-4f);
    EXPECT_NEAR(playerNow.z, playerAt.z, 1e-4f);
    EXPECT_FLOAT_EQ(puppet_->tetherLength_, 5.0f);

    for (int i = 0; i < PlayerPuppet::kAttackCount; ++i) {
        EXPECT_FALSE(puppet_->hitboxActive_[i]) << i;
        EXPECT_FALSE(puppet_->hitboxes_[i].Get()->isActive) << i;
    }
    EXPECT_FLOAT_EQ(puppet_->attackHoldTimer_, 0.0f);
    EXPECT_FALSE(puppet_->dashKnockback_);
    EXPECT_FALSE(puppet_->sendOutCharged_);
    EXPECT_FALSE(puppet_->isDashing_);
    EXPECT_FALSE(puppet_->dashAttackPending_);
    EXPECT_FALSE(puppet_->calledBack_);
    EXPECT_FLOAT_EQ(Bar()->value_, 0.0f);
    ASSERT_NE(BarSprite(), nullptr);
    // The cutoff runs against the value: a bar emptied to 0 is cut off entirely, at 1.
    EXPECT_FLOAT_EQ(BarSprite()->cutoffX, 1.0f);
    EXPECT_FLOAT_EQ(puppetBody_->vel_.x, 0.0f);
    EXPECT_FLOAT_EQ(puppetBody_->vel_.y, -2.0f) << "a fall goes on";
    EXPECT_FLOAT_EQ(puppetBody_->vel_.z, 0.0f);

    const std::vector<GameObject *> deathFx = Instances("DeathFx");
    ASSERT_EQ(deathFx.size(), 1u);
    EXPECT_EQ(deathFx[0]->transform_.GetParent(), &puppetObject_->transform_) << "it rides with the puppet";
    EXPECT_TRUE(puppetObject_->isActive) << "the dead puppet's object stays active";

    // Counted after the first hit, so that the second one has to leave the log, both sounds and
    // the effects exactly as they are. The check for a dead puppet must therefore come before any
    // side effect of a hit.
    const int lines = DebugLines();
    puppet_->TakeDamage(5.0f, nullptr);
    EXPECT_FLOAT_EQ(puppet_->currHp_, 0.0f);
    EXPECT_EQ(Plays("puppet6") - hurt, 1) << "no second hurt sound";
    EXPECT_EQ(Plays("puppet9") - down, 1);
    EXPECT_EQ(DebugLines(), lines);
    EXPECT_EQ(Instances("DeathFx").size(), 1u);
}

// Counterpart of the falling case: an upward speed of 4 is cut to 0 along with the sideways ones,
// so only a negative y survives a death.
TEST_F(PuppetDamage, ARisingPuppetStopsRisingWhenItGoesDown) {
    puppetBody_->vel_ = Vector3D(-1.0f, 4.0f, 2.0f);
    KnockDown();
    EXPECT_FLOAT_EQ(puppetBody_->vel_.x, 0.0f);
    EXPECT_FLOAT_EQ(puppetBody_->vel_.y, 0.0f);
    EXPECT_FLOAT_EQ(puppetBody_->vel_.z, 0.0f);
}

TEST_F(PuppetDamage, HitsThePuppetSurvivesRecolourItAndShowTheirWeight) {
    struct Case {
        const char *label;
        float amount;
        const char *effect; // nullptr: none
    };
    // The threshold of 20 still belongs to the light effect, and 20.5 is already heavy. A hit of 0
    // spawns no effect, yet it goes through the rest of the path: sound, colour and flinch are
    // expected for it too.
    const Case cases[] = {
        {"a hit of 0", 0.0f, nullptr},
        {"exactly the threshold", 20.0f, "LightFx"},
        {"just above it", 20.5f, "HeavyFx"},
        {"a small hit", 1.0f, "LightFx"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const Vector3D q(1.0f, 2.0f, 3.0f);
        puppetObject_->transform_.SetPosition(q);
        puppet_->currHp_ = 80.0f;
        // The blend's alpha lies between 0.5 and 1, so 0.25 can't come from it. If it is still
        // there after the hit, the glow took red, green and blue only.
        Glow()->colorEmissive.a = 0.25f;
        const std::size_t lightBefore = Instances("LightFx").size();
        const std::size_t heavyBefore = Instances("HeavyFx").size();
        const int hurt = Plays("puppet6");
        puppetAnimator_->Play(PuppetClip::kIdleDefense, Animator::kBaseLayer);

        puppet_->TakeDamage(c.amount, nullptr);

        EXPECT_FLOAT_EQ(puppet_->currHp_, 80.0f - c.amount);
        EXPECT_FALSE(puppet_->isDead_);
        EXPECT_EQ(Plays("puppet6") - hurt, 1);
        // For the hit of 20: 80 - 20 = 60 of 100 points gives t = 0.6 and the colour (0.4, 0.6, 0,
        // 0.8). The colour follows the hit points after the hit, not those before it.
        const float t = (80.0f - c.amount) / 100.0f;
        const Color expected(1.0f - t, t, 0.0f, 0.5f + 0.5f * t);
        ExpectColour(Light()->color, expected, "the light takes all four");
        ExpectColour(Glow()->colorEmissive, Color(expected.r, expected.g, expected.b, 0.25f),
                     "the glow keeps its blink alpha");
        EXPECT_TRUE(puppetAnimator_->IsPlaying(PuppetClip::kFlinchDefense)) << "ridden: the defence flinch";

        // A std::string can't be built from a null pointer, so "no effect" becomes an empty string
        // that matches neither name below.
        const std::string effect = c.effect != nullptr ? c.effect : "";
        EXPECT_EQ(Instances("LightFx").size() - lightBefore, effect == "LightFx" ? 1u : 0u);
        EXPECT_EQ(Instances("HeavyFx").size() - heavyBefore, effect == "HeavyFx" ? 1u : 0u);
        if (!effect.empty()) {
            const Vector3D at = Instances(effect).back()->transform_.GetPosition();
            EXPECT_NEAR(at.x, q.x, 1e-4f);
            EXPECT_NEAR(at.y, q.y + 0.75f, 1e-4f) << "raised by the effect's offset";
            EXPECT_NEAR(at.z, q.z, 1e-4f);
        }
    }
}

// The gate holds back the clip alone: every row loses its 5 points, from 50 to 45, whether the
// puppet flinches or not. Which flinch plays depends on whether the puppet is deployed or ridden.
TEST_F(PuppetDamage, TheFlinchWaitsForAttacksWarpsAndTheCharge) {
    struct Case {
        const char *label;
        // Lambdas without captures turn into plain function pointers, which is why each
        // arrangement gets the puppet and its animator as parameters.
        void (*arrange)(PlayerPuppet &, Animator &);
        const char *flinch; // nullptr: no flinch
    };
    const Case cases[] = {
        {"deployed, idle", [](PlayerPuppet &p, Animator &) { p.DismountPlayer(); }, PuppetClip::kFlinchOffense},
        {"ridden, idle", [](PlayerPuppet &p, Animator &) { p.MountPlayer(false); }, PuppetClip::kFlinchDefense},
        {"an attack runs", [](PlayerPuppet &p, Animator &) { p.EnableHitbox(3); }, nullptr},
        {"warping away", [](PlayerPuppet &, Animator &a) { a.Restart(PuppetClip::kWarpAway, Animator::kBaseLayer); },
         nullptr},
        {"charging the send-out", [](PlayerPuppet &p, Animator &) { p.sendOutCharged_ = true; }, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // A hitbox, a charge or a warp clip left from the previous row would itself block the
        // flinch, so all are cleared first. The arrangement has to come after StopAll, which would
        // otherwise end the warp clip that its row depends on.
        for (int i = 0; i < PlayerPuppet::kAttackCount; ++i) {
            puppet_->DisableHitbox(static_cast<unsigned>(i));
        }
        puppet_->sendOutCharged_ = false;
        puppetAnimator_->StopAll();
        puppetAnimator_->Play(PuppetClip::kIdleOffense, Animator::kBaseLayer);
        c.arrange(*puppet_, *puppetAnimator_);
        puppet_->currHp_ = 50.0f;
        puppet_->TakeDamage(5.0f, nullptr);
        EXPECT_FLOAT_EQ(puppet_->currHp_, 45.0f);
        const bool offense = puppetAnimator_->IsPlaying(PuppetClip::kFlinchOffense);
        const bool defense = puppetAnimator_->IsPlaying(PuppetClip::kFlinchDefense);
        if (c.flinch == nullptr) {
            EXPECT_FALSE(offense || defense);
        } else {
            EXPECT_TRUE(puppetAnimator_->IsPlaying(c.flinch));
            // With one of the two playing, this makes sure the other is not playing as well.
            EXPECT_NE(offense, defense);
        }
    }
}

// Two conditions have to meet before a hit is ignored: the puppet is dashing and the source
// carries a Bullet component. The other rows each break one of them and lose 10 of 60 points; a
// hit with no source counts as not being a bullet.
TEST_F(PuppetDamage, ABulletPassesADashingPuppetAndHurtsAStillOne) {
    GameObject *bullet = Make("Bullet");
    Made().push_back(bullet->uid_);
    bullet->AddComponent<Bullet>();
    GameObject *rock = Make("Rock");
    Made().push_back(rock->uid_);
    struct Case {
        const char *label;
        bool dashing;
        GameObject *source;
        float hpAfter;
    };
    const Case cases[] = {
        {"bullet, dashing", true, bullet, 60.0f},
        {"bullet, still", false, bullet, 50.0f},
        {"no source, dashing", true, nullptr, 50.0f},
        {"another object, dashing", true, rock, 50.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        puppet_->currHp_ = 60.0f;
        puppet_->isDashing_ = c.dashing;
        const int hurt = Plays("puppet6");
        puppet_->TakeDamage(10.0f, c.source);
        EXPECT_FLOAT_EQ(puppet_->currHp_, c.hpAfter);
        // The sound is tied to the damage: a bullet that passes through is silent, and a hit that
        // lands plays it once.
        EXPECT_EQ(Plays("puppet6") - hurt, c.hpAfter < 60.0f ? 1 : 0);
    }
}

// Each guard has to stop a hit before its first side effect, so the rows check sound, log,
// effects, colour and music as well as the hit points.
TEST_F(PuppetDamage, NothingHurtsThePuppetInGodModeWhileThePlayerIsDownOrJustAfterARevive) {
    struct Case {
        const char *label;
        void (*arrange)(PlayerPuppet &, PlayerCharacter &);
    };
    const Case cases[] = {
        {"god mode", [](PlayerPuppet &p, PlayerCharacter &) { p.godMode_ = true; }},
        {"the player dead", [](PlayerPuppet &, PlayerCharacter &c) { c.currHp_ = 0.0f; }},
        {"the player below 0", [](PlayerPuppet &, PlayerCharacter &c) { c.currHp_ = -3.0f; }},
        {"just revived", [](PlayerPuppet &p, PlayerCharacter &) { p.justRevived_ = true; }},
        {"already dead", [](PlayerPuppet &p, PlayerCharacter &) { p.isDead_ = true; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // All guards are lifted before the row sets its own, so a row passes only through the
        // guard it names. For the same reason the player gets his 50 points back.
        puppet_->godMode_ = false;
        puppet_->justRevived_ = false;
        puppet_->isDead_ = false;
        character_->currHp_ = 50.0f;
        c.arrange(*puppet_, *character_);
        // 40 damage against 30 points is lethal and over the heavy threshold. If a guard failed,
        // the hit would go the whole way to the death, its effect and the change of music, where
        // the checks below would notice it.
        puppet_->currHp_ = 30.0f;
        // Blue is 0 at both ends of the health colour, so this grey can't result from a
        // recolouring.
        Light()->color = Color(0.5f, 0.5f, 0.5f, 0.5f);
        const int hurt = Plays("puppet6");
        const int lines = DebugLines();
        const std::size_t effects = Instances("HeavyFx").size() + Instances("DeathFx").size();
        puppet_->TakeDamage(40.0f, nullptr);
        EXPECT_FLOAT_EQ(puppet_->currHp_, 30.0f);
        EXPECT_EQ(Plays("puppet6") - hurt, 0) << "not even the sound";
        EXPECT_EQ(DebugLines(), lines);
        EXPECT_EQ(Instances("HeavyFx").size() + Instances("DeathFx").size(), effects);
        ExpectColour(Light()->color, Color(0.5f, 0.5f, 0.5f, 0.5f), "the colour is left");
        EXPECT_EQ(BGMController::CurrentTrack, MUSIC_COMBAT);
    }
}

// With a maximum of 0 the share would be 9 / 0, which is infinite, and infinity times a channel
// difference of 0 is NaN. A maximum of 0 or less must therefore count as a share of 0. The puppet
// lives on all the same, as death is judged by the 9 points left and not by the share.
TEST_F(PuppetDamage, WithoutMaximumHitPointsTheHealthColourIsThatOfNoHealth) {
    for (const float maxHp : {0.0f, -10.0f}) {
        SCOPED_TRACE(maxHp);
        puppet_->maxHp_ = maxHp;
        puppet_->currHp_ = 10.0f;
        puppet_->TakeDamage(1.0f, nullptr);
        EXPECT_FALSE(puppet_->isDead_);
        const Color light = Light()->color;
        for (float component : {light.r, light.g, light.b, light.a}) {
            EXPECT_FALSE(std::isnan(component));
        }
        ExpectColour(light, puppet_->lowHpEmissiveColor_, "the low colour");
        // Alpha is left out here because the glow keeps its own.
        const Color glow = Glow()->colorEmissive;
        EXPECT_FLOAT_EQ(glow.r, 1.0f);
        EXPECT_FLOAT_EQ(glow.g, 0.0f);
        EXPECT_FLOAT_EQ(glow.b, 0.0f);
    }
}

// The length at death is the larger of a base and the regen length. Ridden, the base is half the
// longest string: 10 / 2 = 5 beats 3 but loses to 8. Deployed, the base is the current string: 2
// is raised to 3, and 7 stays.
TEST_F(PuppetDamage, TheStringOfADownedPuppetIsAtLeastTheRegenLength) {
    struct Case {
        const char *label;
        bool deployed;
        float tether;
        float maxDist;
        float regen;
        float expected;
    };
    const Case cases[] = {
        {"ridden, half the longest string", false, 0.0f, 10.0f, 3.0f, 5.0f},
        {"ridden, the regen length is longer", false, 0.0f, 10.0f, 8.0f, 8.0f},
        {"deployed, short string", true, 2.0f, 10.0f, 3.0f, 3.0f},
        {"deployed, long string", true, 7.0f, 10.0f, 3.0f, 7.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // A dead puppet ignores hits, so without this the later rows would never run the death
        // again.
        puppet_->isDead_ = false;
        if (c.deployed) {
            puppet_->DismountPlayer();
        } else {
            puppet_->MountPlayer(false);
        }
        // Set after the mount or dismount, so that nothing those calls do to the string can reach
        // the expected value.
        puppet_->tetherLength_ = c.tether;
        puppet_->maxDistFromPlayer_ = c.maxDist;
        puppet_->minTetherDistDuringRegen_ = c.regen;
        KnockDown();
        EXPECT_FLOAT_EQ(puppet_->tetherLength_, c.expected);
    }
}

TEST_F(PuppetDamage, TheCameraPivotTurnsBackWhenThePuppetGoesDownAndIsNotNeeded) {
    // No pivot in this scene: the death goes through all the same.
    ASSERT_EQ(puppet_->cameraPivot_.Get(), nullptr);
    KnockDown();
    EXPECT_TRUE(puppet_->isDead_);

    GameObject *pivotObject = Make("CameraPivot");
    SceneManager::AddToScene(pivotObject);
    CameraPivot *pivot = pivotObject->AddComponent<CameraPivot>();
    // The pivot is created after the set-up, so the puppet's reference has to be bound by hand.
    characters::Bind(puppet_->cameraPivot_, pivot);
    // A turn of 90 degrees and a raised height give the death something to undo: it must ask for
    // -90 and bring the offset back to 0.
    pivot->RotateBy(Vector3D(0.0f, 90.0f, 0.0f), 0.2f);
    pivot->heightOffset_ = 1.5f;
    puppet_->isDead_ = false;
    KnockDown();
    EXPECT_TRUE(pivot->rotating_);
    EXPECT_FLOAT_EQ(pivot->rotateDelta_.y, -90.0f) << "the turn is undone";
    EXPECT_FLOAT_EQ(pivot->rotateBySpeed_, 1.0f);
    EXPECT_FLOAT_EQ(pivot->heightOffset_, 0.0f);
}

// A pull takes over the player's input, tag, clips and friction. The death must give all of it
// back without the mount that a finished pull could lead to, so he ends up idle on his own feet
// and the puppet stays deployed.
TEST_F(PuppetDamage, ADeathDuringAPullLeavesThePlayerWalkingWhereHeIsWithHisFriction) {
    puppet_->DismountPlayer();
    Frame(1.0f / 60.0f);
    // Placed after the frame, so that its movement can't shift either of them. They stand 6 apart
    // along z, the same as the distance written below.
    puppetObject_->transform_.SetPosition({0.0f, 1.0f, 6.0f});
    player_->transform_.SetPosition({0.0f, 1.0f, 0.0f});
    playerBody_->frictionCoefficient_ = 0.8f;
    puppet_->playerFriction_ = 0.8f;
    puppet_->distToPlayer_ = 6.0f;
    puppet_->playerMaxXZSpeed_ = 6.0f;
    puppet_->StartPullPlayer();
    ASSERT_TRUE(puppet_->pullingPlayer_);
    // The pull has to have zeroed the friction first; only then does 0.8 after the death prove
    // that it was put back and not merely left alone.
    ASSERT_FLOAT_EQ(playerBody_->frictionCoefficient_, 0.0f);
    // With his clips stopped, an idle found after the death can only have been started by it.
    PlayerAnimator()->StopAll();

    KnockDown();
    EXPECT_FALSE(puppet_->pullingPlayer_);
    EXPECT_FALSE(character_->inputLocked_);
    EXPECT_FALSE(character_->pulledByPuppet_);
    EXPECT_EQ(player_->tag_.name, "Player");
    EXPECT_TRUE(playerBody_->gravity_);
    // Exactly one entry: switching gravity back on must not add a second force beside an existing
    // one, which would make him fall faster.
    EXPECT_EQ(playerBody_->forceSet_.forceLists[RigidBody::kGravityList].size(), 1u);
    EXPECT_FLOAT_EQ(playerBody_->maxXZ_speed, 6.0f);
    EXPECT_FLOAT_EQ(playerBody_->frictionCoefficient_, 0.8f) << "the friction of before the pull";
    EXPECT_TRUE(PlayerAnimator()->IsPlaying(PlayerClip::kIdle));
    EXPECT_TRUE(puppet_->isDeployed_) << "no mount";
    EXPECT_FALSE(character_->riding_);
}

// --- Warp away -----------------------------------------------------------------------------------------------

TEST_F(PuppetDamage, TheWarpAwayCallsThePuppetBackAndOnlyAResetClearsTheString) {
    // Runs all four combinations of reset and attack, as the two are independent: the flag decides
    // only about the string, 5 kept or 0, and a running attack only about the cancel effect.
    // Everything else must come out the same.
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "kept");
        for (const bool attacking : {false, true}) {
            SCOPED_TRACE(attacking ? "attacking" : "idle");
            puppet_->DismountPlayer();
            puppet_->calledBack_ = false;
            puppet_->tetherLength_ = 5.0f;
            puppet_->isDashing_ = true;
            puppetObject_->SetTag("PuppetDashing");
            GameObject *charge = Make("Charge");
            Made().push_back(charge->uid_);
            ParticleSystem *system = charge->AddComponent<ParticleSystem>();
            system->Play();
            // The list is replaced by one playing system, so that its stopEmitting flag shows
            // whether the warp reached it.
            puppet_->chargingEffects_ = {characters::RefTo<ParticleSystem>(system)};
            if (attacking) {
                puppet_->EnableHitbox(2);
            }
            // All three jump flags are raised, because calling the puppet back takes over the
            // player's clips and must not leave him half in a jump.
            character_->jumpStarted_ = true;
            character_->jumpRising_ = true;
            character_->jumpFalling_ = true;
            character_->callingBack_ = false;
            const std::size_t cancels = Instances("CancelFx").size();
            const int calls = Plays("player17");

            puppet_->WarpAway(reset);

            EXPECT_FLOAT_EQ(puppet_->tetherLength_, reset ? 0.0f : 5.0f);
            EXPECT_TRUE(puppet_->calledBack_);
            EXPECT_FALSE(puppet_->isDashing_);
            EXPECT_TRUE(system->stopEmitting) << "the charge effect stops";
            EXPECT_EQ(puppetObject_->tag_.name, "Puppet");
            EXPECT_EQ(Instances("CancelFx").size() - cancels, attacking ? 1u : 0u);
            for (int i = 0; i < PlayerPuppet::kAttackCount; ++i) {
                EXPECT_FALSE(puppet_->hitboxActive_[i]) << i;
            }
            EXPECT_TRUE(puppetAnimator_->IsPlaying(PuppetClip::kWarpAway));
            EXPECT_TRUE(PlayerAnimator()->IsPlaying(PlayerClip::kCallbackPuppet));
            EXPECT_FALSE(PlayerAnimator()->IsPlaying(PlayerClip::kIdle)) << "the player's clips were stopped first";
            EXPECT_TRUE(character_->callingBack_);
            EXPECT_FALSE(character_->jumpStarted_ || character_->jumpRising_ || character_->jumpFalling_);
            EXPECT_EQ(Plays("player17") - calls, 1);
            puppet_->chargingEffects_.clear();
        }
    }
}

// --- Revive and reset ----------------------------------------------------------------------------------------

TEST_F(PuppetDamage, ReviveAndResetDoNothingUnlessTheyApply) {
    struct Case {
        const char *label;
        bool dead;
        float playerHp;
        bool respawn;
        bool revive; // else the reset
    };
    // A revive needs a dead puppet and a living player; a reset needs a dead puppet or a requested
    // respawn. Each row misses its condition, and the call must then change nothing, down to the
    // log and the sounds.
    const Case cases[] = {
        {"revive a living puppet", false, 50.0f, false, true},
        {"revive while the player is dead", true, 0.0f, false, true},
        {"reset a living puppet without a respawn", false, 50.0f, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        puppet_->isDead_ = c.dead;
        puppet_->respawnRequested_ = c.respawn;
        character_->currHp_ = c.playerHp;
        puppet_->currHp_ = 20.0f;
        // Away from the (5, 0, 5) passed below, so that a move would be seen.
        puppetObject_->transform_.SetPosition({1.0f, 1.0f, 1.0f});
        const int lines = DebugLines();
        const int sounds = Plays("puppet10") + Plays("puppet16");
        if (c.revive) {
            puppet_->ReviveExplosion({5.0f, 0.0f, 5.0f});
        } else {
            puppet_->ReturnToDefenceIdle({5.0f, 0.0f, 5.0f});
        }
        EXPECT_EQ(puppet_->isDead_, c.dead);
        EXPECT_FLOAT_EQ(puppet_->currHp_, 20.0f);
        EXPECT_FALSE(puppet_->justRevived_);
        EXPECT_FALSE(puppet_->reviveExplosion_.Get()->isActive);
        EXPECT_EQ(puppetObject_->transform_.GetPosition(), Vector3D(1.0f, 1.0f, 1.0f));
        EXPECT_EQ(DebugLines(), lines);
        EXPECT_EQ(Plays("puppet10") + Plays("puppet16"), sounds);
    }
}

// Follows the revive in three stages: the state right after the call, the clip during which hits
// are ignored, and the warp away with the explosion still running. The last two are driven by
// whole frames, because clip and explosion use different clocks.
TEST_F(PuppetDamage, TheReviveBringsThePuppetBackOutWithItsExplosionForItsTimeThenWarpsItAway) {
    KnockDown();
    ASSERT_EQ(BGMController::CurrentTrack, MUSIC_PUPPET_DOWN);
    ScreenFlashEffect *flash = AddScreenFlash();
    // Between two multiples of the 0.05 frame, so rounding can't change the pass it ends in: five
    // passes make 0.25, still short of it, and the sixth makes 0.30.
    puppet_->reviveExplosionTime_ = 0.275f;
    // Leftovers of the state before the death. The revive has to clear them, or the puppet would
    // come back in the middle of a pull, a charge or a dash. The old entry in the hit list must go
    // too, so that the new blast starts with an empty one.
    puppet_->pullingPlayer_ = true;
    puppet_->attackHeld_ = true;
    puppet_->sendOutCharged_ = true;
    puppet_->dashAttackPending_ = true;
    puppet_->calledBack_ = true;
    puppet_->reviveHitList_.push_back(PuppetHitEntry{42, 1.0f});
    const int blasts = Plays("puppet16");

    puppet_->ReviveExplosion({3.0f, 0.0f, 4.0f});
    // The player's revive calls this and ends his side of the down state with it; without that his revive would
    // go on driving the living puppet's clips.
    character_->puppetDown_ = false;

    EXPECT_TRUE(puppet_->justRevived_);
    EXPECT_FALSE(puppet_->isDead_);
    EXPECT_FLOAT_EQ(puppet_->currHp_, 100.0f);
    EXPECT_FALSE(puppet_->pullingPlayer_ || puppet_->attackHeld_ || puppet_->sendOutCharged_ ||
                 puppet_->dashAttackPending_ || puppet_->calledBack_ || puppet_->isDashing_ || puppet_->dashKnockback_);
    EXPECT_TRUE(puppetObject_->isActive);
    EXPECT_EQ(puppetObject_->tag_.name, "Puppet");
    ExpectColour(Light()->color, puppet_->maxHpEmissiveColor_, "full health");
    const Vector3D q = puppetObject_->transform_.GetPosition();
    EXPECT_NEAR(q.x, 3.0f, 1e-5f);
    // The given height of 0 is raised by 0.01, and the effect and the explosion use that raised
    // position as well.
    EXPECT_NEAR(q.y, 0.01f, 1e-5f);
    EXPECT_NEAR(q.z, 4.0f, 1e-5f);
    EXPECT_TRUE(puppet_->isDeployed_);
    EXPECT_EQ(BGMController::CurrentTrack, MUSIC_COMBAT) << "back to the music of before";
    EXPECT_TRUE(Logged("[SYSTEM_DEBUG] Revive Explosion"));
    ASSERT_EQ(Instances("ReviveFx").size(), 1u);
    EXPECT_EQ(Instances("ReviveFx")[0]->transform_.GetPosition(), q);
    GameObject *explosion = puppet_->reviveExplosion_.Get();
    EXPECT_TRUE(explosion->isActive);
    EXPECT_EQ(puppet_->reviveExplosionPos_, q);
    EXPECT_EQ(explosion->transform_.GetPosition(), q);
    EXPECT_FLOAT_EQ(puppet_->reviveExplosionTimer_, 0.275f);
    EXPECT_TRUE(puppet_->reviveHitList_.empty());
    EXPECT_EQ(Plays("puppet16") - blasts, 1);
    EXPECT_TRUE(puppetAnimator_->IsPlaying(PuppetClip::kReviveExplosion));
    EXPECT_TRUE(flash->active_);
    EXPECT_EQ(flash->colourIndex_, 3);

    const int hurt = Plays("puppet6");
    puppet_->TakeDamage(30.0f, nullptr);
    EXPECT_FLOAT_EQ(puppet_->currHp_, 100.0f) << "no hits while the revive runs";
    EXPECT_EQ(Plays("puppet6"), hurt);

    // The revive clip (0.1 s of game time) runs at half speed; the explosion's own time is real time and counts
    // from the clip's end, when the puppet warps away with its string cleared.
    puppet_->slowMoRampIn_ = false;
    puppet_->slowMoHold_ = false;
    puppet_->slowMoRampOut_ = false;
    TimeScale = 0.5f;
    puppet_->tetherLength_ = 4.0f;
    const float frame = 0.05f;
    int passes = 0;
    // The limit of 100 passes keeps a revive that never ends from hanging the run; the assertion
    // after the loop then reports it.
    while (puppet_->justRevived_ && passes < 100) {
        Frame(frame);
        ++passes;
    }
    ASSERT_FALSE(puppet_->justRevived_);
    EXPECT_GE(static_cast<float>(passes) * frame, 0.2f - 1e-4f) << "0.1 s of clip at half speed";
    EXPECT_TRUE(puppet_->calledBack_);
    EXPECT_FLOAT_EQ(puppet_->tetherLength_, 0.0f);
    EXPECT_TRUE(puppetAnimator_->IsPlaying(PuppetClip::kWarpAway));
    EXPECT_TRUE(PlayerAnimator()->IsPlaying(PlayerClip::kCallbackPuppet));
    EXPECT_TRUE(puppetBody_->isEnabled);
    EXPECT_TRUE(puppetBody_->gravity_);
    // Had the explosion's time run from the revive call, the 0.2 seconds or more of the clip would
    // be gone already and fewer than six passes would be left. Had it run on game time, each pass
    // would count only 0.025, and it would take about 11.
    int active = 0;
    while (explosion->isActive && active < 100) {
        Frame(frame);
        ++active;
        // Set again after each pass, so that every frame starts at half speed whatever the last
        // one left behind.
        TimeScale = 0.5f;
    }
    EXPECT_EQ(active, 6) << "0.275 real seconds: off in the sixth pass of 0.05";
    EXPECT_FALSE(explosion->isActive);
}

// MUSIC_NONE in the previous slot means there is nothing to go back to. The revive then leaves the
// current track alone instead of switching to no music.
TEST_F(PuppetDamage, TheMusicOfBeforeComesBackOnlyWhenThereWasSome) {
    BGMController::CurrentTrack = MUSIC_NONE;
    BGMController::PreviousTrack = MUSIC_NONE;
    KnockDown();
    ASSERT_EQ(BGMController::CurrentTrack, MUSIC_PUPPET_DOWN);
    ASSERT_EQ(BGMController::PreviousTrack, MUSIC_NONE);
    puppet_->ReviveExplosion({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(BGMController::CurrentTrack, MUSIC_PUPPET_DOWN) << "nothing played before";
}

// Covers both ways into the reset: a dead puppet, and a living one with a respawn requested. Both
// must end alike, with full health, mounted and in the defence idle, and differ only in the music.
TEST_F(PuppetDamage, TheResetAfterARespawnPutsThePuppetUnderThePlayerInItsDefenceIdle) {
    struct Case {
        const char *label;
        bool dead;
        int trackAfter;
    };
    // A trackAfter of -1 stands for "unchanged". After a death the reset returns to combat; for
    // the living puppet the calm track sits in the previous slot, so a reset that always went back
    // would wrongly switch to it.
    for (const Case &c : {Case{"after its death", true, MUSIC_COMBAT}, Case{"alive, a respawn asked", false, -1}}) {
        SCOPED_TRACE(c.label);
        puppet_->DismountPlayer();
        BGMController::CurrentTrack = MUSIC_COMBAT;
        BGMController::PreviousTrack = MUSIC_CALM;
        if (c.dead) {
            KnockDown();
        } else {
            puppet_->respawnRequested_ = true;
            puppet_->currHp_ = 40.0f;
        }
        const int trackBefore = BGMController::CurrentTrack;
        // Puts the puppet into a mixture of revive, charge, pull and attack, with its body
        // disabled, weightless and at a top speed of 30. The reset has to undo all of this itself,
        // as no frame runs between it and the checks.
        puppet_->justRevived_ = true;
        puppet_->sendOutCharged_ = true;
        puppet_->pullingPlayer_ = true;
        puppet_->calledBack_ = true;
        puppet_->EnableHitbox(4);
        puppetBody_->isEnabled = false;
        puppetBody_->SetGravity(false);
        puppetBody_->maxXZ_speed = 30.0f;
        const int resets = Plays("puppet10");

        puppet_->ReturnToDefenceIdle({2.0f, 0.0f, -3.0f});

        EXPECT_FALSE(puppet_->isDead_);
        EXPECT_FALSE(puppet_->justRevived_);
        EXPECT_FALSE(puppet_->respawnRequested_);
        EXPECT_FLOAT_EQ(puppet_->currHp_, 100.0f);
        EXPECT_FALSE(puppet_->sendOutCharged_ || puppet_->pullingPlayer_ || puppet_->calledBack_);
        EXPECT_FALSE(puppet_->hitboxActive_[4]);
        EXPECT_EQ(BGMController::CurrentTrack, c.trackAfter < 0 ? trackBefore : c.trackAfter);
        ExpectColour(Light()->color, puppet_->maxHpEmissiveColor_, "full health");
        EXPECT_EQ(puppetObject_->tag_.name, "Puppet");
        EXPECT_TRUE(puppetBody_->isEnabled);
        EXPECT_TRUE(puppetBody_->gravity_);
        EXPECT_FLOAT_EQ(puppetBody_->maxXZ_speed, puppet_->undeployedSpeed_);
        const Vector3D q = puppetObject_->transform_.GetPosition();
        EXPECT_NEAR(q.x, 2.0f, 1e-5f);
        EXPECT_NEAR(q.y, 0.01f, 1e-5f);
        EXPECT_NEAR(q.z, -3.0f, 1e-5f);
        EXPECT_EQ(Plays("puppet10") - resets, 1);
        EXPECT_FALSE(puppet_->isDeployed_);
        EXPECT_TRUE(character_->riding_);
        EXPECT_TRUE(puppetAnimator_->IsPlaying(PuppetClip::kIdleDefense));
    }
}

// --- The scene's end -----------------------------------------------------------------------------------------

TEST_F(PuppetDamage, TheSceneEndsWithTimeAtOneTheListsEmptyAndTheMovingLoopUnlisted) {
    // Counts the entries for one player and one sound index, so that a double entry would show as
    // 2 and a removed one as 0.
    const auto listed = [this](SoundPlayer *player, int index) {
        return std::count_if(
            UIManager::PausedSounds.begin(), UIManager::PausedSounds.end(),
            [&](UIManager::PausedSound &entry) { return entry.Player() == player && entry.index == index; });
    };
    ASSERT_EQ(listed(puppetSounds_, 13), 1) << "the set-up listed the moving loop";
    // What must remain after the unload. The check that follows needs at least one foreign entry,
    // as otherwise clearing the whole list would pass too.
    const auto others = UIManager::PausedSounds.size() - 1;
    ASSERT_GE(others, 1u) << "the player's set-up listed his own";
    puppet_->slowMoHold_ = true;
    // TimeScale is global, so a scene that ends in slow motion would pass it on to the next one
    // unless the unload sets it back to 1.
    TimeScale = 0.1f;
    // One entry goes into each hit list, and the trails and effect lists below are filled too, so
    // that every emptiness check after the unload has something to prove.
    const PuppetHitEntry hit{7, 1.0f};
    puppet_->attackHitList_ = {hit};
    puppet_->callbackHitList_ = {hit};
    puppet_->pullPlayerHitList_ = {hit};
    puppet_->reviveHitList_ = {hit};
    puppet_->dashHitUids_ = {7};
    puppet_->handTrailObjNamesL1_ = {"TrailA"};
    puppet_->handTrailObjNamesD_ = {"TrailB"};
    puppet_->handTrailNames_[3] = {"TrailA"};
    GameObject *effects = Make("Effects");
    Made().push_back(effects->uid_);
    ParticleSystem *system = effects->AddComponent<ParticleSystem>();
    const ObjectRef<ParticleSystem> reference = characters::RefTo<ParticleSystem>(system);
    puppet_->recoveryParticles_ = {reference};
    puppet_->chargingEffects_ = {reference};
    puppet_->comboGaugeEffects_ = {reference};
    // Two default entries are enough here, as only the length of the list is checked afterwards.
    puppet_->handTrails_[5].resize(2);

    puppet_->OnUnload();

    EXPECT_FLOAT_EQ(TimeScale, 1.0f);
    EXPECT_TRUE(puppet_->attackHitList_.empty());
    EXPECT_TRUE(puppet_->callbackHitList_.empty());
    EXPECT_TRUE(puppet_->pullPlayerHitList_.empty());
    EXPECT_TRUE(puppet_->reviveHitList_.empty());
    EXPECT_TRUE(puppet_->dashHitUids_.empty());
    EXPECT_TRUE(puppet_->recoveryParticles_.empty());
    EXPECT_TRUE(puppet_->chargingEffects_.empty());
    EXPECT_TRUE(puppet_->comboGaugeEffects_.empty());
    for (int i = 0; i < PlayerPuppet::kAttackCount; ++i) {
        EXPECT_TRUE(puppet_->HandTrailObjNames(i).empty()) << i;
        EXPECT_TRUE(puppet_->handTrailNames_[i].empty()) << i;
        EXPECT_TRUE(puppet_->handTrails_[i].empty()) << i;
    }
    EXPECT_EQ(listed(puppetSounds_, 13), 0);
    // Together with the count of 0 above, this shows that exactly one entry was taken out and the
    // player's own sounds stayed listed.
    EXPECT_EQ(UIManager::PausedSounds.size(), others) << "only the puppet's entry goes";
}

} // namespace
