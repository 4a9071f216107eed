#pragma once

// The names a cutscene scene and its code share: the objects the manager, the pages and the dialogue look up, the
// page objects whose names choose a picture's zoom or pan, and the scene names that choose where a cutscene leads.
// The content tools write them under these names and the tests look for them.
namespace CutsceneChild {
inline constexpr char kPages[] = "Pages";             // holds one child object per page, in playing order
inline constexpr char kImage[] = "Image";             // a page's picture (its first sprite)
inline constexpr char kDialogue[] = "Dialogue";       // a page's text (its Dialogue)
inline constexpr char kDialogueBox[] = "DialogueBox"; // the scene's text box (its FontRenderer)
inline constexpr char kSkip[] = "Skip";               // the hold-to-skip gauge's parent
inline constexpr char kSkipGauge[] = "button";        // the gauge itself, under "Skip"
inline constexpr char kPressToContinue[] = "PressToContinue";
inline constexpr char kImage2[] = "Image2";                  // the credits page's second picture
inline constexpr char kImage3[] = "Image3";                  // and its third
inline constexpr char kScrollingStuff[] = "Scrolling Stuff"; // the credits page's scrolled part
inline constexpr char kLogo[] = "lwkLogo";                   // the title logo, under "Scrolling Stuff"
} // namespace CutsceneChild

namespace CutscenePageName {
inline constexpr char kPage1[] = "Page1"; // its picture zooms to scale (2, 1, 2)
inline constexpr char kPage2[] = "Page2"; // its picture pans to x = -0.018
inline constexpr char kPage3[] = "Page3"; // its picture zooms to scale (2.66, 1.33, 1.33)
} // namespace CutscenePageName

namespace CutsceneScene {
inline constexpr char kSplashScreen[] = "SplashScreen"; // ends in scene 1; nothing skips it
inline constexpr char kIntro[] = "IntroCutscene";       // ends in scene 2; hold or Start skips it
inline constexpr char kEnding[] = "EndingCutScene";     // ends in scene 2; only the hold skips it
} // namespace CutsceneScene
