// The player character on scenes built in code, run by the game's own pass on the headless platform: its set-up
// (what it binds, creates, places and refuses), the cursor it captures, walking, the pad, the string reach, the
// jump and its clips, footsteps, the slow motion of the time scale, the debug invulnerability key and the 3D sound
// distance measured from the player.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/Audio/SoundSystem.h"
#include "EngineLib/Core/ErrorLog.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/SaveFolder.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/StringPhysicsManager.h"
#include "EngineLib/GameSystems/Level/TimedDestructorComponent.h"
#include "EngineLib/GameSystems/UI/ProgressBarController.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Graphics/LineRenderer.h"
#include "EngineLib/Graphics/ParticleSystem.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/TagRegistry.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/CollisionManager.h"
#include "EngineLib/Physics/PhysicsVariables.h"
#include "EngineLib/Physics/RigidBody.h"
#include "EngineLib/Properties/AnimationType.h"
#include "Platform/Headless.h"
#include "Platform/Random.h"
#include "tests/support/AssetFiles.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/PlayerWorld.h"
#include "tests/support/PuppetEssentials.h"
#include "tests/support/SoundWorld.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace hl = platform::headless;

using testing_support::PlayerWorld;

// --- Set-up ----------------------------------------------------------------------------------------------------

TEST_F(PlayerWorld, SetUpBindsTheCompletePlayerAndPlacesItsEffects) {
    // Two regen-zone effects: one whose root destroys itself after a while (the player keeps it), one with the
    // timer on a child (left in place). Particle systems at depth 2 and 1 are listed breadth-first.
    {
        GameObject *perm = Add("PermEffect");
        perm->AddComponent<TimedDestructorComponent>();
        // The tree is PermEffect, Holder, Deep, with Near directly under PermEffect. Deep's branch
        // is built first, so a depth-first walk would list Deep before Near; the Near, Deep order
        // checked later can come only from a walk by levels.
        GameObject *deep = Add("Deep", {}, Add("Holder", {}, perm));
        deep->AddComponent<ParticleSystem>();
        Add("Near", {}, perm)->AddComponent<ParticleSystem>();
        MakePrefab("PermFx", perm);
        // This root carries no timer, only its child does. Together with PermEffect it separates
        // removing the root's own timer from stripping timers out of the whole effect.
        GameObject *active = Add("ActiveEffect");
        Add("Spark", {}, active)->AddComponent<TimedDestructorComponent>();
        MakePrefab("ActiveFx", active);
        // The pulse has a child so that switching an instance off can be checked below its root as
        // well.
        GameObject *pulse = Add("Pulse");
        Add("PulseChild", {}, pulse);
        MakePrefab("PulseFx", pulse);
    }
    BuildScene();
    player_->regenZoneParticlePrefabName_ = "PermFx";
    player_->regenZoneActivePrefabName_ = "ActiveFx";
    // Two ways of having no effect are covered: this name matches no prefab made above, and the
    // name for the increased zone is not assigned at all.
    player_->regenZoneInactivePrefabName_ = "Unknown";
    player_->pulseEffectPrefabName_ = "PulseFx";
    player_->maxNumOfPulseEffects_ = 3;
    // Both pools use the same prefab, so an empty fast pool can be explained only by its size of 0
    // and not by a failed lookup.
    player_->fastPulseEffectPrefabName_ = "PulseFx";
    player_->maxNumOfFastPulseEffects_ = 0;
    // The radius feeds two results checked below: the zone's scale, 2 x 2.5 = 5, and the squared
    // radius, 2.5 x 2.5 = 6.25.
    player_->radiusToRegenPuppetHealth_ = 2.5f;
    player_->maxHpEmissiveColor_ = Color(0.2f, 0.4f, 0.6f, 1.0f);
    // A value the set-up must overwrite. Were it kept, the rate check below would read 99 and not
    // 40 / 8 = 5.
    player_->regenHealthRate_ = 99.0f;
    // Managers: one on a grandchild (under the first child), one on a later child; breadth-first finds the child's
    // first. The child's manager has no line renderer: one is added.
    GameObject *rig = Add("Rig", {}, playerObject_);
    // Rig and DeepString are added before NearString, so neither creation order nor a depth-first
    // walk gives the expected list, which has the near manager first.
    GameObject *deepString = Add("DeepString", {}, rig);
    auto *deepManager = deepString->AddComponent<StringPhysicsManager>();
    auto *deepLine = deepString->AddComponent<LineRenderer>();
    GameObject *nearString = Add("NearString", {}, playerObject_);
    auto *nearManager = nearString->AddComponent<StringPhysicsManager>();
    // Guards the premise: if the near object already had a line renderer, the later check could
    // not show that the set-up adds one.
    ASSERT_EQ(nearString->GetComponent<LineRenderer>(), nullptr);
    // Half a turn is split into this many steps, so the turn step expected below is pi / 1000
    // radians.
    player_->NUM_STEPS_PI = 1000;

    {
        // The default revive times are valid and must give no warning. The capture covers just the
        // set-up and ends with this block.
        testing_support::CapturedOutput output;
        LoadAndInit();
        EXPECT_EQ(output.Text().find("revive times"), std::string::npos);
    }

    EXPECT_TRUE(player_->initialised_);
    EXPECT_EQ(PlayerCharacter::Instance.Get(), player_);
    EXPECT_EQ(PlayerObject, playerObject_);
    EXPECT_FLOAT_EQ(player_->mouseTurnStep_, 3.1415927f / 1000.0f);
    EXPECT_EQ(player_->camera_.Get(), camera_);
    EXPECT_EQ(player_->puppet_.Get(), puppet_);
    EXPECT_EQ(player_->animator_.Get(), animator_) << "the animator two levels down is found";
    EXPECT_EQ(player_->light_.Get(), light_);
    EXPECT_EQ(player_->animatorRenderer_.Get(), modelRenderer_);
    EXPECT_EQ(player_->capsule_.Get(), playerObject_->GetComponent<CapsuleCollider>());
    EXPECT_EQ(player_->soundPlayer_.Get(), sounds_);
    EXPECT_EQ(player_->rigidBody_.Get(), body_);
    EXPECT_EQ(light_->color, player_->maxHpEmissiveColor_);
    EXPECT_EQ(modelRenderer_->colorEmissive, player_->maxHpEmissiveColor_);

    // The size is asserted before the elements are read, because an index past the end of a vector
    // would be undefined behaviour rather than a failed check.
    ASSERT_EQ(player_->stringManagers_.size(), 2u);
    EXPECT_EQ(player_->stringManagers_[0].Get(), nearManager) << "breadth-first: the child before the grandchild";
    EXPECT_EQ(player_->stringManagers_[1].Get(), deepManager);
    ASSERT_EQ(player_->stringLines_.size(), 2u);
    // Entry i of the lines belongs to entry i of the managers: the renderer at 0 sits on the same
    // object as the manager at 0. Code that walks both lists by one index relies on this pairing.
    EXPECT_EQ(player_->stringLines_[0].Get(), nearString->GetComponent<LineRenderer>());
    EXPECT_NE(player_->stringLines_[0].Get(), nullptr) << "a line renderer was added beside the manager";
    EXPECT_EQ(player_->stringLines_[1].Get(), deepLine);

    // The scale is the diameter on each axis, 2 x 2.5, which suits a zone model one unit across.
    EXPECT_EQ(zone_->transform_.GetScale(), Vector3D(5, 5, 5));
    EXPECT_FALSE(zone_->isActive);
    EXPECT_FALSE(zone_->isActiveSelf);
    // The child is checked too, since hiding the zone has to reach the objects under it and not
    // just set the flag on its root.
    EXPECT_FALSE(zone_->transform_.GetChild(0)->GetGameObject()->isActive);
    EXPECT_EQ(player_->regenZone_.Get(), zone_);

    // The instance reference may be empty, so it is tested before its object is taken; the
    // assertion below then reports a missing effect instead of a crash.
    GameObject *perm = player_->regenPermInstance_.Get() ? player_->regenPermInstance_.Get()->GetGameObject() : nullptr;
    ASSERT_NE(perm, nullptr);
    // A top-level object reports no parent although it is found from the scene's root transform,
    // so both checks are needed: this one shows that the effect is not attached to the player, the
    // next that it is in the scene.
    EXPECT_EQ(perm->transform_.GetParent(), nullptr);
    EXPECT_NE(scene_->rootTransform_->FindChildByUid(perm->uid_), nullptr) << "under the scene root";
    EXPECT_EQ(perm->GetComponent<TimedDestructorComponent>(), nullptr) << "the root's timer is removed";
    ASSERT_EQ(player_->regenPermParticles_.size(), 2u);
    EXPECT_EQ(player_->regenPermParticles_[0].Get()->owner_.Get()->GetName(), "Near");
    EXPECT_EQ(player_->regenPermParticles_[1].Get()->owner_.Get()->GetName(), "Deep");
    GameObject *active = player_->regenActiveInstance_.Get()->GetGameObject();
    EXPECT_NE(active->transform_.FindChild("Spark", false)->GetGameObject()->GetComponent<TimedDestructorComponent>(),
              nullptr)
        << "a child's timer stays";
    // ActiveFx was built without particle systems, so its instance exists while its particle list
    // is empty.
    EXPECT_TRUE(player_->regenActiveParticles_.empty());
    EXPECT_FALSE(player_->regenInactiveInstance_.IsSet()) << "an unknown prefab is skipped";
    EXPECT_FALSE(player_->regenIncreasedInstance_.IsSet()) << "the empty name is skipped";

    ASSERT_EQ(player_->pulseEffects_.size(), 3u);
    // Each pooled pulse waits switched off, child included, and already belongs to the scene.
    for (ObjectRef<GameObject> &pulse : player_->pulseEffects_) {
        ASSERT_NE(pulse.Get(), nullptr);
        EXPECT_FALSE(pulse.Get()->isActive);
        EXPECT_FALSE(pulse.Get()->isActiveSelf);
        EXPECT_FALSE(pulse.Get()->transform_.GetChild(0)->GetGameObject()->isActive);
        EXPECT_NE(scene_->rootTransform_->FindChildByUid(pulse.Get()->uid_), nullptr);
    }
    EXPECT_TRUE(player_->fastPulseEffects_.empty()) << "a pool of 0";

    EXPECT_FLOAT_EQ(player_->regenRadiusSq_, 6.25f);
    // 40 divided by the default maximum revive time of 8 gives 5 per second of revival. The factor
    // below is the maximum over the minimum time, 8 / 3.
    EXPECT_FLOAT_EQ(player_->regenHealthRate_, 40.0f / 8.0f) << "the stored rate is replaced";
    EXPECT_FLOAT_EQ(player_->reviveRateFactor_, 8.0f / 3.0f);
    EXPECT_EQ(player_->minStringSegments_, 1u);
    EXPECT_FALSE(player_->cursorShown_);
    // The order matters to the checks that follow: the player registers its sound 21 first, then
    // the puppet its sound 13.
    ASSERT_EQ(UIManager::PausedSounds.size(), 2u) << "the player's, then the puppet's moving loop";
    EXPECT_EQ(UIManager::PausedSounds[0].Player(), sounds_);
    EXPECT_EQ(UIManager::PausedSounds[0].index, 21);
    EXPECT_EQ(UIManager::PausedSounds[1].index, 13);

    // A second set-up changes nothing.
    const std::size_t children = scene_->rootTransform_->GetChildCount();
    // The first set-up left 1 here. Setting 0 plants a marker: if a repeated call ran the body
    // again, it would write 1 and the marker would be lost.
    player_->minStringSegments_ = 0;
    player_->OnInit();
    EXPECT_EQ(scene_->rootTransform_->GetChildCount(), children);
    EXPECT_EQ(player_->minStringSegments_, 0u);
    EXPECT_EQ(player_->stringManagers_.size(), 2u);
    // A repeated registration would show here as a third entry, and the same sound would be
    // handled twice.
    EXPECT_EQ(UIManager::PausedSounds.size(), 2u);

    // Unloading lets the player's object go and empties the lists.
    player_->OnUnload();
    // The global pointer has to be cleared on unload, or other systems would go on using the
    // object of a scene that is gone.
    EXPECT_EQ(PlayerObject, nullptr);
    EXPECT_TRUE(player_->stringManagers_.empty());
    EXPECT_TRUE(player_->stringLines_.empty());
    EXPECT_TRUE(player_->regenPermParticles_.empty());
    EXPECT_TRUE(player_->pulseEffects_.empty());
    // The unload takes out the player's own entry and leaves those of other objects alone, so
    // sound 13 moves up from index 1 to index 0.
    ASSERT_EQ(UIManager::PausedSounds.size(), 1u) << "only the puppet's entry is left";
    EXPECT_EQ(UIManager::PausedSounds[0].index, 13);
    EXPECT_FALSE(player_->cursorCaptured_);
}

