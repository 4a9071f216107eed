// The swept shape-pair tests of the collision manager: boxes against boxes, spheres and capsules against boxes,
// and the round pairs with discs.
#include "EngineLib/Core/Matrix4x4.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/CapsuleCollider.h"
#include "EngineLib/Physics/CollisionManager.h"
#include "EngineLib/Physics/DiscCollider.h"
#include "EngineLib/Physics/OBBCollider3D.h"
#include "EngineLib/Physics/PhysicsVariables.h"
#include "EngineLib/Physics/SphereCollider.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace CollisionManager {

namespace {

constexpr float kEpsilon = 1e-5f;

bool Below(float value) {
    return std::fabs(value) < kEpsilon;
}

// Whether the sweep of a sphere of radius r from start to end may come within r of the hull of the points: false
// only when, on some axis, the sweep's span and the points' span lie farther apart than r and a margin well above
// the rounding of the tests, so that a test it spares would find no contact. Comparisons with a NaN are false, so
// a NaN anywhere keeps the test.
template <std::size_t N>
bool SweepMayReach(const Vector3D &start, const Vector3D &end, float r, const Vector3D (&points)[N]) {
    Vector3D low = points[0];
    Vector3D high = points[0];
    for (std::size_t i = 1; i < N; ++i) {
        low = Vector3D(std::min(low.x, points[i].x), std::min(low.y, points[i].y), std::min(low.z, points[i].z));
        high = Vector3D(std::max(high.x, points[i].x), std::max(high.y, points[i].y), std::max(high.z, points[i].z));
    }
    auto largest = [](const Vector3D &v) { return std::max(std::max(std::fabs(v.x), std::fabs(v.y)), std::fabs(v.z)); };
    const float scale = std::max(std::max(largest(start), largest(end)), std::max(largest(low), largest(high)));
    const float reach = r + 1e-3f * (1.0f + scale + r);
    auto apart = [reach](float a, float b, float lo, float hi) {
        return std::min(a, b) - reach > hi || lo > std::max(a, b) + reach;
    };
    return !(apart(start.x, end.x, low.x, high.x) || apart(start.y, end.y, low.y, high.y) ||
             apart(start.z, end.z, low.z, high.z));
}

// Swept interval of one axis for the two box tests: the entry and exit fractions of B's motion relative to A.
struct Interval {
    float tIn = 0.0f;
    float tOut = 1.0f;
};

// The swept separating-axis test on face normals shared by the two oriented-box tests. bCorners holds B's eight
// corners: the oriented box's own, or the eight of the axis-aligned box. The normal is the axis whose entry came
// last, pointing the way B approaches A, whichever side moves; it stays zero for boxes that overlap already.
bool SweptFaceAxes(OBBCollider3D &a, const BoxFace (&bFaces)[6], const Vector3D (&bCorners)[8], Collider &b,
                   CollisionInfo &info) {
    Vector3D axes[6];
    int count = 0;
    const int records[3] = {0, 1, 4};
    for (int record : records) {
        axes[count++] = a.faces[record].normal;
    }
    for (int record : records) {
        const Vector3D &n = bFaces[record].normal;
        bool parallel = false;
        for (int i = 0; i < 3; ++i) {
            const float cosine = n.Dot(axes[i]);
            if (Below(cosine - 1.0f) || Below(cosine + 1.0f)) {
                parallel = true;
            }
        }
        if (!parallel) {
            axes[count++] = n;
        }
    }
    const Vector3D vA = VelocityOf(&a);
    const Vector3D vB = VelocityOf(&b);
    const Vector3D m = (vB - vA) * Step();
    float tIn = 0.0f;
    float tOut = 1.0f;
    std::int32_t entryKind = 2;
    Vector3D normal;
    for (int i = 0; i < count; ++i) {
        const Vector3D &n = axes[i];
        float alpha0 = n.Dot(a.worldCorners[0]);
        float alpha1 = alpha0;
        float beta0 = n.Dot(bCorners[0]);
        float beta1 = beta0;
        for (int k = 1; k < 8; ++k) {
            alpha0 = std::min(alpha0, n.Dot(a.worldCorners[k]));
            alpha1 = std::max(alpha1, n.Dot(a.worldCorners[k]));
            beta0 = std::min(beta0, n.Dot(bCorners[k]));
            beta1 = std::max(beta1, n.Dot(bCorners[k]));
        }
        const float s = m.Dot(n);
        if (s < 0.0f) {
            if (beta1 < alpha0) {
                return false;
            }
            if (beta0 > alpha1 && (alpha1 - beta0) / s > tIn) {
                // B comes down the axis onto A: the normal faces the way it approaches, as in the other direction.
                normal = -n;
                tIn = (alpha1 - beta0) / s;
                entryKind = 1;
            }
            if (beta1 > alpha0) {
                tOut = std::min((alpha0 - beta1) / s, tOut);
            }
        } else if (s > 0.0f) {
            if (beta0 > alpha1) {
                return false;
            }
            if (beta1 < alpha0 && (alpha0 - beta1) / s > tIn) {
                normal = n;
                entryKind = 1;
                tIn = (alpha0 - beta1) / s;
            }
            if (beta0 < alpha1) {
                tOut = std::min((alpha1 - beta0) / s, tOut);
            }
        } else if (beta0 >= alpha1 || beta1 <= alpha0) {
            return false;
        }
        if (tOut < tIn) {
            return false;
        }
    }
    info.colliderA = &a;
    info.colliderB = &b;
    info.isTrigger = a.isTrigger || b.isTrigger;
    info.timeOfImpact = tIn;
    info.velocityA = vA;
    info.velocityB = vB;
    info.normal = normal;
    info.entryKindA = entryKind;
    info.entryKindB = entryKind;
    return true;
}

// Completes a hit of the sphere against a box face (or its edges): the sphere's side of the record.
void CompleteSphereSide(const SphereShape &sphere, CollisionInfo &info, const Vector3D &sphereVelocity,
                        const Vector3D &boxVelocity) {
    info.colliderA = sphere.collider;
    info.isTrigger = sphere.isTrigger;
    info.velocityA = sphereVelocity;
    info.velocityB = boxVelocity;
    info.shapeA = kSphere;
    info.positionA = sphere.centre + sphereVelocity * Step() * info.timeOfImpact;
}

// The sphere against the six face records of a box; faceNumbers (null for an oriented box) gives the face number
// each taken hit writes into faceB.
bool SphereVsBox(const SphereShape &sphere, BoxFace (&faces)[6], const Vector3D &boxCentre, Collider &box,
                 std::int32_t boxShape, CollisionInfo &info) {
    const Vector3D vS = VelocityOf(sphere.body);
    const Vector3D vB = VelocityOf(&box);
    bool hit = false;
    CollisionInfo kept;
    for (int i = 0; i < 6; ++i) {
        CollisionInfo candidate;
        if (SweptSphereVsBoxFaces(sphere, faces[i], candidate, vB) &&
            (!hit || candidate.timeOfImpact < kept.timeOfImpact)) {
            kept = candidate;
            hit = true;
            if (boxShape == kAABB) {
                kept.faceB = BoxFace::kContactFace[i];
            }
        }
    }
    // A centre inside the box touches it now: a face met later from inside (the plane r behind a face) is no
    // contact time for it.
    if (hit && kept.timeOfImpact > 0.0f && PointInBox(sphere.centre, faces, boxCentre)) {
        hit = false;
    }
    if (hit) {
        info = kept;
        info.colliderA = sphere.collider;
        info.colliderB = &box;
        info.isTrigger = sphere.isTrigger || box.isTrigger;
        info.velocityA = vS;
        info.velocityB = vB;
        info.shapeA = kSphere;
        info.shapeB = boxShape;
        if (boxShape == kOBB && Below(info.timeOfImpact) && (info.velocityA - info.velocityB).Dot(info.normal) > 0.0f) {
            return false;
        }
        return true;
    }
    if (!PointInBox(sphere.centre, faces, boxCentre)) {
        return false;
    }
    float nearest = 0.0f;
    for (int i = 0; i < 6; ++i) {
        const float distance = std::fabs(faces[i].normal.Dot(sphere.centre) - faces[i].normal.Dot(faces[i].centre));
        if (i == 0 || distance < nearest) {
            nearest = distance;
            info.normal = faces[i].normal;
        }
    }
    info.timeOfImpact = 0.0f;
    info.positionA = sphere.centre;
    info.colliderA = sphere.collider;
    info.colliderB = &box;
    info.isTrigger = sphere.isTrigger || box.isTrigger;
    info.velocityA = vS;
    info.velocityB = vB;
    info.shapeA = kSphere;
    info.shapeB = boxShape;
    return true;
}

} // namespace

