// The rigid body's collision responses: one per pair of collider shapes, each choosing the new velocity, the step
// velocity that carries the body through the rest of the step, and the contact normal for the friction step.
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/CapsuleCollider.h"
#include "EngineLib/Physics/CollisionInfo.h"
#include "EngineLib/Physics/CollisionManager.h"
#include "EngineLib/Physics/DiscCollider.h"
#include "EngineLib/Physics/OBBCollider3D.h"
#include "EngineLib/Physics/PhysicsVariables.h"
#include "EngineLib/Physics/RigidBody.h"
#include "EngineLib/Physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace {

// BounceBlend's threshold: a smaller change of normal velocity, or a smaller bounciness, is
// treated as none.
constexpr float kEpsilon = 1e-5f;

// Seconds of game time in one step. The responses multiply velocities by it to get positions and
// divide displacements by it to get back to stepVel_.
float StepLength() {
    return FixedTimeStep * TimeScale;
}

// Needs a unit n; its sign makes no difference. With v = (3, -4, 0) and n = (0, 1, 0) the dot
// product is -4, so v + 8n gives (3, 4, 0).
Vector3D Mirror(const Vector3D &v, const Vector3D &n) {
    return v - n * (2.0f * v.Dot(n));
}

// The first RigidBody of the other collider's object, enabled or not.
RigidBody *OtherBody(const CollisionInfo &info) {
    // A contact without a second collider, or a collider without an owner, gives null, and
    // ImpulseOr then falls back to the lone-body velocity.
    GameObject *object = info.colliderB != nullptr ? info.colliderB->owner_.Get() : nullptr;
    return object != nullptr ? object->GetComponent<RigidBody>() : nullptr;
}

// The world radius of a sphere or capsule collider.
float RadiusOf(Collider *collider) {
    // Any other shape, and a null collider, falls through both casts to 0.
    if (auto *sphere = dynamic_cast<SphereCollider *>(collider)) {
        return sphere->worldRadius;
    }
    if (auto *capsule = dynamic_cast<CapsuleCollider *>(collider)) {
        return capsule->worldRadius;
    }
    return 0.0f;
}

Vector3D PositionOf(Collider *collider) {
    Transform *transform = collider != nullptr ? collider->GetTransform() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3D{};
}

} // namespace

// Picks the response by the pair of shapes. A pair without a branch, such as box against disc,
// leaves both velocities as they are.
void RigidBody::OnCollision(CollisionInfo &info) {
    if (info.isTrigger) {
        return;
    }
    Collider *own = info.colliderA;
    // A capsule has no single centre to collide with, so the contact supplies the centre of its
    // touching sphere; a sphere uses its own world centre.
    auto roundCentre = [&]() -> Vector3D {
        if (info.shapeA == CollisionManager::kCapsule) {
            return info.sphereCentreA;
        }
        auto *sphere = dynamic_cast<SphereCollider *>(own);
        return sphere != nullptr ? sphere->worldCenter : info.sphereCentreA;
    };
    const std::int32_t other = info.shapeB;
    const bool otherRound = other == CollisionManager::kSphere || other == CollisionManager::kCapsule;
    switch (info.shapeA) {
    case CollisionManager::kAABB:
        if (other == CollisionManager::kAABB) {
            ResolveBoxBox(info);
        } else if (other == CollisionManager::kOBB) {
            ResolveBoxOBB(info);
        } else if (otherRound) {
            ResolveBoxRound(info);
        }
        break;
    case CollisionManager::kOBB:
        // An oriented box shares one response for both box kinds, since the contact normal is all
        // that response needs from the other shape.
        if (other == CollisionManager::kAABB || other == CollisionManager::kOBB) {
            ResolveBoxOBB(info);
        } else if (otherRound) {
            ResolveOBBRound(info);
        }
        break;
    case CollisionManager::kSphere:
    case CollisionManager::kCapsule: {
        const bool capsule = info.shapeA == CollisionManager::kCapsule;
        if (other == CollisionManager::kAABB) {
            ResolveRoundBox(info, roundCentre());
            // On a bump vel_ goes back to its value before the contact, while stepVel_ keeps the
            // response's correction, so the contact alters this step's movement but not the
            // lasting velocity. This must run before speedClamped_ is cleared below.
            if (capsule && info.aabbBump && !speedClamped_) {
                vel_ = preContactVel_;
            }
        } else if (other == CollisionManager::kOBB) {
            ResolveRoundOBB(info, roundCentre());
            // The opposite condition to the axis-aligned case: here the old velocity returns only
            // when SpeedCapped had to shorten the new one. obbContactVelY_ still holds the
            // response's vertical speed.
            if (capsule && speedClamped_) {
                vel_ = preContactVel_;
            }
        } else if (otherRound) {
            ResolveRoundRound(info, roundCentre());
        } else if (other == CollisionManager::kDisc) {
            ResolveRoundDisc(info, roundCentre());
        }
        break;
    }
    case CollisionManager::kDisc:
        if (otherRound) {
            ResolveDiscRound(info);
        }
        break;
    default:
        break;
    }
    // SpeedCapped only ever sets the flag, so it is cleared here to keep one contact's clamp from
    // deciding the next contact's capsule restore.
    speedClamped_ = false;
}