TEST_F(PlayerWorld, SetUpCreatesWhatIsMissingWhereItCan) {
    BuildScene();
    // No animator on the "Animator" object, no renderer, no light, no capsule.
    GameObject *oldAnimator = animator_->owner_.Get();
    // The components are taken away between building and initialising, because the set-up looks
    // for them during LoadAndInit. The objects that held them stay in the scene.
    oldAnimator->RemoveComponent<Animator>();
    oldAnimator->RemoveComponent<VulkanRenderer>();
    light_->owner_.Get()->RemoveComponent<PointLight>();
    playerObject_->RemoveComponent<CapsuleCollider>();
    player_->maxHpEmissiveColor_ = Color(1.0f, 0.5f, 0.0f, 1.0f);
    // Both limits are unusable in different ways, one zero and one negative. Used as they are, the
    // factor of maximum over minimum would divide by zero.
    player_->minTimeToRevivePuppet_ = 0.0f;
    player_->maxTimeToRevivePuppet_ = -2.0f;
    {
        testing_support::CapturedOutput output;
        LoadAndInit();
        // The whole output is compared, not searched, so this also shows that creating the missing
        // parts prints nothing and that the two bad times share one warning.
        EXPECT_EQ(output.Text(), "WARNING: PlayerCharacter revive times must be above 0, using "
                                 "maxTimeToRevivePuppet_ 8 and minTimeToRevivePuppet_ 3\n");
    }

    Animator *created = dynamic_cast<Animator *>(player_->animator_.Get());
    ASSERT_NE(created, nullptr);
    GameObject *createdObject = created->owner_.Get();
    // An object with the animator's name still exists but has lost its component. The set-up does
    // not put a component back on it; it makes a new child with the same name directly under the
    // player.
    EXPECT_NE(createdObject, oldAnimator);
    EXPECT_EQ(createdObject->GetName(), PlayerChild::kAnimator);
    EXPECT_EQ(createdObject->transform_.GetParent(), &playerObject_->transform_) << "a direct child of the player";
    EXPECT_FALSE(created->crossFading_);
    ASSERT_NE(player_->animatorRenderer_.Get(), nullptr);
    // The created renderer shares the object of the created animator, and it receives the
    // full-health colour just as one found in the scene would.
    EXPECT_EQ(player_->animatorRenderer_.Get()->owner_.Get(), createdObject);
    EXPECT_EQ(player_->animatorRenderer_.Get()->colorEmissive, player_->maxHpEmissiveColor_);
    ASSERT_NE(player_->light_.Get(), nullptr);
    EXPECT_EQ(player_->light_.Get()->owner_.Get()->GetName(), PlayerChild::kLight);
    EXPECT_EQ(player_->light_.Get()->owner_.Get()->transform_.GetParent(), &playerObject_->transform_);
    EXPECT_EQ(player_->light_.Get()->color, player_->maxHpEmissiveColor_);
    ASSERT_NE(player_->capsule_.Get(), nullptr);
    EXPECT_EQ(player_->capsule_.Get()->owner_.Get(), playerObject_);
    // Revive times of no length use their defaults.
    EXPECT_FLOAT_EQ(player_->regenHealthRate_, 40.0f / 8.0f);
    EXPECT_FLOAT_EQ(player_->reviveRateFactor_, 8.0f / 3.0f);
    // Guards against a factor left at infinity or not a number by the minimum time of 0, which
    // would spread into each value computed from it.
    EXPECT_TRUE(std::isfinite(player_->reviveRateFactor_));
}

