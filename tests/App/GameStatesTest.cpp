// The game state's passes on the headless platform: the order of the per-pass calls in each branch, the fixed
// step, the debug and fullscreen keys, delayed sounds, on-screen messages and the init, free and unload steps.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Core/CallTrace.h"
#include "EngineLib/Core/DebugManager.h"
#include "EngineLib/Core/ErrorLog.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/SaveFolder.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/Camera/LevelTransition.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/Gizmo.h"
#include "EngineLib/Graphics/SpriteAnimator.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/BehaviourTree.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/WaypointGraph.h"
#include "EngineLib/Physics/ForceSet.h"
#include "EngineLib/Physics/Moveable.h"
#include "EngineLib/Physics/PhysicsVariables.h"
#include "EngineLib/Physics/RigidBody.h"
#include "Platform/Headless.h"
#include "tests/support/EngineState.h"
#include "tests/support/PoolBlocks.h"
#include "tests/support/RecordingAudioSystem.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using testing_support::BlockInUse;

namespace hl = platform::headless;
using Trace = std::vector<std::string>;

// One sixtieth of a second as a float. SetUp writes it to FixedTimeStep and the expected values
// are built from the same constant, so both sides start from the same rounding.
constexpr float kStep = 0.016666668f;

// Entries are compared as whole strings, so a name with a suffix has to be given in full, such as
// "FrameProfiler::Mark Physics".
long Count(const Trace &trace, const std::string &name) {
    return std::count(trace.begin(), trace.end(), name);
}

// The engine reset, a window with the focus and key states, the start-up's fixed step, the trace attached.
class GamePass : public testing_support::EngineStateTest {
protected:
    void SetUp() override {
        EngineStateTest::SetUp();
        // The tests take their objects from the pool, so it needs at least one page. A page that
        // is already there is kept, and the pool does not grow by 0x10000 for each test.
        if (MemoryPool::Pages.empty()) {
            MemoryPool::AddPage(0x10000);
        }
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // window and the key states without checking them again.
        ASSERT_NE(Window::RegisterWindowClass(nullptr), 0);
        Window::Token = Window::Create("Lumenwick", 1);
        ASSERT_NE(Window::Token, nullptr);
        Input::InitKeyStates();
        ASSERT_NE(Input::CurrentKeyState, nullptr);

        FixedTimeStep = kStep;
        // Attached last, so that the window and input set-up leaves no entries. The sink is a
        // plain pointer to a member and is valid only while this fixture lives.
        CallTrace::Sink = &trace_;
    }

    // One pass of the game's update, with the trace of that pass only.
    Trace Update() {
        // Clearing first limits the trace to one pass. The caller gets a copy, which stays as it
        // is when a later pass clears and refills the member.
        trace_.clear();
        GameUpdate();
        return trace_;
    }

    // Filled through CallTrace::Sink. Tests that call GameInit, GameFree or GameUnload directly
    // have to clear it themselves before comparing.
    Trace trace_;
};

// The per-pass calls in the order the game state makes them, for one branch.
Trace ExpectedUpdate(bool focused, bool running, bool fixed, bool transitions) {
    // The list grows from 12 entries, for an unfocused and paused pass, to 19 for a focused,
    // running pass with a fixed step and both transitions.
    Trace t;
    if (!focused) {
        t.push_back("ShowWindow(SW_MINIMIZE)");
    }
    t.push_back("Input::UpdateRebinding");
    // Keyboard, mouse and debug keys depend on the focus. The gamepad poll further down does not,
    // so it is expected in an unfocused pass too.
    if (focused) {
        t.insert(t.end(), {"Input::PollKeyboard", "Input::PollMouse", "DebugManager::Update"});
    }
    t.push_back("UIManager::HandlePauseKey");
    if (running) {
        t.push_back("SceneManager::Update");
    }
    t.insert(t.end(), {"CursorController::UpdateActive", "Input::PollGamepad", "UIManager::Update"});
    // Both conditions are needed: a fixed step that is due while the game is paused runs neither
    // the transitions nor the physics.
    if (fixed && running) {
        if (transitions) {
            // One entry for the level transition and one for the fade. The trace names only the
            // method, so the two look alike, and both come before the collision pass.
            t.insert(t.end(), {"LevelTransition::OnFixedUpdate", "LevelTransition::OnFixedUpdate"});
        }
        t.insert(t.end(), {"CollisionManager::Update", "CollisionManager::IntegrateMoveables"});
    }
    // The physics mark stands outside the condition above, so it is expected even when no physics
    // ran. The sound and Vulkan calls after it are in every branch as well.
    t.push_back("FrameProfiler::Mark Physics");
    t.insert(t.end(), {"SoundSystem::Update", "SoundPlayer::StartDelayedSounds"});
    t.insert(t.end(), {"FrameProfiler::Mark Update", "VulkanCore::Update", "FrameProfiler::Mark Vulkan Update"});
    return t;
}

