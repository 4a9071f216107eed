#pragma once
#include "EngineLib/Core/Input.h"
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/ObjectRef.h"

#include <string>

class Prefab;
struct CollisionInfo;

// A shot's line in world space, start then end: the mouse ray's segment.
using LineSegment = Input::Segment;

// The projectile on each pooled bullet object (tag "Bullet", a body, a trigger collider, a sound player whose sound
// 0 is the hit). An owner fires it by placing and pushing it and then switches its object on; it switches itself
// off again at its first trigger contact, with an effect and its hit sound, or once its lifetime has run out. It
// applies no damage: a DamageApplier on the same object does that.
class Bullet : public Component {
    PROPERTY_CLASS(Bullet);
    COMPONENT_TYPE(Bullet);

public:
    static constexpr int kLaunchList = 4; // the body's force list of launches
    static constexpr float kPushSeconds = 0.1f;

    float bulletLifetime_ = 0.0f;             // seconds of scaled time in flight
    bool spawnParticleOnDeath_ = false;       // stored and copied; nothing reads it
    std::string destroyedParticleEffectName_; // the effect of a bullet an attack or an explosion destroys
    std::string wallHitParticleEffectName_;   // the effect of a bullet that hits anything else

    float lifeTimer = 0.0f; // seconds of scaled time since the last Fire
    ObjectRef<Prefab> destroyedParticlePrefab;
    ObjectRef<Prefab> wallHitParticlePrefab;
    ObjectRef<Component> soundPlayer;

    Bullet() = default;
    // The properties, the timer and the three references (each looked up again).
    Bullet(const Bullet &source) = default;

    // Finds the two effect prefabs by name and the object's sound player. The two lookups go together: when the
    // destroyed effect is missing, the wall-hit one is not looked up either.
    void OnInit() override;
    // Ages the bullet; past its lifetime it switches its object off.
    void OnUpdate() override;
    // The first contact of a bullet in flight: the effect by what it met, the hit sound, and the bullet off.
    void OnTrigger(CollisionInfo &info) override;

    // Places the bullet at the shot's start with its timer at 0 and its velocity zeroed, and pushes it along the
    // shot for kPushSeconds with the force (no push when start and end are one point). The caller switches the
    // object on.
    void Fire(const LineSegment &shot, float force);
};

template <> struct ObjectRefLookup<Bullet> : ComponentRefLookup<Bullet> {};
