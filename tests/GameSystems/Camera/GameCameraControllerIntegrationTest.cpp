// The orbit camera controller in scenes written to a file and loaded by the game state's init, run by the loop's own
// passes on the headless platform with its manual clock, steered by the headless pointer, keys and pad: the angle
// limits and the wrap, the pad's truncated turn at two frame rates, the distance rule and the pose at zero angles,
// the cursor held at the viewport's centre, let go by Escape and taken back by '0', the display counter, and the
// stand-in player of a scene that has none.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/Core/GameStateManager.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/Camera/GameCameraController.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Properties/SceneSerializer.h"
#include "Platform/Headless.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/EngineState.h"
#include "tests/support/PoolBlocks.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

namespace hl = platform::headless;

constexpr int kEscape = 0x1B;
constexpr int kZero = 0x30;

void ExpectNear(const Vector3D &actual, const Vector3D &expected, const char *what, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

bool Same(const POINT &a, const GameCameraController::ScreenPoint &b) {
    return a.x == b.x && a.y == b.y;
}

// What a scene of the test holds: the orbit camera with its properties and, unless left out, the player.
struct Setting {
    std::int32_t alpha = 0;
    std::int32_t beta = 0;
    float minDist = 20.0f;
    float maxDist = 30.0f;
    Vector3D offset{0.0f, 0.0f, 0.0f};
    float sensitivity = 1.0f;
    Vector2D viewport{0.0f, 0.0f};
    bool withPlayer = true;
    Vector3D playerAt{0.0f, 0.0f, 0.0f};
    float playerYaw = 0.0f;
};

// A window with the focus and the game state's update and draw as the running state, at 20 frames a second unless a
// test says otherwise. Afterwards the game state's free step runs and the pool must hold no more blocks than before.
class OrbitLoop : public testing_support::EngineStateTest {
protected:
    void SetUp() override {
        EngineStateTest::SetUp();
        if (MemoryPool::Pages.empty()) {
            MemoryPool::AddPage(0x10000);
        }
        ASSERT_NE(Window::RegisterWindowClass(nullptr), 0);
        Window::Token = Window::Create("Lumenwick", 1);
        ASSERT_NE(Window::Token, nullptr);
        Input::InitKeyStates();
        FixedTimeStep = 1.0f / 60.0f;
        GameStateManager::States.resize(3);
        GameStateManager::States[2] = GameState{nullptr, nullptr, GameUpdate, GameDraw, nullptr, nullptr};
        GameStateManager::CurrentState = 2;
        GameStateManager::NextState = 2;
        hl::SetFrameTime(50);
        blocksBefore_ = testing_support::BlocksInUse();
    }
    void TearDown() override {
        Unload();
        EXPECT_EQ(testing_support::BlocksInUse(), blocksBefore_) << "pool blocks left behind";
        EngineStateTest::TearDown();
    }

    // Writes the scene, loads it through the game state's init; what the load printed.
    std::string Load(const Setting &setting) {
        Scene *building = MemoryPool::New<Scene>("Orbit");
        if (setting.withPlayer) {
            GameObject *player = MemoryPool::New<GameObject>(
                "Player", setting.playerAt, Vector3D(0.0f, setting.playerYaw, 0.0f), Vector3D(1.0f, 1.0f, 1.0f));
            player->transform_.SetParent(building->root_);
        }
        GameObject *camera = MemoryPool::New<GameObject>("Orbit Camera", Vector3D(0.0f, 0.0f, 0.0f),
                                                         Vector3D(0.0f, 0.0f, 0.0f), Vector3D(1.0f, 1.0f, 1.0f));
        camera->transform_.SetParent(building->root_);
        auto *controller =
            dynamic_cast<GameCameraController *>(ComponentRegistry::AddComponent("class GameCameraController", camera));
        EXPECT_NE(controller, nullptr);
        controller->alpha_ = setting.alpha;
        controller->beta_ = setting.beta;
        controller->minDistFromPlayer_ = setting.minDist;
        controller->maxDistFromPlayer_ = setting.maxDist;
        controller->camPosOffset_ = setting.offset;
        controller->controllerSensitivity_ = setting.sensitivity;
        camera->GetComponent<VulkanCamera>()->ratioPosition = setting.viewport;
        const std::string path = (dir_.Path() / "Orbit.scn").string();
        EXPECT_TRUE(Serializer::WriteScene(building, path));
        MemoryPool::Delete(building);
        SceneManager::PendingScenePath = path;
        SceneManager::PendingSceneName = "Orbit";
        testing_support::CaptureOutput();
        GameInit();
        const std::string printed = testing_support::TakeCapturedOutput();
        EXPECT_NE(SceneManager::CurrentScene, nullptr) << printed;
        loaded_ = true;
        return printed;
    }
    // The game state's free step: the scene's unload.
    void Unload() {
        if (loaded_) {
            testing_support::CaptureOutput();
            GameFree();
            testing_support::TakeCapturedOutput();
            loaded_ = false;
        }
    }
    static std::string Frames(int count) {
        testing_support::CaptureOutput();
        for (int i = 0; i < count; ++i) {
            GameStateManager::RunPass();
        }
        return testing_support::TakeCapturedOutput();
    }

    static GameCameraController *Controller() {
        GameObject *object = ObjectRegistry::FindByName("Orbit Camera");
        return object != nullptr ? object->GetComponent<GameCameraController>() : nullptr;
    }
    static VulkanCamera *View() { return ObjectRegistry::FindByName("Orbit Camera")->GetComponent<VulkanCamera>(); }
    static Vector3D CameraAt() { return ObjectRegistry::FindByName("Orbit Camera")->transform_.GetPosition(); }

    // The pointer put at the offset from the point the controller holds it at (client coordinates of the window).
    static void MoveFromCentre(int dx, int dy) {
        const GameCameraController *controller = Controller();
        POINT centre{controller->cursorCentre_.x, controller->cursorCentre_.y};
        ScreenToClient(Window::Handle, &centre);
        hl::MoveMouse(centre.x + dx, centre.y + dy);
    }
    // A connected pad with the right stick at (x, y), nothing else pressed.
    static void RightStick(SHORT x, SHORT y) {
        XINPUT_GAMEPAD pad{};
        pad.sThumbRX = x;
        pad.sThumbRY = y;
        hl::SetPad(pad);
    }

    testing_support::TempDir dir_;
    std::size_t blocksBefore_ = 0;
    bool loaded_ = false;
};

// The pointer moved from the centre between two passes: the yaw takes the horizontal move, the pitch the vertical
// one upward; the pitch stays within -1000 to 0 and the yaw wraps into 0 to 8000 (8000 itself stays).
TEST_F(OrbitLoop, TheMouseTurnsTheAnglesWithinTheirLimitsAndTheYawWraps) {
    struct Row {
        std::int32_t alpha, beta;
        int dx, dy;
        std::int32_t expectedAlpha, expectedBeta;
    };
    const Row rows[] = {
        {0, 0, -10, 0, 0, 7990},          {0, 7990, 11, 0, 0, 1}, {0, 7990, 10, 0, 0, 8000},
        {-990, 40, 0, 20, -1000, 40},     {0, 40, 0, -30, 0, 40}, {-500, 100, 30, -20, -480, 130},
        {-1000, 8000, 0, 0, -1000, 8000},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << "from " << row.alpha << ", " << row.beta << " by " << row.dx << ", "
                                        << row.dy);
        Setting setting;
        setting.alpha = row.alpha;
        setting.beta = row.beta;
        Load(setting);
        Frames(1);
        GameCameraController *controller = Controller();
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->alpha_, row.alpha) << "the pointer rests on the centre: nothing turns";
        EXPECT_EQ(controller->beta_, row.beta);
        MoveFromCentre(row.dx, row.dy);
        Frames(1);
        EXPECT_EQ(controller->alpha_, row.expectedAlpha);
        EXPECT_EQ(controller->beta_, row.expectedBeta);
        EXPECT_TRUE(Same(hl::CursorPosition(), controller->cursorCentre_)) << "the pointer is put back";
        Unload();
    }
}

