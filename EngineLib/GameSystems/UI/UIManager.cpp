/*
 * Runs the menus of a scene as a stack of screens under one UI manager object, and keeps the list
 * of sounds to stop and play again around a pause. Init finds that object, collects the buttons,
 * opens the main menu and binds the fade, sounds and arrows, making parts that are absent.
 * OpenMenu and SetPauseMenu then go through PushMenu, which disables the buttons of the covered
 * screen, and CloseMenu gives them back to the uncovered one. MenuStack, Buttons and FadeSprite
 * hold raw pointers into the scene, so Init must run again for each new scene before they are
 * used.
 */
#include "EngineLib/GameSystems/UI/UIManager.h"

#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Audio/SoundSystem.h"
#include "EngineLib/Core/CallTrace.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/StateReset.h"
#include "EngineLib/GameSystems/Camera/CinematicCamera.h"
#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/GameSystems/UI/Button.h"
#include "EngineLib/GameSystems/UI/LevelSelectMenu.h"
#include "EngineLib/GameSystems/UI/MenuNames.h"
#include "EngineLib/GameSystems/UI/ReportSelectMenu.h"
#include "EngineLib/GameSystems/UI/SliderController.h"
#include "EngineLib/Graphics/GraphicsSettings.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/SetUp.h"
#include "EngineLib/Objects/Transform.h"

#include <algorithm>
#include <cstddef>

