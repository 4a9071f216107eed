// The orbit camera controller in the game's window on an X screen of its own, started on the SDL backend through the
// engine's own start-up with a scene of the test's (the controller on its camera, and the player): the desktop's
// pointer (xdotool) moved 40 to the right turns the yaw by exactly 40 and is put back at the capture point, Escape
// lets it go, and '0' takes it back.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/Core/GameStateManager.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/Camera/GameCameraController.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Properties/SceneSerializer.h"
#include "Platform/Win32.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/DesktopGame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using testing_support::DesktopPointer;
using testing_support::Pixel;

// Upper bounds for a slow, shared machine; every wait moves on as soon as its condition holds.
constexpr std::chrono::seconds kWait{20};
constexpr std::int32_t kStartBeta = 1000;

class OrbitWindow : public testing_support::DesktopGameTest {
protected:
    OrbitWindow() : DesktopGameTest(kWait) {}

    // The engine's start-up with its window and the keyboard focus on it, then the game's state entered with the
    // test's scene (the asset load of the game's own scenes is not needed for it).
    void StartGame() {
        ASSERT_NO_FATAL_FAILURE(StartEngine());
        Scene *building = MemoryPool::New<Scene>("Orbit");
        GameObject *player = MemoryPool::New<GameObject>("Player", Vector3D(0.0f, 1.0f, 0.0f),
                                                         Vector3D(0.0f, 0.0f, 0.0f), Vector3D(1.0f, 1.0f, 1.0f));
        player->transform_.SetParent(building->root_);
        GameObject *camera = MemoryPool::New<GameObject>("Camera", Vector3D(0.0f, 0.0f, 0.0f),
                                                         Vector3D(0.0f, 0.0f, 0.0f), Vector3D(1.0f, 1.0f, 1.0f));
        camera->transform_.SetParent(building->root_);
        auto *controller =
            dynamic_cast<GameCameraController *>(ComponentRegistry::AddComponent("class GameCameraController", camera));
        ASSERT_NE(controller, nullptr);
        controller->minDistFromPlayer_ = 10.0f;
        controller->maxDistFromPlayer_ = 20.0f;
        controller->alpha_ = -300;
        controller->beta_ = kStartBeta;
        const std::string path = (Content() / "Orbit.scn").string();
        ASSERT_TRUE(Serializer::WriteScene(building, path));
        MemoryPool::Delete(building);

        GameStateManager::States.resize(3);
        GameStateManager::States[2] = GameState{GameLoad, GameInit, GameUpdate, GameDraw, GameFree, GameUnload};
        GameStateManager::NextState = GameStateManager::CurrentState = 2;
        SceneManager::PendingScenePath = path;
        SceneManager::PendingSceneName = "Orbit";
        GameInit();
        controller_ = Controller();
        ASSERT_NE(controller_, nullptr);
    }

    static GameCameraController *Controller() {
        GameObject *object = ObjectRegistry::FindByName("Camera");
        return object != nullptr ? object->GetComponent<GameCameraController>() : nullptr;
    }

    bool PointerAtCentre() const {
        const Pixel p = DesktopPointer();
        return p.x == controller_->cursorCentre_.x && p.y == controller_->cursorCentre_.y;
    }

    GameCameraController *controller_ = nullptr;
};

TEST_F(OrbitWindow, TheDesktopsPointerTurnsTheYawIsPutBackFreedByEscapeAndCapturedByZero) {
    testing_support::CaptureOutput();
    ASSERT_NO_FATAL_FAILURE(StartGame());
    // The capture point: the middle of the window's client area, which covers the screen.
    RECT client{};
    GetClientRect(Window::Handle, &client);
    POINT centre{client.right / 2, client.bottom / 2};
    ClientToScreen(Window::Handle, &centre);
    EXPECT_EQ(controller_->cursorCentre_.x, centre.x);
    EXPECT_EQ(controller_->cursorCentre_.y, centre.y);
    ASSERT_TRUE(Until([&] { return PointerAtCentre(); })) << "the set-up puts the pointer at the capture point";
    // A few passes with the pointer at rest turn nothing.
    for (int pass = 0; pass < 5; ++pass) {
        Pass();
    }
    EXPECT_EQ(controller_->beta_, kStartBeta);
    EXPECT_EQ(controller_->alpha_, -300);

    Send("mousemove_relative -- 40 0");
    EXPECT_TRUE(Until([&] { return controller_->beta_ != kStartBeta; })) << "the move was read";
    ASSERT_TRUE(Until([&] { return PointerAtCentre(); })) << "the pointer is put back at the capture point";
    for (int pass = 0; pass < 5; ++pass) {
        Pass();
    }
    EXPECT_EQ(controller_->beta_, kStartBeta + 40) << "exactly the move, counted once";
    EXPECT_EQ(controller_->alpha_, -300) << "a level move leaves the pitch";
    EXPECT_TRUE(PointerAtCentre());

    Send("key Escape");
    ASSERT_TRUE(Until([&] { return controller_->cursorFree_; })) << "Escape lets the pointer go";
    EXPECT_EQ(CursorVisible, 1);
    Send("mousemove_relative -- 30 20");
    const Pixel moved = DesktopPointer();
    EXPECT_EQ(moved.x, centre.x + 30);
    EXPECT_EQ(moved.y, centre.y + 20);
    for (int pass = 0; pass < 10; ++pass) {
        Pass();
    }
    const Pixel after = DesktopPointer();
    EXPECT_EQ(after.x, moved.x) << "a free pointer stays where it went";
    EXPECT_EQ(after.y, moved.y);
    EXPECT_EQ(controller_->beta_, kStartBeta + 40) << "and turns nothing";

    Send("key 0");
    ASSERT_TRUE(Until([&] { return !controller_->cursorFree_; })) << "'0' takes the pointer back";
    EXPECT_EQ(CursorVisible, 0);
    ASSERT_TRUE(Until([&] { return PointerAtCentre(); })) << "held at the capture point again";
    // The first read after the capture took where the pointer was: 30 more to the right, 20 down.
    EXPECT_EQ(controller_->beta_, kStartBeta + 70);
    EXPECT_EQ(controller_->alpha_, -320);

    StopGame();
    const std::string output = testing_support::TakeCapturedOutput();
    ExpectCleanStop(output);
    EXPECT_EQ(output.find("Warning!! "), std::string::npos) << output;
}

} // namespace
