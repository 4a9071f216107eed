/*
 * Runs one reusable projectile from launch to switch-off. Fire places the object, restarts its
 * life and pushes it along the shot; OnUpdate ends the flight when time runs out, and OnTrigger
 * ends it on contact with an effect and a sound. Either ending deactivates the object instead of
 * destroying it, so the same bullet can be fired again. OnInit has to run first for the effects
 * and the sound to be available.
 */
#include "EngineLib/GameSystems/Enemies/Bullet.h"

#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/GameSystems/Enemies/PooledObjects.h"
#include "EngineLib/GameSystems/Enemies/TurretNames.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/SetUp.h"
#include "EngineLib/Physics/Collider.h"
#include "EngineLib/Physics/CollisionInfo.h"
#include "EngineLib/Physics/RigidBody.h"

// clang-format off
PROPERTY_TABLE(Bullet,
    PROPERTY_BASE(Component),
    PROPERTY(bulletLifetime_).Text("Lifetime of bullet"),
    PROPERTY(spawnParticleOnDeath_).Text("Spawn bullet when it collides?"),
    PROPERTY(destroyedParticleEffectName_).Text("Name of damage effect prefab"),
    PROPERTY(wallHitParticleEffectName_).Text("Name of hit wall effect prefab"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(Bullet)

namespace {

// The prefab must not be null; both callers test the lookup result first.
void PointAt(ObjectRef<Prefab> &reference, Prefab *prefab) {
    reference.Set(prefab->uid_, prefab->GetName());
}

} // namespace

void Bullet::OnInit() {
    if (Prefab *destroyed = AssetManager::FindPrefab(destroyedParticleEffectName_)) {
        PointAt(destroyedParticlePrefab, destroyed);
        if (Prefab *wallHit = AssetManager::FindPrefab(wallHitParticleEffectName_)) {
            PointAt(wallHitParticlePrefab, wallHit);
        }
    }
    if (SoundPlayer *sounds = Require<SoundPlayer>(owner_.Get())) {
        characters::Bind(soundPlayer, sounds);
    }
}

void Bullet::OnUpdate() {
    // The timer follows scaled time, so a bullet does not age while TimeScale is zero.
    lifeTimer += DeltaTime * TimeScale;
    // Expiry leaves the timer past the limit. Only Fire restarts it, so a bullet switched on again
    // without being fired would go off at its next update.
    if (lifeTimer > bulletLifetime_) {
        if (GameObject *object = owner_.Get()) {
            characters::Deactivate(object);
        }
    }
}

void Bullet::Fire(const LineSegment &shot, float force) {
    lifeTimer = 0.0f;
    GameObject *object = owner_.Get();
    if (object == nullptr) {
        return;
    }
    object->transform_.SetPosition(shot.start);
    // Normalizing makes the push independent of the segment's length: a shot from (0, 0, 0) to (0,
    // 0, 5) with force 100 pushes with (0, 0, 100).
    const Vector3D direction = (shot.end - shot.start).Normalized();
    RigidBody *body = object->GetComponent<RigidBody>();
    if (body == nullptr) {
        return;
    }
    // A reused body may still carry speed from its last flight, which would otherwise add to the
    // new push.
    body->SetVelocity(Vector3D(0.0f, 0.0f, 0.0f));
    // A shot whose start is its end has no direction: the bullet stays where it was placed.
    if (direction.LengthSquared() > 0.0f) {
        body->AddTimedForce(kLaunchList, direction * force, kPushSeconds);
    }
}

void Bullet::OnTrigger(CollisionInfo &info) {
    GameObject *own = info.colliderA != nullptr ? info.colliderA->owner_.Get() : nullptr;
    if (own == nullptr || !own->CompareTag(BulletTag::kBullet)) {
        return;
    }
    GameObject *other = info.colliderB != nullptr ? info.colliderB->owner_.Get() : nullptr;
    GameObject *bullet = owner_.Get();
    // The passes of a step report from the colliders they started with: a bullet already switched off in this
    // step takes no further part, as an inactive object's colliders take none.
    if (other == nullptr || bullet == nullptr || !bullet->isActive) {
        return;
    }
    bool destroyed = false;
    for (const char *tag : BulletTag::kDestroyedBy) {
        // One matching tag is enough, and later tags cannot undo it.
        destroyed = destroyed || other->CompareTag(tag);
    }
    ObjectRef<Prefab> &effect = destroyed ? destroyedParticlePrefab : wallHitParticlePrefab;
    // Without a prefab only the effect is skipped; the sound and the switch-off still follow.
    if (Prefab *prefab = effect.Get()) {
        pooled_objects::SpawnEffect(*prefab, bullet->transform_.GetPosition(), EnemyEffectName::kBulletParticle);
    }
    if (auto *sounds = dynamic_cast<SoundPlayer *>(soundPlayer.Get())) {
        sounds->Play(BulletSound::kHit, true, 1.0f);
    }
    // Switching off is what makes the isActive test above reject further contacts, so a bullet
    // touching two walls in one step produces one effect and one sound.
    characters::Deactivate(bullet);
}
