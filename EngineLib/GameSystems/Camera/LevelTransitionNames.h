#pragma once

// The names the loading screen of scene changes and its content share: the prefab the scene manager copies, its
// first child that plays the loading animation, and that animation's clips. The content tools write them under
// these names and the tests look for them.
inline constexpr char kLevelTransitionPrefabName[] = "Level Transition";
inline constexpr char kLoadingObjectName[] = "Loading";

namespace LoadingClip {
inline constexpr char kNone[] = "Loading_None"; // nothing shows: the clip of the cover's fades
inline constexpr char kIn[] = "Loading_In";     // played once the screen is covered; the scene changes at its end
inline constexpr char kLoop[] = "Loading";      // loops while the scene loads and the hold runs
inline constexpr char kOut[] = "Loading_Out";   // played after the hold; the cover fades away at its end
} // namespace LoadingClip
