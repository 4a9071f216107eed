// The cursor controller in the game's own loop on the headless platform: the fixture scene "Pointers" (two pointer
// objects with a controller each, the second with a child) read from its file, the game state's init and passes run
// by the state loop on the manual clock, the mouse moved between passes. The pointer object follows the mouse in UI
// space, clamped to the client area; a minimised window leaves it alone; the controller initialised last is the one
// driven; a hidden cursor takes the pointer object out of the updates.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/Core/GameStateManager.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/UI/CursorController.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/Transform.h"
#include "Platform/Headless.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/EngineState.h"
#include "tests/support/ProbeComponent.h"
#include "tests/support/SceneFileWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace hl = platform::headless;

constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr float kPointerZ = 0.3f; // both pointers' z in the file
constexpr float kTipOffset = 0.05f;

// One pass of the loop: what the test does before the game's update, and what it checks after it.
struct Step {
    std::function<void()> before;
    std::function<void()> after;
};
std::vector<Step> Steps;
std::size_t StepsRun = 0;

void Nothing() {}

void ScriptedUpdate() {
    if (StepsRun == Steps.size()) {
        hl::RequestClose(Window::Handle);
        return;
    }
    const Step &step = Steps[StepsRun++];
    if (step.before) {
        step.before();
    }
    GameUpdate();
    if (step.after) {
        step.after();
    }
}

// The manual clock moves by one frame for every pass, as a drawn frame moves it.
void FrameDrawn() {
    hl::AdvanceClock(hl::kFrameTime);
}

GameObject *Object(const std::string &name) {
    return ObjectRegistry::FindByName(name);
}

CursorController *ControllerOf(const std::string &name) {
    GameObject *object = Object(name);
    return object != nullptr ? object->GetComponent<CursorController>() : nullptr;
}

void ExpectAt(const std::string &name, float x, float y, const std::string &what) {
    GameObject *object = Object(name);
    ASSERT_NE(object, nullptr) << name;
    const Vector3D p = object->transform_.GetPosition();
    EXPECT_NEAR(p.x, x, 1e-6f) << name << ", " << what;
    EXPECT_NEAR(p.y, y, 1e-6f) << name << ", " << what;
    EXPECT_NEAR(p.z, kPointerZ, 1e-6f) << name << ", " << what << ": z is kept";
}

// A window covering a 320 x 180 screen with the focus and the key states; the fixture scene pending.
class CursorLoop : public testing_support::EngineStateTest {
protected:
    void SetUp() override {
        EngineStateTest::SetUp();
        if (MemoryPool::Pages.empty()) {
            MemoryPool::AddPage(0x10000);
        }
        hl::SetScreenSize(kWidth, kHeight);
        ASSERT_NE(Window::RegisterWindowClass(nullptr), 0);
        Window::Token = Window::Create("Lumenwick", 1);
        ASSERT_NE(Window::Token, nullptr);
        hl::SetFocus(Window::Handle);
        Input::InitKeyStates();
        FixedTimeStep = 1.0f / 60.0f;
    }
    void TearDown() override {
        Steps.clear();
        Input::FreeKeyStates();
        Window::Reset();
        EngineStateTest::TearDown();
    }

    // Runs the game state through the state loop over the fixture scene, one step a pass, then closes the window.
    void Run(std::vector<Step> steps) {
        Steps = std::move(steps);
        StepsRun = 0;
        SceneManager::PendingScenePath = testing_support::FixturePath("scenes/Pointers.scn");
        SceneManager::PendingSceneName = "Pointers";
        GameStateManager::States = {GameState{}, GameState{},
                                    GameState{Nothing, GameInit, ScriptedUpdate, FrameDrawn, GameFree, Nothing}};
        GameStateManager::CurrentState = GameStateManager::NextState = 2;
        testing_support::CaptureOutput();
        GameStateManager::Run();
        const std::string output = testing_support::TakeCapturedOutput();
        EXPECT_NE(output.find("Successfully loaded scene : Pointers"), std::string::npos) << output;
        EXPECT_EQ(StepsRun, Steps.size()) << output;
        EXPECT_EQ(CursorController::Current, nullptr) << "the scene's unload clears the current controller";
    }
};

TEST_F(CursorLoop, ThePointerFollowsTheMouseInUiSpaceClampedToTheClientArea) {
    struct Row {
        int px;
        int py;
        float x;
        float y;
        const char *what;
    };
    const Row rows[] = {
        {240, 45, 0.5f, -0.5f, "an inside pixel"},
        {0, 0, -1.0f, -1.0f, "top left corner"},
        {kWidth, 0, 1.0f, -1.0f, "top right corner"},
        {0, kHeight, -1.0f, 1.0f, "bottom left corner"},
        {kWidth, kHeight, 1.0f, 1.0f, "bottom right corner"},
        {-1, 90, -1.0f, 0.0f, "one pixel left of the client area"},
        {kWidth + 1, 90, 1.0f, 0.0f, "one pixel right of it"},
        {160, -1, 0.0f, -1.0f, "one pixel above it"},
        {160, kHeight + 1, 0.0f, 1.0f, "one pixel below it"},
        {80, 135, -0.5f, 0.5f, "another inside pixel"},
    };
    std::vector<Step> steps;
    steps.push_back({[] { CursorVisible = 1; },
                     [] {
                         ASSERT_NE(ControllerOf("Pointer B"), nullptr);
                         EXPECT_EQ(CursorController::Current, ControllerOf("Pointer B")) << "the last one initialised";
                     }});
    for (const Row &row : rows) {
        steps.push_back({[row] { hl::MoveMouse(row.px, row.py); },
                         [row] {
                             ExpectAt("Pointer B", row.x, row.y, row.what);
                             EXPECT_NEAR(Object("Tip")->transform_.GetPosition().x, row.x + kTipOffset, 1e-6f)
                                 << row.what << ": the child follows";
                         }});
    }
    Run(std::move(steps));
}

