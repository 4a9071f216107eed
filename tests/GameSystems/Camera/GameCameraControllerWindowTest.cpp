// The orbit camera controller in the game's window on an X screen of its own, started on the SDL backend through the
// engine's own start-up with a scene of the test's (the controller on its camera, and the player): the desktop's
// pointer (xdotool) moved 40 to the right turns the yaw by exactly 40 and is put back at the capture point, Escape
// lets it go, and '0' takes it back.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/App/SystemStartup.h"
#include "EngineLib/Core/GameStateManager.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/Camera/GameCameraController.h"
#include "EngineLib/Graphics/VulkanDebugMessenger.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRefWatchMap.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Properties/SceneSerializer.h"
#include "Platform/Backend.h"
#include "Platform/Win32.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/Desktop.h"
#include "tests/support/TempDir.h"
#include "tools/autoplay/AutoplayRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using testing_support::RunCommand;

constexpr int kScreenWidth = 480;
constexpr int kScreenHeight = 270;
// Upper bounds for a slow, shared machine; every wait moves on as soon as its condition holds.
constexpr std::chrono::seconds kWait{20};
constexpr std::int32_t kStartBeta = 1000;

struct Pointer {
    int x = -1;
    int y = -1;
};

// Where the desktop has the pointer ("x:240 y:135 screen:0 window:..." from xdotool).
Pointer DesktopPointer() {
    Pointer p;
    const std::string text = testing_support::RunAndRead("xdotool getmouselocation");
    if (std::sscanf(text.c_str(), "x:%d y:%d", &p.x, &p.y) != 2) {
        return Pointer{};
    }
    return p;
}

class OrbitWindow : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(VulkanDebugMessenger::Requested()) << "window tests force the validation layer";
        errorsBefore_ = VulkanDebugMessenger::ValidationErrors;
        warningsBefore_ = VulkanDebugMessenger::ValidationWarnings;
        watchersBefore_ = ObjectRefWatchMap::TotalCount();
        const fs::path stage = std::getenv("LUMENWICK_STAGE");
        fs::copy(stage / "Assets", content_.Path() / "Assets", fs::copy_options::recursive);
        fs::copy(stage / "folderLoc.txt", content_.Path() / "folderLoc.txt");
        setenv("XDG_DOCUMENTS_DIR", (content_.Path() / "Documents").c_str(), 1);
        previous_ = fs::current_path();
        fs::current_path(content_.Path());
        savedRoot_ = AssetRoot;
        AssetRoot.clear();
        if (const char *display = std::getenv("DISPLAY")) {
            savedDisplay_ = display;
        }
        server_ = std::make_unique<testing_support::PrivateXServer>(shots_.Path(), kScreenWidth, kScreenHeight);
        ASSERT_FALSE(server_->Display().empty()) << "no X server of the test's own";
        setenv("DISPLAY", server_->Display().c_str(), 1);
        ASSERT_TRUE(platform::UseSdlBackend()) << "window tests need an X display";
    }

    void TearDown() override {
        RunCommand("xdotool keyup Escape keyup 0 > /dev/null 2>&1");
        if (started_) {
            autoplay::StopGame();
        }
        fs::current_path(previous_);
        unsetenv("XDG_DOCUMENTS_DIR");
        AssetRoot = savedRoot_;
        server_.reset();
        if (savedDisplay_.empty()) {
            unsetenv("DISPLAY");
        } else {
            setenv("DISPLAY", savedDisplay_.c_str(), 1);
        }
    }

    // The engine's start-up with its window and the keyboard focus on it, then the game's state entered with the
    // test's scene (the asset load of the game's own scenes is not needed for it).
    void StartGame() {
        SystemInitialize(GetModuleHandleW(nullptr), "Lumenwick");
        started_ = true;
        ASSERT_NE(Window::Token, nullptr);
        ASSERT_TRUE(testing_support::PumpUntil([] { return GetFocus() == Window::Handle; }))
            << "the game's window never got the keyboard focus";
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
        const std::string path = (content_.Path() / "Orbit.scn").string();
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

    // Passes of the game loop until the condition holds (true) or the wait is over (false).
    static bool Until(const std::function<bool()> &done, std::chrono::seconds limit = kWait) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end && GameStateManager::NextState != GS_QUIT) {
            autoplay::RunPass();
            if (done()) {
                return true;
            }
        }
        return false;
    }
    bool PointerAtCentre() const {
        const Pointer p = DesktopPointer();
        return p.x == controller_->cursorCentre_.x && p.y == controller_->cursorCentre_.y;
    }

    static void Send(const std::string &command) { ASSERT_EQ(RunCommand("xdotool " + command), 0) << command; }

    testing_support::TempDir content_;
    testing_support::TempDir shots_;
    std::unique_ptr<testing_support::PrivateXServer> server_;
    std::string savedDisplay_;
    fs::path previous_;
    std::string savedRoot_;
    bool started_ = false;
    uint32_t errorsBefore_ = 0;
    uint32_t warningsBefore_ = 0;
    std::size_t watchersBefore_ = 0;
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
        autoplay::RunPass();
    }
    EXPECT_EQ(controller_->beta_, kStartBeta);
    EXPECT_EQ(controller_->alpha_, -300);

    Send("mousemove_relative -- 40 0");
    EXPECT_TRUE(Until([&] { return controller_->beta_ != kStartBeta; })) << "the move was read";
    ASSERT_TRUE(Until([&] { return PointerAtCentre(); })) << "the pointer is put back at the capture point";
    for (int pass = 0; pass < 5; ++pass) {
        autoplay::RunPass();
    }
    EXPECT_EQ(controller_->beta_, kStartBeta + 40) << "exactly the move, counted once";
    EXPECT_EQ(controller_->alpha_, -300) << "a level move leaves the pitch";
    EXPECT_TRUE(PointerAtCentre());

    Send("key Escape");
    ASSERT_TRUE(Until([&] { return controller_->cursorFree_; })) << "Escape lets the pointer go";
    EXPECT_EQ(CursorVisible, 1);
    Send("mousemove_relative -- 30 20");
    const Pointer moved = DesktopPointer();
    EXPECT_EQ(moved.x, centre.x + 30);
    EXPECT_EQ(moved.y, centre.y + 20);
    for (int pass = 0; pass < 10; ++pass) {
        autoplay::RunPass();
    }
    const Pointer after = DesktopPointer();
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

    autoplay::StopGame();
    started_ = false;
    const std::string output = testing_support::TakeCapturedOutput();
    EXPECT_EQ(output.find("Critical error"), std::string::npos) << output;
    EXPECT_EQ(output.find("Warning!! "), std::string::npos) << output;
    EXPECT_EQ(VulkanDebugMessenger::ValidationErrors, errorsBefore_);
    EXPECT_EQ(VulkanDebugMessenger::ValidationWarnings, warningsBefore_);
    EXPECT_EQ(ObjectRefWatchMap::TotalCount(), watchersBefore_);
    EXPECT_TRUE(MemoryPool::Pages.empty());
}

} // namespace
