// The UI manager's frame: the pause key, the pending camera action, the quit fade and the mouse and pad control of
// the buttons; and the pages and level loads the menu buttons ask for.
#include "EngineLib/Core/CallTrace.h"
#include "EngineLib/Core/GameStateManager.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/Core/Window.h"
#include "EngineLib/GameSystems/Camera/CinematicCamera.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/UI/Button.h"
#include "EngineLib/GameSystems/UI/MenuNames.h"
#include "EngineLib/GameSystems/UI/ReportSelectMenu.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/SetUp.h"
#include "EngineLib/Objects/Transform.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <optional>

namespace UIManager {

namespace {

constexpr int kEscapeKey = 27; // VK_ESCAPE

// True only in the frame in which the button goes down: the flag must be set in this frame's pad
// state and clear in the last one, so a held button counts once.
bool PadPressed(int button) {
    return Input::CurrentPad.buttons[button] != 0 && Input::PreviousPad.buttons[button] == 0;
}

// Each device is read only while its own flag says that it is there, and both are tested for the
// change from up to down. Holding the key therefore does not open and close the pause menu in
// turn, frame after frame.
bool PauseKeyPressed() {
    const bool escape = Input::InputActive != 0 && Input::KeyDown(Input::CurrentKeyState, kEscapeKey) &&
                        !Input::KeyDown(Input::PreviousKeyState, kEscapeKey);
    const bool start = Input::GamepadConnected != 0 && PadPressed(GamepadState::START);
    return escape || start;
}

// The player's update, so that he sees the new run state at once; nothing in a scene without him.
void UpdatePlayer() {
    if (auto *player = Require<PlayerCharacter>(ObjectRegistry::FindByName(kPlayerObjectName))) {
        player->OnUpdate();
    }
}

// The button of a direct child of the screen that takes it back to the main menu, or null.
Button *ScreenToMainButton(GameObject *screen) {
    for (std::size_t i = 0; i < screen->transform_.GetChildCount(); ++i) {
        auto *button = Require<Button>(screen->transform_.GetChild(i)->GetGameObject());
        if (button != nullptr && button->func_.value == BUTTON_SCREEN_TO_MAIN) {
            return button;
        }
    }
    return nullptr;
}

// Escape on a main-menu screen: the screen's own way back to the main menu when it has one, so that the camera
// moves back with it; else the screen closes.
void BackOutOf(GameObject *top) {
    const std::string name = top->GetName();
    // The screen names are matched anywhere in the object's name, not as the whole of it. On the
    // main menu and the win screen the key does nothing, as there is no screen to go back to from
    // them.
    if (!InMainMenuScene() || name.find(MenuScreen::kMainMenu) != std::string::npos ||
        name.find(MenuScreen::kWinScreen) != std::string::npos) {
        return;
    }
    if (auto *reports = Require<ReportSelectMenu>(top)) {
        // The report screen closes as its back button closes it: a shown report first, with its recording and tint,
        // then the screen.
        reports->CloseReport();
    } else if (Button *back = ScreenToMainButton(top)) {
        back->OnClick();
    } else {
        CloseMenu();
    }
}

// One press works from the innermost thing outwards: a displayed report, then the top of the menu
// stack, and the pause menu only when the stack is empty.
void OnPauseKey() {
    if (ReportDisplayed) {
        if (auto *reports = Require<ReportSelectMenu>(FindUnderRoot(MenuScreen::kReportSelect))) {
            Output::Stream() << "Found the Report \n";
            reports->CloseReport();
        }
    }
    if (!MenuStack.empty()) {
        GameObject *top = MenuStack.back();
        if (top->GetName() == MenuScreen::kPauseMenu) {
            SceneRunning = 1;
            SetPauseMenu(false);
            ResumePausedSounds();
        } else {
            BackOutOf(top);
        }
        // An open menu uses up the press. Without this return, closing the pause menu would set
        // SceneRunning to 1 and the test below would pause the game again in the same frame.
        return;
    }
    // Pausing needs a running scene and no scene change under way. The player is updated below
    // even when this test fails.
    if (SceneRunning && !SceneManager::TransitionPending) {
        SceneRunning = 0;
        SetPauseMenu(true);
        StopPausedSounds();
    }
    UpdatePlayer();
}

// Called in each frame while CameraMovePending is set. It waits for the menu camera to arrive,
// runs the action stored for that moment and then clears the flag, so the action runs once.
void RunPendingCameraAction() {
    auto *camera = Require<CinematicCamera>(ObjectRegistry::FindByName(kMenuCameraObjectName));
    // With no camera there is no arrival to wait for: the action is dropped without being run, or
    // the flag would stay set for as long as the camera is missing.
    if (camera == nullptr) {
        CameraMovePending = false;
        return;
    }
    // The flag stays set here, so Update asks again in the next frame.
    if (!camera->IsFinished()) {
        return;
    }
    if (PendingAction == BUTTON_START_FROM_MAIN_SHOT) {
        SceneManager::NextScene();
        SceneRunning = 1;
        ResumePausedSounds();
    } else if (PendingAction == BUTTON_MAIN_TO_SCREEN) {
        OpenMenu(PendingScreen);
    } else {
        // Every other action counts as a return to the main menu: the selector arrows and the menu
        // itself are shown again.
        for (ObjectRef<GameObject> *arrow : {&LeftSelector, &RightSelector}) {
            if (GameObject *object = arrow->Get()) {
                object->SetActive(true, true);
            }
        }
        GameObject *mainMenu = FindUnderRoot(MenuScreen::kMainMenu);
        if (mainMenu != nullptr && !mainMenu->isActive) {
            mainMenu->SetActive(true, true);
        }
    }
    CameraMovePending = false;
}

// One frame of the quit fade. It runs on the frame time itself, not the scaled one: the fade ends in its duration
// whatever the time scale (a paused or slowed game would otherwise never quit).
void AdvanceQuitFade() {
    if (FadeSprite != nullptr) {
        if (QuitFadeDone) {
            FadeSprite->color = Color(0.0f, 0.0f, 0.0f, 1.0f);
        } else {
            // The opacity is the share of the fade that has passed: a timer of 0.5 in a duration
            // of 2 gives 0.25. A duration of 0 gives full black and avoids the division.
            FadeSprite->color.a = QuitFadeDuration > 0.0f ? QuitFadeTimer / QuitFadeDuration : 1.0f;
        }
    }
    // Quitting waits for the frame after the timer runs out, so the sprite is set to full black
    // first. With a duration of 1, frames of 0.4 and a timer starting at 0, the opacity goes 0,
    // 0.4, 0.8, then 1 together with GS_QUIT.
    if (QuitFadeDone) {
        GameStateManager::NextState = GS_QUIT;
        return;
    }
    QuitFadeTimer += DeltaTime;
    if (QuitFadeTimer >= QuitFadeDuration) {
        QuitFadeTimer = 0.0f;
        QuitFadeDone = true;
    }
}

bool TakesPart(Button *button) {
    GameObject *object = button->owner_.Get();
    return object != nullptr && object->isActive && button->isEnabled;
}

// Any flag that is down counts, held or newly pressed, since this only tells Update that the pad
// is in use.
bool PadAnyFlag() {
    if (Input::GamepadConnected == 0) {
        return false;
    }
    for (std::uint8_t flag : Input::CurrentPad.buttons) {
        if (flag != 0) {
            return true;
        }
    }
    return false;
}

// The first highlighted button in the list takes the whole pad input of the frame and sets
// handled; the buttons after it are only refreshed. A later button that becomes highlighted during
// the pass thus cannot act on the same press again.
void DrivePadButton(Button *button, bool &handled) {
    if (!handled && button->highlighted) {
        button->OnPointerStay();
        if (PadPressed(GamepadState::A) && !PadConfirmConsumed) {
            button->OnPadConfirm();
            PadConfirmConsumed = true;
        }
        // A and B share one flag, so when both go down in the same frame only A acts.
        if (PadPressed(GamepadState::B) && !PadConfirmConsumed) {
            button->OnPadDecrease();
            PadConfirmConsumed = true;
        }
        // At most one direction is followed in a frame, tried in the order up, down, left, right,
        // which Navigate takes as 0 to 3.
        if (PadPressed(GamepadState::DPAD_UP) || PadPressed(GamepadState::LEFT_STICK_UP)) {
            button->Navigate(0);
        } else if (PadPressed(GamepadState::DPAD_DOWN) || PadPressed(GamepadState::LEFT_STICK_DOWN)) {
            button->Navigate(1);
        } else if (PadPressed(GamepadState::DPAD_LEFT) || PadPressed(GamepadState::LEFT_STICK_LEFT)) {
            button->Navigate(2);
        } else if (PadPressed(GamepadState::DPAD_RIGHT) || PadPressed(GamepadState::LEFT_STICK_RIGHT)) {
            button->Navigate(3);
        }
        handled = true;
        // This comes after Navigate, so the highlight flags are read as the move has left them.
        for (Button *other : Buttons) {
            if (!other->highlighted) {
                other->OnPointerExit();
            }
        }
    }
    button->RefreshObject();
}

void DriveByPad() {
    Button *remembered = nullptr;
    bool handled = false;
    // The size is read again on each pass, so the index stays in range if a button's action
    // changes the list.
    for (std::size_t i = 0; i < Buttons.size(); ++i) {
        Button *button = Buttons[i];
        if (!TakesPart(button)) {
            continue;
        }
        if (button->defaultSelected_) {
            remembered = button;
        }
        DrivePadButton(button, handled);
    }
    // No button took the input, so one is selected for the next frames: the last default-selected
    // button that takes part, else the first whose object is active. If there is neither, Select
    // is given null.
    if (!handled) {
        if (remembered == nullptr) {
            for (Button *button : Buttons) {
                GameObject *object = button->owner_.Get();
                if (object != nullptr && object->isActive) {
                    remembered = button;
                    break;
                }
            }
        }
        InteractableUI::Select(remembered);
    }
    PadConfirmConsumed = false;
}

void DriveByMouse() {
    RECT client{};
    GetClientRect(Window::Handle, &client);
    if (client.right <= 0 || client.bottom <= 0) {
        return; // a minimised window has no pointer to map
    }
    // Client pixels become the range -1 to 1 with 0 at the centre and y growing downwards: in a
    // client area of 800 by 600 the point (600, 150) becomes (0.5, -0.5).
    PointerPosition = Vector2D((PointerPosition.x / static_cast<float>(client.right) - 0.5f) * 2.0f,
                               (PointerPosition.y / static_cast<float>(client.bottom) - 0.5f) * 2.0f);
    bool hit = false;
    // The list is walked from its end, so where buttons overlap the later one gets the pointer;
    // after the first hit the others are no longer tested.
    for (std::size_t i = Buttons.size(); i-- > 0;) {
        Button *button = Buttons[i];
        if (!TakesPart(button)) {
            continue;
        }
        if (!hit && InteractableUI::HitTest(button, PointerPosition)) {
            for (Button *other : Buttons) {
                if (other != button) {
                    other->OnPointerExit();
                }
            }
            hit = true;
        }
        button->RefreshObject();
    }
}

// The decimal value at the start of the text as std::stoi reads it (leading blanks, a sign, digits); empty when the
// text starts with no number or the number does not fit an int.
std::optional<int> LeadingNumber(const std::string &text) {
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would make
    // a good number look bad. "12abc" gives 12, while "abc" and "99999999999" give nothing.
    errno = 0;
    char *end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || errno == ERANGE || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

void ShowChild(GameObject *screen, const char *name, bool show) {
    if (GameObject *child = FindChild(screen, name)) {
        child->SetActive(show, true);
    }
}

} // namespace

bool InMainMenuScene() {
    const Scene *scene = SceneManager::CurrentScene;
    // A search with rfind from position 0 can match only at the start, so this is a prefix test: a
    // scene name with more text after the main menu's name also counts.
    return scene != nullptr && scene->sceneName_.rfind(MenuScreen::kMainMenu, 0) == 0;
}

void HandlePauseKey() {
    CallTrace::Note("UIManager::HandlePauseKey");
    if (Root.Get() == nullptr) {
        return;
    }
    if (PauseKeyPressed()) {
        OnPauseKey();
    }
    // A requested run state is applied after the key, so it overrides what a press in the same
    // frame did to SceneRunning.
    if (RunStateRequest) {
        SceneRunning = PauseRequested ? 0 : 1;
        UpdatePlayer();
        RunStateRequest = false;
    }
}

void Update() {
    CallTrace::Note("UIManager::Update");
    if (Root.Get() == nullptr) {
        return;
    }
    if (CameraMovePending) {
        RunPendingCameraAction();
    }
    // The fade shuts out pad and mouse, so no button can act while the game is quitting.
    if (QuitFadeActive) {
        AdvanceQuitFade();
        return;
    }
    const bool padFlag = PadAnyFlag();
    const Vector2D raw = Input::InputActive ? Vector2D(static_cast<float>(Input::MousePosition.x),
                                                       static_cast<float>(Input::MousePosition.y))
                                            : Vector2D();
    PointerPosition = raw;
    // Any pad input switches to the pad, and only pointer movement switches back. The comparison
    // needs raw pixels on both sides: DriveByMouse leaves mapped coordinates in PointerPosition,
    // but the frame that turns the pad on already runs DriveByPad, which leaves it raw for the
    // next comparison.
    if (!PadNavigation) {
        PadNavigation = padFlag;
    } else if (raw.x != LastPointerPosition.x || raw.y != LastPointerPosition.y) {
        PadNavigation = false;
    }
    if (PadNavigation) {
        DriveByPad();
    } else {
        DriveByMouse();
    }
    LastPointerPosition = PointerPosition;
}

void OpenCredits() {
    OpenMenu(MenuScreen::kCredits);
    CreditsPage = 0;
    GameObject *screen = FindUnderRoot(MenuScreen::kCredits);
    if (screen == nullptr) {
        return;
    }
    // The pages and arrows are all set again, because the screen keeps whatever page it was last
    // left on.
    ShowChild(screen, MenuChild::kCreditPage0, true);
    ShowChild(screen, MenuChild::kCreditPage1, false);
    ShowChild(screen, MenuChild::kCreditPage2, false);
    ShowChild(screen, MenuChild::kNextButton, true);
    ShowChild(screen, MenuChild::kBackButton, true);
    ShowChild(screen, MenuChild::kPrevButton, false);
}

// The old page number decides what changes: from 0, page 1 and the previous button appear; from 1,
// page 2 appears and the next button goes, as that is the last page.
void NextCreditsPage() {
    const int before = CreditsPage++;
    GameObject *screen = FindUnderRoot(MenuScreen::kCredits);
    if (screen == nullptr || (before != 0 && before != 1)) {
        return;
    }
    ShowChild(screen, MenuChild::kCreditPage0, false);
    ShowChild(screen, MenuChild::kCreditPage1, before == 0);
    ShowChild(screen, MenuChild::kCreditPage2, before == 1);
    if (before == 0) {
        ShowChild(screen, MenuChild::kPrevButton, true);
    } else {
        ShowChild(screen, MenuChild::kNextButton, false);
    }
}

// The mirror of NextCreditsPage: from 2, page 1 and the next button come back; from 1, page 0
// comes back and the previous button goes.
void PrevCreditsPage() {
    const int before = CreditsPage--;
    GameObject *screen = FindUnderRoot(MenuScreen::kCredits);
    if (screen == nullptr || (before != 1 && before != 2)) {
        return;
    }
    ShowChild(screen, MenuChild::kCreditPage0, before == 1);
    ShowChild(screen, MenuChild::kCreditPage1, before == 2);
    ShowChild(screen, MenuChild::kCreditPage2, false);
    if (before == 1) {
        ShowChild(screen, MenuChild::kPrevButton, false);
    } else {
        ShowChild(screen, MenuChild::kNextButton, true);
    }
}

void ToggleHowToPlayPage() {
    GameObject *screen = FindChild(ObjectRegistry::FindByName(kUIManagerObjectName), MenuScreen::kHowToPlay);
    GameObject *controller = FindChild(screen, MenuChild::kHowToPlayController);
    GameObject *keyboard = FindChild(screen, MenuChild::kHowToPlayKeyboard);
    // Both pages must be there before either is switched, or the screen could be left with nothing
    // shown.
    if (controller == nullptr || keyboard == nullptr) {
        return;
    }
    // Read before the switch, as the controller page's own active flag is the only record of which
    // page is up. Afterwards exactly one of the two is set active.
    const bool toKeyboard = controller->isActive;
    keyboard->SetActive(toKeyboard, true);
    controller->SetActive(!toKeyboard, true);
}

void GoToLevel(const std::string &level) {
    Output::Stream() << "Level " << level << "\n";
    if (level.empty()) {
        return;
    }
    // The main menu's name stands for scene 0; other text must begin with a number, so "3" loads
    // scene 3 and "0" takes the same way as the main menu.
    const std::optional<int> number = level == MenuScreen::kMainMenu ? std::optional<int>(0) : LeadingNumber(level);
    if (!number) {
        return; // no level number in the text: nothing is loaded
    }
    if (*number != 0) {
        SceneManager::GoToScene(*number, true);
        return;
    }
    // The way to scene 0 may start from the pause menu, so the pause is undone first: menu closed,
    // scene running, sounds resumed. Otherwise SceneRunning could still be 0 when the main menu is
    // loaded.
    SetPauseMenu(false);
    SceneRunning = 1;
    ResumePausedSounds();
    SceneManager::GoToScene(0, false);
}

} // namespace UIManager
