#pragma once
#include <array>

// The light enemy's names that code and content share: the clips of its animator by animation state, the objects of
// its tree that its set-up binds and the tag of the spin volume it makes. The content tools write the prefab and
// the clips under these names and the tests look for them, so a misspelt name does not compile.

// The clips, one per animation state.
namespace LightEnemyClip {
inline constexpr char kAsleep[] = "LE_Asleep";
inline constexpr char kWakeUp[] = "LE_WakeUp";
inline constexpr char kIdle[] = "LE_Idle";
inline constexpr char kWalk[] = "LE_Walk";
inline constexpr char kSpinAnticipation[] = "LE_SpinPunch1_Anticipation";
inline constexpr char kSpinHold[] = "LE_SpinPunch2_Hold";
inline constexpr char kSpinTransition[] = "LE_SpinPunch3_TransitionToSpin";
inline constexpr char kSpinCycle[] = "LE_SpinPunch4_Cycle";
inline constexpr char kSpinEnd[] = "LE_SpinPunch5_End";
inline constexpr char kDescend[] = "LE_Descend";
inline constexpr char kLanding[] = "LE_Landing";
inline constexpr char kFlinch[] = "LE_Flinch";
inline constexpr char kDeath[] = "LE_Death";
// By animation state, 0 to 12.
inline constexpr std::array<const char *, 13> kByState = {
    kAsleep,    kWakeUp,  kIdle,    kWalk,    kSpinAnticipation, kSpinHold, kSpinTransition,
    kSpinCycle, kSpinEnd, kDescend, kLanding, kFlinch,           kDeath};
} // namespace LightEnemyClip

// The objects of the light enemy's tree that its set-up binds.
namespace LightEnemyChild {
inline constexpr char kSpinAttack[] = "SpinAttack"; // the spin volume (made when missing)
inline constexpr char kMesh[] = "Mesh";             // the model: animator, renderer and shake
// The forearm bones the two strings rise from, left first.
inline constexpr char kLeftStringBone[] = "L_lowerarm_bone";
inline constexpr char kRightStringBone[] = "R_lowerarm_bone";
} // namespace LightEnemyChild

// The light enemy's object name: a spin never hurts an object of that name.
inline constexpr char kLightEnemyObjectName[] = "LightEnemy";

// The collision layer of the spin volume the set-up makes.
inline constexpr char kLightEnemySpinAttackTag[] = "LE_SpinAttack";