// --- Boxes -------------------------------------------------------------------------------------------------------

bool TestAABBvsAABB(AABBCollider3D &a, AABBCollider3D &b, CollisionInfo &info) {
    const float dt = Step();
    const Vector3D vA = VelocityOf(&a);
    const Vector3D vB = VelocityOf(&b);
    const Vector3D &a0 = a.worldMin;
    const Vector3D &a1 = a.worldMax;
    const Vector3D &b0 = b.worldMin;
    const Vector3D &b1 = b.worldMax;
    float tIn = 0.0f;
    float tOut = 1.0f;
    std::int32_t faceA = CollisionInfo::kNoFace;
    std::int32_t faceB = CollisionInfo::kNoFace;
    Vector3D contact;

    // Y first: its entry faces hold against a later axis entering at the same fraction.
    float m = (vB.y - vA.y) * dt;
    if (m < 0.0f) {
        if (a0.y > b1.y) {
            return false;
        }
        if (b0.y > a1.y && (a1.y - b0.y) / m > 0.0f) {
            tIn = (a1.y - b0.y) / m;
            faceA = 0;
            faceB = 1;
        } else {
            tIn = 0.0f;
        }
        tOut = a0.y < b1.y ? std::min((a0.y - b1.y) / m, 1.0f) : 1.0f;
    } else if (m > 0.0f) {
        if (a0.y > b1.y && (a0.y - b1.y) / m > 0.0f) {
            tIn = (a0.y - b1.y) / m;
            faceA = 1;
            faceB = 0;
        } else {
            tIn = 0.0f;
        }
        tOut = b0.y < a1.y ? std::min((a1.y - b0.y) / m, 1.0f) : 1.0f;
        if (b0.y > a1.y) {
            return false;
        }
    } else {
        if (b0.y >= a1.y || a0.y >= b1.y) {
            return false;
        }
        tIn = 0.0f;
        tOut = 1.0f;
    }
    contact.y = (m > 0.0f ? b1.y : b0.y) + vB.y * dt * tIn;
    if (tOut < tIn) {
        return false;
    }

    m = (vB.x - vA.x) * dt;
    if (m < 0.0f) {
        if (b1.x < a0.x) {
            return false;
        }
        const float t = (a1.x - b0.x) / m;
        if (b0.x > a1.x && t > tIn) {
            tIn = t;
            faceA = 3;
            faceB = 2;
        }
        if (b1.x > a0.x) {
            tOut = std::min((a0.x - b1.x) / m, tOut);
        }
    } else if (m > 0.0f) {
        const float t = (a0.x - b1.x) / m;
        if (b1.x < a0.x && t > tIn) {
            tIn = t;
            faceA = 2;
            faceB = 3;
        }
        if (b0.x < a1.x) {
            tOut = std::min((a1.x - b0.x) / m, tOut);
        }
        if (b0.x > a1.x) {
            return false;
        }
    } else if (b0.x >= a1.x || b1.x <= a0.x) {
        return false;
    }
    contact.x = (m > 0.0f ? b1.x : b0.x) + vB.x * dt * tIn;
    if (tOut < tIn) {
        return false;
    }

    m = (vB.z - vA.z) * dt;
    if (m < 0.0f) {
        if (a0.z > b1.z) {
            return false;
        }
        const float t = (a1.z - b0.z) / m;
        if (b0.z > a1.z && t > tIn) {
            tIn = t;
            faceA = 5;
            faceB = 4;
        }
        if (a0.z < b1.z) {
            tOut = std::min((a0.z - b1.z) / m, tOut);
        }
    } else if (m > 0.0f) {
        const float t = (a0.z - b1.z) / m;
        if (a0.z > b1.z && t > tIn) {
            tIn = t;
            faceA = 4;
            faceB = 5;
        }
        if (a1.z > b0.z) {
            tOut = std::min((a1.z - b0.z) / m, tOut);
        }
        if (a1.z < b0.z) {
            return false;
        }
    } else if (a1.z <= b0.z || a0.z >= b1.z) {
        return false;
    }
    contact.z = (m > 0.0f ? b1.z : b0.z) + vB.z * dt * tIn;
    if (tOut < tIn) {
        return false;
    }

    info.colliderA = &a;
    info.colliderB = &b;
    info.isTrigger = a.isTrigger || b.isTrigger;
    info.velocityA = vA;
    info.velocityB = vB;
    info.timeOfImpact = tIn;
    info.contactPoint = contact;
    info.shapeA = kAABB;
    info.shapeB = kAABB;
    info.faceA = faceA;
    info.faceB = faceB;
    return true;
}