TEST_F(PlayerWorld, WithoutAnAnimatorOrLightChildNewOnesAreMade) {
    BuildScene();
    GameObject *model = animator_->owner_.Get()->transform_.GetParent()->GetGameObject();
    // Unlike the test above, the objects themselves go. The animator sits below this model object,
    // so destroying the model takes the animator with it and a search by name finds nothing.
    GameObject::Destroy(model);
    GameObject *lightObject = light_->owner_.Get();
    GameObject::Destroy(lightObject);
    LoadAndInit();
    ASSERT_NE(player_->animator_.Get(), nullptr);
    EXPECT_EQ(player_->animator_.Get()->owner_.Get()->transform_.GetParent(), &playerObject_->transform_);
    ASSERT_NE(player_->light_.Get(), nullptr);
    EXPECT_EQ(player_->light_.Get()->owner_.Get()->GetName(), PlayerChild::kLight);
}

// --- What the set-up refuses -----------------------------------------------------------------------------------

class PlayerRefusal : public PlayerWorld {
protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        // The documents folder is redirected into the temporary directory, so the error reports of
        // these tests do not land in the real one. It must be set before a case creates the save
        // folder.
        setenv("XDG_DOCUMENTS_DIR", (dir_.Path() / "Documents").c_str(), 1);
    }
    void TearDown() override {
        // The variable belongs to the process and not to the fixture, so it has to be removed or
        // later tests would inherit a path into this directory.
        unsetenv("XDG_DOCUMENTS_DIR");
        PlayerWorld::TearDown();
    }
    testing_support::TempDir dir_;
};

