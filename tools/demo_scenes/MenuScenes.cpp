// The menus built object by object. Every screen is an object under "UI Manager" named after the screen; its
// buttons are its direct children, each a screen sprite showing its baked label (the UI content pack's slots) with a
// Button whose hit rectangle is the sprite's rectangle: a screen sprite spans a quarter of its scale to either side
// of its centre, and a button's scale is (2 colX, 2 colY), its rectangle 0.5 colX and 0.5 colY to either side.
#include "tools/demo_scenes/MenuScenes.h"

#include "EngineLib/Audio/BGMController.h"
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Core/Color.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/Camera/CinematicCamera.h"
#include "EngineLib/GameSystems/UI/Button.h"
#include "EngineLib/GameSystems/UI/CursorController.h"
#include "EngineLib/GameSystems/UI/MenuNames.h"
#include "EngineLib/GameSystems/UI/SliderController.h"
#include "EngineLib/Graphics/FontRenderer.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Properties/SceneSerializer.h"
#include "tools/demo_scenes/DemoObjects.h"
#include "tools/demo_scenes/MenuGalleryScenes.h"
#include "tools/demo_scenes/MenuStage.h"

#include <array>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

namespace demo {

namespace {

constexpr std::uint64_t kMenuScene = 3001; // the main menu's uids from here
// The prefab's own uid, kept apart from the run of uids its objects take from kLevelMenuObjects
// on.
constexpr std::uint64_t kLevelMenuPrefab = 2305843009213700004ull;
constexpr std::uint64_t kLevelMenuObjects = 4611686018427400101ull;

// The label slots (Assets/README.txt, UI).
enum Slot : std::uint32_t {
    kPlay = 200,
    kLevelSelect = 201,
    kOptions = 202,
    kGallery = 203,
    kQuit = 204,
    kResume = 205,
    kMainMenuLabel = 206,
    kYes = 207,
    kNo = 208,
    kBack = 209,
    kNext = 210,
    kPrev = 211,
    kResetProgress = 212,
    kControls = 213,
    kCredits = 215,
    kNextLevel = 216,
    kCaptionGamma = 220,
    kCaptionVolume = 221,
    kTitlePaused = 230,
    kTitleSettings = 231,
    kTitleGallery = 233,
    kTitleHowToPlay = 235,
    kTitleCredits = 236,
    kTitleLevelComplete = 237,
    kTitleQuitGame = 238,
    kTitleQuitLevel = 239,
    kTitleResetProgress = 240,
    kWhite = 245,
    kTrack = 246,
    kKnob = 247,
    kSelectorLeft = 248,
    kSelectorRight = 249,
    kCursor = 250,
    // The first of three credit pages: page 0 to 2 read slots 285 to 287, so the next picture can
    // start no earlier than 288.
    kCreditPage0 = 285,
    kHowToPlayKeyboard = 288,
    kHowToPlayController = 289,
};

constexpr std::uint32_t kValueFont = 1; // DejaVuSans

// A 256 x 64 label undistorted on a 16 by 9 screen; a wide one is 384 x 64.
constexpr float kLabelX = 0.2f;
constexpr float kWideLabelX = 0.3f;
// On a 16 by 9 screen 0.2 by 0.089 comes to 3.2 to 0.8, or 4 to 1, and the wide 0.3 to 4.8 to 0.8,
// or 6 to 1, as the pictures are.
constexpr float kLabelY = 0.089f;

// Builds one tree, handing out uids in order from the first.
class MenuBuilder {
public:
    explicit MenuBuilder(std::uint64_t firstUid) : next_(firstUid) {}

    // Each call uses up one uid, so the order of calls fixes the uids: an object added in the
    // middle of a tree shifts the uid of everything made after it. Without a parent the object is
    // placed with parent uid 0.
    GameObject *Object(const std::string &name, GameObject *parent, const Placement &at = {}) {
        if (parent == nullptr) {
            return Place(name, next_++, 0, at);
        }
        return Child(name, next_++, parent, at);
    }

    // Lets the functions of MenuGalleryScenes draw from this builder's counter, so their objects
    // continue the same run of uids. The function holds a pointer to the builder and must not
    // outlive it.
    MenuObjectMaker Maker() {
        return [this](const std::string &name, GameObject *parent, const Placement &at) {
            return Object(name, parent, at);
        };
    }

