#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Objects/ObjectRef.h"

#include <cstdint>
#include <vector>

class GameObject;
class SoundPlayer;

// The UI manager's screens and menu flow. Built so far: the list of paused sounds and the two selector arrows; no
// call opens a screen yet.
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

// The paused sounds in the order they were added (duplicates allowed). Emptied at the start of every scene load.
extern std::vector<PausedSound> PausedSounds;
// The pause requests the report screens leave for the pause key handling: one is waiting, and whether it pauses.
extern std::uint8_t PauseRequestPending;
extern std::uint8_t PauseRequestIsPause;

// The selector arrows beside the highlighted button ("LeftSelector", "RightSelector" under the UI manager). Unset
// until something binds them; an arrow that does not resolve is left alone.
extern ObjectRef<GameObject> LeftSelector;
extern ObjectRef<GameObject> RightSelector;

void Init();
void HandlePauseKey();
void Update();

// Shows both arrows and puts them beside the position, 0.55 x width to either side at its y and z: "LeftSelector"
// at the larger x, "RightSelector" at the smaller.
void PlaceSelectors(float width, const Vector3D &position);
// Hides "LeftSelector", then "RightSelector".
void HideSelectors();

// Appends (player, index); false, with nothing added, for a null player or one attached to no object.
bool AddPausedSound(SoundPlayer *player, int index);
// Removes the first entry of that player with that index; true when one was removed.
bool RemovePausedSound(SoundPlayer *player, int index);
// Stops the channel of every listed sound whose player is still there and forgets the channel; the entries stay.
void StopPausedSounds();
// Plays every listed sound whose player is still there again, in list order: 3D at pitch 1.
void ResumePausedSounds();
// Empties the list of paused sounds (a scene is about to load).
void ForgetPausedSounds();

// No paused sound, no pause request, no selector.
void Reset();

} // namespace UIManager
