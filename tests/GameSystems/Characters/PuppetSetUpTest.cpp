// The puppet's set-up on a level built as scenes hold it: what it binds, places, switches off and derives, the
// stand-ins it creates for a missing light, renderer and bar, the main menu's pose, and the critical report that
// ends the process when something it cannot do without is missing.
#include "EngineLib/Core/ErrorLog.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/SaveFolder.h"
#include "EngineLib/GameSystems/Camera/PlayerCinematics.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/GameSystems/UI/ProgressBarController.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/PointLight.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Graphics/TrailRenderer.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/RigidBody.h"
#include "Platform/Headless.h"
#include "tests/support/PuppetWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

using PuppetSetUp = testing_support::PuppetWorld;

// Each axis is compared on its own within 1e-4, enough to absorb float rounding in composed
// transforms. The checks are EXPECTs, so a wrong vector reports all of its bad axes and the test
// carries on.
void ExpectNear(const Vector3D &actual, const Vector3D &expected, const std::string &label) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << label;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << label;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << label;
}

// Whatever a test writes between Build and Init plays the part of scene data that set-up then
// reads, keeps or overwrites. Checks on the result have to come after Init.
TEST_F(PuppetSetUp, HitboxesAndExplosionsAreSwitchedOffAndTheClipTimesDerived) {
    Build();
    puppet_->hitTimes_[PlayerPuppet::kMountedAttack] = 5.0f; // the scene's value is replaced
    // Zero counts as "not set" for this field; the check further down expects it to come out as
    // 2.5.
    puppet_->minTetherDistDuringRegen_ = 0.0f;
    Init();

    // The name table and hitboxes_ share one index, the attack number. Comparing names entry by
    // entry therefore catches a hitbox bound to the wrong attack, which a null check alone would
    // miss.
    const auto &hitboxes = PuppetChild::kHitboxes;
    for (int i = 0; i < PlayerPuppet::kAttackCount; ++i) {
        GameObject *hitbox = puppet_->hitboxes_[i].Get();
        // A fatal check, because the pointer is dereferenced on the next lines. It ends the whole
        // test, not just this pass of the loop.
        ASSERT_NE(hitbox, nullptr) << hitboxes[i];
        EXPECT_EQ(hitbox->GetName(), hitboxes[i]);
        EXPECT_FALSE(hitbox->isActive) << hitboxes[i];
        ExpectNear(hitbox->transform_.GetPosition(), puppetObject_->transform_.GetPosition(), hitboxes[i]);
    }
    for (GameObject *explosion :
         {puppet_->callbackExplosion_.Get(), puppet_->pullPlayerExplosion_.Get(), puppet_->reviveExplosion_.Get()}) {
        ASSERT_NE(explosion, nullptr);
        EXPECT_FALSE(explosion->isActive) << explosion->GetName();
    }
    // Unlike the hitboxes and explosions, the indicator's visuals stay switched on after set-up.
    // The height of 0.5 checked next is the same lift that the created bar gets in a later test.
    EXPECT_TRUE(puppet_->indicatorVisuals_.Get()->isActive);
    EXPECT_FLOAT_EQ(puppet_->indicatorHeight_, 0.5f);

    // Times derived during set-up. The mounted attack's hit time has to equal the mounted slam
    // time, 0.66, so the 5.0 written before Init must be gone.
    EXPECT_NEAR(puppet_->heavySlamTime_, 0.7383176f, 1e-6f);
    EXPECT_NEAR(puppet_->mountedSlamTime_, 0.66f, 1e-6f);
    EXPECT_NEAR(puppet_->hitTimes_[PlayerPuppet::kMountedAttack], 0.66f, 1e-6f);
    EXPECT_FLOAT_EQ(puppet_->minTetherDistDuringRegen_, 2.5f) << "0 becomes the minimum send-out distance";

    EXPECT_EQ(puppet_->player_.Get(), player_);
    EXPECT_EQ(puppet_->playerCharacter_.Get(), character_);
    EXPECT_FLOAT_EQ(puppet_->playerMaxXZSpeed_, 6.0f);
    ExpectNear(player_->transform_.GetPosition(), {0.0f, 0.5f, -0.25f}, "the player at his riding offsets");
    EXPECT_EQ(puppet_->animator_.Get(), puppetAnimator_);
    EXPECT_FALSE(puppetAnimator_->crossFading_);
    EXPECT_TRUE(puppetAnimator_->IsPlaying(PuppetClip::kIdleDefense));
    EXPECT_TRUE(puppetBody_->gravity_);
    // The list is counted as well as the flag, since the flag alone would not show gravity being
    // registered twice on the same body.
    EXPECT_EQ(puppetBody_->forceSet_.forceLists[RigidBody::kGravityList].size(), 1u);
    EXPECT_FLOAT_EQ(puppetBody_->maxXZ_speed, 8.0f);
    // A riding player counts as distance 0 with the puppet not deployed; the main menu test
    // expects the opposite state, deployed and at tether length.
    EXPECT_FLOAT_EQ(puppet_->distToPlayer_, 0.0f);
    EXPECT_TRUE(puppet_->sendOutAllowed_);
    EXPECT_FALSE(puppet_->isDeployed_);

    // back() on an empty list is undefined behaviour, so emptiness is a fatal check. Looking at
    // the last entry also means that nothing may register a paused sound after the puppet's loop
    // during Init.
    ASSERT_FALSE(UIManager::PausedSounds.empty());
    EXPECT_EQ(UIManager::PausedSounds.back().index, 13) << "the puppet's moving loop pauses with the menu";
    EXPECT_EQ(UIManager::PausedSounds.back().playerUid, puppetSounds_->uid_);
}

