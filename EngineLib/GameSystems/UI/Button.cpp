/*
 * Turns pointer and pad input on a menu button into feedback and then into a menu action. The
 * input callbacks set the scale, play the sounds and place the selectors; a click ends in
 * RunAction, which switches on func_. Some actions finish at once through UIManager, SceneManager
 * or GameStateManager, while others start a camera move and leave the rest as a pending request in
 * UIManager's statics. Slider knobs take another path: drag and pad steps go to the slider that
 * OnLoad bound. OnInit has to find the puppet before a resume can lock its input.
 */
#include "EngineLib/GameSystems/UI/Button.h"

#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Audio/SoundSystem.h"
#include "EngineLib/Core/DebugLog.h"
#include "EngineLib/Core/GameStateManager.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/GameSystems/Camera/CinematicCamera.h"
#include "EngineLib/GameSystems/Camera/PlayerCinematics.h"
#include "EngineLib/GameSystems/Camera/PlayerCinematicsNames.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/GameSystems/UI/GameConfig.h"
#include "EngineLib/GameSystems/UI/MenuNames.h"
#include "EngineLib/GameSystems/UI/ReportSelectMenu.h"
#include "EngineLib/GameSystems/UI/SliderController.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/SetUp.h"
#include "EngineLib/Objects/Transform.h"

#include <string_view>
#include <utility>

