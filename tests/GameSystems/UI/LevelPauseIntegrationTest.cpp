// Escape in Lantern Hall on the staged content, through the game's own state loop on the headless platform: the
// level's "UI Manager" instance pauses the scene and shows its pause menu, the falling crates and the rolling ball
// hold still while it is open, and a second Escape closes it and lets them move on from where they stopped.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/UI/MenuNames.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/Transform.h"
#include "Platform/Headless.h"
#include "Platform/Win32.h"
#include "tests/support/ListedScene.h"
#include "tests/support/StagedGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace hl = platform::headless;

constexpr int kPauseAt = 8;   // the pass that presses Escape
constexpr int kResumeAt = 28; // the pass that presses it again
constexpr int kLast = 38;

struct Pass {
    bool running = false;
    bool pauseShown = false;     // "PauseMenu" is active
    std::string top;             // the top of the menu stack; empty when none is open
    std::vector<Vector3D> props; // the crates' and the ball's positions after the pass
};

struct Observed {
    std::string scene;
    bool menuBound = false; // the UI manager found the level's "UI Manager"
    std::vector<Pass> passes;
};
Observed run;

const std::vector<std::string> kProps = {"Crate 1", "Crate 2", "Crate 3", "Crate 4", "Ball"};

void Load() {
    GameLoad();
    testing_support::StartInListedScene("LanternHall");
}

void Init() {
    GameInit();
    run.scene = SceneManager::CurrentScene != nullptr ? SceneManager::CurrentScene->sceneName_ : "";
    run.menuBound = UIManager::Root.Get() != nullptr;
}

void Update() {
    const int pass = static_cast<int>(run.passes.size());
    if (pass == kPauseAt || pass == kResumeAt) {
        hl::PressKey(VK_ESCAPE);
    } else if (pass == kPauseAt + 1 || pass == kResumeAt + 1) {
        hl::ReleaseKey(VK_ESCAPE);
    }
    GameUpdate();
    Pass seen;
    seen.running = SceneRunning != 0;
    GameObject *pause = UIManager::FindUnderRoot(MenuScreen::kPauseMenu);
    seen.pauseShown = pause != nullptr && pause->isActive;
    seen.top = UIManager::MenuStack.empty() ? "" : UIManager::MenuStack.back()->GetName();
    for (const std::string &name : kProps) {
        GameObject *prop = ObjectRegistry::FindByName(name);
        seen.props.push_back(prop != nullptr ? prop->transform_.GetPosition() : Vector3D(-1e9f, 0.0f, 0.0f));
    }
    run.passes.push_back(seen);
    if (run.passes.size() == kLast) {
        hl::RequestClose(Window::Handle);
    }
}

float Moved(const Pass &from, const Pass &to) {
    float most = 0.0f;
    for (std::size_t i = 0; i < from.props.size(); ++i) {
        most = std::max(most, (to.props[i] - from.props[i]).Length());
    }
    return most;
}

TEST(LevelPause, EscapePausesLanternHallUnderItsPauseMenuAndEscapeAgainResumesIt) {
    run = Observed{};
    const std::string output =
        testing_support::RunStagedGame(GameState{Load, Init, Update, GameDraw, GameFree, GameUnload});
    ASSERT_EQ(run.scene, "Lantern Hall") << output;
    ASSERT_TRUE(run.menuBound) << "the level carries the \"UI Manager\" prefab";
    ASSERT_EQ(run.passes.size(), static_cast<std::size_t>(kLast)) << output;

    for (int pass = 0; pass < kLast; ++pass) {
        SCOPED_TRACE("pass " + std::to_string(pass));
        const Pass &seen = run.passes[pass];
        const bool paused = pass >= kPauseAt && pass < kResumeAt;
        EXPECT_EQ(seen.running, !paused);
        EXPECT_EQ(seen.pauseShown, paused);
        EXPECT_EQ(seen.top, paused ? MenuScreen::kPauseMenu : "");
        for (const Vector3D &at : seen.props) {
            EXPECT_GT(at.x, -1e8f) << "every prop is in the hall";
        }
    }
    // The props fall and roll before the pause and after it, and stay exactly where they were while it lasts.
    EXPECT_GT(Moved(run.passes[0], run.passes[kPauseAt - 1]), 0.005f);
    for (int pass = kPauseAt; pass < kResumeAt; ++pass) {
        EXPECT_EQ(Moved(run.passes[kPauseAt - 1], run.passes[pass]), 0.0f) << "pass " << pass;
    }
    EXPECT_GT(Moved(run.passes[kResumeAt - 1], run.passes[kLast - 1]), 0.005f);
    EXPECT_TRUE(hl::CapturedMessageBoxes().empty()) << "no critical report";
}

} // namespace