    // A screen sprite of the slot, below the menus' selectors and fade.
    static SpriteRenderer *Sprite(GameObject *object, std::uint32_t slot, std::int32_t order) {
        SpriteRenderer *sprite = object->AddComponent<SpriteRenderer>();
        sprite->indexSprite = VulkanTextureData{slot};
        // The layers in use are 1 for titles, tracks and pages, 2 for buttons, 3 for knobs and
        // slider values, 4 for selectors, 5 and 6 for the report tint and reports, 10 for the fade
        // and 100 for the cursor.
        sprite->sortingOrder = order;
        return sprite;
    }

    // A screen; one not shown is hidden with its whole tree by HideScreens, once its children are made.
    GameObject *Screen(GameObject *root, const char *name, bool shown = false) {
        GameObject *screen = Object(name, root);
        if (!shown) {
            // Hiding waits until the tree is complete, because a child made after the screen was
            // switched off would not have been reached by that call.
            hidden_.push_back(screen);
        }
        return screen;
    }

    void HideScreens() {
        for (GameObject *screen : hidden_) {
            screen->SetActive(false, true);
        }
        // The list holds plain pointers and owns nothing; emptying it keeps a later call from
        // hiding these screens again.
        hidden_.clear();
    }

    // A title across the top of a screen (512 x 64).
    void Title(GameObject *screen, std::uint32_t slot) {
        GameObject *title = Object("Title", screen, {{0.0f, -0.6f, 0.0f}, {}, {0.8f, 0.178f, 1.0f}});
        Sprite(title, slot, 1);
    }

    // A button at (x, y) of its screen with its label and its neighbours up and down.
    Button *Add(GameObject *screen, const std::string &name, std::int32_t func, const std::string &args,
                std::uint32_t slot, float x, float y, bool wide = false, const std::string &up = "",
                const std::string &down = "") {
        // Width alone changes with the label: a wide button reaches 0.15 to either side of its
        // centre, a normal one 0.1, and both are equally high.
        const float colX = wide ? kWideLabelX : kLabelX;
        GameObject *object = Object(name, screen, {{x, y, 0.0f}, {}, {2.0f * colX, 2.0f * kLabelY, 1.0f}});
        Sprite(object, slot, 2);
        Button *button = object->AddComponent<Button>();
        button->func_ = ButtonFunction{func};
        button->args = args;
        button->colX_ = colX;
        button->colY_ = kLabelY;
        // The entries are the neighbours up, down, left and right, given by object name. They are
        // plain strings, so renaming a button means changing each neighbour that names it. Buttons
        // that lie side by side have entries 2 and 3 filled in by the caller.
        button->buttonNameArray_ = {up, down, "", ""};
        return button;
    }

    // A slider: its caption and track, and the knob (a Button with a SliderController) on the track, which runs
    // from x -0.1 to +0.1 of the screen.
    Button *Slider(GameObject *screen, const char *name, std::int32_t func, float min, float max, std::uint32_t caption,
                   float y, const std::string &up, const std::string &down) {
        // Scale 0.4 makes the caption reach from -0.55 to -0.35, clear of the track's left end at
        // -0.1.
        GameObject *label =
            Object(std::string(name) + " Caption", screen, {{-0.45f, y, 0.0f}, {}, {0.4f, 0.178f, 1.0f}});
        Sprite(label, caption, 1);
        GameObject *track = Object(std::string(name) + " Track", screen, {{0.0f, y, 0.0f}, {}, {0.4f, 0.089f, 1.0f}});
        Sprite(track, kTrack, 1);
        // The knob starts in the middle of the track and, at order 3, is drawn over it. Its object
        // carries the slider's plain name, as that is the name the neighbouring buttons link to.
        GameObject *knob = Object(name, screen, {{0.0f, y, 0.0f}, {}, {0.1f, 0.178f, 1.0f}});
        Sprite(knob, kKnob, 3);
        SliderController *slider = knob->AddComponent<SliderController>();
        slider->min = min;
        slider->max = max;
        // The value, two decimals, right of the track's end; the slider finds it by name, so the name is the
        // slider's own with " Value".
        slider->fontObjName = std::string(name) + " Value";
        // With the knob at the track's right end, its edge is at 0.1 + 0.025 = 0.125, so a value
        // placed at 0.16 stays clear of it.
        GameObject *value = Object(slider->fontObjName, screen, {{0.16f, y + 0.03f, 0.0f}});
        FontRenderer *text = value->AddComponent<FontRenderer>();
        text->indexFont.fontIndex = kValueFont;
        text->isScreenSpace = true;
        text->fontSize = 12.0f;
        text->sortingOrder = 3;
        Button *button = knob->AddComponent<Button>();
        button->func_ = ButtonFunction{func};
        // Half of 0.05 is 0.025 to either side, the same as a quarter of the knob's scale of 0.1:
        // the hit rectangle covers the knob and not the whole track.
        button->colX_ = 0.05f;
        button->colY_ = kLabelY;
        button->buttonNameArray_ = {up, down, "", ""};
        return button;
    }