bool TestOBBvsOBB(OBBCollider3D &a, OBBCollider3D &b, CollisionInfo &info) {
    if (!SweptFaceAxes(a, b.faces, b.worldCorners, b, info)) {
        return false;
    }
    info.shapeA = kOBB;
    info.shapeB = kOBB;
    return true;
}

bool TestOBBvsAABB(OBBCollider3D &a, AABBCollider3D &b, CollisionInfo &info) {
    b.GetFaces();
    // The axis-aligned box projects through all eight of its corners: its two extreme corners alone would cover
    // only a diagonal of it on a turned axis, and a box resting on it would seem to float.
    Vector3D corners[8];
    for (int k = 0; k < 8; ++k) {
        corners[k] = BoxFace::Corner(b.worldMin, b.worldMax, k);
    }
    if (!SweptFaceAxes(a, b.faces, corners, b, info)) {
        return false;
    }
    info.shapeA = kOBB;
    info.shapeB = kAABB;
    return true;
}

bool TestSphereVsAABB(const SphereShape &a, AABBCollider3D &b, CollisionInfo &info) {
    b.GetFaces();
    return SphereVsBox(a, b.faces, b.worldCenter, b, kAABB, info);
}

bool TestSphereVsOBB(const SphereShape &a, OBBCollider3D &b, CollisionInfo &info) {
    return SphereVsBox(a, b.faces, b.worldCenter, b, kOBB, info);
}