TEST_F(GamePass, UpdateCallsRunInOrderInEveryBranch) {
    LevelTransition level;
    LevelTransition fade;
    // Four two-way choices give 16 branches. Every global that selects a branch is written again
    // in the innermost loop, so no branch depends on what the one before it left behind.
    for (int focused = 0; focused < 2; ++focused) {
        for (int running = 0; running < 2; ++running) {
            for (int fixed = 0; fixed < 2; ++fixed) {
                for (int transitions = 0; transitions < 2; ++transitions) {
                    hl::SetFocus(focused ? Window::Handle : nullptr);
                    SceneRunning = static_cast<std::uint8_t>(running);
                    FixedStepCount = fixed;
                    SceneManager::LevelTransition = transitions ? &level : nullptr;
                    SceneManager::FadeTransition = transitions ? &fade : nullptr;
                    const std::string branch =
                        std::string(focused ? "focused" : "unfocused") + (running ? ", running" : ", paused") +
                        (fixed ? ", fixed step" : ", no fixed step") + (transitions ? ", transitions" : "");
                    EXPECT_EQ(Update(), ExpectedUpdate(focused, running, fixed, transitions)) << branch;
                    EXPECT_EQ(Input::InputActive, focused) << branch;
                }
            }
        }
    }
}

TEST_F(GamePass, LosingTheFocusMinimisesTheWindowOnEveryPassAndDropsKeys) {
    hl::SetFocus(nullptr);
    // F7 normally turns the debug overlay on. Pressed here without the focus, it has to stay
    // without effect, which the check after the loop confirms.
    hl::PressKey(VK_F7);
    for (int pass = 0; pass < 3; ++pass) {
        const Trace trace = Update();
        // The call is expected again on the second and third pass, although the window is already
        // minimised by then.
        EXPECT_EQ(Count(trace, "ShowWindow(SW_MINIMIZE)"), 1) << pass;
        EXPECT_TRUE(hl::Inspect(Window::Handle).minimized) << pass;
        EXPECT_EQ(Input::InputActive, 0);
    }
    EXPECT_EQ(DebugManager::ShowDebug, 0);
}

// A body of its own object with a permanent sideways force and no gravity, joined to the physics lists.
RigidBody *PushedBody(const std::string &name, const Vector3D &force) {
    GameObject *object = MemoryPool::New<GameObject>(name, Vector3D(), Vector3D(), Vector3D(1, 1, 1));
    RigidBody *body = object->AddComponent<RigidBody>();
    // With gravity off, the timed force is the only source of velocity, and the expected values
    // are simply force times step.
    body->gravity_ = false;
    // The body has to be initialised before a pass can move it. The caller ends up owning the
    // object and destroys it through the body's owner_.
    body->OnInit();
    body->AddTimedForce(0, force, -1.0f);
    return body;
}

TEST_F(GamePass, FixedStepRunsOnceWhateverTheCount) {
    RigidBody *body = PushedBody("Pushed", Vector3D(6.0f, 0.0f, 0.0f));

    // Any count above zero stands for one step, so 7 must give the same result as 1. The time
    // scale of 0.5 shows that the single step is scaled.
    FixedStepCount = 7;
    TimeScale = 0.5f;
    const Trace trace = Update();
    EXPECT_EQ(Count(trace, "CollisionManager::Update"), 1);
    EXPECT_EQ(Count(trace, "CollisionManager::IntegrateMoveables"), 1);
    // 6 times a scaled step of 0.008333 is a velocity of 0.05.
    EXPECT_FLOAT_EQ(body->vel_.x, 6.0f * kStep * 0.5f);
    GameObject *object = body->owner_.Get();
    // The scaled step enters twice because the position moves by the velocity just computed: 0.05
    // times 0.008333 is about 0.000417. Moving the body before updating its velocity would leave
    // it at 0.
    EXPECT_FLOAT_EQ(object->transform_.GetPosition().x, 6.0f * kStep * 0.5f * kStep * 0.5f);
    GameObject::Destroy(object);
}

TEST_F(GamePass, ForcesReachOnlyEnabledBodiesOfActiveObjects) {
    RigidBody *enabled = PushedBody("Enabled", Vector3D(0.0f, -60.0f, 0.0f));
    RigidBody *disabled = PushedBody("Disabled", Vector3D(0.0f, -60.0f, 0.0f));
    disabled->isEnabled = false;
    RigidBody *inactive = PushedBody("Inactive", Vector3D(0.0f, -60.0f, 0.0f));
    inactive->owner_.Get()->SetActive(false, true);
    for (RigidBody *body : {enabled, disabled, inactive}) {
        // The flag serves as a witness: the force pass clears it on a body it reaches, so a flag
        // still set shows that the body was skipped altogether, not merely given no velocity.
        body->braked_ = true;
    }
    FixedStepCount = 1;
    Update();
    // A force of -60 over one sixtieth of a second gives a velocity of about -1.
    EXPECT_FLOAT_EQ(enabled->vel_.y, -60.0f * kStep);
    EXPECT_FALSE(enabled->braked_);
    EXPECT_EQ(disabled->vel_, Vector3D());
    EXPECT_TRUE(disabled->braked_);
    EXPECT_EQ(inactive->vel_, Vector3D());
    EXPECT_TRUE(inactive->braked_);

    // Paused: no fixed step at all.
    SceneRunning = 0;
    Update();
    // The force is permanent, so one more fixed step would have brought the velocity to about -2.
    // An unchanged value proves that the paused pass applied nothing.
    EXPECT_FLOAT_EQ(enabled->vel_.y, -60.0f * kStep);
    for (RigidBody *body : {enabled, disabled, inactive}) {
        GameObject *object = body->owner_.Get();
        GameObject::Destroy(object);
    }
    EXPECT_TRUE(ForceSetList.empty()) << "destroyed bodies leave the force-set list";
}