TEST_F(PlayerRefusal, MissingRequiredObjectsEndTheGameWithAReport) {
    struct Case {
        const char *label;
        const char *expected;
    };
    // The first two cases are recognised by the source position in the report, with its carriage
    // returns, and the other four by their message. The label also selects what each case breaks.
    const Case cases[] = {
        {"no sound player", "EngineLib/GameSystems/Characters/PlayerCharacter\r\nat line 210\r\n"},
        {"no regen zone", "EngineLib/GameSystems/Characters/PlayerCharacter\r\nat line 229\r\n"},
        {"no camera", "PlayerCharacter could not find Camera object in scene"},
        {"no camera component", "PlayerCharacter could not find VulkanCamera component on Camera object"},
        {"no puppet", "PlayerCharacter could not find Puppet object in scene"},
        {"no puppet component", "PlayerCharacter could not find PlayerPuppet component on Puppet object"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The report of the previous case is deleted first; otherwise a case that wrote none could
        // pass or fail on old text.
        std::filesystem::remove_all(dir_.Path() / "Documents");
        const std::string label = c.label;
        // The statement runs in a child process, so the parent's scene stays unbuilt and each case
        // starts afresh. Memory changed in the child is lost, which is why the report is read back
        // from disk. If the set-up returned normally, status 99 would differ from the expected one
        // and fail the case.
        EXPECT_EXIT(
            {
                SaveFolder::Create();
                BuildScene(label != "no sound player", label != "no regen zone");
                if (label == "no camera") {
                    // Renaming leaves the object and its component in place, so this case tests
                    // the lookup by name, while the next one keeps the name and removes the
                    // component.
                    camera_->owner_.Get()->SetName("Other");
                } else if (label == "no camera component") {
                    camera_->owner_.Get()->RemoveComponent<VulkanCamera>();
                } else if (label == "no puppet") {
                    puppet_->owner_.Get()->SetName("Other");
                } else if (label == "no puppet component") {
                    puppet_->owner_.Get()->RemoveComponent<PlayerPuppet>();
                }
                LoadAndInit();
                std::exit(99); // not reached
            },
            ::testing::ExitedWithCode(ErrorLog::kExitStatus), "");
        const std::string report =
            testing_support::ReadFileBytes(dir_.Path() / "Documents" / "Tolvanes" / "ErrorLog.txt");
        EXPECT_NE(report.find(c.expected), std::string::npos) << report;
    }
}

// --- Cursor ------------------------------------------------------------------------------------------------------

TEST_F(PlayerWorld, TheCursorIsHeldAtTheCameraCentreInScreenCoordinates) {
    // The window is placed away from the screen's origin so that client and screen coordinates
    // differ; at (0, 0) a forgotten conversion would go unnoticed.
    SetWindowPos(Window::Handle, nullptr, 100, 50, 800, 600, SWP_NOZORDER);
    hl::SetFocus(Window::Handle);
    BuildScene();
    camera_->ratioPosition = Vector2D(0.25f, 0.1f);
    LoadAndInit();
    // Client centre (400, 300) plus the camera's offset (0.25 x 1600, 0.1 x 900), then the window's origin.
    ASSERT_FALSE(hl::CursorWarps().empty());
    // The horizontal sum is 900 and the vertical one 440. The offset is scaled by 1600 x 900
    // although the client area is 800 x 600, so it does not shrink with the window.
    EXPECT_EQ(hl::CursorWarps().back().x, 100 + 400 + 400);
    EXPECT_EQ(hl::CursorWarps().back().y, 50 + 300 + 90);
    EXPECT_TRUE(player_->cursorCaptured_);
    // The system draws its cursor while the display counter is 0 or more, so a negative counter
    // means hidden.
    EXPECT_LT(hl::CursorCounter(), 0);
    EXPECT_FALSE(player_->cursorShown_);
}

TEST_F(PlayerWorld, WithoutFocusTheCursorGoesToTheCornerAndTheAnchorComesWithTheFocus) {
    SetWindowPos(Window::Handle, nullptr, 100, 50, 800, 600, SWP_NOZORDER);
    hl::SetFocus(nullptr);
    BuildScene();
    LoadAndInit();
    // Exactly one warp, to the window's origin at (100, 50). A second would mean that the cursor
    // was also centred, taking the mouse from whichever window has the focus.
    ASSERT_EQ(hl::CursorWarps().size(), 1u);
    EXPECT_EQ(hl::CursorWarps()[0].x, 100);
    EXPECT_EQ(hl::CursorWarps()[0].y, 50);
    EXPECT_FALSE(player_->cursorCaptured_);
    EXPECT_LT(hl::CursorCounter(), 0);

    // The focus comes: the cursor is parked at the centre of the window, in screen coordinates.
    hl::SetFocus(Window::Handle);
    Pass();
    Pass();
    EXPECT_TRUE(player_->cursorCaptured_);
    EXPECT_EQ(hl::CursorWarps().back().x, 100 + 400);
    EXPECT_EQ(hl::CursorWarps().back().y, 50 + 300);
    EXPECT_EQ(hl::CursorPosition().x, 500);
    // A still mouse turns nothing.
    const Vector3D before = puppet_->GetTransform()->GetRotation();
    for (int i = 0; i < 3; ++i) {
        Pass();
    }
    // Putting the cursor back at the centre moves it as well. If that movement were read as mouse
    // input, the view would drift with nobody touching the mouse.
    EXPECT_EQ(puppet_->GetTransform()->GetRotation(), before);
    EXPECT_EQ(hl::CursorWarps().back().x, 500);
    EXPECT_EQ(hl::CursorWarps().back().y, 350);

    // Moving it 20 pixels right turns by 20 steps of the turn resolution; the next frame has no pitch left over.
    hl::MoveMouse(420, 310);
    Pass();
    // The move is given in client coordinates, so (420, 310) lies 20 right and 10 down of the
    // centre (400, 300). At 2000 steps per half turn that is 20 x 0.09 = 1.8 degrees of turn and
    // 0.9 degrees of pitch.
    EXPECT_NEAR(puppet_->GetTransform()->GetRotation().y - before.y, 20.0f * 180.0f / 2000.0f, 1e-3f);
    EXPECT_NEAR(player_->lookPitchDelta_, 10.0f * 180.0f / 2000.0f, 1e-4f);
    // Being pulled switches mouse look off. The move that follows is 30 down and would give 2.7
    // degrees; the delta must read 0, neither that nor the 0.9 left from the last frame.
    puppet_->pullingPlayer_ = true;
    hl::MoveMouse(400, 330);
    Pass();
    EXPECT_FLOAT_EQ(player_->lookPitchDelta_, 0.0f) << "a frame without mouse look hands no pitch on";
}

TEST_F(PlayerWorld, TheCursorShowsOnEscapeWhilePausedInTheMenuModeAndInTheMainMenu) {
    BuildScene();
    LoadAndInit();
    Pass();
    EXPECT_EQ(CursorVisible, 0);
    hl::PressKey(VK_ESCAPE);
    Pass();
    EXPECT_EQ(CursorVisible, 1) << "the frame of the press";
    // The key is still down here. Showing the cursor depends on the press itself, so a second
    // frame with the key held must not count as another press.
    Pass();
    EXPECT_EQ(CursorVisible, 0) << "held, it hides again";
    hl::ReleaseKey(VK_ESCAPE);

    SceneRunning = 0;
    // The update is called directly, so each state below is judged by the player's own code
    // without the rest of a pass.
    player_->OnUpdate();
    EXPECT_EQ(CursorVisible, 1) << "paused";
    SceneRunning = 1;
    player_->OnUpdate();
    // The cursor is hidden again between the cases, so the next check cannot pass on a value left
    // over from the pause.
    EXPECT_EQ(CursorVisible, 0);
    SceneManager::Mode = SceneManager::kModePaused;
    player_->OnUpdate();
    EXPECT_EQ(CursorVisible, 1) << "mode 2";
    // The mode returns to playing before the scene is renamed, which leaves the scene name as the
    // one reason for the cursor to show.
    SceneManager::Mode = SceneManager::kModePlaying;
    scene_->sceneName_ = "MainMenu";
    player_->OnUpdate();
    EXPECT_EQ(CursorVisible, 1) << "main menu";
    // Two separate things are tracked: CursorVisible is the game's own flag, while the system's
    // display counter stays below 0 through all the states above.
    EXPECT_LT(hl::CursorCounter(), 0) << "the system cursor stays hidden outside the editor";
}

// --- Walking ---------------------------------------------------------------------------------------------------

class PlayerWalking : public PlayerWorld {
protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        BuildScene();
        LoadAndInit();
        // The walking tests need a player that is not riding and a camera object without rotation.
        // One frame runs before a test presses a key.
        player_->riding_ = false;
        camera_->GetTransform()->SetRotation(0, 0, 0);
        Pass();
    }
    // The player's horizontal velocity after holding the keys for the passes.
    Vector3D Hold(std::initializer_list<int> keys, int passes) {
        for (int key : keys) {
            hl::PressKey(key);
        }
        for (int i = 0; i < passes; ++i) {
            Pass();
        }
        // The velocity is read while the keys are still down. No frame runs between the release
        // and the return, so a caller that wants to see the player stop must run a pass itself.
        const Vector3D velocity = body_->vel_;
        for (int key : keys) {
            hl::ReleaseKey(key);
        }
        return velocity;
    }
};