TEST_F(CursorLoop, AMinimisedOrUnfocusedWindowLeavesThePointerWhereItWas) {
    Run({
        {[] {
             CursorVisible = 1;
             hl::MoveMouse(240, 45);
         },
         [] { ExpectAt("Pointer B", 0.5f, -0.5f, "before"); }},
        {[] {
             ShowWindow(Window::Handle, SW_MINIMIZE);
             hl::MoveMouse(80, 135);
         },
         [] {
             EXPECT_EQ(hl::Inspect(Window::Handle).clientWidth, 0);
             EXPECT_EQ(Input::InputActive, 1) << "the window kept the focus";
             ExpectAt("Pointer B", 0.5f, -0.5f, "minimised: client size 0");
         }},
        {[] {
             ShowWindow(Window::Handle, SW_RESTORE);
             hl::SetFocus(Window::Handle);
             hl::MoveMouse(80, 135);
         },
         [] { ExpectAt("Pointer B", -0.5f, 0.5f, "restored"); }},
        {[] {
             hl::SetFocus(nullptr);
             hl::MoveMouse(0, 0);
         },
         [] {
             EXPECT_EQ(Input::InputActive, 0);
             ExpectAt("Pointer B", -0.5f, 0.5f, "without the focus the game minimises its window");
         }},
    });
}

TEST_F(CursorLoop, OfTwoControllersTheOneInitialisedLastIsDrivenAndUnloadingEitherClearsIt) {
    // The scene stands still, as under a menu: only the driven controller updates its object.
    const auto stopped = [](int px, int py) {
        return [px, py] {
            CursorVisible = 1;
            SceneRunning = 0;
            hl::MoveMouse(px, py);
        };
    };
    Run({
        {stopped(240, 45),
         [] {
             EXPECT_EQ(CursorController::Current, ControllerOf("Pointer B"));
             ExpectAt("Pointer B", 0.5f, -0.5f, "driven");
             ExpectAt("Pointer A", 0.25f, 0.25f, "not driven: where the file put it");
         }},
        {[stopped] {
             ControllerOf("Pointer A")->OnUnload();
             stopped(80, 135)();
         },
         [] {
             EXPECT_EQ(CursorController::Current, nullptr) << "unloading the one not driven";
             ExpectAt("Pointer B", 0.5f, -0.5f, "no controller is driven");
         }},
        {[stopped] {
             ControllerOf("Pointer B")->OnInit();
             stopped(80, 135)();
         },
         [] { ExpectAt("Pointer B", -0.5f, 0.5f, "initialised again"); }},
        {[stopped] {
             ControllerOf("Pointer B")->OnUnload();
             stopped(160, 90)();
         },
         [] {
             EXPECT_EQ(CursorController::Current, nullptr) << "unloading the driven one";
             ExpectAt("Pointer B", -0.5f, 0.5f, "no controller is driven");
         }},
        {[stopped] {
             ControllerOf("Pointer A")->OnInit();
             stopped(160, 90)();
         },
         [] {
             ExpectAt("Pointer A", 0.0f, 0.0f, "now driven");
             ExpectAt("Pointer B", -0.5f, 0.5f, "no longer driven");
         }},
    });
}

TEST_F(CursorLoop, AHiddenCursorTakesThePointerObjectOutOfTheUpdates) {
    // A probe on the pointer object counts the updates its subtree gets.
    const auto updates = [] {
        return std::count(testing_support::ProbeTrace().begin(), testing_support::ProbeTrace().end(),
                          std::string("pointer:Update"));
    };
    const auto pass = [](std::function<void()> before) {
        return [before] {
            testing_support::ProbeTrace().clear();
            before();
        };
    };
    Run({
        {pass([] {
             Object("Pointer B")->AddComponent<testing_support::Probe>("pointer");
             CursorVisible = 1;
             hl::MoveMouse(240, 45);
         }),
         [updates] {
             ExpectAt("Pointer B", 0.5f, -0.5f, "shown");
             EXPECT_TRUE(Object("Pointer B")->isActive);
             EXPECT_EQ(updates(), 2) << "the scene's update and the cursor's";
         }},
        {pass([] { CursorVisible = 0; }),
         [] {
             EXPECT_FALSE(Object("Pointer B")->isActive);
             EXPECT_FALSE(Object("Tip")->isActive) << "the children follow";
         }},
        {pass([] { hl::MoveMouse(80, 135); }),
         [updates] {
             EXPECT_FALSE(Object("Pointer B")->isActive);
             ExpectAt("Pointer B", 0.5f, -0.5f, "hidden: its update does not run");
             EXPECT_EQ(updates(), 0);
         }},
        {pass([] {
             CursorVisible = 1;
             SceneRunning = 0;
             hl::MoveMouse(160, 90);
         }),
         [updates] {
             EXPECT_TRUE(Object("Pointer B")->isActive);
             EXPECT_TRUE(Object("Tip")->isActive);
             ExpectAt("Pointer B", 0.0f, 0.0f, "shown again while the scene stands still");
             EXPECT_EQ(updates(), 1) << "the cursor's update only";
         }},
    });
}

} // namespace
