// The light enemy's two prefabs, built object by object from the enemies' content names and written with the
// engine's own object writer: the object named and tagged as the enemy code and the collision matrix expect, its
// body and capsule, its sounds in the indices its code plays, its behaviour tree, the model with its animator,
// renderer and shake, the two forearm bones its strings rise from, the hand trails and the spin volume.
#include "tools/demo_scenes/EnemyPrefabs.h"

#include "EngineLib/Core/Color.h"
#include "EngineLib/GameSystems/Enemies/LightEnemyCharacter.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Physics/RigidBody.h"
#include "tools/demo_scenes/DemoObjects.h"
#include "tools/demo_scenes/EnemyContent.h"
#include "tools/demo_scenes/EnemyPrefabCommon.h"

#include <cstdint>
#include <string>

namespace demo {

namespace {

namespace light = enemy::light;

// Template uids of the prefab files: each prefab's objects count up from its own base.
constexpr std::uint64_t kLightEnemyObjects = 4611686018427510001ull;
constexpr std::uint64_t kFloatingObjects = 4611686018427520001ull;
constexpr std::uint64_t kLightEnemyPrefab = 2305843009213700400ull;
constexpr std::uint64_t kFloatingPrefab = 2305843009213700401ull;

const Color kBodyGlow(0.55f, 0.85f, 1.0f, 1.0f);
const Color kStringHealthy(0.6f, 0.9f, 1.0f, 1.0f);
const Color kStringDead(0.25f, 0.25f, 0.3f, 1.0f);

// The object is the capsule's centre, 0.75 above the feet of the model below it.
constexpr float kCentreHeight = 0.75f;

void Tunables(LightEnemyCharacter &enemy, bool floatDown) {
    enemy.maxHp_ = 30.0f;
    enemy.moveForce_ = 30.0f;
    enemy.rotateSpeed_ = 0.25f;
    enemy.moveToDistThreshold_ = 0.5f;
    // It keeps 3 units from its target, give or take half a unit, and spins at up to 4.
    enemy.hoverDist_ = 3.0f;
    enemy.hoverDistLeeway_ = 0.5f;
    enemy.fov_ = 140.0f;
    enemy.attackCooldownMin_ = 2.0f;
    enemy.attackCooldownMax_ = 3.0f;
    enemy.spinAttackDamage_ = 5.0f;
    // Seen within 3.5 squared, about 12 units.
    enemy.aggroDistance_ = 3.5f;
    enemy.prioritizePlayer_ = false;
    enemy.goldfishMemoryDuration_ = 3.0f;
    enemy.trailRendererNames_.assign(light::kTrails.begin(), light::kTrails.end());
    enemy.bodyEmissiveCol_ = kBodyGlow;
    enemy.stringHealthyEmissiveCol_ = kStringHealthy;
    enemy.stringDeadEmissiveCol_ = kStringDead;
    enemy.deathFadeOutTime_ = 1.0f;
    enemy.attackHoldDuration_ = 0.4f;
    enemy.attackTimes_ = 2;
    enemy.puppetStringNumSegments_ = 8;
    enemy.puppetStringUpdateTick_ = 0.05f;
    enemy.segmentSize_ = 0.5f;
    enemy.stringLerp_ = 0.3f;
    enemy.floatDown_ = floatDown;
    enemy.floatHeight_ = 4.0f;
    enemy.floatDuration_ = 2.0f;
    enemy.lightDamageThreshold_ = 5.0f;
    enemy.lightDmgParticlePrefabName_ = light::kHitEffect;
    enemy.heavyDmgParticlePrefabName_ = light::kHeavyHitEffect;
    enemy.stunThreshold_ = 10.0f;
    enemy.shakeDuration_ = 0.2f;
    enemy.shakeIntensity_ = 0.05f;
    enemy.shakeDelay_ = 0.0f;
    enemy.numFootstepSounds_ = light::kFootstepSounds;
    enemy.footstepFrames_.assign(light::kFootstepFrames.begin(), light::kFootstepFrames.end());
    enemy.numSpinSounds_ = light::kSpinSounds;
}

// The model and what hangs from it: the strings' forearm bones, the hands with their trails.
void Model(GameObject *root, std::uint64_t &uid) {
    // The rig faces -z; turned round it faces the way the enemy looks.
    GameObject *model = enemy::AddModel(root, uid++, light::kMeshChild, light::kClips, light::kMesh, kCentreHeight);
    const char *const forearms[2] = {light::kLeftStringBone, light::kRightStringBone};
    for (int side = 0; side < 2; ++side) {
        // Left is the model's left: +x once it is turned round.
        const float x = side == 0 ? 0.3f : -0.3f;
        enemy::AddStringBone(model, forearms[side], uid++, {x, 1.0f, 0.0f}, 0.015f, kStringHealthy);
        GameObject *hand = Child(light::kTrailBones[side], uid++, model, {{x * 1.4f, 0.8f, 0.1f}});
        enemy::AddTrail(hand, light::kTrails[side], uid++, 0.3f, 0.08f, kBodyGlow);
    }
}

bool WriteLightEnemy(const std::string &name, std::uint64_t objects, std::uint64_t prefabUid, bool floatDown) {
    std::uint64_t uid = objects;
    GameObject *root = Place(light::kObjectName, uid++, 0, {}, enemy::kBodyLayer);
    RigidBody *body = Body(root, 0.0f, 0.5f);
    body->maxXZ_speed = 4.0f;
    body->maxY_speed = 20.0f;
    // The box stands on the floor; the capsule is what the player's and the puppet's attacks meet.
    BoxCollider(root, {-0.35f, -kCentreHeight, -0.35f}, {0.35f, kCentreHeight, 0.35f});
    Capsule(root, 0.4f, 0.7f);
    enemy::AddSounds(root, light::kSounds);
    enemy::AddTreeAgent(root, light::kTree);
    Tunables(*root->AddComponent<LightEnemyCharacter>(), floatDown);
    Model(root, uid);
    // The spin volume, a trigger that meets only the player's and the puppet's layers; the set-up sizes it.
    GameObject *spin = Child(light::kSpinAttack, uid++, root, {}, enemy::kSpinAttackLayer);
    BoxCollider(spin, {-1.2f, -kCentreHeight, -1.2f}, {1.2f, kCentreHeight, 1.2f}, true);
    return WritePrefab(root, name, prefabUid);
}

} // namespace

bool WriteEnemyPrefabs() {
    bool written = WriteLightEnemy(light::kPrefab, kLightEnemyObjects, kLightEnemyPrefab, false);
    written = WriteLightEnemy(light::kFloatingPrefab, kFloatingObjects, kFloatingPrefab, true) && written;
    written = WriteHeavyEnemyPrefab() && written;
    return written;
}

} // namespace demo
