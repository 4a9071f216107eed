// The light enemy's set-up on a prefab's tree as a level holds it: the spin volume found or made, the sound player
// added when missing, the trails up to the first missing one, the strings' first points, the first cooldown and its
// draw, the hidden start of an enemy that floats down, each step left out alone and silently when its collaborator
// is missing; and the animation-state switch, state by state.
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/GameSystems/Camera/ShakeObject.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/Enemies/LightEnemyCharacter.h"
#include "EngineLib/GameSystems/Enemies/LightEnemyNames.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/LineRenderer.h"
#include "EngineLib/Graphics/TrailRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/Tag.h"
#include "EngineLib/Objects/TagRegistry.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/RigidBody.h"
#include "Platform/Random.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/LightEnemyWorld.h"
#include "tools/demo_scenes/EnemyContent.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

namespace light = demo::enemy::light;
using LightEnemySetUp = testing_support::LightEnemyWorld;

// Builds the enemy's tree, with parts left out on demand, runs the set-up and compares what it
// bound and placed; the later tests switch animation states and read the animator's layers. Names
// to leave out go into skip_ and skipComponents_ before Build, while field values and changes to
// the tree go between Build and Init, which reads them. What Init prints ends up in printed_, and
// it stays empty when a part is merely missing. Loops over cases close with NewLevel, so that each
// builds its own enemy. The state tests start from a finished set-up and write kAnimNone into
// animState where a state must start whatever ran before.
void ExpectNear(const Vector3D &actual, const Vector3D &expected, const std::string &label) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << label;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << label;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << label;
}

// The objects named so in the enemy's tree.
std::vector<GameObject *> Named(GameObject *root, const std::string &name) {
    // Walks the tree depth first, a parent before its children, and gathers each match instead of
    // stopping at the first, so that a second volume made beside an existing one shows up as a
    // count of 2.
    std::vector<GameObject *> found;
    if (root->GetName() == name) {
        found.push_back(root);
    }
    for (std::size_t i = 0; i < root->transform_.GetChildCount(); ++i) {
        for (GameObject *object : Named(root->transform_.GetChild(i)->GetGameObject(), name)) {
            found.push_back(object);
        }
    }
    return found;
}

TEST_F(LightEnemySetUp, AFullPrefabIsBoundAsleepInTheDarkWithThePuppetAsItsTarget) {
    Build();
    // Names and prefabs have to be in place before Init, which looks the prefabs up by these
    // names.
    enemy_->lightDmgParticlePrefabName_ = light::kHitEffect;
    enemy_->heavyDmgParticlePrefabName_ = light::kHeavyHitEffect;
    Prefab *hit = MakePrefab(light::kHitEffect);
    Prefab *heavyHit = MakePrefab(light::kHeavyHitEffect);
    enemy_->trailRendererNames_ = {light::kTrails[0], light::kTrails[1]};
    // Any colour but black will do: it shows that the set-up only arms the fade and leaves the
    // colour to the later updates.
    renderer_->colorEmissive = Color(0.3f, 0.6f, 0.9f, 1.0f);
    Init();
    EXPECT_EQ(printed_, "");

    EXPECT_EQ(enemy_->soundPlayer.Get(), sounds_);
    EXPECT_EQ(enemy_->AnimatorOf(), animator_);
    EXPECT_EQ(enemy_->MeshShake(), mesh_->GetComponent<ShakeObject>());
    EXPECT_EQ(enemy_->meshRenderer.Get(), renderer_);
    EXPECT_EQ(enemy_->Body(), enemyObject_->GetComponent<RigidBody>());
    EXPECT_EQ(enemy_->lightDmgParticlePrefab.Get(), hit);
    EXPECT_EQ(enemy_->heavyDmgParticlePrefab.Get(), heavyHit);
    EXPECT_EQ(enemy_->player.Get(), player_);
    EXPECT_EQ(enemy_->puppet.Get(), puppet_);
    // The target is held as a uid and not as a pointer, so it is compared with the puppet's own.
    EXPECT_EQ(enemy_->targetUid, puppet_->uid_) << "the puppet is the first target";
    EXPECT_EQ(enemy_->StringRenderer(0), lines_[0]);
    EXPECT_EQ(enemy_->StringRenderer(1), lines_[1]);
    ASSERT_EQ(enemy_->trailRenderers.size(), 2u);
    EXPECT_EQ(enemy_->trailRenderers[1].Get()->owner_.Get()->GetName(), light::kTrails[1]);

    EXPECT_EQ(enemy_->animState, LightEnemyCharacter::kAnimAsleep);
    EXPECT_TRUE(animator_->IsPlaying(LightEnemyClip::kAsleep));
    EXPECT_EQ(enemy_->colourFadeTarget, Color(0.0f, 0.0f, 0.0f, 1.0f)) << "the body fades to black";
    // Timer and duration start equal, which marks a fade with none of its half second gone.
    EXPECT_FLOAT_EQ(enemy_->colourFadeTimer, 0.5f);
    EXPECT_FLOAT_EQ(enemy_->colourFadeDuration, 0.5f);
    EXPECT_EQ(renderer_->colorEmissive, Color(0.3f, 0.6f, 0.9f, 1.0f)) << "the fade has not stepped yet";
    ExpectNear(enemy_->homePosition, position_, "home");
    ExpectNear(enemy_->homeRotation, Vector3D(), "home rotation");
    ExpectNear(enemyObject_->transform_.GetPosition(), position_, "where it stands");
    EXPECT_TRUE(renderer_->isEnabled && enemy_->Body()->isEnabled);
    EXPECT_EQ(enemy_->stateFlags, 0u);
}