TEST_F(GamePass, AFrameOfThreeFixedStepsAppliesOneGravityStep) {
    PhysicsVariables::Gravity = PhysicsVariables::kDefaultGravity;
    GameObject *object = MemoryPool::New<GameObject>("Falling", Vector3D(0, 10, 0), Vector3D(), Vector3D(1, 1, 1));
    RigidBody *body = object->AddComponent<RigidBody>();
    body->OnInit();

    FixedStepCount = 3;
    Update();
    // One step of gravity gives -2.5 / 60, about -0.0417. Three steps would give -0.125.
    EXPECT_FLOAT_EQ(body->vel_.y, -2.5f * kStep);
    // The fall uses the velocity of the same step, 0.0417 times 0.0167, so the body drops by about
    // 0.0007.
    EXPECT_FLOAT_EQ(object->transform_.GetPosition().y, 10.0f - 2.5f * kStep * kStep);
    GameObject::Destroy(object);
}

TEST_F(GamePass, ABodyFallsAsTheIntegrationSaysOverSixtyFrames) {
    PhysicsVariables::Gravity = PhysicsVariables::kDefaultGravity;
    GameObject *object = MemoryPool::New<GameObject>("Falling", Vector3D(0, 10, 0), Vector3D(), Vector3D(1, 1, 1));
    RigidBody *body = object->AddComponent<RigidBody>();
    body->OnInit();

    FixedStepCount = 1;
    // Kept in double so that the reference gathers far less rounding error than the engine's float
    // position. The tolerances below cover the difference.
    double expectedY = 10.0;
    for (int frame = 1; frame <= 60; ++frame) {
        Update();
        // After frame n the velocity is -2.5 n step, and the frame moved the body by that velocity over one step.
        EXPECT_NEAR(body->vel_.y, -2.5 * frame * kStep, 1e-5) << frame;
        expectedY += -2.5 * frame * kStep * kStep;
    }
    // Sixty steps of one sixtieth make one second, so the velocity equals the acceleration of
    // -2.5.
    EXPECT_NEAR(body->vel_.y, -2.5, 1e-5);
    EXPECT_NEAR(object->transform_.GetPosition().y, expectedY, 1e-4);
    // The same sum in closed form: 1 + 2 + ... + 60 is 60 * 61 / 2 = 1830, and 2.5 * 1830 / 3600
    // is about 1.2708, so the body ends near 8.7292. The exact parabola would give 8.75; the gap
    // comes from moving by the already updated velocity.
    EXPECT_NEAR(object->transform_.GetPosition().y, 10.0 - 2.5 * kStep * kStep * 60 * 61 / 2, 1e-4);

    // Frames without a fixed step leave the body where it is.
    FixedStepCount = 0;
    const Vector3D resting = object->transform_.GetPosition();
    Update();
    // Exact equality is intended. The body still has a velocity of -2.5, so a single integration
    // would move it by about 0.04.
    EXPECT_EQ(object->transform_.GetPosition(), resting);
    GameObject::Destroy(object);
}

TEST_F(GamePass, PausedPassesStillEndTheFrameForTheSceneAndTheListener) {
    Scene *scene = MemoryPool::New<Scene>("Level");
    GameObject *root = scene->root_;
    GameObject *doomed = MemoryPool::New<GameObject>("Doomed", Vector3D(), Vector3D(), Vector3D(1, 1, 1));
    root->transform_.AddRootChild(&doomed->transform_);
    GameObject *player = MemoryPool::New<GameObject>("Player", Vector3D(1, 2, 3), Vector3D(), Vector3D(1, 1, 1));
    root->transform_.AddRootChild(&player->transform_);
    SceneManager::CurrentScene = scene;
    PlayerObject = player;
    // This only queues the object. It stays registered until the end of a frame, and that is the
    // work the paused pass below still has to do.
    GameObject::Destroy(doomed, false);

    SceneRunning = 0;
    // A fixed step is due, so the missing collision pass can only come from the pause.
    FixedStepCount = 1;
    const Trace trace = Update();
    EXPECT_EQ(Count(trace, "SceneManager::Update"), 0);
    EXPECT_EQ(Count(trace, "CollisionManager::Update"), 0);
    // The late update is broadcast even in a pass that skips the scene's own update.
    EXPECT_EQ(Count(trace, "GameObject::BroadcastOnLateUpdate"), 1);
    EXPECT_EQ(Count(trace, "SoundSystem::Update"), 1);
    EXPECT_EQ(ObjectRegistry::FindByName("Doomed"), nullptr) << "destroyed at the end of the frame";
    EXPECT_TRUE(GameObject::DeferredDestroyList().empty());
    EXPECT_EQ(ObjectRegistry::FindByName("Player"), player);

    // The globals are cleared before the scene is deleted, so that CurrentScene does not point at
    // freed memory.
    PlayerObject = nullptr;
    SceneManager::CurrentScene = nullptr;
    MemoryPool::Delete(scene);
}

