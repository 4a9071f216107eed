// The heavy enemy's prefab, built object by object from the enemies' content names and written with the engine's
// own object writer: the object named and tagged as the enemy code and the collision matrix expect, its body and
// capsule, its sounds in the indices its code plays, its behaviour tree, the model with its animator, renderer and
// shake, the two forearm bones its strings rise from, the fist trail, the slam's "AttackCollider" knock-back volume
// and the three places its particles start from.
#include "EngineLib/Core/Color.h"
#include "EngineLib/GameSystems/Enemies/HeavyEnemy.h"
#include "EngineLib/GameSystems/Level/KnockbackVolume.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Physics/RigidBody.h"
#include "tools/demo_scenes/DemoObjects.h"
#include "tools/demo_scenes/EnemyContent.h"
#include "tools/demo_scenes/EnemyPrefabCommon.h"
#include "tools/demo_scenes/EnemyPrefabs.h"

#include <cstdint>

namespace demo {

namespace {

namespace heavy = enemy::heavy;

// Template uids of the prefab file: its objects count up from their base.
constexpr std::uint64_t kHeavyEnemyObjects = 4611686018427530001ull;
constexpr std::uint64_t kHeavyEnemyPrefab = 2305843009213700402ull;

const Color kBodyGlow(1.0f, 0.6f, 0.3f, 1.0f);
const Color kStringHealthy(1.0f, 0.75f, 0.45f, 1.0f);
const Color kStringDead(0.25f, 0.22f, 0.2f, 1.0f);

// The object is the capsule's centre, 1.25 above the feet of the model below it.
constexpr float kCentreHeight = 1.25f;

void Tunables(HeavyEnemy &enemy) {
    // Room 2 sets two at once on a puppet that arrives with what room 1 left it and a player on foot: the light
    // enemies' hit points, and slams of 10, leave the pair beatable by the puppet's heavy combo.
    enemy.maxHp_ = 30.0f;
    // The floor's friction takes 0.1 x friction x mass of the speed away in every step: a body of mass 4 needs more
    // than 48 to move at all. 160 walks it up to its speed cap in a few steps.
    enemy.moveForce_ = 160.0f;
    enemy.rotateSpeed_ = 0.15f;
    enemy.moveToDistThreshold_ = 0.5f;
    enemy.knockbackReduction_ = 0.0f;
    // It keeps 2.5 units from its target, give or take half a unit, and slams at up to 3.5.
    enemy.chasePlayer_ = true;
    enemy.hoverDist_ = 2.5f;
    enemy.hoverDistLeeway_ = 0.5f;
    enemy.attackDamage_ = 10.0f;
    enemy.attackAnticipationSpinCount_ = 1;
    enemy.slamHitTime_ = 0.2f;
    enemy.fov_ = 120.0f;
    // Seen within 3.5 squared, about 12 units.
    enemy.aggroDistance_ = 3.5f;
    enemy.prioritizePlayer_ = false;
    enemy.goldfishMemoryDuration_ = 4.0f;
    enemy.attackCooldownMin_ = 2.5f;
    enemy.attackCooldownMax_ = 4.0f;
    enemy.bodyEmissiveCol_ = kBodyGlow;
    enemy.stringHealthyEmissiveCol_ = kStringHealthy;
    enemy.stringDeadEmissiveCol_ = kStringDead;
    enemy.deathFadeOutTime_ = 1.5f;
    enemy.puppetStringNumSegments_ = 10;
    enemy.puppetStringUpdateTick_ = 0.05f;
    enemy.segmentSize_ = 0.6f;
    enemy.stringLerp_ = 0.25f;
    enemy.lightDamageThreshold_ = 8.0f;
    enemy.lightDamagedParticlePrefabName_ = heavy::kHitEffect;
    enemy.heavyDamagedParticlePrefabName_ = heavy::kHeavyHitEffect;
    enemy.slamParticlePrefabName_ = heavy::kSlamEffect;
    enemy.slamSwipeParticlePrefabName_ = heavy::kSlamSwipeEffect;
    enemy.trailRendererNames_.assign(heavy::kTrails.begin(), heavy::kTrails.end());
    enemy.stunThreshold_ = 25.0f;
    enemy.slamShakeDuration_ = 0.35f;
    enemy.slamShakeIntensity_ = 0.25f;
    enemy.slamShakeDelay_ = 0.0f;
    enemy.shakeDuration_ = 0.2f;
    enemy.shakeIntensity_ = 0.06f;
    enemy.shakeDelay_ = 0.0f;
    enemy.deathCameraShakeDuration_ = 0.5f;
    enemy.deathCameraShakeIntensity_ = 0.3f;
    enemy.numFootstepSounds_ = heavy::kFootstepSounds;
    enemy.footstepFrames_.assign(heavy::kFootstepFrames.begin(), heavy::kFootstepFrames.end());
}

// The model and what hangs from it: the strings' forearm bones and the slamming fist with its trail.
void Model(GameObject *root, std::uint64_t &uid) {
    // The rig faces -z; turned round it faces the way the enemy looks.
    GameObject *model = enemy::AddModel(root, uid++, heavy::kMeshChild, heavy::kClips, heavy::kMesh, kCentreHeight);
    const char *const forearms[2] = {heavy::kLeftStringBone, heavy::kRightStringBone};
    for (int side = 0; side < 2; ++side) {
        // Left is the model's left: +x once it is turned round.
        const float x = side == 0 ? 0.7f : -0.7f;
        enemy::AddStringBone(model, forearms[side], uid++, {x, 1.8f, 0.0f}, 0.02f, kStringHealthy);
    }
    GameObject *fist = Child(heavy::kTrailBones[0], uid++, model, {{-0.9f, 1.2f, 0.2f}});
    enemy::AddTrail(fist, heavy::kTrails[0], uid++, 0.35f, 0.14f, kBodyGlow);
}

// The slam's volume in front of the enemy: a trigger on the attack layer that throws whoever stands in it.
void AttackCollider(GameObject *root, std::uint64_t &uid) {
    GameObject *volume = Child(heavy::kAttackCollider, uid++, root, {{0.0f, 0.0f, 2.0f}}, enemy::kAttackLayer);
    BoxCollider(volume, {-1.25f, -kCentreHeight, -1.25f}, {1.25f, kCentreHeight, 1.25f}, true);
    KnockbackVolume *knockback = volume->AddComponent<KnockbackVolume>();
    knockback->damageAmount_ = 10.0f;
    knockback->knockbackForce_ = 12.0f;
    knockback->stunDuration_ = 0.5f;
    knockback->sameTargetKnockbackInterval_ = 0.5f;
}

} // namespace

bool WriteHeavyEnemyPrefab() {
    std::uint64_t uid = kHeavyEnemyObjects;
    GameObject *root = Place(heavy::kObjectName, uid++, 0, {}, enemy::kBodyLayer);
    RigidBody *body = Body(root, 0.0f, 0.5f);
    body->maxXZ_speed = 2.5f;
    body->maxY_speed = 20.0f;
    body->mass_ = 4.0f;
    // The capsule stands on the floor and is what the player's and the puppet's attacks meet, its foot at the
    // model's (half its height plus its radius below the centre). It is the body's only solid collider: the enemy
    // layer meets itself, so a second one on the object would meet the first and hold the body still.
    Capsule(root, 0.7f, 2.0f * (kCentreHeight - 0.7f));
    enemy::AddSounds(root, heavy::kSounds);
    enemy::AddTreeAgent(root, heavy::kTree);
    Tunables(*root->AddComponent<HeavyEnemy>());
    Model(root, uid);
    AttackCollider(root, uid);
    Child(heavy::kSlamParticlePosition, uid++, root, {{0.0f, -kCentreHeight, 2.2f}});
    Child(heavy::kSlamSwipeParticlePosition, uid++, root, {{-0.8f, 0.6f, 1.2f}});
    Child(heavy::kDamagedParticlePosition, uid++, root, {{0.0f, 0.8f, 0.0f}});
    return WritePrefab(root, heavy::kPrefab, kHeavyEnemyPrefab);
}

} // namespace demo