TEST_F(LightEnemySetUp, TheSpinVolumeIsThePrefabsOwnSizedToTheEnemyOrAMadeTriggerBox) {
    struct Case {
        const char *label;
        bool withChild;
        bool withScene;
        const char *printed;
    };
    const Case cases[] = {
        {"the prefab's own", true, true, ""},
        {"made in the scene", false, true, ""},
        {"made without a scene", false, false, "WARNING: No scene is currently selected!\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        skip_.clear();
        if (!c.withChild) {
            skip_.insert(LightEnemyChild::kSpinAttack);
        }
        Build();
        // The uneven scale tells the two sizes apart. The prefab's own volume gets a local scale
        // of 1.25, 1, 1.25 and so grows with the enemy; the made box must measure 2 on each side
        // in the world, which takes a local scale of 1, 2, 1.
        enemyObject_->transform_.SetScale(Vector3D(2.0f, 1.0f, 2.0f)); // the made box keeps its world size
        // Noted before the set-up, to tell a collider that was kept from one that was put in its
        // place.
        AABBCollider3D *ownBox = spinAttack_ != nullptr ? spinAttack_->GetComponent<AABBCollider3D>() : nullptr;
        // With no scene chosen the volume is still made and attached to the enemy; the warning is
        // the one difference.
        if (!c.withScene) {
            SceneManager::CurrentScene = nullptr;
        }
        Init();
        // The current scene is shared by the whole program, so it is put back before the checks
        // and before the level is replaced.
        SceneManager::CurrentScene = scene_;
        EXPECT_EQ(printed_, c.printed);

        // Searched for in the tree instead of read from the enemy, so that a duplicate or an
        // unattached volume is noticed too.
        const std::vector<GameObject *> volumes = Named(enemyObject_, LightEnemyChild::kSpinAttack);
        ASSERT_EQ(volumes.size(), 1u);
        GameObject *volume = volumes[0];
        EXPECT_EQ(enemy_->spinAttackObject.Get(), volume);
        EXPECT_FALSE(volume->isActive);
        EXPECT_FALSE(volume->isActiveSelf) << "switched off itself";
        EXPECT_EQ(volume->transform_.GetParent(), &enemyObject_->transform_);
        ExpectNear(volume->transform_.GetPosition(), enemyObject_->transform_.GetPosition(), "at the enemy's centre");
        ExpectNear(volume->transform_.GetRotation(), Vector3D(), "unrotated");
        AABBCollider3D *box = volume->GetComponent<AABBCollider3D>();
        ASSERT_NE(box, nullptr);
        if (c.withChild) {
            EXPECT_EQ(volume, spinAttack_);
            EXPECT_EQ(box, ownBox) << "its own collider kept";
            // The prefab's collider stays as it was authored, not a trigger; only a box the set-up
            // makes itself is turned into one.
            EXPECT_FALSE(box->isTrigger);
            ExpectNear(volume->transform_.localScale_, Vector3D(1.25f, 1.0f, 1.25f), "local scale");
        } else {
            EXPECT_TRUE(box->isTrigger);
            EXPECT_EQ(volume->tag_.name, kLightEnemySpinAttackTag);
            // Name and id are separate fields of a tag, so both are checked, the id against the
            // registry's entry for that name.
            EXPECT_EQ(volume->tag_.id, TagRegistry::GetTagId(kLightEnemySpinAttackTag));
            ExpectNear(volume->transform_.GetScale(), Vector3D(2.0f, 2.0f, 2.0f), "world scale");
        }
        NewLevel();
    }
}

TEST_F(LightEnemySetUp, EachStepIsLeftOutAloneAndSilentlyWhenItsCollaboratorIsMissing) {
    // What the set-up bound.
    struct Bound {
        // The defaults describe a full set-up, so a case states only what it loses.
        bool sounds = true, animator = true, shake = true, renderer = true, player = true, puppet = true, left = true,
             right = true, points = true;
        std::size_t trails = 2;
        // The defaulted comparison takes in each member, so a field added here is compared without
        // further work.
        bool operator==(const Bound &) const = default;
    };
    struct Case {
        const char *label;
        std::vector<std::string> skipObjects;
        std::vector<std::string> skipComponents;
        Bound expected;
    };
    // Starts from the full set-up and lets the case switch off what it expects to be missing,
    // which keeps the table down to the differences.
    const auto with = [](auto change) {
        Bound bound;
        change(bound);
        return bound;
    };
    // A missing part takes along what depends on it. Bones, strings and trails hang below the
    // model, so without it they go as well. Either string missing leaves both without their first
    // points. The trails stop at the first gap: without the right bone the left trail is still
    // bound, which makes 1, and without the left trail the right one is not reached, which makes
    // 0.
    const Case cases[] = {
        {"all there", {}, {}, Bound{}},
        {"no model", {LightEnemyChild::kMesh}, {}, with([](Bound &b) {
             b.animator = b.shake = b.renderer = b.left = b.right = b.points = false, b.trails = 0;
         })},
        {"no animator: the shake after it is left too", {}, {"Animator"}, with([](Bound &b) {
             b.animator = b.shake = false;
         })},
        {"no shake", {}, {"ShakeObject"}, with([](Bound &b) { b.shake = false; })},
        {"no renderer", {}, {"MeshRenderer"}, with([](Bound &b) { b.renderer = false; })},
        {"no player", {"Player"}, {}, with([](Bound &b) { b.player = false; })},
        {"no puppet", {"Puppet"}, {}, with([](Bound &b) { b.puppet = false; })},
        {"no left line", {}, {"LeftLine"}, with([](Bound &b) { b.left = b.points = false; })},
        {"no right bone", {LightEnemyChild::kRightStringBone}, {}, with([](Bound &b) {
             b.right = b.points = false, b.trails = 1;
         })},
        {"no first trail", {}, {"LeftTrail"}, with([](Bound &b) { b.trails = 0; })},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Assigned whole instead of added to, so nothing left out by the case before carries over.
        skip_ = {c.skipObjects.begin(), c.skipObjects.end()};
        skipComponents_ = {c.skipComponents.begin(), c.skipComponents.end()};
        Build();
        enemy_->trailRendererNames_ = {light::kTrails[0], light::kTrails[1]};
        enemy_->puppetStringNumSegments_ = 4;
        enemy_->segmentSize_ = 0.5f;
        Init();
        EXPECT_EQ(printed_, "");
        Bound bound;
        bound.sounds = enemy_->soundPlayer.Get() == sounds_;
        bound.animator = enemy_->AnimatorOf() != nullptr;
        bound.shake = enemy_->MeshShake() != nullptr;
        bound.renderer = enemy_->meshRenderer.Get() != nullptr;
        bound.player = enemy_->player.Get() != nullptr;
        // The null check comes first because puppet_ has nothing to read in the case without a
        // puppet. Binding and target count as one step: a puppet that is bound but not aimed at
        // would fail here.
        bound.puppet = enemy_->puppet.Get() != nullptr && enemy_->targetUid == puppet_->uid_;
        bound.left = enemy_->StringRenderer(0) != nullptr;
        bound.right = enemy_->StringRenderer(1) != nullptr;
        // The left string stands for both. Without the right bone it has its renderer but not the
        // four points, which is how the table tells a bound string from one that was laid out.
        bound.points = lines_[0] != nullptr && lines_[0]->points.size() == 4u;
        bound.trails = enemy_->trailRenderers.size();
        EXPECT_EQ(bound, c.expected);
        if (!bound.puppet) {
            // 0 stands for no target, so a left-over or made-up uid would be caught here.
            EXPECT_EQ(enemy_->targetUid, 0u) << "no target without a puppet";
        }
        // The volume is made when the prefab has none, so it is there in each of the cases.
        EXPECT_NE(enemy_->spinAttackObject.Get(), nullptr);
        EXPECT_EQ(enemy_->animState, LightEnemyCharacter::kAnimAsleep) << "the state is taken with or without clips";
        NewLevel();
    }
}

TEST_F(LightEnemySetUp, AMissingSoundPlayerIsAddedAndBound) {
    // The sound player is the one component of these cases that the set-up supplies itself; a
    // missing animator or renderer is simply left unbound.
    skipComponents_ = {"SoundPlayer"};
    Start();
    EXPECT_EQ(printed_, "");
    SoundPlayer *added = enemyObject_->GetComponent<SoundPlayer>();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(enemy_->soundPlayer.Get(), added);
}

TEST_F(LightEnemySetUp, TheTrailsAreFoundInListOrderUpToTheFirstNameWithoutOne) {
    Build();
    // A, an empty name that no child has, then B: only A is bound, B is never looked at.
    enemy_->trailRendererNames_ = {light::kTrails[1], "", light::kTrails[0]};
    Init();
    // The search ends at the gap instead of storing an empty entry, so the list holds one real
    // trail and no null.
    ASSERT_EQ(enemy_->trailRenderers.size(), 1u);
    TrailRenderer *trail = enemy_->trailRenderers[0].Get();
    ASSERT_NE(trail, nullptr);
    // The trail second in kTrails was listed first, so finding it here shows that the enemy's list
    // sets the order.
    EXPECT_EQ(trail->owner_.Get()->GetName(), light::kTrails[1]);
}

TEST_F(LightEnemySetUp, TheStringsRiseFromTheForearmBonesBySegmentSize) {
    Build();
    enemy_->puppetStringNumSegments_ = 5;
    enemy_->segmentSize_ = 0.75f;
    lines_[0]->points = {Vector3D(9.0f, 9.0f, 9.0f)}; // the prefab's own points go
    Init();
    for (std::size_t side = 0; side < 2; ++side) {
        SCOPED_TRACE(side == 0 ? "left" : "right");
        const Vector3D bone = bones_[side]->transform_.GetPosition();
        const std::vector<Vector3D> &points = lines_[side]->points;
        ASSERT_EQ(points.size(), 5u);
        for (std::size_t i = 0; i < points.size(); ++i) {
            // The points climb straight up from the bone in steps of 0.75: point 0 lies on the
            // bone itself and point 4 is 3 above it.
            ExpectNear(points[i], bone + Vector3D(0.0f, 0.75f * static_cast<float>(i), 0.0f), std::to_string(i));
        }
    }
    // No segments: strings without points.
    enemy_->puppetStringNumSegments_ = 0;
    // The set-up runs again on the same enemy, so the five points of the first run have to be
    // cleared and not just left alone.
    enemy_->OnInit();
    EXPECT_TRUE(lines_[0]->points.empty() && lines_[1]->points.empty());
}

TEST_F(LightEnemySetUp, TheFirstCooldownIsDrawnBetweenItsBoundsAndNotDrawnWhenTheyMeet) {
    struct Case {
        float min;
        float max;
        bool draws;
    };
    // 2.000005 is a different float from 2, yet so close that the bounds count as meeting: a plain
    // test for equality would draw a number here.
    for (const Case &c : {Case{2.0f, 2.0f, false}, Case{2.0f, 2.000005f, false}, Case{1.0f, 4.0f, true}}) {
        SCOPED_TRACE(testing::Message() << c.min << " to " << c.max);
        Build();
        enemy_->attackCooldownMin_ = c.min;
        enemy_->attackCooldownMax_ = c.max;
        // The generator's next numbers, from a seed, tell whether the set-up drew one.
        platform::srand(77);
        const int first = platform::rand();
        const int second = platform::rand();
        platform::srand(77);
        Init();
        const int next = platform::rand();
        if (c.draws) {
            EXPECT_EQ(next, second) << "one number drawn";
            // The draw is spread over the range by the generator's largest value: 0 gives 1
            // second, 32767 gives 4, and 16384 about 2.5.
            EXPECT_FLOAT_EQ(enemy_->attackCooldownTimer,
                            c.min + static_cast<float>(first) / 32767.0f * (c.max - c.min));
        } else {
            EXPECT_EQ(next, first) << "no number drawn";
            // Exact, since the lower bound is taken over without arithmetic.
            EXPECT_EQ(enemy_->attackCooldownTimer, c.min);
        }
        NewLevel();
    }
}

TEST_F(LightEnemySetUp, AnEnemyThatFloatsDownHangsHiddenAboveItsHome) {
    Build();
    enemy_->floatDown_ = true;
    enemy_->floatHeight_ = 6.0f;
    Init();
    // Home has to be noted before the enemy is raised; otherwise the 6 units would be part of it
    // and the enemy would have nowhere to come down to.
    ExpectNear(enemy_->homePosition, position_, "home");
    ExpectNear(enemyObject_->transform_.GetPosition(), position_ + Vector3D(0.0f, 6.0f, 0.0f), "raised");
    EXPECT_EQ(enemy_->animState, LightEnemyCharacter::kAnimDescend);
    EXPECT_TRUE(animator_->IsPlaying(LightEnemyClip::kDescend));
    EXPECT_FALSE(renderer_->isEnabled) << "invisible";
    EXPECT_FALSE(enemy_->Body()->isEnabled);
    // Hidden or not, the enemy takes its target in the set-up, so the descent starts with one.
    EXPECT_EQ(enemy_->targetUid, puppet_->uid_);
    EXPECT_EQ(printed_, "");
}

// The clip each state starts and how: play, or a cross-fade of its seconds.
struct StateClip {
    // Indexes LightEnemyClip::kByState as well, so the number has to match the clip's place there.
    int state;
    float fade; // 0: played
};
// States 2, 3, 11 and 12 blend in, number 3 over 0.25 seconds and the others over 0.2; the rest
// cut straight to their clip.
constexpr StateClip kStateClips[] = {{0, 0.0f}, {1, 0.0f}, {2, 0.2f}, {3, 0.25f}, {4, 0.0f},  {5, 0.0f}, {6, 0.0f},
                                     {7, 0.0f}, {8, 0.0f}, {9, 0.0f}, {10, 0.0f}, {11, 0.2f}, {12, 0.2f}};

// Begins with the enemy as the set-up leaves it, so a clip is already running when a test makes
// its first switch.
class LightEnemyStates : public testing_support::LightEnemyWorld {
protected:
    void SetUp() override {
        LightEnemyWorld::SetUp();
        Start();
        // A second layer, as a masked model has, to see every layer held.
        animator_->layers_[0];
    }
    AnimatorLayer &Base() { return animator_->layers_[Animator::kBaseLayer]; }
    // Gives an empty name when the layer has no clip, so a comparison fails with a message instead
    // of reading through null.
    std::string BaseClip() {
        Animation *clip = Base().animation.Get();
        return clip != nullptr ? clip->name_ : "";
    }
    // The animator's clocks one frame on.
    void Advance(float seconds) {
        // The animator reads the step from the global clock, so it has to be written before the
        // update.
        DeltaTime = seconds;
        animator_->OnUpdate();
    }
};

TEST_F(LightEnemyStates, EachStateStartsItsClipOnTheBaseLayerByPlayOrCrossFadeWithEveryLayerHeld) {
    for (const StateClip &c : kStateClips) {
        SCOPED_TRACE(LightEnemyClip::kByState[static_cast<std::size_t>(c.state)]);
        // A state is refused while it is the current one and after death, so each pass first goes
        // back to none; otherwise one pass could block those after it.
        enemy_->animState = LightEnemyCharacter::kAnimNone;
        // The animator is put into the opposite of what is expected: a played state must clear
        // this fade, and a blended one must replace its 9 seconds by its own.
        animator_->crossFading_ = true; // a fade under way
        animator_->crossFadeDuration_ = 9.0f;
        // Released first, so that finding it held afterwards is the work of this switch and not of
        // the one before.
        animator_->layers_[0].holding = false;
        enemy_->SetState(c.state);
        EXPECT_EQ(enemy_->animState, c.state);
        EXPECT_EQ(BaseClip(), LightEnemyClip::kByState[static_cast<std::size_t>(c.state)]);
        EXPECT_FLOAT_EQ(Base().time, 0.0f);
        EXPECT_TRUE(animator_->layers_[0].holding) << "every layer held";
        // The order inside the switch matters: holding the layers after starting the clip would
        // freeze the new clip too.
        EXPECT_FALSE(Base().holding) << "but the clip that starts plays";
        if (c.fade > 0.0f) {
            EXPECT_TRUE(animator_->crossFading_);
            EXPECT_FLOAT_EQ(animator_->crossFadeDuration_, c.fade);
            EXPECT_FLOAT_EQ(animator_->crossFadeTimer_, 0.0f);
        } else {
            EXPECT_FALSE(animator_->crossFading_) << "the fade under way is cleared";
            EXPECT_TRUE(animator_->isPlaying);
        }
    }
    EXPECT_EQ(printed_, "");
}

TEST_F(LightEnemyStates, TheStateItIsInAndAnyStateAfterDeathAreRefused) {
    enemy_->SetState(LightEnemyCharacter::kAnimIdle);
    // Two steps, because a clip's clock waits during a cross-fade: the first can use up the fade
    // and the second then moves the clock. It has to be above 0, or a refused switch would look
    // the same as a restart.
    Advance(0.3f);
    Advance(0.3f);
    const float time = Base().time;
    ASSERT_GT(time, 0.0f);
    enemy_->SetState(LightEnemyCharacter::kAnimIdle);
    EXPECT_FLOAT_EQ(Base().time, time) << "the idle goes on";
    EXPECT_FALSE(Base().holding);

    enemy_->SetState(LightEnemyCharacter::kAnimDeath);
    Advance(0.3f);
    // The list mixes states that play with states that blend, as either way of starting a clip
    // would have to be refused.
    for (int state : {0, 2, 3, 11, 13}) {
        enemy_->SetState(state);
        EXPECT_EQ(enemy_->animState, LightEnemyCharacter::kAnimDeath) << state;
        // The clip is checked as well as the state, since a refusal has to come before the
        // animator is touched.
        EXPECT_EQ(BaseClip(), LightEnemyClip::kDeath) << state;
    }
}

TEST_F(LightEnemyStates, ARestartThroughNoStatePlaysTheRunningClipAgainFromItsStart) {
    for (int state : {LightEnemyCharacter::kAnimWalk, LightEnemyCharacter::kAnimAsleep}) {
        SCOPED_TRACE(state);
        enemy_->animState = LightEnemyCharacter::kAnimNone;
        enemy_->SetState(state);
        // Past the walk's cross-fade, during which the clock waits.
        for (int i = 0; i < 40; ++i) {
            Advance(1.0f / 60.0f);
        }
        ASSERT_GT(Base().time, 0.2f);
        // Going through none lifts the refusal of the running state; without it the second switch
        // would do nothing and the time would stay where it was.
        enemy_->animState = LightEnemyCharacter::kAnimNone;
        enemy_->SetState(state);
        EXPECT_FLOAT_EQ(Base().time, 0.0f);
        // A time of 0 alone would also fit a layer that was left held, so the clip is run again to
        // see its clock move.
        for (int i = 0; i < 40; ++i) {
            Advance(1.0f / 60.0f);
        }
        EXPECT_GT(Base().time, 0.2f) << "and it plays";
    }
}

TEST_F(LightEnemyStates, NoStateStartsNothingAndAMissingClipOnlyTakesTheState) {
    enemy_->SetState(LightEnemyCharacter::kAnimIdle);
    // Taking no state holds the layers and ends a fade but names no clip, so the idle stays on the
    // base layer, frozen.
    enemy_->SetState(LightEnemyCharacter::kAnimNone);
    EXPECT_EQ(enemy_->animState, LightEnemyCharacter::kAnimNone);
    EXPECT_EQ(BaseClip(), LightEnemyClip::kIdle) << "nothing started";
    EXPECT_TRUE(Base().holding) << "the layers are held";
    EXPECT_FALSE(animator_->crossFading_);

    // An animator without the flinch: the state is taken, nothing starts, nothing is printed.
    animator_->clips_.erase(LightEnemyClip::kFlinch);
    testing_support::CaptureOutput();
    enemy_->SetState(LightEnemyCharacter::kAnimFlinch);
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "");
    // The state is taken although its clip is gone, so whatever reads the state goes on as if the
    // flinch were playing.
    EXPECT_EQ(enemy_->animState, LightEnemyCharacter::kAnimFlinch);
    EXPECT_EQ(BaseClip(), LightEnemyClip::kIdle);
}

} // namespace