TEST_F(GamePass, DebugKeysToggleOnThePassTheKeyGoesDown) {
    struct Case {
        int key;
        const char *name;
    };
    for (const Case &c : {Case{VK_F7, "F7"}, Case{VK_F8, "F8"}, Case{VK_F9, "F9"}}) {
        DebugManager::Reset();
        // Picks the flag that belongs to the key under test and reads it afresh at each call, so
        // one lambda serves every stage of the press.
        auto flag = [&c] {
            return c.key == VK_F7   ? int(DebugManager::ShowDebug)
                   : c.key == VK_F8 ? int(DebugManager::VelocityMode)
                                    : int(DebugManager::ShowColliders);
        };
        // Sums the two flags that do not belong to the key. The sum is 0 only when neither of them
        // was set.
        auto others = [&c] {
            return (c.key == VK_F7 ? 0 : int(DebugManager::ShowDebug)) +
                   (c.key == VK_F8 ? 0 : int(DebugManager::VelocityMode)) +
                   (c.key == VK_F9 ? 0 : int(DebugManager::ShowColliders));
        };
        // A pass with the key up comes first, so that the press which follows is a change from up
        // to down and not a key that was down all along.
        Update();
        hl::PressKey(c.key);
        Update();
        EXPECT_EQ(flag(), 1) << c.name << " goes down";
        Update();
        EXPECT_EQ(flag(), 1) << c.name << " held";
        hl::ReleaseKey(c.key);
        Update();
        EXPECT_EQ(flag(), 1) << c.name << " released";
        hl::PressKey(c.key);
        Update();
        EXPECT_EQ(flag(), 0) << c.name << " goes down again";
        hl::ReleaseKey(c.key);
        Update();
        // Checked after two presses and releases. A press that set another flag twice would cancel
        // itself out here, so this sees a flag left on, not one that was briefly on.
        EXPECT_EQ(others(), 0) << c.name << " touches no other flag";
    }
}

TEST_F(GamePass, ControlFTogglesFullscreenOnThePassFGoesDownWithControlHeld) {
    ASSERT_EQ(Window::Fullscreen, 1);
    hl::PressKey(VK_CONTROL);
    Update();
    EXPECT_EQ(Window::Fullscreen, 1) << "Control alone";
    hl::PressKey('F');
    Trace trace = Update();
    EXPECT_EQ(Window::Fullscreen, 0);
    EXPECT_EQ(Count(trace, "Window::ToggleFullscreen"), 1);
    // Leaving fullscreen gives the window its frame, so at least one of the overlapped-window
    // style bits has to be present.
    EXPECT_NE(hl::Inspect(Window::Handle).style & WS_OVERLAPPEDWINDOW, 0u);
    Update();
    EXPECT_EQ(Window::Fullscreen, 0) << "holding F toggles once";
    // F is released for a whole pass while Control stays down. This shows that a new press of F is
    // enough and Control need not be pressed again.
    hl::ReleaseKey('F');
    Update();
    hl::PressKey('F');
    Update();
    EXPECT_EQ(Window::Fullscreen, 1);
    // Back in fullscreen the style must match exactly, so a frame bit left over from windowed mode
    // would fail here.
    EXPECT_EQ(hl::Inspect(Window::Handle).style, WS_POPUP | WS_VISIBLE);
    hl::ReleaseKey('F');
    hl::ReleaseKey(VK_CONTROL);
    Update();
}