    // The fade, the two sound players and the selectors the UI manager uses.
    void Parts(GameObject *root) {
        // Scale 4 reaches 1 to either side of the centre, and order 10 lies above everything else
        // under the root.
        GameObject *fade = Object(MenuChild::kFade, root, {{}, {}, {4.0f, 4.0f, 1.0f}});
        SpriteRenderer *cover = Sprite(fade, kWhite, 10);
        // Black with alpha 0: even when the object is switched on, it covers nothing until its
        // alpha is raised.
        cover->color = Color(0.0f, 0.0f, 0.0f, 0.0f);
        fade->SetActive(false, true);
        for (const auto &[name, sound] :
             {std::pair{MenuChild::kClickSound, "Click"}, std::pair{MenuChild::kHoverSound, "Hover"}}) {
            SoundPlayer *player = Object(name, root)->AddComponent<SoundPlayer>();
            player->sounds[0].assetName.soundName = sound;
            player->sounds[0].type = SoundType{SOUND_ONE_SHOT};
        }
        for (const auto &[name, slot] : {std::pair{MenuChild::kLeftSelector, kSelectorLeft},
                                         std::pair{MenuChild::kRightSelector, kSelectorRight}}) {
            // 0.2 x 16 and 0.356 x 9 both come to 3.2, so the arrow is square on the screen. No
            // position is set here, and the arrow stays hidden until it is needed.
            GameObject *arrow = Object(name, root, {{}, {}, {0.2f, 0.356f, 1.0f}});
            Sprite(arrow, slot, 4);
            arrow->SetActive(false, true);
        }
    }

    // The settings: gamma and volume, then (in the main menu) the controls page and the progress reset, and the way
    // back, which the main menu takes with its camera and a level by closing the screen.
    void Settings(GameObject *root, bool mainMenu) {
        GameObject *screen = Screen(root, MenuScreen::kSettings);
        Title(screen, kTitleSettings);
        // The button below the volume slider differs between the two menus, as a level has neither
        // "Controls" nor "Reset Progress".
        const std::string below = mainMenu ? "Controls" : "Back";
        // Up from the first entry leads to "Back", and "Back" leads down to here again, so the
        // list wraps round in both menus.
        Slider(screen, MenuChild::kGammaSlider, BUTTON_GAMMA_SLIDER, 1.2f, 3.2f, kCaptionGamma, -0.3f, "Back",
               MenuChild::kVolumeSlider)
            ->defaultSelected_ = true;
        Slider(screen, MenuChild::kVolumeSlider, BUTTON_VOLUME_SLIDER, 0.0f, 1.0f, kCaptionVolume, -0.1f,
               MenuChild::kGammaSlider, below);
        // Here the way down is gamma, volume, Controls, Reset Progress, Back; in a level it is
        // gamma, volume, Back. An entry added to one branch needs its links changed on both sides.
        if (mainMenu) {
            Add(screen, "Controls", BUTTON_OPEN_MENU, MenuScreen::kHowToPlay, kControls, 0.0f, 0.1f, false,
                MenuChild::kVolumeSlider, "Reset Progress");
            Add(screen, "Reset Progress", BUTTON_OPEN_MENU, MenuScreen::kSettingConfirmation, kResetProgress, 0.0f,
                0.3f, true, "Controls", "Back");
            Add(screen, "Back", BUTTON_SCREEN_TO_MAIN, MenuScreen::kSettings, kBack, 0.0f, 0.5f, false,
                "Reset Progress", MenuChild::kGammaSlider);
        } else {
            // "Back" keeps its place at 0.5 in both menus, which leaves the space from 0.1 to 0.3
            // empty in a level.
            Add(screen, "Back", BUTTON_CLOSE_MENU, MenuScreen::kSettings, kBack, 0.0f, 0.5f, false,
                MenuChild::kVolumeSlider, MenuChild::kGammaSlider);
        }
    }

