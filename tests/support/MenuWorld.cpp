/*
 * Builds menus from real game objects and steps them through hand-driven frames with simulated
 * input. SetUp prepares the window, input, clock and an empty current scene; a test then adds
 * screens, buttons and a camera, sets input and calls Frame. Screens hang under one lazily made
 * root object, while other objects are kept in loose_, which is the list Frame updates. Input set
 * between frames is seen at the next Frame, when the devices are polled.
 */
#include "tests/support/MenuWorld.h"

#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/Camera/CinematicCamera.h"
#include "EngineLib/GameSystems/UI/MenuNames.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "Platform/Headless.h"

#include <cmath>

namespace testing_support {

namespace hl = platform::headless;

namespace {
constexpr int kClientWidth = 1280;
constexpr int kClientHeight = 720;
} // namespace

void MenuWorld::SetUp() {
    SoundWorld::SetUp();
    hl::SetScreenSize(kClientWidth, kClientHeight);
    ASSERT_NE(Window::RegisterWindowClass(nullptr), 0);
    Window::Token = Window::Create("Lumenwick", 1);
    ASSERT_NE(Window::Token, nullptr);
    hl::SetFocus(Window::Handle);
    Input::InitKeyStates();
    Input::InputActive = 1;
    // 0.125 is exact in binary, so four frames add up to exactly the 0.5 s of a camera move.
    DeltaTime = 0.125f;
    TimeScale = 1.0f;
    SceneRunning = 1;
    LoadedScene("Hall");
}

void MenuWorld::TearDown() {
    // The menu stack refers to screen objects, so it is reset while they still exist.
    UIManager::Reset();
    if (root_ != nullptr) {
        // Screens and buttons are in no list of their own; they go as children of the root.
        GameObject::Destroy(root_);
    }
    for (GameObject *object : loose_) {
        GameObject::Destroy(object);
    }
    SceneManager::CurrentScene = nullptr;
    if (scene_ != nullptr) {
        MemoryPool::Delete(scene_);
    }
    hl::DisconnectPad();
    Input::FreeKeyStates();
    Window::Reset();
    SoundWorld::TearDown();
}

void MenuWorld::LoadedScene(const std::string &name) {
    // Cleared before the delete so that CurrentScene never points at a freed scene, even while the
    // new one is being made.
    SceneManager::CurrentScene = nullptr;
    if (scene_ != nullptr) {
        MemoryPool::Delete(scene_);
    }
    scene_ = MemoryPool::New<Scene>(name);
    SceneManager::CurrentScene = scene_;
}

GameObject *MenuWorld::Root() {
    if (root_ == nullptr) {
        // The root is not put in loose_, so Frame sends it no update broadcast; the menus advance
        // through UIManager::Update.
        root_ = Make(kUIManagerObjectName);
    }
    return root_;
}

GameObject *MenuWorld::Screen(const std::string &name) {
    return MakeChild(Root(), name);
}

Button *MenuWorld::AddButton(GameObject *parent, const std::string &name, std::int32_t func, const std::string &args,
                             float x, float y, float colX, float colY) {
    GameObject *object = MakeChild(parent, name);
    object->transform_.SetPosition(Vector3D(x, y, 0.0f));
    auto *button = object->AddComponent<Button>();
    button->func_.value = func;
    button->args = args;
    button->colX_ = colX;
    button->colY_ = colY;
    // The component is initialised by hand, after its fields are set, so that both calls see the
    // final values.
    button->OnLoad();
    button->OnInit();
    return button;
}

CinematicCamera *MenuWorld::MenuCamera() {
    GameObject *object = Loose(kMenuCameraObjectName);
    object->AddComponent<VulkanCamera>();
    auto *camera = object->AddComponent<CinematicCamera>();
    const auto shot = [](const char *name, float x) { return CameraShot{name, {{x, 1.0f, -5.0f}, {}, 60.0f}}; };
    // The order matters: the moves below name shots by their index here, so 0 is the main shot and
    // the move (0, 3) goes to "Level Select".
    camera->allShots = {shot(MenuShot::kMain, 0.0f), shot("Gallery", 1.0f), shot("Settings", 2.0f),
                        shot("Level Select", 3.0f),  shot("Exit", 4.0f),    shot("Play", 5.0f)};
    const auto move = [](const char *name, std::int32_t from, std::int32_t to) {
        return CameraTransition{name, {from, to}, 0.5f, 0};
    };
    camera->allTransitions = {
        move(MenuTransition::kMainToGallery, 0, 1),     move(MenuTransition::kMainToSettings, 0, 2),
        move(MenuTransition::kMainToLevelSelect, 0, 3), move(MenuTransition::kMainToExit, 0, 4),
        move(MenuTransition::kGalleryToMain, 1, 0),     move(MenuTransition::kSettingsToMain, 2, 0),
        move(MenuTransition::kLevelSelectToMain, 3, 0), move(MenuTransition::kExitToMain, 4, 0),
        move(MenuTransition::kMainMenuToPlay, 0, 5)};
    object->BroadcastOnLoad();
    object->BroadcastOnInit();
    return camera;
}

GameObject *MenuWorld::Loose(const std::string &name, const Vector3D &position) {
    GameObject *object = Make(name, position);
    loose_.push_back(object);
    return object;
}

// The pause key is handled before SceneRunning is read, so a change it makes to that flag applies
// in the same frame. The pad is polled after the scene's update, so the UI manager sees this
// frame's pad state but the loose objects ran before it was read.
void MenuWorld::Frame() {
    Input::PollKeyboard();
    Input::PollMouse();
    UIManager::HandlePauseKey();
    if (SceneRunning) {
        // An update must not call Loose, since growing the vector would invalidate this loop.
        for (GameObject *object : loose_) {
            if (object->isActive) {
                object->BroadcastOnUpdate();
            }
        }
    }
    Input::PollGamepad();
    UIManager::Update();
}

void MenuWorld::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        Frame();
    }
}

// A key stays down over later frames until it is released by a second call.
void MenuWorld::HoldKey(int vk, bool down) {
    down ? hl::PressKey(vk) : hl::ReleaseKey(vk);
}

void MenuWorld::TapEscape() {
    HoldKey(VK_ESCAPE, true);
    Frame();
    HoldKey(VK_ESCAPE, false);
    Frame();
}

void MenuWorld::MouseTo(float uiX, float uiY) {
    // Maps UI coordinates from -1..1 to client pixels without flipping y: (0.5, -0.5) gives 0.75 x
    // 1280 = 960 and 0.25 x 720 = 180. A coordinate of 1 gives 1280 or 720, one past the last
    // pixel.
    hl::MoveMouse(static_cast<int>(std::lround((uiX / 2.0f + 0.5f) * kClientWidth)),
                  static_cast<int>(std::lround((uiY / 2.0f + 0.5f) * kClientHeight)));
}

void MenuWorld::HoldLeft(bool down) {
    down ? hl::PressMouseButton(VK_LBUTTON) : hl::ReleaseMouseButton(VK_LBUTTON);
}

void MenuWorld::SetPad(unsigned short buttons, short stickX, short stickY) {
    // Each call starts from a zeroed pad, so buttons left out are up and the triggers and right
    // stick are at rest.
    XINPUT_GAMEPAD pad{};
    pad.wButtons = buttons;
    pad.sThumbLX = stickX;
    pad.sThumbLY = stickY;
    hl::SetPad(pad);
}

std::vector<std::string> MenuWorld::Stack() {
    std::vector<std::string> names;
    for (GameObject *screen : UIManager::MenuStack) {
        names.push_back(screen->GetName());
    }
    return names;
}

} // namespace testing_support