// Counterpart to the zero case in the first test: 0 becomes 2.5 but -1 stays -1. A replacement
// condition widened from "equals zero" to "zero or less" would fail here.
TEST_F(PuppetSetUp, ANegativeRegenTetherIsKept) {
    Build();
    puppet_->minTetherDistDuringRegen_ = -1.0f;
    Init();
    EXPECT_FLOAT_EQ(puppet_->minTetherDistDuringRegen_, -1.0f);
}

TEST_F(PuppetSetUp, TheLightAndRendererGlowInTheFullHealthColour) {
    Build();
    // Four different channel values, so that swapped channels or a dropped alpha would show up in
    // the comparisons.
    puppet_->maxHpEmissiveColor_ = Color(0.2f, 0.4f, 0.6f, 0.8f);
    Init();
    PointLight *light = puppet_->light_.Get();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->owner_.Get(), ObjectRegistry::FindByName(PuppetChild::kPointLight)) << "the puppet's own light";
    EXPECT_EQ(light->color, puppet_->maxHpEmissiveColor_);
    VulkanRenderer *renderer = puppet_->animatorRenderer_.Get();
    ASSERT_NE(renderer, nullptr);
    // The renderer has to sit on the same object as the puppet's animator, which is the model and
    // not the puppet's root object.
    EXPECT_EQ(renderer->owner_.Get(), puppetAnimator_->owner_.Get());
    EXPECT_EQ(renderer->colorEmissive, puppet_->maxHpEmissiveColor_);
}