    // A question with Yes and No side by side.
    void Confirmation(GameObject *root, const char *name, std::uint32_t title, std::int32_t yes, std::int32_t no) {
        // Yes carries no args, while No carries the screen's own name, which tells its function
        // which screen to leave. The function passed for No must therefore be one that takes a
        // screen name.
        GameObject *screen = Screen(root, name);
        Title(screen, title);
        Button *first = Add(screen, "Yes", yes, "", kYes, -0.25f, 0.2f);
        first->buttonNameArray_[3] = "No";
        Button *second = Add(screen, "No", no, name, kNo, 0.25f, 0.2f);
        second->buttonNameArray_[2] = "Yes";
        // No is selected at first, so confirming straight away does not carry out the question's
        // action.
        second->defaultSelected_ = true;
    }

    void MainMenu(GameObject *root) {
        // The one screen made as shown; all the others go into the hidden list and are switched
        // off at the end.
        GameObject *screen = Screen(root, MenuScreen::kMainMenu, true);
        Add(screen, "Play", BUTTON_PLAY, "", kPlay, 0.0f, -0.3f, false, "Quit", "Level Select")->defaultSelected_ =
            true;
        Add(screen, "Level Select", BUTTON_MAIN_TO_SCREEN, MenuScreen::kLevelSelect, kLevelSelect, 0.0f, -0.1f, true,
            "Play", "Options");
        Add(screen, "Options", BUTTON_MAIN_TO_SCREEN, MenuScreen::kSettings, kOptions, 0.0f, 0.1f, false,
            "Level Select", "Gallery");
        Add(screen, "Gallery", BUTTON_MAIN_TO_SCREEN, MenuScreen::kGallery, kGallery, 0.0f, 0.3f, false, "Options",
            "Quit");
        Add(screen, "Quit", BUTTON_MAIN_TO_SCREEN, MenuScreen::kQuitGameConfirmation, kQuit, 0.0f, 0.5f, false,
            "Gallery", "Play");

        // These two get no children here; LevelMenus fills the screens of the same names for a
        // level. They still take a uid each.
        Screen(root, MenuScreen::kPauseMenu);
        Screen(root, MenuScreen::kWinScreen);
        // The screen takes its uid before any of its contents, whichever argument is evaluated
        // first, since Maker() itself draws none.
        FillLevelSelectScreen(Screen(root, MenuScreen::kLevelSelect), Maker());
        FillReportScreen(Screen(root, MenuScreen::kReportSelect), Maker());
        Settings(root, true);

        GameObject *credits = Screen(root, MenuScreen::kCredits);
        // The three pages lie on top of each other and all stay active within the hidden screen;
        // choosing one is not done here. Scale 2.4 about y -0.1 fills -0.7 to 0.5, above the
        // buttons at 0.7.
        for (std::uint32_t page = 0; page < 3; ++page) {
            GameObject *sheet =
                Object("CreditScreen_" + std::to_string(page), credits, {{0.0f, -0.1f, 0.0f}, {}, {2.4f, 2.4f, 1.0f}});
            Sprite(sheet, kCreditPage0 + page, 1);
        }
        Add(credits, MenuChild::kPrevButton, BUTTON_PREV_CREDITS_PAGE, "", kPrev, -0.5f, 0.7f, false, "", "")
            ->buttonNameArray_[3] = MenuChild::kBackButton;
        Button *back = Add(credits, MenuChild::kBackButton, BUTTON_CLOSE_MENU, MenuScreen::kCredits, kBack, 0.0f, 0.7f);
        // The three buttons form a row, Prev, Back, Next, with links to left and right alone; the
        // row does not wrap round.
        back->buttonNameArray_ = {"", "", MenuChild::kPrevButton, MenuChild::kNextButton};
        Add(credits, MenuChild::kNextButton, BUTTON_NEXT_CREDITS_PAGE, "", kNext, 0.5f, 0.7f)->defaultSelected_ = true;
        // The statement above ends in an assignment to defaultSelected_ and so leaves no pointer
        // to the button. It is looked up again by name, without a null test, because it was made
        // just before.
        credits->transform_.FindChild(MenuChild::kNextButton, false)
            ->GetGameObject()
            ->GetComponent<Button>()
            ->buttonNameArray_[2] = MenuChild::kBackButton;

        Confirmation(root, MenuScreen::kSettingConfirmation, kTitleResetProgress, BUTTON_RESET_PROGRESS,
                     BUTTON_CLOSE_MENU);
        Screen(root, MenuScreen::kQuitLevelConfirmation);
        // This screen is opened with BUTTON_MAIN_TO_SCREEN, so No takes the matching
        // BUTTON_SCREEN_TO_MAIN; the progress question is opened with BUTTON_OPEN_MENU and closes
        // with BUTTON_CLOSE_MENU. The two ways in and out must stay paired.
        Confirmation(root, MenuScreen::kQuitGameConfirmation, kTitleQuitGame, BUTTON_QUIT_WITH_FADE,
                     BUTTON_SCREEN_TO_MAIN);

        GameObject *gallery = Screen(root, MenuScreen::kGallery);
        Title(gallery, kTitleGallery);
        Add(gallery, "Credits", BUTTON_OPEN_CREDITS, "", kCredits, 0.0f, 0.0f, false, "Back", "Back")
            ->defaultSelected_ = true;
        Add(gallery, "Back", BUTTON_SCREEN_TO_MAIN, MenuScreen::kGallery, kBack, 0.0f, 0.5f, false, "Credits",
            "Credits");
        // Must follow "Credits" and "Back", which point at each other until this call puts
        // "Reports" between them.
        AddGalleryReportsButton(gallery, Maker());

        GameObject *howTo = Screen(root, MenuScreen::kHowToPlay);
        Title(howTo, kTitleHowToPlay);
        // Both pages share one place and are left active, as the credit pages are. They end at y
        // 0.6, and the buttons at 0.7 begin at about 0.656.
        for (const auto &[name, slot] : {std::pair{MenuChild::kHowToPlayKeyboard, kHowToPlayKeyboard},
                                         std::pair{MenuChild::kHowToPlayController, kHowToPlayController}}) {
            GameObject *page = Object(name, howTo, {{0.0f, 0.0f, 0.0f}, {}, {2.4f, 2.4f, 1.0f}});
            Sprite(page, slot, 1);
        }
        Add(howTo, "Switch", BUTTON_SWITCH_CONTROLS_PAGE, "", kControls, -0.3f, 0.7f, false)->buttonNameArray_[3] =
            "Back";
        Button *howToBack = Add(howTo, "Back", BUTTON_CLOSE_MENU, MenuScreen::kHowToPlay, kBack, 0.3f, 0.7f);
        howToBack->buttonNameArray_[2] = "Switch";
        howToBack->defaultSelected_ = true;
        // Comes after the last screen, so that every tree is complete. Parts adds no screens and
        // hides its own fade and selectors.
        HideScreens();
        Parts(root);
    }