TEST_F(PlayerWalking, UpWinsOverDownAndLeftOverRight) {
    const Vector3D forward = camera_->GetTransform()->GetForward();
    // The screen's right is the x axis of the camera's view; the transform's right points along its negated x axis
    // (the renderer turns it round as well), so D walks the player to where the camera draws the right side.
    const Vector3D right = -camera_->GetTransform()->GetRight();
    EXPECT_NEAR(right.x, camera_->right.x, 1e-5f);
    EXPECT_NEAR(right.z, camera_->right.z, 1e-5f);
    EXPECT_GT(right.x, 0.5f) << "the unturned camera draws +x to the right";
    struct Case {
        const char *label;
        std::initializer_list<int> keys;
        float alongForward;
        float alongRight;
        const char *clip;
    };
    const Case cases[] = {
        {"W", {'W'}, 1, 0, PlayerClip::kWalkFront}, {"W and S", {'W', 'S'}, 1, 0, PlayerClip::kWalkFront},
        {"S", {'S'}, -1, 0, PlayerClip::kWalkBack}, {"A and D", {'A', 'D'}, 0, -1, PlayerClip::kWalkLeft},
        {"D", {'D'}, 0, 1, PlayerClip::kWalkRight},
    };
    for (const Case &c : cases) {
        // Speed and place are reset for each case, so the direction measured comes from these keys
        // and not from momentum of the case before.
        body_->SetVelocity(Vector3D());
        playerObject_->transform_.SetPosition({0, 0.5f, 0});
        const Vector3D v = Hold(c.keys, 4);
        // Projecting the velocity on the two axes and dividing by its length gives cosines: 1 is
        // straight along an axis, -1 against it, 0 across it. W with S must give 1 and 0, so
        // opposite keys do not cancel out.
        const float f = v.x * forward.x + v.z * forward.z;
        const float r = v.x * right.x + v.z * right.z;
        EXPECT_GT(v.Length(), 0.1f) << c.label;
        EXPECT_NEAR(f / v.Length(), c.alongForward, 1e-3f) << c.label;
        EXPECT_NEAR(r / v.Length(), c.alongRight, 1e-3f) << c.label;
        EXPECT_EQ(BaseClip(), c.clip) << c.label;
        EXPECT_GT(Started(4), 0) << c.label << ": the walk loop plays";
        // One frame with the keys up is enough to leave the walk clip; the next case then starts
        // from idle.
        Pass();
        EXPECT_EQ(BaseClip(), PlayerClip::kIdle) << c.label << ": released, the player idles";
    }
}

TEST_F(PlayerWalking, TheWalkFollowsTheViewTheCameraRigWritesNotTheCameraObjectsTurn) {
    // The follower moves the camera object without turning it and writes the view into the camera: W walks along
    // that view, flattened, and D along its right.
    const float c = std::cos(0.6f);
    const float s = std::sin(0.6f);
    // A unit vector looking down: 0.8 squared plus 0.6 squared is 1. Flattened and brought back to
    // length 1 it is (s, 0, c), so the downward tilt must not slow or bend the walk.
    camera_->forward = Vector3D(s * 0.8f, -0.6f, c * 0.8f);
    camera_->right = Vector3D(c, 0.0f, -s);
    // The object's own rotation is kept at zero and so disagrees with the view by 0.6 radians. A
    // walk along the z axis would score about 0.825 on the forward check, far outside its
    // tolerance.
    camera_->GetTransform()->SetRotation(0, 0, 0);
    const Vector3D forward(s, 0.0f, c);
    const Vector3D right(c, 0.0f, -s);
    for (const auto &[key, alongForward, alongRight] :
         {std::tuple<int, float, float>{'W', 1.0f, 0.0f}, {'D', 0.0f, 1.0f}, {'S', -1.0f, 0.0f}}) {
        body_->SetVelocity(Vector3D());
        playerObject_->transform_.SetPosition({0, 0.5f, 0});
        const Vector3D v = Hold({key}, 4);
        ASSERT_GT(v.Length(), 0.1f) << char(key);
        EXPECT_NEAR((v.x * forward.x + v.z * forward.z) / v.Length(), alongForward, 1e-3f) << char(key);
        EXPECT_NEAR((v.x * right.x + v.z * right.z) / v.Length(), alongRight, 1e-3f) << char(key);
        Pass();
    }
}

