#pragma once
// The enemies' content as their prefabs name it: the rigs' mesh slots, the clips in the order of the animation states
// that play them, the sound lists in the order of the indices the enemy code plays, the objects, children and bones
// the code finds by name, the effect prefabs, the behaviour trees and the collision layers. The build makes the
// rigs, clips and sounds (tools/mesh_generator, tools/clip_writer, tools/sounds); tools/demo_scenes writes the
// effects and the trees. Assets/README.txt lists the same.
#include "EngineLib/GameSystems/Enemies/HeavyEnemyNames.h"
#include "EngineLib/GameSystems/Enemies/LightEnemyNames.h"
#include "EngineLib/GameSystems/Enemies/TurretNames.h"

#include <array>
#include <cstdint>

namespace demo::enemy {

// Collision layers (tags). The enemies' bodies stand on "Enemy"; their attack volumes meet the player and the puppet
// and never "Enemy", so that enemies do not hurt one another.
inline constexpr const char *kBodyLayer = "Enemy";
inline constexpr const char *kSpinAttackLayer = kLightEnemySpinAttackTag; // the light enemy's "SpinAttack" child
inline constexpr const char *kAttackLayer = "EnemyAttack";                // the heavy enemy's "AttackCollider" child
inline constexpr const char *kBulletLayer = "Bullet";
inline constexpr const char *kActivatorLayer = "EnemyActivator";

namespace light {

inline constexpr std::uint32_t kMesh = 9; // "Meshes\Enemies\LightEnemy.boi"
// Its object's name: a spin never hurts an object of that name.
inline constexpr const char *kObjectName = kLightEnemyObjectName;
inline constexpr const char *kTree = "LightEnemy";
// Its prefabs: asleep at its place, and floating down onto it.
inline constexpr const char *kPrefab = "LightEnemy";
inline constexpr const char *kFloatingPrefab = "LightEnemyFloating";

// By animation state, 0 to 12.
inline constexpr std::array<const char *, 13> kClips = LightEnemyClip::kByState;
// By sound index: hit, death, descent, touch-down, waking, then the footsteps, then the spin turns, and the hover
// loop last.
inline constexpr std::array<const char *, 9> kSounds = {
    "Enemies\\LightEnemy\\00_Hit",       "Enemies\\LightEnemy\\01_Death", "Enemies\\LightEnemy\\02_Descend",
    "Enemies\\LightEnemy\\03_TouchDown", "Enemies\\LightEnemy\\04_Wake",  "Enemies\\LightEnemy\\05_Footstep",
    "Enemies\\LightEnemy\\06_Spin1",     "Enemies\\LightEnemy\\07_Spin2", "Enemies\\LightEnemy\\L_08_Hover"};
inline constexpr std::uint32_t kFootstepSounds = 1;
inline constexpr std::uint32_t kSpinSounds = 2;
// The frames of "LE_Walk" that sound a footstep.
inline constexpr std::array<std::int32_t, 2> kFootstepFrames = {6, 18};

// Children: the spin volume, the model (animator, renderer, shake) and the forearm bones the strings rise from.
inline constexpr const char *kSpinAttack = LightEnemyChild::kSpinAttack;
inline constexpr const char *kMeshChild = LightEnemyChild::kMesh;
inline constexpr const char *kLeftStringBone = LightEnemyChild::kLeftStringBone;
inline constexpr const char *kRightStringBone = LightEnemyChild::kRightStringBone;
// The trails that show while it spins, on the hand bones.
inline constexpr std::array<const char *, 2> kTrails = {"L_HandTrail", "R_HandTrail"};
inline constexpr std::array<const char *, 2> kTrailBones = {"L_hand_bone", "R_hand_bone"};

inline constexpr const char *kHitEffect = "Light Enemy Hit";
inline constexpr const char *kHeavyHitEffect = "Light Enemy Heavy Hit";

} // namespace light

namespace heavy {

inline constexpr std::uint32_t kMesh = 10; // "Meshes\Enemies\HeavyEnemy.boi"
inline constexpr const char *kObjectName = "HeavyEnemy";
inline constexpr const char *kTree = "HeavyEnemy";
inline constexpr const char *kPrefab = "HeavyEnemy";

// By animation state, 0 to 10.
inline constexpr std::array<const char *, 11> kClips = HeavyEnemyClip::kByState;
// By sound index: slam, hit, death, wind-up, waking, death thud, the footsteps, then the awake loop (n - 2) and the
// wind-up loop (n - 1).
inline constexpr std::array<const char *, 10> kSounds = {
    "Enemies\\HeavyEnemy\\00_Slam",      "Enemies\\HeavyEnemy\\01_Hit",       "Enemies\\HeavyEnemy\\02_Death",
    "Enemies\\HeavyEnemy\\03_WindUp",    "Enemies\\HeavyEnemy\\04_Wake",      "Enemies\\HeavyEnemy\\05_DeathThud",
    "Enemies\\HeavyEnemy\\06_Footstep1", "Enemies\\HeavyEnemy\\07_Footstep2", "Enemies\\HeavyEnemy\\L_08_Awake",
    "Enemies\\HeavyEnemy\\L_09_WindUp"};
inline constexpr std::uint32_t kFootstepSounds = 2;
// The frames of "EnemySentinel_v02_WalkCycle" that sound a footstep.
inline constexpr std::array<std::int32_t, 2> kFootstepFrames = {8, 24};

inline constexpr const char *kMeshChild = HeavyEnemyChild::kMesh;
inline constexpr const char *kAttackCollider = HeavyEnemyChild::kAttackCollider;
inline constexpr const char *kSlamParticlePosition = HeavyEnemyChild::kSlamParticlePosition;
inline constexpr const char *kSlamSwipeParticlePosition = HeavyEnemyChild::kSlamSwipeParticlePosition;
inline constexpr const char *kDamagedParticlePosition = HeavyEnemyChild::kDamagedParticlePosition;
inline constexpr const char *kLeftStringBone = HeavyEnemyChild::kLeftStringBone;
inline constexpr const char *kRightStringBone = HeavyEnemyChild::kRightStringBone;
// The trail of the slamming fist, on its bone.
inline constexpr std::array<const char *, 1> kTrails = {"R_FistTrail"};
inline constexpr std::array<const char *, 1> kTrailBones = {"R_fist_bone"};

inline constexpr const char *kHitEffect = "Heavy Enemy Hit";
inline constexpr const char *kHeavyHitEffect = "Heavy Enemy Heavy Hit";
inline constexpr const char *kSlamEffect = "Heavy Enemy Slam";
inline constexpr const char *kSlamSwipeEffect = "Heavy Enemy Slam Swipe";

} // namespace heavy

namespace turret {

inline constexpr std::uint32_t kMesh = 11; // "Meshes\Enemies\Turret.boi"
// The sweeping turret's tree, and the spinner's, which only turns one way.
inline constexpr const char *kTree = "Turret";
inline constexpr const char *kSpinnerTree = "TurretSpinner";

// By animation value, 0 to 11: the names the turret plays them by.
inline constexpr std::array<const char *, 12> kClips = TurretClip::kByValue;
// By sound index: 0 is never played; death, activation, hit, and the hum loop.
inline constexpr std::array<const char *, 5> kSounds = {"Enemies\\Turret\\00_Unused", "Enemies\\Turret\\01_Death",
                                                        "Enemies\\Turret\\02_Activate", "Enemies\\Turret\\03_Hit",
                                                        "Enemies\\Turret\\L_04_Hum"};
// The rig's barrels point 120 degrees apart, the first along the turret's forward direction.
inline constexpr std::array<float, 3> kBarrelDirections = {0.0f, 120.0f, 240.0f};

inline constexpr const char *kBulletSpawnPos = TurretChild::kBulletSpawnPos;
inline constexpr const char *kHitEffect = "Turret Hit";
inline constexpr const char *kMuzzleEffect = "Turret Muzzle";

} // namespace turret

namespace bullet {

inline constexpr std::array<const char *, 1> kSounds = {"Enemies\\Bullet\\00_Hit"};
inline constexpr const char *kDestroyedEffect = "Bullet Destroyed";
inline constexpr const char *kWallHitEffect = "Bullet Wall Hit";

} // namespace bullet

// The ten one-shot effects, in the order their prefabs are written.
inline constexpr std::array<const char *, 10> kEffects = {
    light::kHitEffect,        light::kHeavyHitEffect,  heavy::kHitEffect,  heavy::kHeavyHitEffect,
    heavy::kSlamEffect,       heavy::kSlamSwipeEffect, turret::kHitEffect, turret::kMuzzleEffect,
    bullet::kDestroyedEffect, bullet::kWallHitEffect};
// The four trees.
inline constexpr std::array<const char *, 4> kTrees = {light::kTree, heavy::kTree, turret::kTree, turret::kSpinnerTree};

} // namespace demo::enemy