    // Builds the menus a level uses. No screen is made as shown here, so the whole set starts
    // hidden, and the quit question closes back onto the menu it was opened from.
    void LevelMenus(GameObject *root) {
        GameObject *pause = Screen(root, MenuScreen::kPauseMenu);
        Title(pause, kTitlePaused);
        Add(pause, "Resume", BUTTON_RESUME, "", kResume, 0.0f, -0.2f, false, "Quit", "Options")->defaultSelected_ =
            true;
        Add(pause, "Options", BUTTON_OPEN_MENU, MenuScreen::kSettings, kOptions, 0.0f, 0.0f, false, "Resume",
            "Main Menu");
        // The args are the name the main menu's scene is created with, where the level select's
        // buttons give the same function a scene-list index such as "2".
        Add(pause, "Main Menu", BUTTON_LOAD_LEVEL, MenuScreen::kMainMenu, kMainMenuLabel, 0.0f, 0.2f, false, "Options",
            "Quit");
        Add(pause, "Quit", BUTTON_OPEN_MENU, MenuScreen::kQuitLevelConfirmation, kQuit, 0.0f, 0.4f, false, "Main Menu",
            "Resume");
        Settings(root, false);
        Confirmation(root, MenuScreen::kQuitLevelConfirmation, kTitleQuitLevel, BUTTON_QUIT_WITH_FADE,
                     BUTTON_CLOSE_MENU);
        GameObject *win = Screen(root, MenuScreen::kWinScreen);
        Title(win, kTitleLevelComplete);
        // With two buttons on the screen, each is the other's neighbour both up and down.
        Add(win, "Next Level", BUTTON_NEXT_LEVEL, "", kNextLevel, 0.0f, 0.0f, true, "Main Menu", "Main Menu")
            ->defaultSelected_ = true;
        Add(win, "Main Menu", BUTTON_LOAD_LEVEL, MenuScreen::kMainMenu, kMainMenuLabel, 0.0f, 0.3f, false, "Next Level",
            "Next Level");
        FillReportScreen(Screen(root, MenuScreen::kReportSelect), Maker());
        HideScreens();
        Parts(root);
    }