TEST_F(PlayerWalking, WithoutFocusThePlayerBrakes) {
    hl::PressKey('W');
    for (int i = 0; i < 4; ++i) {
        Pass();
    }
    // Confirms that the player is moving before the focus goes; otherwise the checks for standing
    // still would pass without any braking.
    ASSERT_GT(std::fabs(body_->vel_.z) + std::fabs(body_->vel_.x), 0.1f);
    // W stays pressed from here on, so the stop must come from the lost focus and not from a
    // released key.
    hl::SetFocus(nullptr);
    Pass();
    Pass();
    EXPECT_NEAR(body_->vel_.x, 0.0f, 1e-4f);
    EXPECT_NEAR(body_->vel_.z, 0.0f, 1e-4f);
}

TEST_F(PlayerWalking, ThePadMovesByTheStickAndPlaysTheBlendOfItsQuarter) {
    struct Case {
        SHORT x;
        SHORT y;
        const char *clip;
        const char *blend;
        std::int32_t offset;
    };
    // The sign of y picks the front or back clip and x the side blended in. Zero falls on one side
    // for each: x = 0 blends the left clip with offset 0, and y = 0 counts as back. A positive x
    // goes with the right clip and offset 6.
    const Case cases[] = {
        {0, 32767, PlayerClip::kWalkFront, PlayerClip::kWalkLeft, 0},
        {30000, 30000, PlayerClip::kWalkFront, PlayerClip::kWalkRight, 6},
        {-25000, -25000, PlayerClip::kWalkBack, PlayerClip::kWalkLeft, 0},
        {25000, -30000, PlayerClip::kWalkBack, PlayerClip::kWalkRight, 6},
        {32767, 0, PlayerClip::kWalkBack, PlayerClip::kWalkRight, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        XINPUT_GAMEPAD pad{};
        pad.sThumbLX = c.x;
        pad.sThumbLY = c.y;
        hl::SetPad(pad);
        Pass();
        Pass();
        // Without a connected pad the keyboard would be in charge, and the layer checks below
        // would say nothing about the stick.
        ASSERT_TRUE(Input::GamepadConnected);
        AnimatorLayer &layer = animator_->layers_.at(Animator::kBaseLayer);
        ASSERT_NE(layer.animation.Get(), nullptr);
        EXPECT_EQ(layer.animation.Get()->GetName(), c.clip);
        ASSERT_NE(layer.blendAnimation.Get(), nullptr);
        EXPECT_EQ(layer.blendAnimation.Get()->GetName(), c.blend);
        const float xs = c.x / 32767.0f;
        const float ys = c.y / 32767.0f;
        // The blend weight is the sideways share of the deflection. For (25000, -30000) it is
        // 25000 / 55000, about 0.45; straight up gives 0 and straight right gives 1.
        EXPECT_NEAR(layer.blendWeight, std::fabs(xs) / (std::fabs(xs) + std::fabs(ys)), 1e-5f);
        EXPECT_EQ(layer.blendFrameOffset, c.offset);
        EXPECT_GT(body_->vel_.Length(), 0.0f);
    }
    // Centred: braked with (50, 0, 50) and back to a restarted idle.
    body_->SetVelocity(Vector3D(0.2f, 0, 0.2f));
    // The pad stays connected with its stick at zero, so this is the pad's own braking and not a
    // fall back to the keyboard.
    hl::SetPad(XINPUT_GAMEPAD{});
    Pass();
    Pass();
    EXPECT_EQ(BaseClip(), PlayerClip::kIdle);
    EXPECT_NEAR(body_->vel_.x, 0.0f, 1e-4f);
    EXPECT_NEAR(body_->vel_.z, 0.0f, 1e-4f);
    // Unplugged at the end, so that the simulated pad does not stay connected after this test.
    hl::DisconnectPad();
}

TEST_F(PlayerWalking, BeyondTheTetherTheWalkIsRedirectedAtMostOncePerHold) {
    puppet_->tetherLength_ = 2.0f;
    playerObject_->transform_.SetPosition({0, 0.5f, 3.5f}); // beyond 2 + 1
    camera_->GetTransform()->SetRotation(0, 0, 0);
    hl::PressKey('W');
    int redirects = 0;
    float last = -1.0f;
    float scaledTime = 0.0f;
    // A frame is 0.25 / 60, about 0.0042 s of scaled time, so one hold of 0.007 s spans two
    // frames. At full speed a frame lasts 0.0167 s and each hold would be over before the next one
    // began.
    TimeScale = 0.25f; // a redirection holds 0.007 s of scaled time: more than one frame here
    for (int i = 0; i < 30; ++i) {
        // The timer runs down between redirections, so a value higher than before the pass marks
        // the frame in which it was set again.
        const float before = player_->stringClampTimer_;
        Pass();
        scaledTime += TimeScale * kFrame60;
        if (player_->stringClampTimer_ > before) {
            ++redirects;
            // The first redirection has no predecessor to measure from, which the negative start
            // value marks. From the second on, the gap must cover the full hold, with a small
            // allowance for rounding in the sum.
            if (last >= 0.0f) {
                EXPECT_GE(scaledTime - last, 0.007f - 1e-6f);
            }
            last = scaledTime;
        }
    }
    hl::ReleaseKey('W');
    // Both bounds matter: more than one shows that redirection resumes after a hold, fewer than 30
    // that it does not happen in each frame.
    EXPECT_GT(redirects, 1);
    EXPECT_LT(redirects, 30);
    // Within reach the plain move is used: the timer is not set again.
    puppet_->tetherLength_ = 100.0f;
    // The timer is cleared so that any new redirection would leave it above zero after the pass.
    player_->stringClampTimer_ = 0.0f;
    hl::PressKey('W');
    Pass();
    EXPECT_LE(player_->stringClampTimer_, 0.0f);
    hl::ReleaseKey('W');
}

TEST_F(PlayerWalking, TheDebugKeyTogglesInvulnerabilityOnPlayerAndPuppet) {
    hl::PressKey('2');
    Pass();
    hl::ReleaseKey('2');
    // The frame with the key up lets the second press count as a new one; a key held throughout
    // would toggle just once.
    Pass();
    EXPECT_TRUE(player_->godMode_);
    // Player and puppet must change together in both directions, or one of them could still be
    // hurt while the other cannot.
    EXPECT_TRUE(puppet_->godMode_);
    hl::PressKey('2');
    Pass();
    hl::ReleaseKey('2');
    Pass();
    EXPECT_FALSE(player_->godMode_);
    EXPECT_FALSE(puppet_->godMode_);
}

// --- Jump ------------------------------------------------------------------------------------------------------

class PlayerOnFloor : public PlayerWorld {
protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        // The collision pair and the floor are in place before the scene is built and initialised,
        // and gravity is on before the first frame, so the player falls onto something it can
        // collide with.
        SetMatrixPlayerOnFloor();
        AddFloor();
        BuildScene();
        body_->gravity_ = true;
        LoadAndInit();
        player_->riding_ = false;
        playerObject_->transform_.SetPosition({0, 0.6f, 0});
        // It drops onto the floor and comes to rest there after a few bounces.
        for (int i = 0; i < 90; ++i) {
            Pass();
        }
        // A fatal failure during set-up makes the framework skip the test body, so no jump is
        // tried by a player that is still in the air.
        ASSERT_TRUE(player_->grounded_) << "the player stands on the floor";
    }
    // The player's layer collides with the floor's.
    static void SetMatrixPlayerOnFloor() {
        // Cleared first, so the one pair in the matrix is the player's layer against the floor's
        // and no other contact can count as ground.
        CollisionManager::CollisionMatrix.clear();
        CollisionManager::CollisionMatrix[Tag{"Player", TagRegistry::GetTagId("Player")}].push_back(
            Tag{"Floor", TagRegistry::GetTagId("Floor")});
    }
};