bool TestSphereVsAABB(SphereCollider &a, AABBCollider3D &b, CollisionInfo &info) {
    return TestSphereVsAABB(ShapeOf(a), b, info);
}

bool TestSphereVsOBB(SphereCollider &a, OBBCollider3D &b, CollisionInfo &info) {
    return TestSphereVsOBB(ShapeOf(a), b, info);
}

bool SweptSphereVsBoxFaces(const SphereShape &sphere, BoxFace &face, CollisionInfo &info, const Vector3D &boxVelocity) {
    const Vector3D vS = VelocityOf(sphere.body);
    const Vector3D &o = sphere.centre;
    const float r = sphere.radius;
    const Vector3D sweepEnd = o + (vS - boxVelocity) * Step();
    // Every contact with the face, its edges or its corners lies within r of the face along the sweep. A face out
    // of reach is spared the tests; its edge slots are written as the edge tests would write them.
    if (!SweepMayReach(o, sweepEnd, r, face.corners)) {
        for (int i = 0; i < 4; ++i) {
            face.edges[i] = BoxFace::Edge{face.corners[i], face.corners[(i + 1) % 4]};
        }
        return false;
    }
    const Vector3D &n = face.normal;
    const float u = (o - face.corners[0]).Dot(n);
    if (u > -r && u < r) {
        // The sphere cuts the face plane. Over the face it touches the box now, which no edge contact can precede;
        // beside the face only an edge or a corner can be met.
        if (!PointInFace(o, face)) {
            return SweptSphereVsFaceEdges(sphere, face, info, o, sweepEnd, boxVelocity);
        }
        info.colliderA = sphere.collider;
        info.isTrigger = sphere.isTrigger;
        info.velocityA = vS;
        info.velocityB = boxVelocity;
        info.positionA = o;
        info.shapeA = kSphere;
        info.timeOfImpact = 0.0f;
        info.normal = n;
        return true;
    }
    const bool front = u >= r;
    const BoxFace moved = face.OffsetAlongNormal(front ? r : -r);
    if (!SegmentVsFace(o, sweepEnd, moved, info)) {
        return SweptSphereVsFaceEdges(sphere, face, info, o, sweepEnd, boxVelocity);
    }
    info.normal = front ? n : -n;
    CompleteSphereSide(sphere, info, vS, boxVelocity);
    return true;
}