// alpha_ += (int)(y x 0.003051851 x f) and beta_ likewise with x, f = time scale x frame time x sensitivity, in
// float: the turn of each frame, over ten frames. A stick held up at the top pitch leaves it there; the mouse is not
// read while the pad is in use.
TEST_F(OrbitLoop, ThePadTurnsByTheTruncatedStickFormulaOfEachFrame) {
    struct Row {
        const char *what;
        SHORT x, y;
        long frameMs;
        float sensitivity;
        std::int32_t alpha;
        std::int32_t alphaPerFrame, betaPerFrame;
    };
    const Row rows[] = {
        {"half stick at 60 Hz", 16384, 32767, 17, 1.0f, 0, 0, 0},
        {"half stick at 20 Hz", 16384, 32767, 50, 1.0f, 0, 0, 2},
        {"full stick at 20 Hz", 32767, 32767, 50, 1.0f, 0, 0, 5},
        {"a stick of 100", 100, 32767, 50, 1.0f, 0, 0, 0},
        {"half stick, twice as sensitive", 16384, 32767, 50, 2.0f, 0, 0, 5},
        {"held down at 20 Hz", 0, -32768, 50, 1.0f, -300, -5, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        Setting setting;
        setting.alpha = row.alpha;
        setting.beta = 1000;
        setting.sensitivity = row.sensitivity;
        hl::SetFrameTime(row.frameMs);
        Load(setting);
        RightStick(row.x, row.y);
        Frames(2);
        GameCameraController *controller = Controller();
        const std::int32_t alpha = controller->alpha_;
        const std::int32_t beta = controller->beta_;
        MoveFromCentre(25, 25);
        Frames(10);
        EXPECT_EQ(controller->alpha_, alpha + 10 * row.alphaPerFrame);
        EXPECT_EQ(controller->beta_, beta + 10 * row.betaPerFrame);
        EXPECT_FALSE(Same(hl::CursorPosition(), controller->cursorCentre_)) << "the pointer is left alone";
        hl::DisconnectPad();
        Unload();
    }

    // Held down long enough, the pitch stops at -1000.
    Setting setting;
    setting.alpha = -985;
    hl::SetFrameTime(50);
    Load(setting);
    RightStick(0, -32768);
    const std::int32_t expected[] = {-990, -995, -1000, -1000, -1000};
    for (std::int32_t alpha : expected) {
        Frames(1);
        EXPECT_EQ(Controller()->alpha_, alpha);
    }
}

// At alpha_ = beta_ = 0 the camera stands d behind its look target, looking along +z, where d is the least of the
// largest distance and of 15 or the least distance, whichever is more. The target comes from the player's own axes
// at the set-up and from the yaw at every update after it.
TEST_F(OrbitLoop, TheDistanceRuleAndThePoseAtZeroAngles) {
    struct Row {
        float minDist, maxDist, d;
    };
    const Vector3D player(2.0f, 1.0f, 3.0f);
    for (const Row &row : {Row{5.0f, 30.0f, 15.0f}, Row{20.0f, 30.0f, 20.0f}, Row{20.0f, 10.0f, 10.0f}}) {
        SCOPED_TRACE(testing::Message() << row.minDist << " / " << row.maxDist);
        Setting setting;
        setting.minDist = row.minDist;
        setting.maxDist = row.maxDist;
        setting.offset = Vector3D(1.0f, 0.5f, 2.0f);
        setting.playerAt = player;
        setting.playerYaw = 90.0f;
        Load(setting);
        // The set-up's target: P - x * right + y * up + z * forward of the player turned by 90 degrees (forward +x,
        // right +z).
        const Vector3D setUpTarget = player + Vector3D(2.0f, 0.5f, -1.0f);
        ExpectNear(View()->controllerVector, setUpTarget, "the set-up's target");
        ExpectNear(CameraAt(), setUpTarget - Vector3D(0.0f, 0.0f, row.d), "placed at the set-up");
        Frames(1);
        // The update's target: P + the offset turned by the yaw, 0 here.
        const Vector3D target = player + Vector3D(1.0f, 0.5f, 2.0f);
        ExpectNear(View()->controllerVector, target, "the update's target");
        ExpectNear(CameraAt(), target - Vector3D(0.0f, 0.0f, row.d), "d behind the target");
        ExpectNear(View()->forward, {0.0f, 0.0f, 1.0f}, "forward");
        ExpectNear(View()->right, {1.0f, 0.0f, 0.0f}, "right");
        ExpectNear(View()->up, {0.0f, 1.0f, 0.0f}, "up");
        Unload();
    }

    // The defaults, 0 and 0: the camera on its target and every vector zero.
    Setting zero;
    zero.minDist = 0.0f;
    zero.maxDist = 0.0f;
    zero.playerAt = player;
    Load(zero);
    Frames(1);
    ExpectNear(CameraAt(), player, "on the target");
    for (const Vector3D &v : {View()->forward, View()->right, View()->up}) {
        ExpectNear(v, {0.0f, 0.0f, 0.0f}, "a zero vector");
    }
}

// A starting pitch above 2000 (past the top, where the camera looks down and backward) takes (0, 1, 0) as the
// reference up at the set-up, one of 2000 or less (0, -1, 0), so that the right vector is +x on either side: with
// the other reference it would be -x. Play clamps the pitch, so the first update is back on (0, -1, 0).
TEST_F(OrbitLoop, AStartingPitchAbove2000TakesUpAsTheReferenceAtTheSetUp) {
    for (std::int32_t alpha : {2500, 1500}) {
        SCOPED_TRACE(alpha);
        Setting setting;
        setting.alpha = alpha;
        Load(setting);
        const float a = static_cast<float>(alpha) * GameCameraController::kUnitToRadians;
        ExpectNear(View()->forward, {0.0f, std::sin(a), std::cos(a)}, "forward at the set-up");
        EXPECT_NEAR(View()->right.x, 1.0f, 1e-4f);
        Frames(1);
        EXPECT_EQ(Controller()->alpha_, 0);
        EXPECT_NEAR(View()->right.x, 1.0f, 1e-4f);
        Unload();
    }
}

// Captured at the viewport's centre (the client centre moved by the viewport's corner times the screen size), the
// pointer is put back after every move; Escape lets it go, after which moves turn nothing and the pointer stays where
// it went; '0' takes it back, and the next update reads where it was. Without the focus nothing of this happens. The
// display counter is left alone outside the editor, and the unload shows the cursor.
TEST_F(OrbitLoop, TheCursorIsHeldAtTheCentreFreedByEscapeAndCapturedByZero) {
    Setting setting;
    setting.alpha = -500;
    setting.beta = 100;
    setting.viewport = Vector2D(0.125f, 0.25f);
    Load(setting);
    GameCameraController *controller = Controller();
    RECT client{};
    GetClientRect(Window::Handle, &client);
    POINT centre{client.right / 2 + 200, client.bottom / 2 + 225};
    ClientToScreen(Window::Handle, &centre);
    EXPECT_TRUE(Same(centre, controller->cursorCentre_));
    EXPECT_TRUE(Same(hl::CursorPosition(), controller->cursorCentre_)) << "the set-up put the pointer there";
    EXPECT_EQ(CursorVisible, 0);
    Frames(1);

    MoveFromCentre(30, -20);
    Frames(1);
    EXPECT_EQ(controller->beta_, 130);
    EXPECT_EQ(controller->alpha_, -480);
    EXPECT_TRUE(Same(hl::CursorPosition(), controller->cursorCentre_));

    hl::TapKey(kEscape);
    Frames(1);
    EXPECT_TRUE(controller->cursorFree_);
    EXPECT_EQ(CursorVisible, 1);
    MoveFromCentre(50, 40);
    const POINT moved = hl::CursorPosition();
    Frames(3);
    EXPECT_EQ(controller->beta_, 130) << "a free cursor turns nothing";
    EXPECT_EQ(controller->alpha_, -480);
    EXPECT_EQ(hl::CursorPosition().x, moved.x) << "and stays where it went";
    EXPECT_EQ(hl::CursorPosition().y, moved.y);
    hl::TapKey(kEscape);
    Frames(1);
    EXPECT_TRUE(controller->cursorFree_) << "a second Escape changes nothing";

    hl::TapKey(kZero);
    Frames(1);
    EXPECT_FALSE(controller->cursorFree_);
    EXPECT_EQ(CursorVisible, 0);
    EXPECT_EQ(hl::CursorPosition().x, moved.x) << "taken back in this update, read from the next";
    Frames(1);
    EXPECT_EQ(controller->beta_, 180);
    EXPECT_EQ(controller->alpha_, -520);
    EXPECT_TRUE(Same(hl::CursorPosition(), controller->cursorCentre_));

    // The focus gone: the keys go unread and the pointer, moved on the desktop, is neither read nor put back.
    hl::SetFocus(nullptr);
    hl::PressKey(kEscape);
    hl::MoveMouse(5, 5);
    const std::size_t warps = hl::CursorWarps().size();
    Frames(2);
    hl::ReleaseKey(kEscape);
    EXPECT_EQ(Input::InputActive, 0);
    EXPECT_FALSE(controller->cursorFree_) << "Escape without the focus does nothing";
    EXPECT_EQ(controller->beta_, 180);
    EXPECT_EQ(controller->alpha_, -520);
    EXPECT_EQ(hl::CursorWarps().size(), warps) << "the pointer is not the game's";

    EXPECT_EQ(hl::CursorCounter(), 0) << "outside the editor the display counter is not touched";
    Unload();
    EXPECT_GE(hl::CursorCounter(), 0) << "the unload shows the cursor";
}

// In the editor's play mode the capture hides the system cursor (the counter below 0), Escape shows it (0), '0' hides
// it again, and the unload shows it.
TEST_F(OrbitLoop, InTheEditorTheCaptureHidesAndShowsTheSystemCursor) {
    EditorMode = 1;
    SceneManager::Mode = SceneManager::kModePlaying;
    Load(Setting{});
    EXPECT_EQ(hl::CursorCounter(), -1);
    Frames(1);
    hl::TapKey(kEscape);
    Frames(1);
    EXPECT_EQ(hl::CursorCounter(), 0);
    hl::TapKey(kZero);
    Frames(1);
    EXPECT_EQ(hl::CursorCounter(), -1);
    Unload();
    EXPECT_EQ(hl::CursorCounter(), 0);
}

// Without a "Player" the controller orbits a switched-off stand-in at the origin under the scene's root; its character
// is never set up (nothing looks for the player's rig), and a hundred frames of turning end without a critical report.
TEST_F(OrbitLoop, WithoutAPlayerItOrbitsAStandInAtTheOriginForAHundredFrames) {
    Setting setting;
    setting.withPlayer = false;
    setting.beta = 0;
    const std::string printed = Load(setting);
    EXPECT_EQ(printed.find("WARNING"), std::string::npos) << printed;
    GameObject *stand = ObjectRegistry::FindByName("Player");
    ASSERT_NE(stand, nullptr);
    EXPECT_EQ(Controller()->player_.Get(), stand);
    EXPECT_FALSE(stand->isActiveSelf);
    const auto &roots = SceneManager::CurrentScene->rootTransform_->children_;
    EXPECT_NE(std::find(roots.begin(), roots.end(), &stand->transform_), roots.end()) << "under the scene's root";
    EXPECT_NE(stand->GetComponent<VulkanRenderer>(), nullptr);
    ASSERT_NE(stand->GetComponent<PlayerCharacter>(), nullptr);
    EXPECT_FALSE(PlayerCharacter::Instance.IsSet()) << "the stand-in's character was never set up";

    std::string output;
    for (int frame = 0; frame < 100; ++frame) {
        MoveFromCentre(20, frame % 2 == 0 ? 3 : -3);
        output += Frames(1);
    }
    EXPECT_EQ(output.find("Critical error"), std::string::npos) << output;
    EXPECT_TRUE(hl::CapturedMessageBoxes().empty());
    EXPECT_EQ(Controller()->beta_, 2000) << "a hundred moves of 20";
    // d = 20 from the origin, turned a quarter: b = pi / 2, so the camera stands at -d along x.
    ExpectNear(CameraAt(), {-20.0f, 0.0f, 0.0f}, "on the circle round the origin", 1e-3f);
    ExpectNear(View()->forward, {1.0f, 0.0f, 0.0f}, "looking at the origin");
}

// With no scene current the stand-in cannot go under a root: the console says so, and the controller frees it at its
// unload.
TEST_F(OrbitLoop, WithoutASceneTheStandInIsKeptAndFreedAtUnload) {
    GameObject *object = MemoryPool::New<GameObject>("Orbit Camera", Vector3D(0.0f, 0.0f, 0.0f),
                                                     Vector3D(0.0f, 0.0f, 0.0f), Vector3D(1.0f, 1.0f, 1.0f));
    auto *controller =
        dynamic_cast<GameCameraController *>(ComponentRegistry::AddComponent("class GameCameraController", object));
    ASSERT_NE(controller, nullptr);
    testing_support::CaptureOutput();
    controller->OnInit();
    const std::string printed = testing_support::TakeCapturedOutput();
    EXPECT_NE(printed.find("WARNING: No scene is currently selected!"), std::string::npos) << printed;
    ASSERT_NE(controller->player_.Get(), nullptr);
    controller->OnUnload();
    EXPECT_EQ(ObjectRegistry::FindByName("Player"), nullptr) << "the stand-in went with the unload";
    GameObject::Destroy(object);
}

} // namespace