Vector3D RigidBody::ImpulseOr(const CollisionInfo &info, const Vector3D &n, const Vector3D &alone) const {
    const RigidBody *other = OtherBody(info);
    if (other == nullptr) {
        return alone;
    }
    // Masses that divide: a mass of 0 read from a file must not make the impulse infinite.
    const float mA = DividingMass();
    const float mB = other->DividingMass();
    // Elastic impulse along n. With n = (0, 1, 0), vertical speeds -4 for A and 0 for B, and
    // masses 1 and 3, k = 2 * -4 * 3 / 4 = -6, which turns a vel_.y of -4 into 2. The closing
    // speed comes from the velocities recorded in the contact, but the change is applied to the
    // current vel_.
    const float k = 2.0f * (n.Dot(info.velocityA) - n.Dot(info.velocityB)) * mB / (mA + mB);
    return vel_ - n * k;
}

Vector3D RigidBody::BounceBlend(const Vector3D &v, const Vector3D &u, const Vector3D &n, bool approachTest) {
    // A body already moving away along n takes u unscaled, without the bounciness.
    if (approachTest && v.Dot(n) > 0.0f) {
        return u;
    }
    const float dn = (u - v).Dot(n);
    // Without a change along n there is no crossing point to find, and the division below would
    // blow up.
    if (std::fabs(dn) < kEpsilon) {
        return u;
    }
    // s is the fraction of the way from v to u at which the normal speed is zero, and p the
    // velocity there. With v = (3, -4, 0), u = (3, 4, 0), n = (0, 1, 0) and bounciness 0.5: s =
    // 0.5, p = (3, 0, 0), and the result is (3, 2, 0).
    const float s = -v.Dot(n) / dn;
    const Vector3D p = v + (u - v) * s;
    float e = bounciness_;
    // A bounciness of about zero becomes 1e-4, so a trace of normal speed survives. The member
    // itself is overwritten, so later readers see 1e-4 too.
    if (std::fabs(e) < kEpsilon) {
        bounciness_ = 1e-4f;
        e = 1e-4f;
    }
    return p + (u - p) * e;
}

Vector3D RigidBody::SpeedCapped(const Vector3D &v, const Vector3D &u) {
    // Keeps the direction of u but the length of v, so being struck by a fast body cannot make
    // this one leave faster than it arrived. The flag tells OnCollision that this happened.
    if (u.LengthSquared() > v.LengthSquared()) {
        speedClamped_ = true;
        return u.Normalized() * v.Length();
    }
    return u;
}