namespace UIManager {

std::vector<PausedSound> PausedSounds;
ObjectRef<GameObject> Root;
// The back is the screen in front. The pointers are not watched, so a screen must leave the stack
// before its object is destroyed.
std::deque<GameObject *> MenuStack;
std::vector<Button *> Buttons;
ObjectRef<Component> ClickSound;
ObjectRef<Component> HoverSound;
ObjectRef<GameObject> LeftSelector;
ObjectRef<GameObject> RightSelector;
SpriteRenderer *FadeSprite = nullptr;
bool QuitFadeActive = false;
bool QuitFadeDone = true;
float QuitFadeTimer = 0.0f;
float QuitFadeDuration = 1.0f;
bool CameraMovePending = false;
int PendingAction = 0;
std::string PendingScreen;
bool PadNavigation = false;
bool PadConfirmConsumed = false;
Vector2D PointerPosition;
Vector2D LastPointerPosition;
int CreditsPage = 0;
bool ReportDisplayed = false;
bool RunStateRequest = false;
bool PauseRequested = false;

// CollectButtons walks the screens in this order, so it also fixes the order of Buttons.
const std::vector<std::string> ScreenNames(kMenuScreens.begin(), kMenuScreens.end());

// Looks the player up afresh on each call: first the watched object, then the component by its
// uid. The cast gives null when the component found is not a SoundPlayer, so callers must expect
// null.
SoundPlayer *PausedSound::Player() {
    GameObject *holder = object.Get();
    if (holder == nullptr) {
        return nullptr;
    }
    return dynamic_cast<SoundPlayer *>(FindComponentByUid(holder->uid_, playerUid));
}

// Depends on Root, which is why Init sets Root before it opens the main menu.
GameObject *FindUnderRoot(const std::string &name) {
    return FindChild(Root.Get(), name);
}

namespace {

// A part the manager makes when the UI manager lacks it: an object at the origin, unturned, of unit scale, put
// under the UI manager.
GameObject *MakePart(GameObject *root, const char *name) {
    auto *made = MemoryPool::New<GameObject>(name, Vector3D(0.0f, 0.0f, 0.0f), Vector3D(0.0f, 0.0f, 0.0f),
                                             Vector3D(1.0f, 1.0f, 1.0f));
    made->transform_.SetParent(root);
    return made;
}

// The fade sprite: black and clear, drawn above the menus.
void MakeFadeLook(SpriteRenderer *sprite) {
    sprite->color = Color(0.0f, 0.0f, 0.0f, 0.0f);
    sprite->sortingOrder = 10;
}

// A button's slider gets the value it edits; a slider child without a SliderController keeps its button only.
void WireSlider(GameObject *child) {
    auto *slider = Require<SliderController>(child);
    if (slider == nullptr) {
        return;
    }
    // CollectButtons calls this for the gamma and volume sliders alone, so any name but the gamma
    // slider's means the volume.
    if (child->GetName() == MenuChild::kGammaSlider) {
        slider->target = &GraphicsSettings::Live().gammaCorrection;
    } else {
        slider->target = &SoundSystem::MasterVolume;
    }
    // Has to follow the target assignment: OnInit places the knob and writes the label from the
    // value the target points to.
    slider->OnInit();
}

// Looks at direct children only, so a button nested deeper in a screen is not collected. A screen
// the scene lacks is skipped.
void CollectButtons(GameObject *root) {
    for (const std::string &name : ScreenNames) {
        GameObject *screen = FindChild(root, name);
        if (screen == nullptr) {
            continue;
        }
        for (std::size_t i = 0; i < screen->transform_.GetChildCount(); ++i) {
            GameObject *child = screen->transform_.GetChild(i)->GetGameObject();
            auto *button = Require<Button>(child);
            if (button == nullptr) {
                continue;
            }
            Buttons.push_back(button);
            const std::string childName = child->GetName();
            if (childName == MenuChild::kGammaSlider || childName == MenuChild::kVolumeSlider) {
                WireSlider(child);
            }
        }
    }
}

// A scene without a main menu, such as one that only has a pause menu, opens nothing and leaves
// the camera alone. A missing menu camera does not keep the menu from opening.
void OpenMainMenu(GameObject *root) {
    if (FindChild(root, MenuScreen::kMainMenu) == nullptr) {
        return;
    }
    if (auto *camera = Require<CinematicCamera>(ObjectRegistry::FindByName(kMenuCameraObjectName))) {
        camera->SetShot(camera->FindShot(MenuShot::kMain));
    }
    OpenMenu(MenuScreen::kMainMenu);
}

// Leaves FadeSprite bound and its object hidden. Three cases: no fade object, so object and sprite
// are made; an object without a sprite, which gets one but keeps its own scale; an object with a
// sprite, whose colour and sorting order stay as the scene set them.
void BindFade(GameObject *root) {
    GameObject *fade = FindChild(root, MenuChild::kFade);
    SpriteRenderer *sprite = nullptr;
    if (fade == nullptr) {
        fade = MakePart(root, MenuChild::kFade);
        fade->transform_.SetScale(Vector3D(4.0f, 4.0f, 1.0f));
        sprite = fade->AddComponent<SpriteRenderer>();
        MakeFadeLook(sprite);
        sprite->OnInstantiate();
    } else if ((sprite = fade->GetComponent<SpriteRenderer>()) == nullptr) {
        sprite = fade->AddComponent<SpriteRenderer>();
        MakeFadeLook(sprite);
        sprite->OnInstantiate();
    }
    FadeSprite = sprite;
    fade->SetActive(false, true);
}

// A player found in the scene keeps its sounds; one is made only when the object has none. The
// reference stores the holder's uid beside the player's own.
void BindSound(GameObject *root, const char *name, ObjectRef<Component> &into) {
    GameObject *holder = FindChild(root, name);
    if (holder == nullptr) {
        holder = MakePart(root, name);
    }
    SoundPlayer *player = holder->GetComponent<SoundPlayer>();
    if (player == nullptr) {
        // A made player holds no sound: the buttons' clicks and hovers then play nothing, silently.
        player = holder->AddComponent<SoundPlayer>();
        player->sounds.clear();
        player->OnInstantiate();
    }
    into.SetResolved(player->uid_, player->GetName(), player, holder->uid_);
}

// An arrow made here gets a plain SpriteRenderer with no look set, while one from the scene that
// has a sprite is only bound.
void BindSelector(GameObject *root, const char *name, ObjectRef<GameObject> &into) {
    GameObject *arrow = FindChild(root, name);
    if (arrow == nullptr) {
        arrow = MakePart(root, name);
    }
    if (arrow->GetComponent<SpriteRenderer>() == nullptr) {
        arrow->AddComponent<SpriteRenderer>()->OnInstantiate();
    }
    into.SetResolved(arrow->uid_, arrow->GetName(), arrow);
}

// Shows every direct child of the screen and enables its button; the highlighted one takes the selectors.
void EnableScreenButtons(GameObject *screen, bool showChildren) {
    for (std::size_t i = 0; i < screen->transform_.GetChildCount(); ++i) {
        GameObject *child = screen->transform_.GetChild(i)->GetGameObject();
        if (showChildren) {
            child->SetActive(true, true);
        }
        auto *button = Require<Button>(child);
        if (button == nullptr) {
            continue;
        }
        // The two modes do separate work: with showChildren the children are shown and isEnabled
        // is left alone, so the flags PushMenu has just settled, such as those of the report list,
        // survive OpenMenu.
        if (!showChildren) {
            button->isEnabled = true;
        }
        // There is one pair of arrows, so if several buttons are highlighted the last child wins.
        if (button->highlighted) {
            PlaceSelectors(button->colX_, child->transform_.GetPosition());
        }
    }
}

// The report screen on top: its first shown report (or tint) is hidden and the screen stays; without one, its
// buttons but the back button are disabled and the screen closes. Without a "ReportGroup" nothing closes.
void CloseReportScreen(GameObject *screen) {
    GameObject *group = FindChild(screen, MenuChild::kReportGroup);
    if (group == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < group->transform_.GetChildCount(); ++i) {
        GameObject *child = group->transform_.GetChild(i)->GetGameObject();
        if (child->isActive && child->GetName() != MenuChild::kBackButton) {
            // Returning here leaves the screen on MenuStack. CloseMenu then finds it on top again
            // and refreshes its list, so leaving the screen from an open report takes two calls:
            // the first hides the report, the second pops the screen.
            child->SetActive(false, true);
            return;
        }
    }
    for (std::size_t i = 0; i < screen->transform_.GetChildCount(); ++i) {
        GameObject *child = screen->transform_.GetChild(i)->GetGameObject();
        auto *button = Require<Button>(child);
        if (button != nullptr && child->GetName() != MenuChild::kBackButton) {
            button->isEnabled = false;
        }
    }
    screen->SetActive(false, true);
    // Pops the top without comparing it, so the caller must pass MenuStack.back(), as CloseMenu
    // does.
    MenuStack.pop_back();
}

} // namespace

void Init() {
    CallTrace::Note("UIManager::Init");
    GameObject *root = ObjectRegistry::FindByName(kUIManagerObjectName);
    // Without a UI manager the menus of this scene stay inert; nothing of the last scene's is kept.
    Root = ObjectRef<GameObject>();
    if (root != nullptr) {
        Root.SetResolved(root->uid_, root->GetName(), root);
    }
    // These lists point into the previous scene, so they are emptied before the early return
    // below, which a scene without a UI manager takes.
    MenuStack.clear();
    Buttons.clear();
    QuitFadeActive = false;
    FadeSprite = nullptr;
    CameraMovePending = false;
    if (root == nullptr) {
        CreditsPage = 0;
        return;
    }
    CollectButtons(root);
    OpenMainMenu(root);
    BindFade(root);
    BindSound(root, MenuChild::kClickSound, ClickSound);
    BindSound(root, MenuChild::kHoverSound, HoverSound);
    BindSelector(root, MenuChild::kLeftSelector, LeftSelector);
    BindSelector(root, MenuChild::kRightSelector, RightSelector);
    // OpenMainMenu may have placed arrows for a highlighted button, and arrows from the scene may
    // be active, so both are hidden once they are bound.
    if (GameObject *right = RightSelector.Get()) {
        right->SetActive(false, true);
    }
    if (GameObject *left = LeftSelector.Get()) {
        left->SetActive(false, true);
    }
    CreditsPage = 0;
}

// The order matters: PushMenu settles which buttons are enabled, EnableScreenButtons then shows
// every child, and only after that can the children that must stay hidden be switched off. An
// unknown name changes nothing.
void OpenMenu(const std::string &name) {
    GameObject *screen = FindUnderRoot(name);
    if (screen == nullptr) {
        return;
    }
    screen->SetActive(true, true);
    PushMenu(screen);
    EnableScreenButtons(screen, true);
    if (name == MenuScreen::kHowToPlay) {
        // Picks the picture to hide, not the one to show: with a pad connected the keyboard page
        // goes and the controller page stays.
        GameObject *hidden = FindChild(screen, Input::GamepadConnected ? MenuChild::kHowToPlayKeyboard
                                                                       : MenuChild::kHowToPlayController);
        if (hidden != nullptr) {
            hidden->SetActive(false, true);
        }
    } else if (name == MenuScreen::kLevelSelect) {
        for (const char *map : {MenuChild::kMapLevel1, MenuChild::kMapLevel2, MenuChild::kMapBoss}) {
            if (GameObject *found = FindChild(screen, map)) {
                found->SetActive(false, true);
            }
        }
    }
}

// Makes the screen the top of the stack without showing it in general; OpenMenu and SetPauseMenu
// activate it first. Covered screens stay visible, and just their direct buttons are disabled.
void PushMenu(GameObject *screen) {
    if (screen == nullptr) {
        return;
    }
    if (!MenuStack.empty()) {
        GameObject *top = MenuStack.back();
        for (std::size_t i = 0; i < top->transform_.GetChildCount(); ++i) {
            if (auto *button = Require<Button>(top->transform_.GetChild(i)->GetGameObject())) {
                button->isEnabled = false;
            }
        }
    }
    MenuStack.push_back(screen);
    // The report screen decides by found reports which buttons are enabled, so the general
    // enabling at the end must not run for it.
    if (auto *reports = Require<ReportSelectMenu>(screen)) {
        reports->Refresh();
        return;
    }
    if (Require<LevelSelectMenu>(screen) != nullptr) {
        // Its buttons keep the enabled flags the level-select menu gave them.
        screen->SetActive(true, true);
        return;
    }
    EnableScreenButtons(screen, false);
}

// Closes one level. With the main menu below the level select, one call hides the level select,
// pops it and enables the main menu's buttons again. An empty stack just loses its arrows.
void CloseMenu() {
    HideSelectors();
    if (MenuStack.empty()) {
        return;
    }
    GameObject *top = MenuStack.back();
    if (Require<ReportSelectMenu>(top) != nullptr) {
        CloseReportScreen(top);
    } else {
        top->SetActive(false, true);
        MenuStack.pop_back();
    }
    if (MenuStack.empty()) {
        return;
    }
    GameObject *uncovered = MenuStack.back();
    if (auto *reports = Require<ReportSelectMenu>(uncovered)) {
        reports->Refresh();
        return;
    }
    EnableScreenButtons(uncovered, false);
    // EnableScreenButtons may have brought the arrows back for a highlighted button; they stay
    // hidden while a camera move is pending.
    if (CameraMovePending) {
        HideSelectors();
    }
}

void SetPauseMenu(bool show) {
    GameObject *pause = FindUnderRoot(MenuScreen::kPauseMenu);
    if (pause == nullptr) {
        return;
    }
    pause->SetActive(show, true);
    if (show) {
        PushMenu(pause);
    } else {
        // CloseMenu acts on the top of the stack, whatever it is, so hiding expects the pause menu
        // to be on top.
        CloseMenu();
    }
}

void PlaceSelectors(float width, const Vector3D &position) {
    GameObject *left = LeftSelector.Get();
    GameObject *right = RightSelector.Get();
    if (left != nullptr) {
        left->SetActive(true, true);
    }
    if (right != nullptr) {
        right->SetActive(true, true);
    }
    if (left != nullptr) {
        // For a button of width 2 at x 1 the offset is 1.1, which puts this arrow at x 2.1 and the
        // other at -0.1.
        left->transform_.SetPosition(Vector3D(position.x + 0.55f * width, position.y, position.z));
    }
    if (right != nullptr) {
        right->transform_.SetPosition(Vector3D(position.x - 0.55f * width, position.y, position.z));
    }
}

void HideSelectors() {
    if (GameObject *left = LeftSelector.Get()) {
        left->SetActive(false, true);
    }
    if (GameObject *right = RightSelector.Get()) {
        right->SetActive(false, true);
    }
}

bool AddPausedSound(SoundPlayer *player, int index) {
    if (player == nullptr) {
        return false;
    }
    GameObject *holder = player->owner_.Get();
    if (holder == nullptr) {
        return false;
    }
    // A sound listed twice would outlive its removal and be played again at the next resume.
    const bool listed =
        std::any_of(PausedSounds.begin(), PausedSounds.end(), [player, index](const PausedSound &entry) {
            return entry.playerUid == player->uid_ && entry.index == index;
        });
    // Already listed counts as success, so true means the sound is on the list, not that an entry
    // was added.
    if (listed) {
        return true;
    }
    PausedSound entry;
    entry.object.SetResolved(holder->uid_, holder->GetName(), holder);
    entry.playerUid = player->uid_;
    entry.index = index;
    PausedSounds.push_back(std::move(entry));
    return true;
}

bool RemovePausedSound(SoundPlayer *player, int index) {
    if (player == nullptr) {
        return false;
    }
    for (auto it = PausedSounds.begin(); it != PausedSounds.end(); ++it) {
        if (it->playerUid == player->uid_ && it->index == index) {
            // The erase invalidates the iterator, so the walk ends here. One removal is enough
            // because AddPausedSound keeps each pair of player and index single.
            PausedSounds.erase(it);
            return true;
        }
    }
    return false;
}

void StopPausedSounds() {
    for (PausedSound &entry : PausedSounds) {
        // A negative index can be stored but is skipped here and on resume, since the cast to
        // unsigned would turn -1 into a huge index.
        if (entry.index >= 0) {
            characters::StopSoundChannel(entry.Player(), static_cast<unsigned>(entry.index));
        }
    }
}

void ResumePausedSounds() {
    // By index: playing a sound never adds to the list, but the list is walked as the other walks are.
    for (std::size_t i = 0; i < PausedSounds.size(); ++i) {
        PausedSound &entry = PausedSounds[i];
        if (SoundPlayer *player = entry.Player(); player != nullptr && entry.index >= 0) {
            player->Play(static_cast<unsigned>(entry.index), true, 1.0f);
        }
    }
}

void ForgetPausedSounds() {
    PausedSounds.clear();
}

// Puts every variable back to its initial value, so a new variable above needs a line here as
// well. Unlike Init, it also drops the paused sounds and the sound and selector references.
void Reset() {
    PausedSounds.clear();
    Root = ObjectRef<GameObject>();
    MenuStack.clear();
    Buttons.clear();
    ClickSound = ObjectRef<Component>();
    HoverSound = ObjectRef<Component>();
    LeftSelector = ObjectRef<GameObject>();
    RightSelector = ObjectRef<GameObject>();
    FadeSprite = nullptr;
    QuitFadeActive = false;
    QuitFadeDone = true;
    QuitFadeTimer = 0.0f;
    QuitFadeDuration = 1.0f;
    CameraMovePending = false;
    PendingAction = 0;
    PendingScreen.clear();
    PadNavigation = false;
    PadConfirmConsumed = false;
    PointerPosition = Vector2D();
    LastPointerPosition = Vector2D();
    CreditsPage = 0;
    ReportDisplayed = false;
    RunStateRequest = false;
    PauseRequested = false;
}

// Ties Reset to the Game stage during static initialisation, so nothing in this code calls it
// directly.
const StateReset kReset(ResetStage::Game, "UIManager", &Reset);

} // namespace UIManager
