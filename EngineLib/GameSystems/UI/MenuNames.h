#pragma once
#include <array>

// The menus' names that code and content share: the UI manager's object and its screens, the children the manager
// and its operations find under it, and the cinematic camera's shot and transitions the menu buttons play. The
// content tools write the menu scene and the levels' "UI Manager" prefab under these names and the tests look for
// them, so a misspelt name does not compile.

inline constexpr char kUIManagerObjectName[] = "UI Manager";
// The menu scene's camera object, which carries the CinematicCamera the menu buttons move.
inline constexpr char kMenuCameraObjectName[] = "Camera";

// The screens, one object each under the UI manager, named after the screen.
namespace MenuScreen {
inline constexpr char kMainMenu[] = "MainMenu";
inline constexpr char kPauseMenu[] = "PauseMenu";
inline constexpr char kWinScreen[] = "WinScreen";
inline constexpr char kLevelSelect[] = "LevelSelectScreen";
inline constexpr char kReportSelect[] = "ReportSelectMenu";
inline constexpr char kSettings[] = "SettingMenu";
inline constexpr char kCredits[] = "CreditScreen";
inline constexpr char kSettingConfirmation[] = "SettingConfirmationScreen";
inline constexpr char kQuitLevelConfirmation[] = "QuitLevelConfirmationScreen";
inline constexpr char kQuitGameConfirmation[] = "QuitGameConfirmationScreen";
inline constexpr char kGallery[] = "GalleryScreen";
inline constexpr char kHowToPlay[] = "HowToPlayScreen";
} // namespace MenuScreen

// The screens in the order the UI manager collects their buttons.
inline constexpr std::array<const char *, 12> kMenuScreens = {
    MenuScreen::kMainMenu,
    MenuScreen::kPauseMenu,
    MenuScreen::kWinScreen,
    MenuScreen::kLevelSelect,
    MenuScreen::kReportSelect,
    MenuScreen::kSettings,
    MenuScreen::kCredits,
    MenuScreen::kSettingConfirmation,
    MenuScreen::kQuitLevelConfirmation,
    MenuScreen::kQuitGameConfirmation,
    MenuScreen::kGallery,
    MenuScreen::kHowToPlay,
};

// What the UI manager and its operations find below the UI manager by name.
namespace MenuChild {
inline constexpr char kFade[] = "Fade";                   // the full-screen sprite of the quit fade
inline constexpr char kClickSound[] = "ClickSoundPlayer"; // sound 0: a button's click
inline constexpr char kHoverSound[] = "HoverSoundPlayer"; // sound 0: the pointer or the pad reaching a button
inline constexpr char kLeftSelector[] = "LeftSelector";   // right of the highlighted button, pointing at it
inline constexpr char kRightSelector[] = "RightSelector"; // left of it
inline constexpr char kGammaSlider[] = "GammaSlider";     // the knob that edits the display gamma
inline constexpr char kVolumeSlider[] = "VolumeSlider";   // the knob that edits the master volume
inline constexpr char kCreditPage0[] = "CreditScreen_0";  // the credits' three pages
inline constexpr char kCreditPage1[] = "CreditScreen_1";
inline constexpr char kCreditPage2[] = "CreditScreen_2";
inline constexpr char kNextButton[] = "NextButton"; // the credits' page buttons
inline constexpr char kPrevButton[] = "PrevButton";
inline constexpr char kBackButton[] = "BackButton";
inline constexpr char kHowToPlayController[] = "HTPController"; // the how-to-play pages
inline constexpr char kHowToPlayKeyboard[] = "HTPKeyboard";
inline constexpr char kMapLevel1[] = "MapBG_Level1"; // the level-select screen's maps
inline constexpr char kMapLevel2[] = "MapBG_Level2";
inline constexpr char kMapBoss[] = "MapBG_LevelBoss";
inline constexpr char kReportGroup[] = "ReportGroup"; // the report screen's reports
} // namespace MenuChild

// The main menu's camera: the shot it rests on and the moves between it and the screens.
namespace MenuShot {
inline constexpr char kMain[] = "Main Shot";
} // namespace MenuShot

namespace MenuTransition {
inline constexpr char kMainToGallery[] = "Main to Gallery";
inline constexpr char kMainToSettings[] = "Main to Settings";
inline constexpr char kMainToLevelSelect[] = "Main to Level Select";
inline constexpr char kMainToExit[] = "Main to Exit";
inline constexpr char kGalleryToMain[] = "Gallery to Main";
inline constexpr char kSettingsToMain[] = "Settings to Main";
inline constexpr char kLevelSelectToMain[] = "Level Select to Main";
inline constexpr char kExitToMain[] = "Exit to Main";
inline constexpr char kMainMenuToPlay[] = "Main Menu to Play";
} // namespace MenuTransition