void RigidBody::ResolveBoxBox(CollisionInfo &info) {
    const float step = StepLength();
    const Vector3D v = vel_;
    // Saved before SetVelocity overwrites vel_.
    preContactVel_ = v;
    const float t = info.timeOfImpact;
    auto *own = dynamic_cast<AABBCollider3D *>(info.colliderA);
    auto *other = dynamic_cast<AABBCollider3D *>(info.colliderB);
    if (own == nullptr || other == nullptr) {
        return;
    }
    const Vector3D p = owner_.Get() != nullptr ? owner_.Get()->transform_.GetPosition() : Vector3D{};
    const Vector3D &aMin = own->worldMin;
    const Vector3D &aMax = own->worldMax;
    const Vector3D &bMin = other->worldMin;
    const Vector3D &bMax = other->worldMax;
    // How far the other box travels until the impact, t being a fraction of the step; the limits
    // below are measured against its faces at that moment.
    const Vector3D m = info.velocityB * (t * step);

    Vector3D n;
    Vector3D alone = v;
    int axis = -1;
    bool atMost = false;
    float limit = 0.0f;
    // faceA selects the axis, a normal pointing from the other box towards this one, and the limit
    // for the object's position. For any other value axis stays -1 and the position is not
    // limited.
    switch (info.faceA) {
    case 0:
        n = {0, -1, 0};
        // The absolute value forces the sign instead of flipping it, so a velocity that already
        // points away is kept.
        alone.y = -std::fabs(v.y);
        // The limit applies to the object's position, not the box face, hence the offset aMax.y -
        // p.y. If the other box's underside is at 5 and this box's top is 1 above its object, the
        // object may rise to 5 - 1 - 1e-4 = 3.9999.
        axis = 1, atMost = true, limit = bMin.y + m.y - (aMax.y - p.y) - 1e-4f;
        break;
    case 1:
        n = {0, 1, 0};
        alone.y = std::fabs(v.y);
        axis = 1, limit = bMax.y + m.y + (p.y - aMin.y) + 1e-4f;
        break;
    case 2:
        n = {1, 0, 0};
        alone.x = std::fabs(v.x);
        axis = 0, limit = bMax.x + m.x + (p.x - aMin.x) + 1e-4f;
        break;
    case 3:
        n = {-1, 0, 0};
        alone.x = -std::fabs(v.x);
        axis = 0, atMost = true, limit = bMin.x + m.x - (aMax.x - p.x) - 1e-4f;
        break;
    case 4:
        n = {0, 0, 1};
        alone.z = std::fabs(v.z);
        axis = 2, limit = bMax.z + m.z + (p.z - aMin.z) + 1e-4f;
        break;
    case 5:
        n = {0, 0, -1};
        alone.z = -std::fabs(v.z);
        axis = 2, atMost = true, limit = bMin.z + m.z - (aMax.z - p.z) - 1e-4f;
        break;
    default:
        break;
    }
    Vector3D u = ImpulseOr(info, n, alone);
    u = BounceBlend(v, u, n, true);
    SetVelocity(u);
    // Where the object would end the step: the old velocity up to the impact, the new one for the
    // rest.
    Vector3D x = p + v * (t * step) + u * ((1.0f - t) * step);
    auto component = [](Vector3D &vector, int index) -> float & {
        return index == 0 ? vector.x : (index == 1 ? vector.y : vector.z);
    };
    if (axis >= 0) {
        float &value = component(x, axis);
        // Works one way only: a position past the contact face is brought back to the limit, one
        // already clear of it stays.
        value = atMost ? std::min(value, limit) : std::max(value, limit);
    }
    // Expressed as a velocity, so that the coming integration carries the object from p to the
    // limited x.
    stepVel_ = (x - p) / step;
    AddContactNormal(n);
}