bool SweptSphereVsFaceEdges(const SphereShape &sphere, BoxFace &face, CollisionInfo &info, const Vector3D &sweepStart,
                            const Vector3D &sweepEnd, const Vector3D &boxVelocity) {
    (void)sweepStart;
    (void)sweepEnd;
    for (int i = 0; i < 4; ++i) {
        face.edges[i] = BoxFace::Edge{face.corners[i], face.corners[(i + 1) % 4]};
    }
    bool hit = false;
    CollisionInfo kept;
    for (const BoxFace::Edge &edge : face.edges) {
        CollisionInfo candidate;
        if (SweptSphereVsEdge(sphere, edge, candidate, boxVelocity) &&
            (!hit || candidate.timeOfImpact < kept.timeOfImpact)) {
            kept = candidate;
            hit = true;
        }
    }
    if (!hit) {
        return false;
    }
    info = kept;
    CompleteSphereSide(sphere, info, VelocityOf(sphere.body), boxVelocity);
    return true;
}

bool SweptSphereVsEdge(const SphereShape &sphere, const BoxFace::Edge &edge, CollisionInfo &info,
                       const Vector3D &boxVelocity) {
    const Vector3D vS = VelocityOf(sphere.body);
    const float dt = Step();
    const Vector3D &o = sphere.centre;
    const float r = sphere.radius;
    const Vector3D sweep = (vS - boxVelocity) * dt;
    const Vector3D sweepEnd = o + sweep;
    // A contact with the edge or its end points lies within r of the edge along the sweep.
    const Vector3D ends[2] = {edge.start, edge.end};
    if (!SweepMayReach(o, sweepEnd, r, ends)) {
        return false;
    }
    const Vector3D along = edge.end - edge.start;
    const float length = along.Length();
    if (length == 0.0f) {
        return false;
    }
    const Vector3D unit = along / length;
    // The parts of the sweep and of the start offset across the edge line: the centre is within r of the line
    // where |across0 + t acrossSweep| <= r.
    const Vector3D start = o - edge.start;
    const Vector3D across0 = start - unit * start.Dot(unit);
    const Vector3D acrossSweep = sweep - unit * sweep.Dot(unit);
    const float a = acrossSweep.LengthSquared();
    const float b = 2.0f * across0.Dot(acrossSweep);
    const float c = across0.LengthSquared() - r * r;
    float entry = 0.0f;
    if (c > 0.0f) {
        const float discriminant = b * b - 4.0f * a * c;
        if (a == 0.0f || discriminant < 0.0f) {
            return false; // the sweep never comes within r of the edge's line, nor of its end points
        }
        entry = (-b - std::sqrt(discriminant)) / (2.0f * a);
    }
    bool hit = false;
    auto complete = [&](CollisionInfo &record, const Vector3D &point) {
        const Vector3D q = o + vS * dt * record.timeOfImpact;
        record.colliderA = sphere.collider;
        record.contactPoint = point;
        record.isTrigger = sphere.isTrigger;
        record.normal = NormalOrUp(q - point);
        record.velocityA = vS;
        record.velocityB = boxVelocity;
        record.positionA = q;
    };
    // Interior: the centre first comes within r of the edge's line where its foot lies on the edge.
    if (entry >= 0.0f && entry <= 1.0f) {
        const Vector3D centre = o + sweep * entry;
        const Vector3D p = edge.start + unit * (centre - edge.start).Dot(unit);
        if ((p - edge.end).Dot(p - edge.start) <= 0.0f) {
            info.colliderB = nullptr;
            info.timeOfImpact = entry;
            info.shapeB = kSphere;
            complete(info, p);
            hit = true;
        }
    }
    for (const Vector3D &corner : {edge.start, edge.end}) {
        const SphereShape proxy{corner, r, false, nullptr, nullptr};
        CollisionInfo candidate;
        if (SegmentVsSphere(o, sweepEnd, proxy, candidate) && (!hit || candidate.timeOfImpact < info.timeOfImpact)) {
            complete(candidate, corner);
            info = candidate;
            hit = true;
        }
    }
    return hit;
}

