#pragma once
#include <array>

// The names the turret's and the bullets' code shares with their content: the turret's clips by animation value, the
// child it fires from, its sound indices, the names of the effects both spawn, and the tags a bullet reads. The
// content tools write the prefabs from them and the tests look for them, so a misspelt name does not compile.

// The turret's clips, one per animation value (TurretAnim). "Single" clips are for one barrel, "Multi" ones for any
// other count; "Floating" ones for a hovering turret.
namespace TurretClip {
inline constexpr char kInactive[] = "Turret_Inactive";
inline constexpr char kSpinningFromCeiling[] = "Turret_Spinning_From_Ceiling";
inline constexpr char kSingleActivation[] = "Turret_Single_Activation";
inline constexpr char kSingleShotFrame[] = "Turret_Single_Shot_Frame";
inline constexpr char kMultiActivation[] = "Turret_Multi_Activation";
inline constexpr char kMultiShotFrame[] = "Turret_Multi_Shot_Frame";
inline constexpr char kFloatingSingleActivation[] = "Turret_Floating_Single_Activation";
inline constexpr char kFloatingSingleIdle[] = "Turret_Floating_Single_Idle";
inline constexpr char kFloatingMultiActivation[] = "Turret_Floating_Multi_Activation";
inline constexpr char kFloatingMultiIdle[] = "Turret_Floating_Multi_Idle";
inline constexpr char kSingleShotDeath[] = "Turret_Single_Shot_Death";
inline constexpr char kMultiShotDeath[] = "Turret_Multi_Shot_Death";

// By animation value, 0 to 11.
inline constexpr std::array<const char *, 12> kByValue = {kInactive,
                                                          kSpinningFromCeiling,
                                                          kSingleActivation,
                                                          kSingleShotFrame,
                                                          kMultiActivation,
                                                          kMultiShotFrame,
                                                          kFloatingSingleActivation,
                                                          kFloatingSingleIdle,
                                                          kFloatingMultiActivation,
                                                          kFloatingMultiIdle,
                                                          kSingleShotDeath,
                                                          kMultiShotDeath};
} // namespace TurretClip

// The descendant of the turret its volleys and effects start from; its forward is barrel angle 0.
namespace TurretChild {
inline constexpr char kBulletSpawnPos[] = "BulletSpawnPos";
} // namespace TurretChild

// The turret's sound list by index (0 is not used).
namespace TurretSound {
inline constexpr unsigned kDeath = 1;      // 3D
inline constexpr unsigned kActivation = 2; // 2D
inline constexpr unsigned kHit = 3;        // 3D
inline constexpr unsigned kLoop = 4;       // never started by the turret; the pause menu stops and resumes it
} // namespace TurretSound

// The name each spawned effect object gets.
namespace EnemyEffectName {
inline constexpr char kTurretParticle[] = "TurretParticle"; // the turret's hit and muzzle effects
inline constexpr char kBulletParticle[] = "BulletParticle"; // a bullet's end
} // namespace EnemyEffectName

// The tags a bullet compares: its own, and those of the attacks that destroy it (the rest of the world it hits).
namespace BulletTag {
inline constexpr char kBullet[] = "Bullet";
inline constexpr std::array<const char *, 4> kDestroyedBy = {"LightAttack", "HeavyAttack", "MountedAttack",
                                                             "Explosion"};
} // namespace BulletTag

// The bullet's sound list by index.
namespace BulletSound {
inline constexpr unsigned kHit = 0; // 3D
} // namespace BulletSound