void RigidBody::ResolveBoxOBB(CollisionInfo &info) {
    const float step = StepLength();
    const Vector3D v = vel_;
    preContactVel_ = v;
    const float t = info.timeOfImpact;
    Vector3D n = info.normal;
    // Turns the normal towards this body. The impulse, the mirror and the blend come out the same
    // for either sign; the 1e-4 gap, the plane test below and the recorded contact normal do not.
    if ((PositionOf(info.colliderA) - PositionOf(info.colliderB)).Dot(n) <= 0.0f) {
        n = -n;
    }
    const Vector3D p = owner_.Get() != nullptr ? owner_.Get()->transform_.GetPosition() : Vector3D{};
    const Vector3D k = p + info.velocityA * (t * step) + n * 1e-4f;
    Vector3D u = ImpulseOr(info, n, Mirror(v, n));
    u = BounceBlend(v, u, n, false);
    SetVelocity(u);
    Vector3D x = p + v * (t * step) + u * ((1.0f - t) * step);
    // If the step would end behind the contact plane, the object stops at the contact point k,
    // which also drops any sliding in the rest of the step.
    if (info.entryKindA == 1 && x.Dot(n) < k.Dot(n)) {
        x = k;
    }
    stepVel_ = (x - p) / step;
    AddContactNormal(n);
}

void RigidBody::ResolvePlain(CollisionInfo &info, const Vector3D &n, bool approachTest) {
    const Vector3D v = vel_;
    preContactVel_ = v;
    const float t = info.timeOfImpact;
    // The mirror starts from the velocity recorded in the contact, while the blend works from the
    // current vel_.
    Vector3D u = ImpulseOr(info, n, Mirror(info.velocityA, n));
    u = BounceBlend(v, u, n, approachTest);
    SetVelocity(u);
    // The body moves by the velocity the caps left, not by the uncapped u.
    stepVel_ = v * t + vel_ * (1.0f - t);
    AddContactNormal(n);
}

void RigidBody::ResolveBoxRound(CollisionInfo &info) {
    ResolvePlain(info, info.normal, true);
}

void RigidBody::ResolveOBBRound(CollisionInfo &info) {
    ResolvePlain(info, info.normal, false);
}

void RigidBody::ResolveDiscRound(CollisionInfo &info) {
    ResolvePlain(info, info.normal, false);
}

void RigidBody::ResolveRoundRound(CollisionInfo &info, const Vector3D &centre) {
    (void)centre;
    // The normal comes from the two recorded positions, pointing from B to A, not from the
    // contact's own normal.
    ResolvePlain(info, (info.positionA - info.positionB).Normalized(), true);
}