LineDistance SegmentDistance(const Vector3D &p1, const Vector3D &d1, const Vector3D &p2, const Vector3D &d2) {
    const float g = d1.LengthSquared();
    const float h = d2.LengthSquared();
    if (Below(g) && Below(h)) {
        return LineDistance{(p1 - p2).Length(), p1, p2};
    }
    const float c = d1.Dot(d2);
    const float den = c * c - g * h;
    if (Below(den)) {
        const bool second = !Below(h);
        const Vector3D &d = second ? d2 : d1;
        const Vector3D x = second ? p2 + d2 : p1 + d1;
        const Vector3D u = (p2 - p1).Cross(x - p1).Cross(d).Normalized();
        const float offset = (p1 - p2).Dot(u);
        return LineDistance{std::fabs(offset), p1, p1 - u * offset};
    }
    const float a = d1.Dot(p1 - p2);
    const float b = d2.Dot(p1 - p2);
    const float s = (a * c - b * g) / den;
    const float t = Below(g) ? 0.0f : (s * c - a) / g;
    const Vector3D onFirst = p1 + d1 * t;
    const Vector3D onSecond = p2 + d2 * s;
    return LineDistance{(onFirst - onSecond).Length(), onFirst, onSecond};
}

bool PointInBox(const Vector3D &point, const BoxFace (&faces)[6], const Vector3D &boxCentre) {
    for (const BoxFace &face : faces) {
        if ((point - face.centre).Dot(face.normal) * (boxCentre - face.centre).Dot(face.normal) < 0.0f) {
            return false;
        }
    }
    return true;
}

// --- Capsules against boxes --------------------------------------------------------------------------------------

bool TestCapsuleVsAABB(CapsuleCollider &a, AABBCollider3D &b, CollisionInfo &info) {
    const Vector3D y0 = CapsuleAxisStart(a);
    const float r = a.worldRadius;
    const Vector3D x = ClosestPointOnSegment(y0, Vector3D(0.0f, a.worldHeight, 0.0f), b.worldCenter);
    if (!TestSphereVsAABB(ProxyOf(a, x, r), b, info)) {
        return false;
    }
    info.colliderA = &a;
    info.isTrigger = a.isTrigger || b.isTrigger;
    info.shapeA = kCapsule;
    info.sphereCentreA = x;
    const float tolerance = PhysicsVariables::CapsuleBumpTolerance;
    const float g = y0.y - b.worldMax.y;
    info.aabbBump = r > tolerance + g && g > tolerance;
    return true;
}

bool TestCapsuleVsOBB(CapsuleCollider &a, OBBCollider3D &b, CollisionInfo &info) {
    const Vector3D y0 = CapsuleAxisStart(a);
    const Vector3D y1 = y0 + Vector3D(0.0f, a.worldHeight, 0.0f);
    const Vector3D &centre = b.worldCenter;
    Vector3D rotation;
    if (Transform *transform = b.GetTransform()) {
        rotation = transform->GetRotation();
    }
    const Matrix4x4 rt = Matrix4x4::FromEuler(rotation).Transposed();
    const Vector3D p0 = centre + rt.TransformDirection(y0 - centre);
    const Vector3D p1 = centre + rt.TransformDirection(y1 - centre);
    Vector3D search(0.0f, p1.y - p0.y, 0.0f);
    const bool replaced = Below(search.LengthSquared());
    if (replaced) {
        search = p1 - p0;
    }
    const Vector3D found = ClosestPointOnSegment(p0, search, centre);
    Vector3D x;
    const float denominator = replaced ? (p0 - p1).LengthSquared() : p0.y - p1.y;
    if (denominator == 0.0f) {
        // A capsule of no height is the single point of its centre.
        x = a.worldCenter;
    } else {
        const float w = replaced ? (found - p1).Dot(p0 - p1) / denominator : (found.y - p1.y) / denominator;
        x = y0 * w + y1 * (1.0f - w);
    }
    if (!TestSphereVsOBB(ProxyOf(a, x, a.worldRadius), b, info)) {
        return false;
    }
    info.colliderA = &a;
    info.isTrigger = a.isTrigger || b.isTrigger;
    info.shapeA = kCapsule;
    info.sphereCentreA = x;
    info.obbBump = (y0 - x).LengthSquared() < PhysicsVariables::CapsuleBumpTolerance;
    return true;
}