TEST_F(PlayerOnFloor, WithoutGroundThereIsNoJump) {
    // The flag is cleared by hand and Jump called at once, because a pass in between would detect
    // the floor and ground the player again. A refused jump must leave no trace: no clip, no sound
    // and no started flag.
    player_->grounded_ = false;
    EXPECT_FALSE(player_->Jump());
    EXPECT_FALSE(animator_->IsPlaying(PlayerClip::kPreJump));
    EXPECT_EQ(Started(1), 0);
    EXPECT_FALSE(player_->jumpStarted_);
}

TEST_F(PlayerOnFloor, TheJumpPlaysItsFiveClipsInOrderAndLandsWithItsSound) {
    ASSERT_TRUE(player_->grounded_) << "the player stands on the floor";
    const float startY = playerObject_->transform_.GetPosition().y;
    hl::PressKey(VK_SPACE);
    Pass();
    // The key is down for a single frame, so one jump is asked for and the landing is not followed
    // by another.
    hl::ReleaseKey(VK_SPACE);
    EXPECT_EQ(Started(1), 1) << "the jump sound";
    std::vector<std::string> order;
    float highest = startY;
    // The flight ends with the landing sound. The limit of 240 passes keeps a jump that never
    // lands from running for ever; the count checked after the loop then fails.
    for (int i = 0; i < 240 && Started(5) == 0; ++i) {
        const std::string clip = BaseClip();
        if (order.empty() || order.back() != clip) {
            order.push_back(clip);
        }
        highest = std::max(highest, playerObject_->transform_.GetPosition().y);
        Pass();
    }
    // The loop stops as soon as the landing sound has started, before that frame's clip is
    // recorded, so it is added here.
    order.push_back(BaseClip());
    EXPECT_EQ(Started(5), 1) << "the landing sound";
    EXPECT_GT(highest, startY + 0.1f);
    const std::vector<std::string> expected = {PlayerClip::kPreJump, PlayerClip::kJumpRising, PlayerClip::kJumpHighest,
                                               PlayerClip::kJumpFalling, PlayerClip::kJumpLanding};
    std::vector<std::string> seen;
    for (const std::string &clip : order) {
        // Clips other than the five are dropped, and a clip that follows itself once they are gone
        // counts once. A clip missing, out of order or returning later still makes the lists
        // differ.
        if (std::find(expected.begin(), expected.end(), clip) != expected.end() &&
            (seen.empty() || seen.back() != clip)) {
            seen.push_back(clip);
        }
    }
    EXPECT_EQ(seen, expected);
}

// --- Footsteps -------------------------------------------------------------------------------------------------

class PlayerFootsteps : public PlayerOnFloor {};

TEST_F(PlayerFootsteps, TwoStepsPerWalkCycleAtEitherFrameRate) {
    // The slow rate has frames five times as long, so the clip's clock skips far more of the cycle
    // per pass. A step tied to hitting an exact moment would be lost there.
    for (float frame : {1.0f / 60.0f, 1.0f / 12.0f}) {
        SCOPED_TRACE(frame);
        playerObject_->transform_.SetPosition({0, 0.5001f, 0});
        body_->SetVelocity(Vector3D());
        hl::PressKey('W');
        Pass(frame);
        Pass(frame);
        ASSERT_EQ(BaseClip(), PlayerClip::kWalkFront);
        // The two passes above may already have made a step, so the count starts from the present
        // value and not from zero.
        const int before = Started(24);
        // Three whole cycles of the walk loop: until its clock has wrapped three times.
        int wraps = 0;
        float previous = animator_->layers_.at(Animator::kBaseLayer).time;
        for (int i = 0; i < 1000 && wraps < 3; ++i) {
            Pass(frame);
            const float now = animator_->layers_.at(Animator::kBaseLayer).time;
            // The clock runs forward within a cycle, so a smaller value than last time means that
            // the loop has started over; the comparison adds 1 then and 0 otherwise.
            wraps += now < previous;
            previous = now;
        }
        // Tells a finished measurement from one cut off by the limit of 1000 passes, where the
        // step count would mean nothing.
        ASSERT_EQ(wraps, 3);
        EXPECT_EQ(BaseClip(), PlayerClip::kWalkFront);
        // Three cycles at two steps each. Sound 24 alone is counted, so all six steps have to play
        // it.
        EXPECT_EQ(Started(24) - before, 6);
        hl::ReleaseKey('W');
        Pass(frame);
    }
}

