// Play on the staged main menu, through the game's own state loop on the headless platform: the menu camera keeps to
// its main shot with the characters on the stage, a click on "Play" moves it to the play shot, hides the menu and
// begins the walk, which calls the puppet back to the player and carries him forward into "End"; the loading screen
// then brings in the intro, and holding F there skips it into Lantern Hall.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/Camera/CinematicCamera.h"
#include "EngineLib/GameSystems/Camera/CutsceneManager.h"
#include "EngineLib/GameSystems/Camera/CutsceneNames.h"
#include "EngineLib/GameSystems/Camera/PlayerCinematics.h"
#include "EngineLib/GameSystems/Camera/PlayerCinematicsNames.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/UI/MenuNames.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/Transform.h"
#include "Platform/Headless.h"
#include "Platform/Win32.h"
#include "tests/support/StagedGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

namespace hl = platform::headless;
constexpr int kF = 0x46;
constexpr int kClickAt = 40; // the main menu's pass that presses the left button over "Play": two seconds in, the
                             // characters long settled on the floor
constexpr int kPassLimit = 1000;

struct Observed {
    std::vector<std::string> scenes; // the scene each init loaded
    int pass = 0;                    // passes since the last init
    int totalPasses = 0;
    // The main menu before the click.
    bool charactersBound = false; // the cinematics found both characters
    bool dismounted = false;      // the player stood off the puppet
    bool idleBeforeClick = false; // neither character was locked in a walk before the click
    Vector3D cameraBefore{};      // "Camera" before the click
    Vector3D mainShot{};          // the main shot's position
    // The main menu after the click.
    bool menuHidden = false;      // "MainMenu" inactive on the pass after the click
    bool began = false;           // the walk's lock was on after the click
    bool rodeAlong = false;       // the player was back on the puppet during the walk
    Vector3D playerStart{};       // where the player stood at the click
    Vector3D playerLast{};        // where he was on the menu's last pass
    Vector3D endAt{};             // the "End" volume's centre
    Vector3D cameraLast{};        // "Camera" on the menu's last pass
    Vector3D playShot{};          // the play shot's position
    bool coveredAtChange = false; // a loading-screen change was pending when the menu's scene ended
    // The intro.
    int heldFrom = -1;
};
Observed run;

std::string SceneName() {
    return SceneManager::CurrentScene != nullptr ? SceneManager::CurrentScene->sceneName_ : "";
}

template <typename T> T *On(const char *name) {
    GameObject *object = ObjectRegistry::FindByName(name);
    return object != nullptr ? object->GetComponent<T>() : nullptr;
}

Vector3D PositionOf(const char *name) {
    GameObject *object = ObjectRegistry::FindByName(name);
    return object != nullptr ? object->transform_.GetPosition() : Vector3D(-1e9f, -1e9f, -1e9f);
}

Vector3D ShotPosition(const char *name) {
    CinematicCamera *camera = On<CinematicCamera>("Camera");
    if (camera == nullptr) {
        return Vector3D(1e9f, 1e9f, 1e9f);
    }
    for (const CameraShot &shot : camera->allShots) {
        if (shot.name == name) {
            return shot.state.position;
        }
    }
    return Vector3D(1e9f, 1e9f, 1e9f);
}

void Init() {
    GameInit();
    run.pass = 0;
    run.scenes.push_back(SceneName());
}

