#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Objects/ObjectRef.h"

#include "EngineLib/Core/Vector2D.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class GameObject;
class SoundPlayer;

class Button;
class Component;
class SpriteRenderer;

// The menu logic of the game: one module of free operations and state serving the scene's "UI Manager" object,
// whose descendants are the screens (one object each, named after the screen), their buttons, the two selector
// arrows, the full-screen fade sprite and the click and hover sound players. It keeps a stack of open screens,
// drives the buttons with the mouse or the pad, pauses and resumes the game, fades to black before quitting, runs the
// credits and how-to-play pages, loads levels from menu buttons and keeps the looping sounds the pause stops.
namespace UIManager {

// One looping sound that the pause menu stops and plays again: a sound player's instance by index. The player is
// held by its object (a watched reference) and its own uid, never by a pointer: an object destroyed without its
// unload hook leaves an entry that simply stops resolving.
struct PausedSound {
    ObjectRef<GameObject> object; // the player's object
    std::uint64_t playerUid = 0;
    int index = 0;

    // The sound player, while its object lives and still holds it; null otherwise.
    SoundPlayer *Player();
};

// The paused sounds in the order they were added, each (player, index) once. Emptied at the start of every scene
// load.
extern std::vector<PausedSound> PausedSounds;

// The "UI Manager" object of the current scene; every operation does nothing, or finds nothing, while it does not
// resolve.
extern ObjectRef<GameObject> Root;
// The open screens; the top is the back.
extern std::deque<GameObject *> MenuStack;
// Every button that is a direct child of a screen, in screen-list order, then child order.
extern std::vector<Button *> Buttons;
// The SoundPlayers of "ClickSoundPlayer" and "HoverSoundPlayer".
extern ObjectRef<Component> ClickSound;
extern ObjectRef<Component> HoverSound;
// The selector arrows beside the highlighted button ("LeftSelector", "RightSelector" under the UI manager). Unset
// until Init binds them; an arrow that does not resolve is left alone.
extern ObjectRef<GameObject> LeftSelector;
extern ObjectRef<GameObject> RightSelector;
// The sprite of "Fade"; null without a UI manager.
extern SpriteRenderer *FadeSprite;
// The quit fade: running, reached full black, seconds so far, length.
extern bool QuitFadeActive;
extern bool QuitFadeDone;
extern float QuitFadeTimer;
extern float QuitFadeDuration;
// A button action (5, 19 or 20) waits for the cinematic camera to finish; the screen that goes with it.
extern bool CameraMovePending;
extern int PendingAction;
extern std::string PendingScreen;
// The pad, not the mouse, drives the buttons; the A or B press of this frame has been handled.
extern bool PadNavigation;
extern bool PadConfirmConsumed;
// The pointer of this and of the previous frame (pixels as read, then UI units in mouse mode).
extern Vector2D PointerPosition;
extern Vector2D LastPointerPosition;
// The credits page shown, 0 to 2 (the counter may move past them).
extern int CreditsPage;
// A report is on screen because a collectable was picked up.
extern bool ReportDisplayed;
// A request to change the run state left for the pause key handling, and whether it stops the scene.
extern bool RunStateRequest;
extern bool PauseRequested;

// The screen names in the order Init collects their buttons.
extern const std::vector<std::string> ScreenNames;

// Binds the "UI Manager" object and its parts, making the missing ones, and opens "MainMenu" when there is one.
void Init();
// Escape or pad Start: closes a report, backs out of a main-menu screen, pauses or resumes; then the run-state
// request.
void HandlePauseKey();
// The pending camera action, the quit fade, then the mouse or pad control of the buttons.
void Update();

// Shows the named screen (under the UI manager) and its children, and pushes it.
void OpenMenu(const std::string &name);
// Disables the buttons of the top screen, pushes the screen and enables its own.
void PushMenu(GameObject *screen);
// Hides the selectors; hides and pops the top screen and enables the buttons of the new top.
void CloseMenu();
// Shows and pushes, or hides and closes, "PauseMenu".
void SetPauseMenu(bool show);
// The three credits pages.
void OpenCredits();
void NextCreditsPage();
void PrevCreditsPage();
// Swaps the keyboard and controller pages of "HowToPlayScreen".
void ToggleHowToPlayPage();
// Loads the level of that number with the loading screen, or (for "MainMenu" or 0) scene 0 with the fade.
void GoToLevel(const std::string &level);
// Whether the current scene is a main menu: its name begins with "MainMenu".
bool InMainMenuScene();
// The named descendant of the UI manager; null without a root or such a descendant.
GameObject *FindUnderRoot(const std::string &name);

// Shows both arrows and puts them beside the position, 0.55 x width to either side at its y and z: "LeftSelector"
// at the larger x, "RightSelector" at the smaller.
void PlaceSelectors(float width, const Vector3D &position);
// Hides "LeftSelector", then "RightSelector".
void HideSelectors();

// Appends (player, index) unless it is listed already (true either way); false, with nothing added, for a null player
// or one attached to no object.
bool AddPausedSound(SoundPlayer *player, int index);
// Removes the first entry of that player with that index; true when one was removed.
bool RemovePausedSound(SoundPlayer *player, int index);
// Stops the channel of every listed sound whose player is still there and forgets the channel; the entries stay.
void StopPausedSounds();
// Plays every listed sound whose player is still there again, in list order: 3D at pitch 1.
void ResumePausedSounds();
// Empties the list of paused sounds (a scene is about to load).
void ForgetPausedSounds();

// Every value above back to the one the program starts with.
void Reset();

} // namespace UIManager