// --- Spheres, capsules and discs ---------------------------------------------------------------------------------

bool TestSphereVsSphere(const SphereShape &a, const SphereShape &b, CollisionInfo &info) {
    const float dt = Step();
    const Vector3D vA = VelocityOf(a.body);
    const Vector3D vB = VelocityOf(b.body);
    const float reach = a.radius + b.radius;
    const SphereShape sum{b.centre, reach, false, nullptr, nullptr};
    if (!SegmentVsSphere(a.centre, a.centre + (vA - vB) * dt, sum, info)) {
        return false;
    }
    const float t = info.timeOfImpact;
    info.colliderA = a.collider;
    info.colliderB = b.collider;
    info.positionA = a.centre + vA * dt * t;
    info.positionB = b.centre + vB * dt * t;
    info.contactPoint =
        reach != 0.0f ? info.positionA + (info.positionB - info.positionA) * (a.radius / reach) : info.positionA;
    info.normal = NormalOrUp(info.positionB - info.positionA);
    info.velocityA = vA;
    info.velocityB = vB;
    info.shapeA = kSphere;
    info.shapeB = kSphere;
    info.isTrigger = a.isTrigger || b.isTrigger;
    return true;
}

bool TestSphereVsSphere(SphereCollider &a, SphereCollider &b, CollisionInfo &info) {
    return TestSphereVsSphere(ShapeOf(a), ShapeOf(b), info);
}

bool TestCapsuleVsSphere(CapsuleCollider &a, SphereCollider &b, CollisionInfo &info) {
    const Vector3D x = ClosestPointOnSegment(CapsuleAxisStart(a), Vector3D(0.0f, a.worldHeight, 0.0f), b.worldCenter);
    if (!TestSphereVsSphere(ProxyOf(a, x, a.worldRadius), ShapeOf(b), info)) {
        return false;
    }
    info.colliderA = &a;
    info.isTrigger = a.isTrigger || b.isTrigger;
    info.shapeA = kCapsule;
    info.sphereCentreA = x;
    return true;
}

bool TestCapsuleVsCapsule(CapsuleCollider &a, CapsuleCollider &b, CollisionInfo &info) {
    const auto [xa, xb] = ClosestPointsOfSegments(CapsuleAxisStart(a), Vector3D(0.0f, a.worldHeight, 0.0f),
                                                  CapsuleAxisStart(b), Vector3D(0.0f, b.worldHeight, 0.0f));
    if (!TestSphereVsSphere(ProxyOf(a, xa, a.worldRadius), ProxyOf(b, xb, b.worldRadius), info)) {
        return false;
    }
    info.colliderA = &a;
    info.colliderB = &b;
    info.isTrigger = a.isTrigger || b.isTrigger;
    info.shapeA = kCapsule;
    info.shapeB = kCapsule;
    info.sphereCentreA = xa;
    info.sphereCentreB = xb;
    return true;
}

