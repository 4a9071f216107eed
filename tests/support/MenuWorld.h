#pragma once
#include "EngineLib/GameSystems/UI/Button.h"
#include "tests/support/SoundWorld.h"

#include <string>
#include <vector>

class CinematicCamera;
class Scene;

namespace testing_support {

// Menus built in code over a recording audio layer, driven a frame at a time as the game loop drives them: the
// keyboard and mouse through the headless window (a focused 1280x720 client area), the pad through the headless
// pad, then the pause key, the scene's update while it runs, the pad poll and the UI manager's update, each frame
// 125 ms long. The current scene is a scene of the chosen name holding nothing; the menu objects are made here and
// destroyed at the end.
class MenuWorld : public SoundWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the loaded scene one of that name (the main-menu rule reads it).
    void LoadedScene(const std::string &name);
    // The "UI Manager" object, made on first use.
    GameObject *Root();
    // A screen object under the UI manager, shown.
    GameObject *Screen(const std::string &name);
    // A button object under the parent: centre (x, y), half-extents 0.5 x (colX, colY) as InteractableUI has them.
    Button *AddButton(GameObject *parent, const std::string &name, std::int32_t func, const std::string &args = "",
                      float x = 0.0f, float y = 0.0f, float colX = 0.4f, float colY = 0.2f);
    // "Camera" with a VulkanCamera and a cinematic camera holding "Main Shot", a shot per screen and the nine moves
    // of the menu, each 0.5 s long.
    CinematicCamera *MenuCamera();
    // A plain object to destroy at the end.
    GameObject *Loose(const std::string &name, const Vector3D &position = {0.0f, 0.0f, 0.0f});

    // One frame of the loop.
    void Frame();
    void Frames(int count);
    // Input for the next frame.
    void HoldKey(int vk, bool down);
    void TapEscape(); // Escape down for one frame, then up for one
    void MouseTo(float uiX, float uiY);
    void HoldLeft(bool down);
    void SetPad(unsigned short buttons, short stickX = 0, short stickY = 0);

    // The names on the stack, bottom first.
    static std::vector<std::string> Stack();

    Scene *scene_ = nullptr;
    GameObject *root_ = nullptr;
    std::vector<GameObject *> loose_;
};

} // namespace testing_support