TEST_F(PuppetSetUp, AMissingLightRendererAndBarAreMadeOnTheSpot) {
    // Both skip sets have to be filled before Build, which leaves out what they name: skip_ holds
    // object names, skipComponents_ holds labels for single components whose object is still
    // built.
    skip_ = {PuppetChild::kPointLight, "PuppetBar"};
    skipComponents_ = {"PuppetRenderer"};
    puppetObject_ = nullptr;
    Build();
    puppet_->maxHpEmissiveColor_ = Color(1.0f, 0.5f, 0.0f, 1.0f);
    // Moved away from the origin, so that a light or bar left at a default position of zero cannot
    // pass the placement checks.
    puppetObject_->transform_.SetPosition(Vector3D(3.0f, 2.0f, -4.0f));
    Init();

    PointLight *light = puppet_->light_.Get();
    ASSERT_NE(light, nullptr);
    GameObject *lightObject = light->owner_.Get();
    EXPECT_EQ(lightObject->GetName(), PuppetChild::kPointLight);
    EXPECT_EQ(lightObject->transform_.GetParent(), &puppetObject_->transform_);
    ExpectNear(lightObject->transform_.GetPosition(), {3.0f, 2.0f, -4.0f}, "the new light sits at the puppet");
    EXPECT_EQ(light->color, puppet_->maxHpEmissiveColor_);

    GameObject *model = puppetAnimator_->owner_.Get();
    // Fetched from the model itself and then compared with the puppet's reference, which proves
    // both that the component was attached there and that the puppet bound that same one.
    VulkanRenderer *renderer = model->GetComponent<VulkanRenderer>();
    ASSERT_NE(renderer, nullptr) << "a renderer was added to the puppet's model";
    EXPECT_EQ(puppet_->animatorRenderer_.Get(), renderer);
    EXPECT_EQ(renderer->colorEmissive, puppet_->maxHpEmissiveColor_);

    Transform *bar = puppet_->barSprite_.Get();
    ASSERT_NE(bar, nullptr);
    GameObject *barObject = bar->GetGameObject();
    EXPECT_EQ(barObject->GetName(), "PuppetBar");
    EXPECT_NE(barObject->GetComponent<SpriteRenderer>(), nullptr);
    // The root lists the bar among its children while the bar's own GetParent gives null, so the
    // two sides of the link are checked separately. A change that makes GetParent return the root
    // would break the second check.
    const std::vector<Transform *> &rootChildren = scene_->rootTransform_->children_;
    EXPECT_NE(std::find(rootChildren.begin(), rootChildren.end(), bar), rootChildren.end())
        << "the bar lies under the scene's root";
    EXPECT_EQ(bar->GetParent(), nullptr) << "and has no parent for its placement";
    // The stored angles are compared as plain numbers, not as orientations: -90 in place of 270
    // would be the same turn but would fail.
    ExpectNear(bar->localRotation_, {90.0f, 270.0f, 0.0f}, "bar rotation: flat, filling from the puppet out");
    ExpectNear(bar->localScale_, {12.0f, 1.0f, 1.0f}, "bar scale: the longest send-out");
    const Vector3D forward = puppetObject_->transform_.GetForward();
    // The bar is placed by its centre. With a scale of 12 the centre lies 6 along the puppet's
    // forward, so the near end meets the puppet. For a forward of (0, 0, 1) the centre is (3, 2.5,
    // 2): z is -4 + 6, and y is 2 plus the indicator height of 0.5.
    ExpectNear(bar->GetPosition(),
               Vector3D(3.0f + forward.x * 6.0f, 2.0f + forward.y * 6.0f + 0.5f, -4.0f + forward.z * 6.0f),
               "half the longest send-out in front, at the indicator's height");
}

TEST_F(PuppetSetUp, TheLinkedBarSpriteIsTheOneUsed) {
    Build();
    GameObject *barObject = ObjectRegistry::FindByName("PuppetBar");
    SpriteRenderer *sprite = barObject->AddComponent<SpriteRenderer>();
    // Order matters: the sprite goes on the object first, then the bar controller is initialised,
    // then the puppet's set-up runs, so that the link is in place by the time the puppet looks for
    // it.
    puppetObject_->GetComponent<ProgressBarController>()->OnInit();
    Init();
    EXPECT_EQ(puppet_->barSprite_.Get(), &barObject->transform_);
    EXPECT_EQ(barObject->GetComponent<SpriteRenderer>(), sprite) << "no second sprite";
    // A linked bar is stretched to the longest send-out too, so the sizing is not limited to a bar
    // that set-up created.
    ExpectNear(barObject->transform_.localScale_, {12.0f, 1.0f, 1.0f}, "bar scale");
}

