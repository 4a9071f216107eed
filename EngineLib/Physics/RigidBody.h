#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Physics/Moveable.h"

// A body with mass, gravity, contact friction, bounciness and optional speed caps. Forces are divided by the mass;
// gravity is a permanent force in list 3 that changes the vertical speed by the same amount whatever the mass.
class RigidBody : public Moveable {
    PROPERTY_CLASS(RigidBody);
    COMPONENT_TYPE(RigidBody);

public:
    static constexpr int kGravityList = 3;
    // Divisions by the mass use at least this much, so that a mass of 0 (or less) read from a file stays finite.
    static constexpr float kMinimumMass = 0.01f;

    float mass_ = 1.0f;
    float frictionCoefficient_ = 0.5f;
    float airResistanceCoefficient_ = 0.0f; // edited and stored; no physics step reads it
    float bounciness_ = 0.5f;
    bool gravity_ = true;
    float maxXZ_speed = 0.0f;
    float maxY_speed = 0.0f;
    bool capVelocity_ = false;
    float obbContactVelY_ = 0.0f;
    bool speedClamped_ = false;
    Vector3D preContactVel_;

    RigidBody() = default;
    // Every member copied but the per-response state (speedClamped_ false, preContactVel_ zero).
    RigidBody(const RigidBody &source);

    void OnInit() override;
    void OnUpdate() override;
    void OnFixedUpdate() override;

    // The response to a solid contact, by the shapes of the own and the other collider; trigger contacts change
    // nothing.
    void OnCollision(CollisionInfo &info) override;

    void Brake(const Vector3D &limits) override;
    void AddForce(const Vector3D &force) override;
    void ApplyFriction(const Vector3D &directions) override;

    void SetVelocity(const Vector3D &velocity);
    void AddVelocity(const Vector3D &delta);
    // Replaces list 3 with the gravity force when on, empties it when off.
    void SetGravity(bool on);
    // Mass (0.01 when not above 0), friction, air resistance and bounciness (both clamped to [0, 1]), the two caps;
    // turns the caps on and gravity_ off (list 3 is left as it is).
    void Configure(float mass, float friction, float airResistance, float bounciness, float maxXZSpeed,
                   float maxYSpeed);

    // The mass that divides: mass_, or kMinimumMass when mass_ is not above 0 (or not a number).
    float DividingMass() const;

    // The nine responses; those whose own collider is round take the centre of its touching sphere.
    void ResolveBoxBox(CollisionInfo &info);
    void ResolveBoxOBB(CollisionInfo &info);
    void ResolveBoxRound(CollisionInfo &info);
    void ResolveOBBRound(CollisionInfo &info);
    void ResolveDiscRound(CollisionInfo &info);
    void ResolveRoundRound(CollisionInfo &info, const Vector3D &centre);
    void ResolveRoundBox(CollisionInfo &info, const Vector3D &centre);
    void ResolveRoundOBB(CollisionInfo &info, const Vector3D &centre);
    void ResolveRoundDisc(CollisionInfo &info, const Vector3D &centre);

private:
    // The new velocity before the bounce: the impulse against the other body of the contact, or `alone`
    // without one.
    Vector3D ImpulseOr(const CollisionInfo &info, const Vector3D &n, const Vector3D &alone) const;
    // Keeps the part of u along the contact plane and scales its normal part by the bounciness; with the approach
    // test only while the old velocity v approaches along n.
    Vector3D BounceBlend(const Vector3D &v, const Vector3D &u, const Vector3D &n, bool approachTest);
    // The new velocity no faster than the old one.
    Vector3D SpeedCapped(const Vector3D &v, const Vector3D &u);
    // The response of the three plain round pairs: the record normal, the mirror of vA or the impulse, the blend.
    void ResolvePlain(CollisionInfo &info, const Vector3D &n, bool approachTest);

    Vector3D Capped(Vector3D velocity) const;
    void AddGravityForce();
};