void OnMenu() {
    PlayerCharacter *player = On<PlayerCharacter>("Player");
    PlayerPuppet *puppet = On<PlayerPuppet>("Puppet");
    if (player == nullptr || puppet == nullptr) {
        return;
    }
    if (run.pass == kClickAt - 2) {
        run.charactersBound = On<PlayerCinematics>(kPlayerCinematicsObjectName) != nullptr;
        run.dismounted = !player->riding_;
        run.cameraBefore = PositionOf("Camera");
        run.mainShot = ShotPosition(MenuShot::kMain);
        run.playShot = ShotPosition("Play");
        run.endAt = PositionOf(PlayerCinematicsChild::kEnd);
        // "Play" stands at (0, -0.3) of the screen: (0.5, 0.35) of the 320 x 180 window.
        hl::MoveMouse(160, 63);
    } else if (run.pass == kClickAt) {
        run.idleBeforeClick =
            !player->cinematicLock_ && !puppet->cinematicLock_ && SceneManager::TransitionPending == 0;
        run.playerStart = player->owner_.Get()->transform_.GetPosition();
        hl::PressMouseButton(VK_LBUTTON);
    } else if (run.pass == kClickAt + 1) {
        hl::ReleaseMouseButton(VK_LBUTTON);
        GameObject *menu = UIManager::FindUnderRoot(MenuScreen::kMainMenu);
        run.menuHidden = menu != nullptr && !menu->isActive;
        run.began = player->cinematicLock_ && puppet->cinematicLock_;
    } else if (run.pass > kClickAt + 1) {
        run.rodeAlong = run.rodeAlong || (player->riding_ && puppet->cinematicLock_);
        run.playerLast = player->owner_.Get()->transform_.GetPosition();
        run.cameraLast = PositionOf("Camera");
        run.coveredAtChange = SceneManager::TransitionPending != 0;
    }
}

void Update() {
    GameUpdate();
    ++run.pass;
    ++run.totalPasses;
    if (run.totalPasses > kPassLimit) {
        hl::RequestClose(Window::Handle); // a walk or a cutscene that never ends
        return;
    }
    const std::size_t inits = run.scenes.size();
    const std::string name = SceneName();
    if (inits == 1 && name == MenuScreen::kMainMenu) {
        OnMenu();
    } else if (inits == 2 && name == CutsceneScene::kIntro) {
        CutsceneManager *manager = On<CutsceneManager>("Cutscene");
        // F is held once the loading screen has lifted off the playing pages.
        if (run.heldFrom < 0 && manager != nullptr && manager->started_ && SceneManager::TransitionPending == 0) {
            run.heldFrom = run.totalPasses;
            hl::PressKey(kF);
        }
    } else if (inits == 3 && run.pass == 3) {
        hl::ReleaseKey(kF);
        hl::RequestClose(Window::Handle);
    }
}

TEST(MainMenuPlay, AClickOnPlayWalksThePlayerIntoTheIntroAndHoldingFSkipsItIntoLanternHall) {
    run = Observed{};
    const std::string output =
        testing_support::RunStagedGame(GameState{GameLoad, Init, Update, GameDraw, GameFree, GameUnload});

    EXPECT_EQ(run.scenes, (std::vector<std::string>{"MainMenu", "IntroCutscene", "Lantern Hall"})) << output;
    EXPECT_TRUE(hl::CapturedMessageBoxes().empty()) << "no critical report";
    EXPECT_EQ(output.find("Critical"), std::string::npos) << output;

    // The stage: the characters and the walk in place, and the menu camera on its main shot, not pulled by them.
    EXPECT_TRUE(run.charactersBound);
    EXPECT_TRUE(run.dismounted) << "the player stands off the puppet on the menu";
    EXPECT_LT((run.cameraBefore - run.mainShot).Length(), 1e-3f);
    EXPECT_TRUE(run.idleBeforeClick) << "the walk waits for Play";

    // The click: the menu hidden, both characters locked, the camera carried to the play shot.
    EXPECT_TRUE(run.menuHidden);
    EXPECT_TRUE(run.began);
    EXPECT_LT((run.cameraLast - run.playShot).Length(), 1e-3f);

    // The walk: the puppet came back for him and he rode it from where he stood to "End".
    EXPECT_TRUE(run.rodeAlong);
    EXPECT_GT(run.playerLast.z - run.playerStart.z, 3.0f) << "walked forward";
    EXPECT_LT(std::fabs(run.playerLast.z - run.endAt.z), 1.5f) << "as far as the end volume";
    EXPECT_TRUE(run.coveredAtChange) << "the scene changed behind the loading screen";
    EXPECT_GE(run.heldFrom, 0) << "the intro started and F was held";
}

} // namespace