    // The first uid not yet handed out. It is a snapshot: making another object afterwards uses
    // that uid up.
    std::uint64_t Next() const { return next_; }

private:
    std::uint64_t next_;
    std::vector<GameObject *> hidden_;
};

// The menu camera: a shot facing each screen's part of the room and the moves between the main shot and them.
void MenuCamera(std::uint64_t uid) {
    GameObject *object = Camera(uid, 0, {0.0f, 1.5f, -6.0f}, Color(0.05f, 0.05f, 0.1f, 1.0f));
    CinematicCamera *camera = object->AddComponent<CinematicCamera>();
    const auto shot = [](const char *name, float x, float yaw) {
        return CameraShot{name, {{x, 1.5f, -6.0f}, {5.0f, yaw, 0.0f}, 60.0f}};
    };
    // The moves below refer to these shots by position, from 0 for the main shot to 5 for "Play",
    // so a new shot belongs at the end unless the numbers are changed too.
    camera->allShots = {shot(MenuShot::kMain, 0.0f, 0.0f), shot("Gallery", -4.0f, -30.0f),
                        shot("Settings", 4.0f, 30.0f),     shot("Level Select", 0.0f, 60.0f),
                        shot("Exit", 0.0f, -60.0f),        CameraShot{"Play", {{0.0f, 1.2f, -2.0f}, {}, 60.0f}}};
    const auto move = [](const char *name, std::int32_t from, std::int32_t to) {
        return CameraTransition{name, {from, to}, 1.0f, EASE_IN_OUT_CUBIC};
    };
    // The pairs are from and to: 0, 3 goes from the main shot to "Level Select" and 3, 0 comes
    // back. Two side screens have no direct move between them, and "Play" has none back.
    camera->allTransitions = {
        move(MenuTransition::kMainToGallery, 0, 1),     move(MenuTransition::kMainToSettings, 0, 2),
        move(MenuTransition::kMainToLevelSelect, 0, 3), move(MenuTransition::kMainToExit, 0, 4),
        move(MenuTransition::kGalleryToMain, 1, 0),     move(MenuTransition::kSettingsToMain, 2, 0),
        move(MenuTransition::kLevelSelectToMain, 3, 0), move(MenuTransition::kExitToMain, 4, 0),
        move(MenuTransition::kMainMenuToPlay, 0, 5)};
}

} // namespace

bool WriteMainMenuScene(Prefab *playerPrefab, Prefab *puppetPrefab) {
    Scene *scene = MemoryPool::New<Scene>(MenuScreen::kMainMenu);
    MenuBuilder builder(kMenuScene);
    GameObject *root = builder.Object(kUIManagerObjectName, nullptr);
    builder.MainMenu(root);
    // Taken once the whole menu tree is built. The camera, the cursor and the music player then
    // use this uid and the next two, so another builder object made below this line would clash
    // with them.
    const std::uint64_t after = builder.Next();
    MenuCamera(after);
    GameObject *pointer = Place("Cursor", after + 1, 0, {{}, {}, {0.1f, 0.178f, 1.0f}});
    // Order 100 keeps the cursor above the fade at 10. It is placed outside "UI Manager", so
    // hiding the screens does not touch it.
    MenuBuilder::Sprite(pointer, kCursor, 100);
    pointer->AddComponent<CursorController>();
    GameObject *music = Place("Music Player", after + 2, 0, {});
    SoundPlayer *player = music->AddComponent<SoundPlayer>();
    player->sounds[0].assetName.soundName = "Music\\L_Calm";
    player->sounds[0].type = SoundType{SOUND_MUSIC};
    player->fadeTime = 1.5f;
    music->AddComponent<BGMController>();
    MenuStage(scene->root_, playerPrefab, puppetPrefab);
    // The file is written after the stage has been added and before the scene is deleted. The
    // result is kept in a variable because the scene is deleted whether or not the write
    // succeeded.
    const bool written = Serializer::WriteScene(scene, "Assets\\Scenes\\MainMenu.scn");
    std::cout << (written ? "Wrote " : "Failed to write ") << "Assets\\Scenes\\MainMenu.scn" << std::endl;
    MemoryPool::Delete(scene);
    return written;
}

bool WriteLevelMenuPrefab() {
    MenuBuilder builder(kLevelMenuObjects);
    GameObject *root = builder.Object(kUIManagerObjectName, nullptr);
    builder.LevelMenus(root);
    // The tree goes out under its root's name with the prefab's separate uid, and the caller gets
    // WritePrefab's own result.
    return WritePrefab(root, kUIManagerObjectName, kLevelMenuPrefab);
}

} // namespace demo