TEST_F(PlayerFootsteps, TheFootstepSoundsFollowTheirCount) {
    for (std::uint32_t n : {0u, 1u, 2u, 3u}) {
        SCOPED_TRACE(n);
        player_->numOfFootstepSounds_ = n;
        // The memory of the last sound is reset, so one count's run does not influence the next.
        player_->lastFootstep_ = 0;
        std::vector<int> played;
        std::map<int, int> before;
        for (int k = 24; k < 27; ++k) {
            before[k] = Started(k);
        }
        for (int step = 0; step < 12; ++step) {
            player_->PlayFootstep();
            for (int k = 24; k < 27; ++k) {
                // The sound chosen is not returned, so it is found by seeing whose start counter
                // moved. All three indexes are watched in each run, which also exposes a sound
                // beyond the current count.
                if (Started(k) != before[k]) {
                    played.push_back(k);
                    before[k] = Started(k);
                }
            }
        }
        if (n == 0) {
            EXPECT_TRUE(played.empty());
            continue;
        }
        // With at least one sound, each of the 12 calls has to start exactly one; a silent call or
        // a double start would change the size.
        ASSERT_EQ(played.size(), 12u);
        for (std::size_t i = 0; i < played.size(); ++i) {
            // A count of n allows the indexes 24 to 24 + n - 1, for example 24 and 25 for two
            // sounds.
            EXPECT_LT(played[i], 24 + static_cast<int>(n));
            if (n == 1) {
                // With a single sound the rule against repeats cannot hold, so the same one is
                // expected each time. A search for a different sound would have nothing to find.
                EXPECT_EQ(played[i], 24);
            } else if (i > 0) {
                EXPECT_NE(played[i], played[i - 1]) << "no sound twice in a row";
            }
            if (n == 2 && i > 0) {
                // Two sounds without repeats must alternate, so neighbours add up to 49; a pair of
                // equal ones would give 48 or 50.
                EXPECT_EQ(played[i] + played[i - 1], 24 + 25);
            }
        }
    }
}

// --- Slow motion -----------------------------------------------------------------------------------------------

TEST_F(PlayerWorld, TheDeathSlowMotionLastsItsRealTimeAtEitherFrameRate) {
    BuildScene();
    LoadAndInit();
    // 0.18 s down, 0.7 s held, 1.8 s up with the defaults.
    for (float frame : {1.0f / 60.0f, 1.0f / 12.0f}) {
        SCOPED_TRACE(frame);
        TimeScale = 1.0f;
        // Only the first phase is started by hand. The hold and the ramp back have to follow by
        // themselves, each switched on as the one before ends.
        player_->slowMoRampIn_ = true;
        float realTime = 0.0f;
        float lowest = 1.0f;
        int passes = 0;
        // The loop runs while any phase is active. A frame with all three flags off between two
        // phases would end it early and show up as too short a time.
        while ((player_->slowMoRampIn_ || player_->slowMoHold_ || player_->slowMoRampOut_) && passes < 10000) {
            Pass(frame);
            // The plain frame time is summed, not the scaled one. If the phases were timed in
            // slowed time, they would last several times longer than expected here.
            realTime += frame;
            lowest = std::min(lowest, TimeScale);
            ++passes;
        }
        EXPECT_FLOAT_EQ(TimeScale, 1.0f) << "ends at exactly 1";
        // The scale must reach its floor of 0.1 and not pass below it, even when a long frame
        // overshoots the end of the ramp down.
        EXPECT_FLOAT_EQ(lowest, 0.1f);
        // The phases add up to 2.68 s. A phase can end only on a frame, so each may run over by up
        // to one: at 12 frames a second the ramp down of 0.18 s takes three frames, 0.25 s. The
        // allowance is 0.05 s at the fast rate and 0.25 s at the slow one.
        EXPECT_NEAR(realTime, 0.18f + 0.7f + 1.8f, 3.0f * frame) << "within a frame per phase";
    }
}

// --- Sound distance ------------------------------------------------------------------------------------------------

TEST_F(PlayerWorld, ALoopFarFromTheLoadedPlayerIsSilencedAndReturnsWhenNear) {
    BuildScene();
    GameObject *speaker = Add("Speaker", {0, 0, 0});
    SoundPlayer *loop = speaker->AddComponent<SoundPlayer>();
    loop->sounds[0].assetName.soundName = "S21";
    loop->sounds[0].type = SoundType{SOUND_LOOP};
    LoadAndInit();
    // The distance is measured from this global, so the test first makes sure that it points to
    // the loaded player.
    ASSERT_EQ(PlayerObject, playerObject_);
    SoundSystem::MaxDistance3D = 10.0f;
    loop->Play(0, true, 1.0f);
    Pass();
    ASSERT_TRUE(loop->sounds[0].channel);
    auto *channel = Audio().Find(loop->sounds[0].channel);
    ASSERT_NE(channel, nullptr);
    // The audible volume near the player is the premise; without it the later silence could be a
    // sound that never played.
    const float nearVolume = channel->volume;
    EXPECT_GT(nearVolume, 0.0f);
    // 50 units away against a limit of 10. The speaker moves rather than the player, so nothing
    // about walking enters into it.
    speaker->transform_.SetPosition({0, 0, 50});
    for (int i = 0; i < 3; ++i) {
        Pass();
    }
    // The channel is looked up again by the same handle. It still exists with volume 0, so
    // distance mutes the loop rather than stopping it, and it can come back without a new call to
    // Play.
    EXPECT_FLOAT_EQ(Audio().Find(loop->sounds[0].channel)->volume, 0.0f);
    // At 2 units the speaker is well within the limit of 10 again, and the volume must rise by the
    // passes alone.
    speaker->transform_.SetPosition({0, 0, 2});
    for (int i = 0; i < 3; ++i) {
        Pass();
    }
    EXPECT_GT(Audio().Find(loop->sounds[0].channel)->volume, 0.0f);
}

} // namespace
