#pragma once
#include <array>

// The heavy enemy's names that code and content share: the clips of its animator by animation state and the objects
// of its tree that its set-up binds. The content tools write the prefab and the clips under these names and the
// tests look for them, so a misspelt name does not compile.

// The clips, one per animation state.
namespace HeavyEnemyClip {
inline constexpr char kDisguise[] = "EnemySentinel_v02_DisguiseLeft";
inline constexpr char kWake[] = "EnemySentinel_v02_DisguiseLeftToIdle";
inline constexpr char kIdle[] = "EnemySentinel_v02_Idle";
inline constexpr char kWalk[] = "EnemySentinel_v02_WalkCycle";
inline constexpr char kWindUp[] = "EnemySentinel_v02_IdleToWindUp";
inline constexpr char kWindUpCycle[] = "EnemySentinel_v02_WindUpCycle";
inline constexpr char kSlam[] = "EnemySentinel_v02_Slam";
inline constexpr char kSlamCooldown[] = "EnemySentinel_v02_SlamCooldown";
inline constexpr char kSlamToIdle[] = "EnemySentinel_v02_SlamToIdle";
inline constexpr char kFlinch[] = "EnemySentinel_v02_Flinch";
inline constexpr char kDeath[] = "EnemySentinel_v02_Death";
// By animation state, 0 to 10.
inline constexpr std::array<const char *, 11> kByState = {
    kDisguise, kWake, kIdle, kWalk, kWindUp, kWindUpCycle, kSlam, kSlamCooldown, kSlamToIdle, kFlinch, kDeath};
} // namespace HeavyEnemyClip

// The objects of the heavy enemy's tree that its set-up binds.
namespace HeavyEnemyChild {
inline constexpr char kAttackCollider[] = "AttackCollider"; // the slam's knock-back volume
inline constexpr char kMesh[] = "Mesh";                     // the model: animator, renderer and shake
inline constexpr char kSlamParticlePosition[] = "SlamParticlePosition";
inline constexpr char kSlamSwipeParticlePosition[] = "SlamSwipeParticlePosition";
inline constexpr char kDamagedParticlePosition[] = "DamagedParticlePosition";
// The forearm bones the two strings rise from, left first.
inline constexpr char kLeftStringBone[] = "L_forearm_bone";
inline constexpr char kRightStringBone[] = "R_forearm_bone";
} // namespace HeavyEnemyChild

// The name of every particle object the heavy enemy spawns.
inline constexpr char kHeavyEnemyParticleName[] = "HeavyEnemyParticle";