TEST_F(PuppetSetUp, OnTheMainMenuThePlayerStandsOffThePuppetAtTheCinematicDistance) {
    struct Case {
        const char *label;
        bool cinematics;
        float expected;
    };
    // The distance comes from the cinematics component when the scene has one, here 7.5, and
    // otherwise falls back to 10. The value 7.5 differs from the fallback so that the two sources
    // cannot be confused.
    const Case cases[] = {{"with player cinematics", true, 7.5f}, {"without", false, 10.0f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Has to be set before Build, since the scene is made there and set-up's main menu branch
        // depends on which scene it is in.
        sceneName_ = "MainMenu";
        Build();
        if (c.cinematics) {
            GameObject *object = Make("PlayerCinematics");
            SceneManager::AddToScene(object);
            object->AddComponent<PlayerCinematics>()->puppetDistFromPlayer_ = 7.5f;
        }
        // Puts the player on the seat first, so that being off it afterwards is something set-up
        // had to do. Without this the parent check below could pass for a player who was not
        // seated.
        seat_->transform_.AddChild(&player_->transform_);
        Init();
        // Tether length and distance have to agree: the player is placed exactly at the end of the
        // tether.
        EXPECT_FLOAT_EQ(puppet_->tetherLength_, c.expected);
        EXPECT_FLOAT_EQ(puppet_->distToPlayer_, c.expected);
        EXPECT_TRUE(puppet_->isDeployed_);
        EXPECT_FALSE(puppetBody_->gravity_) << "the deployed puppet floats";
        EXPECT_FALSE(character_->riding_);
        EXPECT_NE(player_->transform_.GetParent(), &seat_->transform_) << "off the seat";
        // The character holds its animator through a more general type, so a cast is needed to ask
        // which clip is playing. A null result means the wrong kind of component was bound.
        auto *playerAnimator = dynamic_cast<Animator *>(character_->animator_.Get());
        ASSERT_NE(playerAnimator, nullptr);
        EXPECT_TRUE(playerAnimator->IsPlaying(PlayerClip::kIdle));
        // Each case builds its own scene, so the old one is torn down here. The global pointer is
        // cleared before the delete so that it does not refer to freed memory, scene_ is reset for
        // the same reason, and the paused sound list is static and would otherwise carry entries
        // into the next case.
        SceneManager::CurrentScene = nullptr;
        MemoryPool::Delete(scene_);
        scene_ = nullptr;
        UIManager::ForgetPausedSounds();
    }
}

TEST_F(PuppetSetUp, HandTrailsAreBoundByNameSkippingNamesWithoutATrailAndQuietUntilTheirAttack) {
    Build();
    const char *names[] = {"HandL", "HandR", "Plain"};
    std::vector<TrailRenderer *> trails;
    for (const char *name : names) {
        GameObject *object = Make(name);
        SceneManager::AddToScene(object);
        if (std::string(name) != "Plain") {
            TrailRenderer *trail = object->AddComponent<TrailRenderer>();
            // Switched on beforehand, so that finding it off after Init shows that set-up quieted
            // it.
            trail->isEmitting = true;
            trails.push_back(trail);
        }
    }
    // Four names, of which two give a trail: "Nowhere" has no object and "Plain" has no
    // TrailRenderer. The L2 list belongs to attack 1 and the D list to attack 7; HandR is in both,
    // so one trail may serve several attacks.
    puppet_->handTrailObjNamesL2_ = {"HandL", "Nowhere", "Plain", "HandR"};
    puppet_->handTrailObjNamesD_ = {"HandR"};
    Init();

    // Names and trails do not share positions. All four names are kept, but only two trails are
    // bound, so HandR is name 3 and trail 1. The trails keep the order of the names.
    EXPECT_EQ(puppet_->handTrailNames_[1], puppet_->handTrailObjNamesL2_) << "the names are copied whole";
    ASSERT_EQ(puppet_->handTrails_[1].size(), 2u) << "a missing object and one without a trail are skipped";
    EXPECT_EQ(puppet_->handTrails_[1][0].Get(), trails[0]);
    EXPECT_EQ(puppet_->handTrails_[1][1].Get(), trails[1]);
    ASSERT_EQ(puppet_->handTrails_[7].size(), 1u);
    EXPECT_TRUE(puppet_->handTrails_[0].empty());
    EXPECT_FALSE(trails[0]->isEmitting);
    EXPECT_FALSE(trails[1]->isEmitting);

    // Arming the attack lights its trails, ending it quiets them and switches its hitbox off.
    puppet_->hitTimes_[1] = 0.3f;
    // Both times are written after Init, so that the expected timers depend on these numbers and
    // not on anything set-up derived.
    puppet_->originalCancelDelayTime_ = 0.2f;
    puppet_->EnableHitbox(1);
    // Armed and live are separate states: EnableHitbox starts the delay and marks the attack
    // active, while the hitbox cannot hit until the delay has run out.
    EXPECT_TRUE(puppet_->hitboxActive_[1]);
    EXPECT_FALSE(puppet_->hitboxLive_[1]);
    EXPECT_FLOAT_EQ(puppet_->hitDelayTimers_[1], 0.3f);
    // The cancel delay starts from the moment the hit lands: 0.3 until the hit plus the original
    // 0.2 gives 0.5.
    EXPECT_FLOAT_EQ(puppet_->cancelDelayTimer_, 0.5f);
    EXPECT_TRUE(trails[0]->isEmitting && trails[1]->isEmitting);
    EXPECT_FALSE(puppet_->hitboxes_[1].Get()->isActive) << "the hit window switches the hitbox on later";
    // No frame is run in this test, so the hitbox is switched on by hand, giving DisableHitbox
    // something to switch off.
    puppet_->hitboxes_[1].Get()->SetActive(true, true);
    puppet_->DisableHitbox(1);
    EXPECT_FALSE(puppet_->hitboxActive_[1]);
    EXPECT_FALSE(puppet_->hitboxes_[1].Get()->isActive);
    EXPECT_FALSE(trails[0]->isEmitting || trails[1]->isEmitting);
}

// Each required collaborator, missing, ends the process with the critical report naming the check's condition, its
// message, the puppet's source and the line of its check; the checks run in set-up order, so their lines rise in
// that order.
TEST_F(PuppetSetUp, AMissingRequiredCollaboratorEndsTheProcessWithTheCriticalReport) {
    struct Case {
        const char *label;
        // The names in these two sets go into skip_ and skipComponents_; a row uses one or the
        // other, so that exactly one kind of absence is tested at a time.
        std::set<std::string> objects;
        std::set<std::string> components;
        // The condition's source text as the report prints it, matched letter for letter. Renaming
        // the local variable in the puppet's check changes the report and needs the same change
        // here.
        const char *expression;
        const char *message;
        bool sameCheck = false; // checked by the same line as the case before (one check walks a list)
    };
    // Row order is part of the test, because each row's reported line is compared with that of the
    // row before. A new row belongs at its place in set-up order, and within a walked list every
    // row but the first sets sameCheck.
    const Case cases[] = {
        {"Camera object",
         {"Camera"},
         {},
         "cameraObject != nullptr",
         "PlayerPuppet could not find Camera object in scene"},
        {"camera component",
         {},
         {"Camera"},
         "camera != nullptr",
         "PlayerPuppet could not find VulkanCamera component on Camera object"},
        {"Player object",
         {"Player"},
         {},
         "playerObject != nullptr",
         "PlayerPuppet could not find Player object in scene"},
        {"player character",
         {},
         {"PlayerCharacter"},
         "character != nullptr",
         "PlayerPuppet could not find PlayerCharacter component on Player object"},
        {"player's Animator child",
         {PlayerChild::kAnimator},
         {},
         "playerAnimatorObject != nullptr",
         "PlayerPuppet could not find Animator child of Player object"},
        {"player's body",
         {},
         {"PlayerBody"},
         "playerBody != nullptr",
         "PlayerPuppet could not find RigidBody component on Player object"},
        {PuppetChild::kLightAttack1,
         {PuppetChild::kLightAttack1},
         {},
         "hitbox != nullptr",
         "PlayerPuppet no LightAttack1 child"},
        {PuppetChild::kLightAttack2,
         {PuppetChild::kLightAttack2},
         {},
         "hitbox != nullptr",
         "PlayerPuppet no LightAttack2 child",
         true},
        {PuppetChild::kLightAttack3,
         {PuppetChild::kLightAttack3},
         {},
         "hitbox != nullptr",
         "PlayerPuppet no LightAttack3 child",
         true},
        {PuppetChild::kLightAttack4,
         {PuppetChild::kLightAttack4},
         {},
         "hitbox != nullptr",
         "PlayerPuppet no LightAttack4 child",
         true},
        {PuppetChild::kHeavyAttack1,
         {PuppetChild::kHeavyAttack1},
         {},
         "hitbox != nullptr",
         "PlayerPuppet no HeavyAttack1 child",
         true},
        {PuppetChild::kHeavyAttack2,
         {PuppetChild::kHeavyAttack2},
         {},
         "hitbox != nullptr",
         "PlayerPuppet no HeavyAttack2 child",
         true},
        {PuppetChild::kMountedAttack,
         {PuppetChild::kMountedAttack},
         {},
         "hitbox != nullptr",
         "PlayerPuppet no MountedAttack child",
         true},
        {PuppetChild::kDashAttack,
         {PuppetChild::kDashAttack},
         {},
         "hitbox != nullptr",
         "PlayerPuppet no DashAttack child",
         true},
        {PuppetChild::kCallbackExplosion,
         {PuppetChild::kCallbackExplosion},
         {},
         "object != nullptr",
         "PlayerPuppet could not find CallbackExplosion object in scene"},
        {PuppetChild::kPullPlayerExplosion,
         {PuppetChild::kPullPlayerExplosion},
         {},
         "object != nullptr",
         "PlayerPuppet could not find PullPlayerExplosion object in scene",
         true},
        {PuppetChild::kReviveExplosion,
         {PuppetChild::kReviveExplosion},
         {},
         "object != nullptr",
         "PlayerPuppet could not find ReviveExplosion object in scene",
         true},
        {"PuppetIndicatorVisuals",
         {"PuppetIndicatorVisuals"},
         {},
         "visuals != nullptr",
         "PlayerPuppet could not find PuppetIndicatorVisuals object in scene"},
        {"PuppetIndicator",
         {"PuppetIndicator"},
         {},
         "indicator != nullptr",
         "PlayerPuppet could not find PuppetIndicator object in scene"},
        {"progress bar", {}, {"ProgressBar"}, "bar != nullptr", "PlayerPuppet no ProgressBarController component"},
        {"sound player", {}, {"PuppetSounds"}, "sounds != nullptr", "PlayerPuppet no soundplayer component"},
        {"puppet's Animator component",
         {},
         {"PuppetAnimator"},
         "animator != nullptr",
         "PlayerPuppet no animator component"},
    };
    const std::filesystem::path log = dir_.Path() / "Documents" / "Tolvanes" / "ErrorLog.txt";
    // Text that stands directly before the line number in the report. The backslashes and CRLF are
    // the report's own format, and the end of this string marks where the number is parsed.
    const std::string place = "EngineLib\\GameSystems\\Characters\\PlayerPuppet\r\nat line ";
    std::vector<int> lines;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Removes the report of the previous case, so that a child that wrote nothing cannot be
        // judged by an old file. SaveFolder::Create makes the folders again inside the child.
        std::filesystem::remove_all(dir_.Path() / "Documents");
        // The statement runs in a child process, so the skip sets, the level and the process exit
        // leave this process untouched and no scene has to be torn down between cases. The log
        // file is how the report gets back. Exit code 99 marks a set-up that returned instead of
        // stopping.
        EXPECT_EXIT(
            {
                skip_ = c.objects;
                skipComponents_ = c.components;
                Build();
                SaveFolder::Create();
                if (c.objects.count(PlayerChild::kAnimator) != 0) {
                    // Only the player's model is missing: the puppet gets its own back.
                    GameObject *model = MakeChild(puppetObject_, PuppetChild::kAnimator);
                    // Without this animator the skipped name would take away the puppet's model as
                    // well, and the report might then concern the puppet rather than the player.
                    Animator *animator = model->AddComponent<Animator>();
                    animator->OnInit();
                }
                puppet_->OnInit();
                std::exit(99); // not reached
            },
            ::testing::ExitedWithCode(ErrorLog::kExitStatus), "");
        const std::string report = testing_support::ReadFileBytes(log);
        const std::size_t at = report.find(place);
        ASSERT_NE(at, std::string::npos) << report;
        // rfind with a start position of 0 can match only at the very beginning, so this is a
        // "starts with" test: the report has to open with this heading and the condition.
        EXPECT_EQ(report.rfind(std::string("Critical error evaluating (expression evaluated to false): \r\n") +
                                   c.expression + "\r\n",
                               0),
                  0u)
            << report;
        EXPECT_NE(report.find(std::string("Additional information provided: ") + c.message + ".\r\n"),
                  std::string::npos)
            << report;
        // stoi reads the digits after the place text and stops at the first other character. The
        // fatal check on the position above keeps substr from being called with a meaningless
        // offset.
        lines.push_back(std::stoi(report.substr(at + place.size())));
    }
    // One line number per case is needed before the two lists are walked with a shared index.
    ASSERT_EQ(lines.size(), std::size(cases));
    // Neighbours are compared rather than fixed numbers, so edits that merely shift the puppet's
    // source do not break the test. For example, LightAttack2 to DashAttack must report the same
    // line as LightAttack1, and CallbackExplosion a later one.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (cases[i].sameCheck) {
            EXPECT_EQ(lines[i - 1], lines[i]) << cases[i].label << " is found by the same walk";
        } else {
            EXPECT_LT(lines[i - 1], lines[i]) << cases[i].label << " is checked later in the set-up";
        }
    }
}

// Here the whole model object is absent, while the last row of the table above removes just the
// Animator component from a model that exists.
TEST_F(PuppetSetUp, APuppetWithoutItsModelEndsTheProcessToo) {
    // Set before the child process starts, which therefore builds its level with the same set. The
    // skipped name covers the player's model too, so that one is put back by hand below.
    skip_ = {PuppetChild::kAnimator};
    std::filesystem::remove_all(dir_.Path() / "Documents");
    EXPECT_EXIT(
        {
            Build();
            SaveFolder::Create();
            // The player keeps his model; only the puppet's is missing.
            GameObject *model = MakeChild(player_, PlayerChild::kAnimator);
            model->AddComponent<Animator>()->OnInit();
            puppet_->OnInit();
            std::exit(99);
        },
        ::testing::ExitedWithCode(ErrorLog::kExitStatus), "");
    const std::string report = testing_support::ReadFileBytes(dir_.Path() / "Documents" / "Tolvanes" / "ErrorLog.txt");
    // Looser than the table test: it asks that the failing check lies in the puppet's source, but
    // fixes neither its condition, message nor line.
    EXPECT_NE(report.find("EngineLib\\GameSystems\\Characters\\PlayerPuppet\r\n"), std::string::npos) << report;
}

} // namespace