void RigidBody::ResolveRoundBox(CollisionInfo &info, const Vector3D &centre) {
    const float step = StepLength();
    const Vector3D v = vel_;
    preContactVel_ = v;
    const float t = info.timeOfImpact;
    const Vector3D n = info.normal;
    auto *box = dynamic_cast<AABBCollider3D *>(info.colliderB);
    const float r = RadiusOf(info.colliderA);
    Vector3D u = ImpulseOr(info, n, Mirror(info.velocityA, n));
    u = BounceBlend(v, u, n, true);
    u = SpeedCapped(v, u);
    SetVelocity(u);
    Vector3D c = centre + v * (t * step) + u * ((1.0f - t) * step);
    if (box != nullptr) {
        // Growing the box by the radius lets the sphere be tested as a point. With a top at 1 and
        // a radius of 0.5 the grown top is 1.50001.
        const float widen = r + 1e-5f;
        const Vector3D lo = box->worldMin - Vector3D(widen, widen, widen);
        const Vector3D hi = box->worldMax + Vector3D(widen, widen, widen);
        // Strict comparisons: a centre exactly on the grown surface counts as outside and is not
        // pushed.
        if (lo.x < c.x && c.x < hi.x && lo.y < c.y && c.y < hi.y && lo.z < c.z && c.z < hi.z) {
            // The order -x, +x, -y, +y, -z, +z must match kOutward and the switch below. On a tie
            // the earlier side wins.
            const float distances[6] = {c.x - lo.x, hi.x - c.x, c.y - lo.y, hi.y - c.y, c.z - lo.z, hi.z - c.z};
            int side = 0;
            for (int i = 1; i < 6; ++i) {
                if (distances[i] < distances[side]) {
                    side = i;
                }
            }
            static const Vector3D kOutward[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
            // Puts the centre on the nearest grown face and removes the velocity across that face,
            // inward or outward.
            switch (side) {
            case 0:
                c.x = lo.x, u.x = 0.0f;
                break;
            case 1:
                c.x = hi.x, u.x = 0.0f;
                break;
            case 2:
                c.y = lo.y, u.y = 0.0f;
                break;
            case 3:
                c.y = hi.y, u.y = 0.0f;
                break;
            case 4:
                c.z = lo.z, u.z = 0.0f;
                break;
            default:
                c.z = hi.z, u.z = 0.0f;
                break;
            }
            SetVelocity(u);
            stepVel_ = (c - centre) / step;
            // After a push-out the friction step gets the normal of the face used, which may
            // differ from the contact's.
            AddContactNormal(kOutward[side]);
            return;
        }
    }
    stepVel_ = v * t + vel_ * (1.0f - t);
    AddContactNormal(n);
}

void RigidBody::ResolveRoundOBB(CollisionInfo &info, const Vector3D &centre) {
    const float step = StepLength();
    const Vector3D v = vel_;
    preContactVel_ = v;
    const float t = info.timeOfImpact;
    const Vector3D n = info.normal;
    auto *box = dynamic_cast<OBBCollider3D *>(info.colliderB);
    const float r = RadiusOf(info.colliderA);
    // A normal component rounded just past +-1 still names a straight-up or straight-down face.
    const float angle = std::acos(std::clamp(n.y, -1.0f, 1.0f)) * 180.0f / 3.1415927f;
    // With the default 70 and 90, a normal with y = 0.2 (about 78 degrees) stops the climb; y =
    // 0.5 (60 degrees) and an exactly vertical wall do not.
    const bool climbStop =
        PhysicsVariables::ObbMinStopClimbAngle <= angle && angle < PhysicsVariables::ObbMaxStopClimbAngle;
    Vector3D u = ImpulseOr(info, n, Mirror(info.velocityA, n));
    u = BounceBlend(v, u, n, true);
    u = SpeedCapped(v, u);
    if (climbStop) {
        // w is the horizontal direction along the face. Keeping only the parts along w and n drops
        // the part running up or down the slope, so the body can slide sideways or bounce off but
        // not climb.
        const Vector3D w = Vector3D(n.z, 0.0f, -n.x).Normalized();
        u = w * w.Dot(u) + n * n.Dot(u);
    }
    SetVelocity(u);
    // Read from vel_ rather than u, so it includes whatever SetVelocity did; it is set again if
    // the push-out below changes the velocity.
    obbContactVelY_ = vel_.y;
    Vector3D c = centre + v * (t * step) + u * ((1.0f - t) * step);
    if (box != nullptr) {
        // Three mutually perpendicular face normals serve as the box's own axes. The projections
        // below are later summed back into world vectors, which works only while they are
        // perpendicular unit vectors.
        const Vector3D axes[3] = {box->faces[1].normal, box->faces[4].normal, box->faces[2].normal};
        float low[3];
        float high[3];
        for (int i = 0; i < 3; ++i) {
            low[i] = high[i] = box->worldCorners[0].Dot(axes[i]);
            for (const Vector3D &corner : box->worldCorners) {
                low[i] = std::min(low[i], corner.Dot(axes[i]));
                high[i] = std::max(high[i], corner.Dot(axes[i]));
            }
        }
        // Finds the axis closest to vertical. Only that one is widened by the radius, so the
        // push-out applies when the centre is within the box's own extent on the other two.
        int upright = 0;
        if (std::fabs(axes[1].y) > std::fabs(axes[0].y)) {
            upright = 1;
        }
        if (std::fabs(axes[2].y) > std::fabs(axes[upright].y)) {
            upright = 2;
        }
        low[upright] -= r;
        high[upright] += r;
        float q[3];
        float w[3];
        bool inside = true;
        for (int i = 0; i < 3; ++i) {
            q[i] = c.Dot(axes[i]);
            w[i] = u.Dot(axes[i]);
            inside = inside && low[i] <= q[i] && q[i] <= high[i];
        }
        if (inside) {
            const float distances[6] = {q[0] - low[0],  high[0] - q[0], q[1] - low[1],
                                        high[1] - q[1], q[2] - low[2],  high[2] - q[2]};
            int side = 0;
            for (int i = 1; i < 6; ++i) {
                if (distances[i] < distances[side]) {
                    side = i;
                }
            }
            // Sides come in low and high pairs per axis: side 3 gives axis 1 and its high end. The
            // extra 1e-5 leaves the centre just outside the range, whose ends count as inside.
            const int axis = side / 2;
            q[axis] = side % 2 == 0 ? low[axis] - 1e-5f : high[axis] + 1e-5f;
            w[axis] = 0.0f;
            u = axes[0] * w[0] + axes[1] * w[1] + axes[2] * w[2];
            SetVelocity(u);
            obbContactVelY_ = vel_.y;
            c = axes[0] * q[0] + axes[1] * q[1] + axes[2] * q[2];
            stepVel_ = (c - centre) / step;
            AddContactNormal(n);
            return;
        }
    }
    stepVel_ = v * t + vel_ * (1.0f - t);
    AddContactNormal(n);
}

void RigidBody::ResolveRoundDisc(CollisionInfo &info, const Vector3D &centre) {
    const float step = StepLength();
    const Vector3D v = vel_;
    preContactVel_ = v;
    const float t = info.timeOfImpact;
    const Vector3D n = info.normal;
    auto *disc = dynamic_cast<DiscCollider *>(info.colliderB);
    const float r = RadiusOf(info.colliderA);
    Vector3D u = ImpulseOr(info, n, Mirror(info.velocityA, n));
    u = BounceBlend(v, u, n, false);
    SetVelocity(u);
    Vector3D c = centre + v * (t * step) + u * ((1.0f - t) * step);
    if (disc != nullptr) {
        const Vector3D axis = disc->worldNormal.Normalized();
        // Any vector perpendicular to the axis will do. This one vanishes when the axis runs along
        // z, which the second choice covers.
        Vector3D e1(axis.y, -axis.x, 0.0f);
        if (e1.LengthSquared() == 0.0f) {
            e1 = Vector3D(-axis.z, 0.0f, axis.x);
        }
        e1.Normalize();
        const Vector3D e2 = axis.Cross(e1);
        const Vector3D d = c - disc->worldCenter;
        // The offset from the disc's centre to c, flattened into the disc's plane.
        const Vector3D g = e1 * e1.Dot(d) + e2 * e2.Dot(d);
        const Vector3D rim = disc->worldCenter + g.Normalized() * disc->worldRadius;
        CollisionInfo probe;
        // Tests the sphere at its end position against the line from the disc's centre to the rim
        // point nearest its direction; a hit means it would still overlap the disc. Only the yes
        // or no is used, not the probe's contents.
        if (CollisionManager::SegmentVsSphere(disc->worldCenter, rim, SphereShape{c, r, false, nullptr, nullptr},
                                              probe)) {
            // q is the point of the disc's plane beneath c. The centre moves straight away from
            // it, on the side where it already lies, to just over one radius: at height 0.3 over a
            // level disc with radius 0.5 it goes to 0.50005.
            const Vector3D q = disc->worldCenter + g;
            c = q + (c - q).Normalized() * (r * 1.0001f);
            // The velocity into and out of the disc goes (on a level disc, its y): a velocity straight down on a
            // tilted disc would otherwise be turned up its slope.
            u -= axis * u.Dot(axis);
            SetVelocity(u);
        }
    }
    stepVel_ = (c - centre) / step;
    AddContactNormal(n);
}