bool TestSphereVsDisc(const SphereShape &a, DiscCollider &b, CollisionInfo &info) {
    const float dt = Step();
    const Vector3D vS = VelocityOf(a.body);
    const Vector3D vD = VelocityOf(&b);
    const Vector3D &os = a.centre;
    const float r = a.radius;
    const Vector3D &od = b.worldCenter;
    const Vector3D &n = b.worldNormal;
    const float bigR = b.worldRadius;
    float h = n.Dot(os) - n.Dot(od);
    const float rho2 = (os - n * h - od).LengthSquared();
    const Vector3D m = (vD - vS) * dt;

    Vector3D t1 = n.Cross(Vector3D(0.0f, 0.0f, 1.0f)).Normalized();
    if (t1.LengthSquared() == 0.0f) {
        t1 = n.Cross(Vector3D(0.0f, 1.0f, 0.0f)).Normalized();
    }
    const Vector3D t2 = n.Cross(t1);
    const Vector3D offset = os - od;
    const Vector3D e = (t1 * offset.Dot(t1) + t2 * offset.Dot(t2)).Normalized();

    auto sides = [&](CollisionInfo &record) {
        record.colliderA = a.collider;
        record.colliderB = &b;
        record.isTrigger = a.isTrigger || b.isTrigger;
        record.velocityA = vS;
        record.velocityB = vD;
        record.shapeA = kSphere;
        record.shapeB = kDisc;
    };
    // A centre beyond the rim touches the rim point; one over the disc touches the face below it, so its normal is
    // the disc's, towards the sphere (a normal from the rim point would tilt it and push the sphere sideways).
    auto rimHit = [&](CollisionInfo &record, const Vector3D &rimPoint) {
        sides(record);
        if (rho2 < bigR * bigR) {
            record.normal = h < 0.0f ? -n : n;
            return;
        }
        const Vector3D away = (os - rimPoint).Normalized();
        record.normal = away.LengthSquared() < 0.001f ? n : away;
    };

    // The distance of the sphere's centre from the disc at a fraction of the step (the disc moving by m relative
    // to the sphere).
    auto distanceAt = [&](float tau) {
        const Vector3D offset = os - (od + m * tau);
        const float height = offset.Dot(n);
        const float radial = (offset - n * height).Length();
        const float outside = std::max(radial - bigR, 0.0f);
        return std::sqrt(height * height + outside * outside);
    };
    // A rim hit at the fraction s of the rim segment is a moment the two overlap (the segment's point at s belongs
    // to the disc moved by s m); contact began at the first moment the centre came within r of the disc, which
    // the distance, convex along the motion, crosses once before s.
    auto rimContactTime = [&](float s) {
        if (distanceAt(0.0f) <= r) {
            return 0.0f;
        }
        float low = 0.0f;
        float high = std::clamp(s, 0.0f, 1.0f);
        for (int i = 0; i < 40; ++i) {
            const float middle = 0.5f * (low + high);
            (distanceAt(middle) <= r ? high : low) = middle;
        }
        return high;
    };

    if (!Below(m.LengthSquared())) {
        if (rho2 < bigR * bigR) {
            // The centre lies over the disc: the face.
            const float c = n.Dot(m);
            if (r >= std::fabs(h)) {
                // The sphere reaches the plane over the disc already: they touch now.
                sides(info);
                info.timeOfImpact = 0.0f;
                return true;
            }
            if (h > 0.0f) {
                info.normal = n;
                h -= r;
            } else {
                info.normal = -n;
                h += r;
            }
            bool face = h * c >= 0.0f && !Below(c);
            const float t = face ? h / c : 0.0f;
            face = face && t >= 0.0f && t <= 1.0f;
            if (face) {
                // Still over the disc when it reaches the plane; otherwise it can only meet the rim.
                const Vector3D offset = os - (od + m * t);
                face = (offset - n * offset.Dot(n)).LengthSquared() < bigR * bigR;
            }
            if (face) {
                sides(info);
                info.timeOfImpact = t;
                return true;
            }
            info.normal = Vector3D{};
        }
        const Vector3D w = od + e * bigR + m;
        if (SegmentVsSphere(od, w, a, info)) {
            rimHit(info, w);
            info.timeOfImpact = rimContactTime(info.timeOfImpact);
            return true;
        }
        info = CollisionInfo{};
    }
    const Vector3D w = od + e * bigR;
    if (!SegmentVsSphere(od, w, a, info)) {
        return false;
    }
    rimHit(info, w);
    // At rest relative to each other they touch now.
    info.timeOfImpact = 0.0f;
    return true;
}

bool TestSphereVsDisc(SphereCollider &a, DiscCollider &b, CollisionInfo &info) {
    return TestSphereVsDisc(ShapeOf(a), b, info);
}

bool TestCapsuleVsDisc(CapsuleCollider &a, DiscCollider &b, CollisionInfo &info) {
    const Vector3D x = ClosestPointOnSegment(CapsuleAxisStart(a), Vector3D(0.0f, a.worldHeight, 0.0f), b.worldCenter);
    if (!TestSphereVsDisc(ProxyOf(a, x, a.worldRadius), b, info)) {
        return false;
    }
    info.colliderA = &a;
    info.colliderB = &b;
    info.isTrigger = a.isTrigger || b.isTrigger;
    info.shapeA = kCapsule;
    info.shapeB = kDisc;
    info.sphereCentreA = x;
    return true;
}

} // namespace CollisionManager