// The keys of a chord that reach the platform between two passes, in the order they are given: the chord counts
// when Control went down first and was still down when F went down, however short the whole of it was.
TEST_F(GamePass, AChordPressedBetweenTwoPassesCountsOnceAndOnlyInItsOrder) {
    struct Step {
        int key;
        bool down;
    };
    struct Case {
        const char *name;
        std::vector<Step> steps;
        int toggles;
    };
    // The number is the toggles expected over all the passes that follow the steps. When Control
    // is tapped before F it is already up as F goes down, which gives 0. The chord typed twice
    // gives 1, because the second tap of F between the same two passes is dropped.
    const Case cases[] = {
        {"Control then F, both held", {{VK_CONTROL, true}, {'F', true}}, 1},
        {"left Control then F, both held", {{VK_LCONTROL, true}, {'F', true}}, 1},
        {"the whole chord tapped", {{VK_CONTROL, true}, {'F', true}, {'F', false}, {VK_CONTROL, false}}, 1},
        {"Control let go before F", {{VK_CONTROL, true}, {'F', true}, {VK_CONTROL, false}, {'F', false}}, 1},
        {"F before Control", {{'F', true}, {VK_CONTROL, true}}, 0},
        {"Control tapped, then F", {{VK_CONTROL, true}, {VK_CONTROL, false}, {'F', true}}, 0},
        {"the chord twice", {{VK_CONTROL, true}, {'F', true}, {'F', false}, {'F', true}, {'F', false}}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint8_t before = Window::Fullscreen;
        for (const Step &step : c.steps) {
            // No pass runs between the steps, so the platform has to keep their order for the
            // chord to be judged correctly.
            step.down ? hl::PressKey(step.key) : hl::ReleaseKey(step.key);
        }
        long toggles = 0;
        // Four passes leave time for a tap to be read as pressed and then released, and would also
        // catch a second toggle that arrives late.
        for (int pass = 0; pass < 4; ++pass) {
            toggles += Count(Update(), "Window::ToggleFullscreen");
        }
        EXPECT_EQ(toggles, c.toggles);
        // An even number of toggles leaves the mode as it was. An odd number flips it, and 1 -
        // before turns 1 into 0 and 0 into 1.
        EXPECT_EQ(Window::Fullscreen, c.toggles % 2 == 0 ? before : 1 - before);
        // Some cases end with keys still down, so all three are released whatever the case did.
        // The two passes after that let the input read the release before the next case begins.
        for (int key : {int('F'), VK_CONTROL, VK_LCONTROL}) {
            hl::ReleaseKey(key);
        }
        Update();
        Update();
    }
}

// The chord tapped again on the pass its last tap switched: both keys still read down, so the new tap reads released
// first, then as the chord again.
TEST_F(GamePass, AChordTappedAgainWhileTheLastOneStillReadsDownSwitchesAgain) {
    const std::uint8_t before = Window::Fullscreen;
    auto tapChord = [] {
        hl::PressKey(VK_LCONTROL);
        hl::PressKey('F');
        hl::ReleaseKey(VK_LCONTROL);
        hl::ReleaseKey('F');
    };
    tapChord();
    long toggles = 0;
    for (int pass = 0; pass < 2; ++pass) {
        toggles += Count(Update(), "Window::ToggleFullscreen");
    }
    ASSERT_EQ(toggles, 1);
    // The counter is not reset, so it runs from 1 after the first chord to 2 after the second, and
    // two toggles bring back the mode the test began with.
    tapChord();
    for (int pass = 0; pass < 4; ++pass) {
        toggles += Count(Update(), "Window::ToggleFullscreen");
    }
    EXPECT_EQ(toggles, 2);
    EXPECT_EQ(Window::Fullscreen, before);
}

// A key or button pressed and released between two passes reads pressed on the next pass and released on the one
// after; taps beyond the first between the same two passes are not kept for later passes.
TEST_F(GamePass, ATapBetweenTwoPassesReadsPressedForExactlyOnePass) {
    struct Case {
        const char *name;
        int key;
        std::int32_t action;
    };
    for (const Case &c : {Case{"W", 'W', UP}, Case{"left mouse button", VK_LBUTTON, LIGHT_ATTACK},
                          Case{"right mouse button", VK_RBUTTON, HEAVY_ATTACK}}) {
        for (int taps : {1, 2, 3}) {
            SCOPED_TRACE(std::string(c.name) + " tapped " + std::to_string(taps) + " times");
            Input::InitActionBindings();
            Update();
            for (int tap = 0; tap < taps; ++tap) {
                hl::PressKey(c.key);
                hl::ReleaseKey(c.key);
            }
            std::vector<std::string> phases;
            for (int pass = 0; pass < 3; ++pass) {
                Update();
                const std::pair<std::int32_t, const char *> states[] = {{InputState::PRESSED, "pressed"},
                                                                        {InputState::HELD, "held"},
                                                                        {InputState::RELEASED, "released"},
                                                                        {InputState::UP, "up"}};
                // Every state that holds is recorded, not just the first. A pass that reported two
                // states at once, or none, would change the length of the list and fail the
                // comparison.
                for (const auto &[state, name] : states) {
                    if (Input::GetAction(c.action, state)) {
                        phases.push_back(name);
                    }
                }
            }
            EXPECT_EQ(phases, (std::vector<std::string>{"pressed", "released", "up"}));
        }
    }
}

// Twelve short taps at a low frame rate, none of them as long as a pass: each is a press. A press needs a pass that
// reads the key released before it, so a tap that comes while the one before still reads pressed reads pressed
// one pass later. Here the taps come in pairs, the two of a pair between consecutive passes.
TEST_F(GamePass, TwelveShortTapsAreTwelvePressesAtALowFrameRate) {
    Input::InitActionBindings();
    Update();
    int presses = 0;
    std::string reads;
    for (int pass = 0; pass < 26; ++pass) {
        // Taps fall before passes 0, 1, 4, 5 and so on up to 21, twelve in all. The first of a
        // pair reads pressed at once; the second arrives while that press is still read, so the
        // next pass reads released and the one after reads pressed. Each group of four passes
        // therefore reads PRPR.
        if (pass < 24 && pass % 4 < 2) {
            hl::TapKey(VK_SPACE);
        }
        Update();
        const bool pressed = Input::GetAction(JUMP, InputState::PRESSED);
        presses += pressed;
        // One letter per pass, used only in the failure message, to show which tap was lost or
        // merged.
        reads += pressed ? 'P' : Input::GetAction(JUMP, InputState::RELEASED) ? 'R' : '-';
    }
    EXPECT_EQ(presses, 12) << reads;
}

TEST_F(GamePass, TwoTapsOfF7BetweenTwoPassesToggleTheOverlayOnce) {
    DebugManager::Reset();
    Update();
    hl::TapKey(VK_F7);
    hl::TapKey(VK_F7);
    Update();
    // Two separate presses would have switched the overlay on and off again, so a value of 1 shows
    // that they counted as one.
    EXPECT_EQ(DebugManager::ShowDebug, 1);
    for (int pass = 0; pass < 3; ++pass) {
        Update();
        EXPECT_EQ(DebugManager::ShowDebug, 1) << "no press is kept for pass " << pass;
    }
    // A key held across passes, let go and pressed again between two of them: the release, then the press.
    hl::PressKey(VK_F7);
    Update();
    EXPECT_EQ(DebugManager::ShowDebug, 0);
    hl::ReleaseKey(VK_F7);
    hl::PressKey(VK_F7);
    Update();
    // The key is physically down at this point, but the release has to be reported for one pass
    // first, or the new press could not be told from the old one being held.
    EXPECT_FALSE(Input::IsKeyHeld(VK_F7)) << "the release is seen";
    Update();
    EXPECT_EQ(DebugManager::ShowDebug, 1) << "and the new press after it";
    hl::ReleaseKey(VK_F7);
    Update();
}

TEST_F(GamePass, APadButtonTappedBetweenTwoPassesReadsPressedForExactlyOnePass) {
    Input::InitActionBindings();
    // A pad in its neutral state counts as connected, which the check below requires before any
    // button is tapped.
    hl::SetPad(XINPUT_GAMEPAD{});
    Update();
    Update();
    ASSERT_EQ(Input::GamepadConnected, 1);
    for (int taps : {1, 2}) {
        SCOPED_TRACE(std::to_string(taps) + " taps");
        for (int tap = 0; tap < taps; ++tap) {
            XINPUT_GAMEPAD pressed{};
            pressed.wButtons = XINPUT_GAMEPAD_A;
            // The pressed and the neutral state are both set before the next pass, so polling only
            // the latest pad state would miss the tap.
            hl::SetPad(pressed);
            hl::SetPad(XINPUT_GAMEPAD{});
        }
        Update();
        EXPECT_TRUE(Input::GetAction(JUMP, InputState::PRESSED));
        Update();
        EXPECT_TRUE(Input::GetAction(JUMP, InputState::RELEASED));
        // This third pass also returns the action to its up state, so the round with two taps
        // starts from the same point as the first.
        Update();
        EXPECT_TRUE(Input::GetAction(JUMP, InputState::UP));
    }
    hl::DisconnectPad();
}

TEST_F(GamePass, DelayedSoundsAdvanceByOneScaledStepPerPass) {
    testing_support::SoundSystemScope sound;
    SoundPlayer player;
    player.sounds.resize(4);
    // Arms one entry and creates a sound under the same path, so that there is something to play
    // when the delay runs out. Calling it again for an index, as is done further down, restarts
    // that entry.
    const auto wait = [&player](std::size_t i, const char *path, float delay, float timer, int state) {
        SoundPlayer::SoundInstance &instance = player.sounds[i];
        instance.fullPath = path;
        instance.delay = delay;
        instance.delayTimer = timer;
        instance.state = state;
        SoundSystem::CreateSound(path, SoundSystem::kMode3D, true);
    };
    wait(0, "Sounds\\a.ogg", 0.03f, 0.0f, 1);  // plays on the second pass
    wait(1, "Sounds\\b.ogg", 0.01f, 0.02f, 1); // already past its delay: left alone
    wait(2, "Sounds\\c.ogg", 0.01f, 0.0f, 0);  // idle
    wait(3, "Sounds\\d.ogg", 0.02f, 0.0f, 1);  // half steps: plays on the third pass
    SoundPlayerList = {&player};

    // A whole second would end every wait on the first pass if the frame time were used in place
    // of the fixed step.
    DeltaTime = 1.0f; // the frame time plays no part
    Update();
    EXPECT_EQ(sound.audio.Count("Play "), 0);
    EXPECT_FLOAT_EQ(player.sounds[0].delayTimer, kStep);
    EXPECT_FLOAT_EQ(player.sounds[3].delayTimer, kStep);
    Update();
    // After two passes the timers stand at about 0.0333, past both 0.03 and 0.02, so entries 0 and
    // 3 play on the same pass.
    EXPECT_EQ(sound.audio.Count("Play "), 2);
    EXPECT_EQ(player.sounds[0].state, 0);
    EXPECT_EQ(player.sounds[3].state, 0);
    // Its timer was past the delay from the start, so it never crosses it: the entry neither plays
    // nor advances and keeps its state of 1.
    EXPECT_EQ(player.sounds[1].state, 1);
    EXPECT_FLOAT_EQ(player.sounds[1].delayTimer, 0.02f);
    EXPECT_FLOAT_EQ(player.sounds[2].delayTimer, 0.0f);

    wait(0, "Sounds\\a.ogg", 0.02f, 0.0f, 1);
    TimeScale = 0.5f;
    Update();
    Update();
    // At half speed a pass adds 0.00833. Two passes reach 0.0167, short of 0.02, and the third
    // reaches 0.025 and plays.
    EXPECT_EQ(player.sounds[0].state, 1) << "two half steps do not reach 0.02 s";
    Update();
    EXPECT_EQ(player.sounds[0].state, 0);
}

TEST_F(GamePass, OnScreenMessagesExpireAfterFiveSecondsOrHalfASecondWhenCrowded) {
    DeltaTime = 1.0f;
    for (const char *text : {"one", "two", "three"}) {
        OnScreenMessageList.push_back({text, 0.0f, 1});
    }
    const int before = Gizmo::TextCount;
    for (int frame = 0; frame < 4; ++frame) {
        GameStates::DrawOnScreenMessages();
    }
    // Three messages over four frames are 12 drawn texts. The count is taken relative to an
    // earlier reading, so texts drawn before do not matter.
    EXPECT_EQ(Gizmo::TextCount - before, 12);
    EXPECT_EQ(Gizmo::LastText.text, "three");
    EXPECT_FLOAT_EQ(Gizmo::LastText.position.x, -0.9f);
    // Lines are stacked 0.05 apart from -0.9 upwards, so the third message, at index 2, sits at
    // -0.8.
    EXPECT_FLOAT_EQ(Gizmo::LastText.position.y, 2 * 0.05f - 0.9f);
    EXPECT_FLOAT_EQ(Gizmo::LastText.size, 2.5f);
    EXPECT_EQ(OnScreenMessageList.size(), 3u);
    // The fifth call of one second brings each message to its limit of five seconds, and all three
    // go together.
    GameStates::DrawOnScreenMessages();
    EXPECT_TRUE(OnScreenMessageList.empty());

    OnScreenMessageList.clear();
    for (int i = 0; i < 12; ++i) {
        OnScreenMessageList.push_back({"message " + std::to_string(i), 0.0f, 1});
    }
    // Two calls of 0.25 make exactly 0.5 without rounding, so the shorter limit is met on the
    // second call and not before.
    DeltaTime = 0.25f;
    GameStates::DrawOnScreenMessages();
    EXPECT_EQ(OnScreenMessageList.size(), 12u);
    GameStates::DrawOnScreenMessages(); // the first ten reach 0.5 s
    ASSERT_EQ(OnScreenMessageList.size(), 2u);
    EXPECT_EQ(OnScreenMessageList.front().text, "message 10");
    // Messages beyond the first ten do not age while they wait, so these two still have their
    // whole display time ahead.
    EXPECT_FLOAT_EQ(OnScreenMessageList.front().elapsed, 0.0f);
}

TEST_F(GamePass, InitHandsTheLevelTransitionTheRevealAndHoldsItsLoadingAnimation) {
    LevelTransition level;
    SpriteAnimator animator;
    level.loadingAnimator_ = &animator;
    SceneManager::LevelTransition = &level;
    SceneManager::TransitionPending = 1;
    SceneRunning = 0;
    // Both requests and the stopped scene are set to the opposite of what GameInit should leave,
    // so the checks below prove that it wrote them.
    UIManager::RunStateRequest = true;
    UIManager::PauseRequested = true;

    trace_.clear();
    GameInit();
    EXPECT_EQ(trace_, (Trace{"SceneManager::LoadScene", "Input::InitActionBindings", "UIManager::Init",
                             "WaypointGraph::HideNodeLabels"}));
    EXPECT_EQ(SceneRunning, 1);
    EXPECT_FALSE(UIManager::RunStateRequest);
    EXPECT_FALSE(UIManager::PauseRequested);
    EXPECT_EQ(level.state_, TRANSITION_LOADING_HOLD);
    EXPECT_FLOAT_EQ(level.holdTimer_, 2.0f);
    ASSERT_TRUE(level.onRevealed_);

    SceneRunning = 0;
    // Called directly, in place of a transition that has run to its end. The scene is stopped just
    // before, so the callback itself has to start it again and clear the pending flag.
    level.onRevealed_();
    EXPECT_EQ(SceneRunning, 1);
    EXPECT_EQ(SceneManager::TransitionPending, 0);

    // Without a loading animation the transition keeps its state.
    LevelTransition plain;
    SceneManager::LevelTransition = &plain;
    SceneManager::TransitionPending = 1;
    GameInit();
    EXPECT_TRUE(plain.onRevealed_);
    EXPECT_EQ(plain.state_, TRANSITION_IDLE);
}

TEST_F(GamePass, FreeDeletesTreeInstancesAndUnloadDeletesTheWaypointGraph) {
    BehaviourTree *tree = MemoryPool::New<BehaviourTree>(nullptr, "Patrol");
    ASSERT_NE(tree, nullptr);
    AssetManager::BehaviourTreeInstanceMap[42] = tree;
    trace_.clear();
    GameFree();
    EXPECT_EQ(trace_, (Trace{"SceneManager::UnloadScene"}));
    EXPECT_TRUE(AssetManager::BehaviourTreeInstanceMap.empty());
    // From here on the pointer serves only as an address to look up in the pool; the tree behind
    // it is gone.
    EXPECT_FALSE(BlockInUse(tree));

    WaypointGraph *graph = MemoryPool::New<WaypointGraph>();
    ASSERT_NE(graph, nullptr);
    // A label of the graph's own: the graph destroys it, before the asset manager destroys the editor objects.
    GameObject *label =
        GameObject::CreateEditorObject("WaypointNode_0", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    ASSERT_NE(label, nullptr);
    graph->waypointLabels.push_back(label);
    CurrentWaypointGraph = graph;
    trace_.clear();
    GameUnload();
    EXPECT_EQ(trace_, (Trace{"AssetManager::UnloadAllAssets"}));
    // The global has to be cleared along with the delete, or later code would find a graph that no
    // longer exists.
    EXPECT_EQ(CurrentWaypointGraph, nullptr);
    EXPECT_FALSE(BlockInUse(graph));
    EXPECT_FALSE(BlockInUse(label));
    // An empty registry shows that neither the label nor any other object outlived the unload.
    EXPECT_EQ(ObjectRegistry::Count(), 0u);
}

// F12 ends the process through the critical-error report; it runs in a child process.
class DebugKeyReport : public GamePass {
protected:
    void SetUp() override {
        // The threadsafe style starts the test program again for the child, so this SetUp runs
        // once in the parent and once more in the child.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The parent creates the directory and passes its path through the environment. The child
        // finds the variable and writes to the same place, where the parent can read the report
        // afterwards.
        if (const char *inherited = std::getenv("LUMENWICK_F12_TEST_DIR")) {
            root_ = inherited;
        } else {
            dir_.emplace();
            root_ = dir_->Path().string();
            setenv("LUMENWICK_F12_TEST_DIR", root_.c_str(), 1);
        }
        // Has to be set before the save folder is created, so that the folder is made inside the
        // temporary directory.
        setenv("XDG_DOCUMENTS_DIR", (root_ + "/Documents").c_str(), 1);
        SaveFolder::Create();
        GamePass::SetUp();
    }
    void TearDown() override {
        GamePass::TearDown();
        // Both variables would otherwise outlive the test, and a later one in this process would
        // take the inherited path for a live directory.
        unsetenv("XDG_DOCUMENTS_DIR");
        unsetenv("LUMENWICK_F12_TEST_DIR");
    }

    // Filled only in the parent. The child leaves it empty and so does not own the directory,
    // which must still be there when the parent reads the report.
    std::optional<testing_support::TempDir> dir_;
    std::string root_;
};

TEST_F(DebugKeyReport, F12WritesTheCriticalReportAndEndsTheProcess) {
    // The first pass reads F12 as up, so that the next one sees it go down. If the report did not
    // end the process, the exit code of 99 would fail the test instead of letting the child run
    // on.
    EXPECT_EXIT(
        {
            Update();
            hl::PressKey(VK_F12);
            Update();
            std::exit(99); // not reached
        },
        ::testing::ExitedWithCode(ErrorLog::kExitStatus), "");
    const std::string report = testing_support::ReadFileBytes(root_ + "/Documents/Tolvanes/ErrorLog.txt");
    EXPECT_NE(report.find("Critical error evaluating (expression evaluated to false): \r\ntrue == false\r\n"),
              std::string::npos)
        << report;
    // The expected text includes the place of the check in DebugManager.cpp, so moving that check
    // within its file means updating this string.
    EXPECT_NE(report.find("DebugManager.cpp\r\nat line 51\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Additional information provided: User pressed f12."), std::string::npos) << report;
}

} // namespace