// clang-format off
PROPERTY_TABLE(Button,
    PROPERTY_BASE(InteractableUI),
    PROPERTY(buttonNameArray_).Text("Name of the Buttons that is linked to this"),
    PROPERTY(func_).Text("Name of the Function that is called when the button is Selected"),
    PROPERTY(functionName_).Text("Name of the Function that is called when the button is Selected"),
    PROPERTY(args).Text("Argument to be passed into the function"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(Button)

namespace {

// The time the puppet reads no combat input after a resume: the press that closed the menu is not an attack.
constexpr float kResumeLockOut = 0.1f;

// The camera moves between the main menu and its screens, by the screen the button names; null for another name.
const char *MainToScreenMove(std::string_view screen) {
    if (screen == MenuScreen::kGallery) {
        return MenuTransition::kMainToGallery;
    }
    if (screen == MenuScreen::kSettings) {
        return MenuTransition::kMainToSettings;
    }
    if (screen == MenuScreen::kLevelSelect) {
        return MenuTransition::kMainToLevelSelect;
    }
    if (screen == MenuScreen::kQuitGameConfirmation) {
        return MenuTransition::kMainToExit;
    }
    // With null PlayMove starts no move, but the caller still hides the main menu and leaves its
    // pending request.
    return nullptr;
}

// The way back. The name is that of the screen being left, so both directions take the same args
// value.
const char *ScreenToMainMove(std::string_view screen) {
    if (screen == MenuScreen::kGallery) {
        return MenuTransition::kGalleryToMain;
    }
    if (screen == MenuScreen::kSettings) {
        return MenuTransition::kSettingsToMain;
    }
    if (screen == MenuScreen::kLevelSelect) {
        return MenuTransition::kLevelSelectToMain;
    }
    if (screen == MenuScreen::kQuitGameConfirmation) {
        return MenuTransition::kExitToMain;
    }
    return nullptr;
}

// Looked up by name on each call and not kept, so a camera from an earlier scene is not held.
// Callers test the result for null.
CinematicCamera *MenuCamera() {
    return Require<CinematicCamera>(ObjectRegistry::FindByName(kMenuCameraObjectName));
}

// The camera must not be null here; the callers have checked it.
void PlayMove(CinematicCamera *camera, const char *name) {
    if (name != nullptr) {
        camera->PlayTransition(camera->FindTransition(name));
    }
}

// Switches the object off without popping it from the MenuStack here.
void HideMainMenuWhenShown() {
    GameObject *mainMenu = UIManager::FindUnderRoot(MenuScreen::kMainMenu);
    if (mainMenu != nullptr && mainMenu->isActive) {
        mainMenu->SetActive(false, true);
    }
}

// There is one pending slot: a second request overwrites the first. The flag is raised last, when
// the screen and the action are already in place.
void WaitForCamera(int action, const std::string &screen) {
    UIManager::PendingScreen = screen;
    UIManager::PendingAction = action;
    UIManager::CameraMovePending = true;
}

// The cast gives null for an unset reference and for a component of another type; then no sound
// plays.
void PlayMenuSound(ObjectRef<Component> &reference) {
    if (auto *player = dynamic_cast<SoundPlayer *>(reference.Get())) {
        player->Play(0, false, 1.0f);
    }
}

// Only a request: the code after it, such as the rest of OnClick, still runs.
void Quit() {
    GameStateManager::NextState = GS_QUIT;
}

// Without a fade sprite the quit is requested at once. With one, this function only starts the
// fade and does not set the quit state itself.
void QuitWithFade() {
    SpriteRenderer *fade = UIManager::FadeSprite;
    if (fade == nullptr) {
        Quit();
        return;
    }
    // When a scene transition is already pending, the running flag and the paused sounds are left
    // as they are.
    if (!SceneManager::TransitionPending) {
        SceneRunning = 0;
        UIManager::StopPausedSounds();
    }
    // The done flag is cleared first, so the result of an earlier fade does not count for this
    // one.
    UIManager::QuitFadeDone = false;
    UIManager::QuitFadeActive = true;
    if (GameObject *object = fade->owner_.Get()) {
        object->SetActive(true, true);
    }
}

// The name is only a condition. CloseMenu takes no argument, so the name does not choose which
// menu closes.
void CloseMenuNamed(const std::string &name) {
    if (UIManager::FindUnderRoot(name) != nullptr) {
        UIManager::CloseMenu();
    }
}

} // namespace

Button::Button(std::string functionName) : functionName_(std::move(functionName)) {}

Button::Button(const Button &source)
    : InteractableUI(source), buttonNameArray_(source.buttonNameArray_), func_(source.func_),
      functionName_(source.functionName_), args(source.args), slider(source.slider) {
    puppetRef = ObjectRef<Component>();
}

Button::~Button() {
    puppetRef.Reset();
}

void Button::OnLoad() {
    GameObject *own = owner_.Get();
    slider = own != nullptr ? own->GetComponent<SliderController>() : nullptr;
}

// When no puppet is found the reference keeps its state, and a resume then sets no input lock-out.
// A puppet without an owner is recorded with holder id 0.
void Button::OnInit() {
    if (auto *puppet = Require<PlayerPuppet>(ObjectRegistry::FindByName(kPuppetObjectName))) {
        GameObject *holder = puppet->owner_.Get();
        puppetRef.SetResolved(puppet->uid_, puppet->GetName(), puppet, holder != nullptr ? holder->uid_ : 0);
    }
}

// The copy constructor takes over the source's slider pointer. Without the OnLoad call a copied
// knob would go on moving the source's slider.
void Button::OnInstantiate() {
    ScaleBy(1.0f);
    OnLoad();
}

// Computed from colX_ and colY_, not from the current scale, so repeated calls do not add up. With
// colX_ 0.2 and colY_ 0.05, factor 0.5 gives (0.2, 0.05, 1), and a later factor 1 gives (0.4, 0.1,
// 1).
void Button::ScaleBy(float factor) {
    if (Transform *transform = GetTransform()) {
        transform->SetLocalScale(Vector3D(2.0f * colX_ * factor, 2.0f * colY_ * factor, 1.0f));
    }
}

// Unlike OnPointerLeave, this leaves the selectors where they are.
void Button::OnPointerExit() {
    highlighted = false;
    ScaleBy(1.0f);
}

void Button::OnPointerEnter() {
    highlighted = true;
    PlayMenuSound(UIManager::HoverSound);
    if (Transform *transform = GetTransform()) {
        UIManager::PlaceSelectors(colX_, transform->GetPosition());
    }
}

// Only keeps the flag up; the hover sound and the selectors belong to the moment of entering.
void Button::OnPointerStay() {
    highlighted = true;
}

void Button::OnPointerLeave() {
    highlighted = false;
    ScaleBy(1.0f);
    UIManager::HideSelectors();
}

// The scale set by OnDrag stays after the release, until an exit, a leave or a click restores it.
void Button::OnPointerRelease() {}

void Button::OnClick() {
    ScaleBy(0.5f);
    PlayMenuSound(UIManager::ClickSound);
    // Hidden before the action runs, so that selectors the action itself brings up are not taken
    // away again.
    UIManager::HideSelectors();
    RunAction();
    // The button is used again after its action, so an action must not destroy it on the spot.
    ScaleBy(1.0f);
}

// Decided by func_ alone. The slider can still be null, which is why StepSlider and OnDrag test it
// separately.
bool Button::IsSliderKnob() const {
    return func_.value == BUTTON_GAMMA_SLIDER || func_.value == BUTTON_VOLUME_SLIDER;
}

// A pad step is passed on as a pointer position: a knob at x 0.30 stepped by 0.02 asks the slider
// for x 0.32 at the same height.
void Button::StepSlider(float dx) {
    Transform *transform = GetTransform();
    if (slider == nullptr || transform == nullptr) {
        return;
    }
    const Vector3D before = transform->GetPosition();
    slider->SetFromPointer(Vector2D(before.x + dx, before.y));
    // The position is read again, because the slider decides where the knob ends up, not the
    // requested x.
    UIManager::PlaceSelectors(colX_, transform->GetPosition());
}

void Button::OnPadDecrease() {
    if (IsSliderKnob()) {
        StepSlider(-kPadStep);
    }
}

// A knob does not go through OnClick here, so it makes no click sound and hides no selectors.
void Button::OnPadConfirm() {
    if (IsSliderKnob()) {
        StepSlider(kPadStep);
    } else {
        OnClick();
    }
}

// The shrink applies to every button; only knobs bound to a slider go further.
void Button::OnDrag(Vector2D pointer) {
    ScaleBy(0.65f);
    if (!IsSliderKnob() || slider == nullptr) {
        return;
    }
    slider->SetFromPointer(pointer);
    if (func_.value == BUTTON_VOLUME_SLIDER) {
        ReapplyVolumes();
    }
}

void Button::ReapplyVolumes() {
    for (SoundPlayer *player : SoundPlayerList) {
        for (SoundPlayer::SoundInstance &sound : player->sounds) {
            const std::int32_t type = sound.type.value;
            // The range test also guards the index into TypeVolumeScale below. An instance without
            // a channel has nothing to write to.
            if (!sound.channel || type < SOUND_2D || type > SOUND_MUSIC || !SoundSystem::System) {
                continue;
            }
            // The instance's own share: a loop's faded volume already holds the player's base volume, music its
            // fade factor.
            float own = 1.0f;
            // With base volume 0.6 and faded volume 0.3 the share is 0.5, and the product below
            // returns to 0.6 * 0.5 = 0.3, so the base is not counted twice. A base of 0 gives 0
            // instead of a division by zero.
            if (type == SOUND_LOOP) {
                own = player->baseVolume > 0.0f ? sound.fadeVolume / player->baseVolume : 0.0f;
            } else if (type == SOUND_MUSIC) {
                own = sound.fadeVolume;
            }
            SoundSystem::System->SetVolume(sound.channel, SoundSystem::MasterVolume * player->baseVolume * own *
                                                              SoundSystem::TypeVolumeScale[type]);
        }
    }
    // Outside the loop, so it is updated even when no sound is playing.
    SoundSystem::EffectsVolume = SoundSystem::MasterVolume;
}

void Button::Navigate(int direction) {
    // Checked before the cast, since a negative direction would become a huge index.
    if (direction < 0 || direction > 3) {
        return;
    }
    const std::string &name = buttonNameArray_[static_cast<std::size_t>(direction)];
    GameObject *own = owner_.Get();
    if (name.empty() || own == nullptr) {
        return;
    }
    // Neighbours are searched by name under this button's parent, so linked buttons must share
    // that parent. A name that is not found ends the move silently.
    Transform *parent = own->transform_.parent_.Get();
    Transform *found = parent != nullptr ? parent->FindChild(name, true) : nullptr;
    if (found == nullptr) {
        return;
    }
    if (auto *next = Require<Button>(found->GetGameObject())) {
        // This button lets go first; in the other order its HideSelectors would come after the
        // next button was selected.
        OnPointerLeave();
        InteractableUI::Select(next);
        return;
    }
    const std::string message = "No Button Named: " + name;
    DebugLog::Log(DebugLog::SYSTEM_ERROR, message);
    Output::Stream() << message << "\n";
}

// The screen is not opened here: its name goes into the pending request. Without a menu camera
// nothing happens at all.
void Button::MainToScreen() {
    CinematicCamera *camera = MenuCamera();
    if (camera == nullptr) {
        return;
    }
    PlayMove(camera, MainToScreenMove(args));
    HideMainMenuWhenShown();
    WaitForCamera(BUTTON_MAIN_TO_SCREEN, args);
}

void Button::ScreenToMain() {
    CinematicCamera *camera = MenuCamera();
    if (camera == nullptr) {
        return;
    }
    PlayMove(camera, ScreenToMainMove(args));
    // The emptiness test must come first, because back() needs at least one entry.
    if (!UIManager::MenuStack.empty() && UIManager::MenuStack.back()->GetName() == MenuScreen::kMainMenu) {
        UIManager::MenuStack.back()->SetActive(false, true);
    }
    WaitForCamera(BUTTON_SCREEN_TO_MAIN, args);
    CloseMenuNamed(args);
}

// The camera is optional here: the cinematics begin without it too. No pending request is left,
// unlike in the other camera moves.
void Button::Play() {
    if (CinematicCamera *camera = MenuCamera()) {
        PlayMove(camera, MenuTransition::kMainMenuToPlay);
        HideMainMenuWhenShown();
    }
    if (auto *cinematics = Require<PlayerCinematics>(ObjectRegistry::FindByName(kPlayerCinematicsObjectName))) {
        cinematics->Begin();
    }
}

// Sets a fixed shot instead of playing a transition, yet leaves the same kind of pending request.
void Button::StartFromMainShot() {
    CinematicCamera *camera = MenuCamera();
    if (camera == nullptr) {
        return;
    }
    camera->SetShot(camera->FindShot(MenuShot::kMain));
    HideMainMenuWhenShown();
    WaitForCamera(BUTTON_START_FROM_MAIN_SHOT, args);
}

// Only the direct parent is looked at, so a report button must sit immediately under the object
// with the ReportSelectMenu.
ReportSelectMenu *Button::ParentReportMenu() {
    GameObject *own = owner_.Get();
    Transform *parent = own != nullptr ? own->transform_.GetParent() : nullptr;
    return parent != nullptr ? Require<ReportSelectMenu>(parent->GetGameObject()) : nullptr;
}

void Button::RunAction() {
    switch (func_.value) {
    case BUTTON_QUIT:
    case BUTTON_QUIT_GAME:
        Quit();
        break;
    case BUTTON_QUIT_WITH_FADE:
        QuitWithFade();
        break;
    case BUTTON_RESUME:
        // The lock-out is set before the scene runs again, so the puppet does not start without
        // it.
        if (auto *puppet = dynamic_cast<PlayerPuppet *>(puppetRef.Get())) {
            puppet->inputLockOut_ = kResumeLockOut;
        }
        UIManager::SetPauseMenu(false);
        SceneRunning = 1;
        UIManager::ResumePausedSounds();
        break;
    case BUTTON_START_FROM_MAIN_SHOT:
        StartFromMainShot();
        break;
    case BUTTON_LOAD_LEVEL:
    case BUTTON_LOAD_LEVEL_ALT:
        UIManager::GoToLevel(args);
        break;
    case BUTTON_NEXT_LEVEL:
        SceneManager::NextScene();
        SceneRunning = 1;
        UIManager::ResumePausedSounds();
        break;
    case BUTTON_OPEN_REPORTS:
        UIManager::OpenMenu(MenuScreen::kReportSelect);
        break;
    case BUTTON_CLOSE_REPORT:
        if (ReportSelectMenu *reports = ParentReportMenu()) {
            reports->CloseReport();
        }
        break;
    case BUTTON_OPEN_REPORT:
        if (ReportSelectMenu *reports = ParentReportMenu()) {
            OnPointerLeave();
            // The object's own name tells the menu which report to open. The owner exists here,
            // since ParentReportMenu returns null without one.
            reports->OpenReport(owner_.Get()->GetName());
        }
        break;
    case BUTTON_OPEN_MENU:
        UIManager::OpenMenu(args);
        break;
    case BUTTON_CLOSE_MENU:
        CloseMenuNamed(args);
        break;
    case BUTTON_RESET_PROGRESS:
        GameConfig::ResetProgress();
        UIManager::CloseMenu();
        break;
    case BUTTON_SWITCH_CONTROLS_PAGE:
        UIManager::ToggleHowToPlayPage();
        // OnClick has just hidden the selectors, so the button is selected anew after the page
        // change.
        InteractableUI::Select(this);
        break;
    case BUTTON_MAIN_TO_SCREEN:
        MainToScreen();
        break;
    case BUTTON_SCREEN_TO_MAIN:
        ScreenToMain();
        break;
    case BUTTON_PLAY:
        Play();
        break;
    case BUTTON_OPEN_CREDITS:
        UIManager::OpenCredits();
        break;
    case BUTTON_NEXT_CREDITS_PAGE:
        UIManager::NextCreditsPage();
        break;
    case BUTTON_PREV_CREDITS_PAGE:
        UIManager::PrevCreditsPage();
        break;
    default: // none, the unused 12, the slider knobs (their work is the drag and the pad steps) and unknown values
        break;
    }
}
