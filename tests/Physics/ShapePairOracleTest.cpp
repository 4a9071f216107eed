// Every shape-pair test against an independent oracle on random pairs: both shapes are stepped through the step in
// 1000 sub-steps and tested for overlap with plain distance geometry in double precision that shares no code with
// the pair tests. A reported hit must have the oracle see overlap within 2/1000 of its time of impact; a hit where
// the shapes never overlap is a failure.
//
// The oracle scans all 1000 sub-steps, but skips those it can prove clear: at a sub-step where the shapes are apart
// by a distance d (or by a lower bound of it), and their relative motion over the whole step has length s, none of
// the next floor(1000 d / s) sub-steps can overlap. The result equals the plain scan's exactly.
//
// What the oracle takes for "overlap" follows the contact model of each test: oriented boxes overlap when their
// projections overlap on the six face axes of the two boxes (the tests have no edge axes), and a capsule is the
// sphere of its radius at the point of its axis that the test chooses at the start of the step, which moves with
// the capsule (the point is computed here from the geometry, independently).
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/CapsuleCollider.h"
#include "EngineLib/Physics/CollisionManager.h"
#include "EngineLib/Physics/DiscCollider.h"
#include "EngineLib/Physics/OBBCollider3D.h"
#include "EngineLib/Physics/SphereCollider.h"
#include "tests/support/ColliderWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>

namespace {

namespace CM = CollisionManager;

constexpr int kPairs = 10000;
constexpr int kSubSteps = 1000;
constexpr double kTolerance = 2.0 / kSubSteps;

// --- Oracle geometry, in double ----------------------------------------------------------------------------------

struct V {
    double x = 0, y = 0, z = 0;
    V() = default;
    V(double a, double b, double c) : x(a), y(b), z(c) {}
    explicit V(const Vector3D &v) : x(v.x), y(v.y), z(v.z) {}
    V operator+(const V &o) const { return {x + o.x, y + o.y, z + o.z}; }
    V operator-(const V &o) const { return {x - o.x, y - o.y, z - o.z}; }
    V operator*(double s) const { return {x * s, y * s, z * s}; }
    double dot(const V &o) const { return x * o.x + y * o.y + z * o.z; }
    double len() const { return std::sqrt(dot(*this)); }
};

struct OracleBox {
    V centre;
    V axis[3]; // unit
    double half[3] = {0, 0, 0};
};

struct OracleSphere {
    V centre;
    double radius = 0;
};

struct OracleDisc {
    V centre;
    V normal;
    double radius = 0;
};

OracleBox FromMinMax(const Vector3D &low, const Vector3D &high) {
    OracleBox box;
    box.centre = (V(low) + V(high)) * 0.5;
    box.axis[0] = {1, 0, 0};
    box.axis[1] = {0, 1, 0};
    box.axis[2] = {0, 0, 1};
    box.half[0] = (high.x - low.x) * 0.5;
    box.half[1] = (high.y - low.y) * 0.5;
    box.half[2] = (high.z - low.z) * 0.5;
    return box;
}

OracleBox FromCorners(const Vector3D (&corners)[8]) {
    OracleBox box;
    V sum;
    for (const Vector3D &corner : corners) {
        sum = sum + V(corner);
    }
    box.centre = sum * 0.125;
    for (int i = 0; i < 3; ++i) {
        const V edge = V(corners[1 << i]) - V(corners[0]);
        box.half[i] = edge.len() * 0.5;
        box.axis[i] = edge * (1.0 / edge.len());
    }
    return box;
}

// Positive: the projections are apart on some face axis by at least that much (a lower bound of the distance);
// negative: they overlap on all six.
double FaceAxisSeparation(const OracleBox &a, const OracleBox &b) {
    double worst = -1e30;
    const V between = b.centre - a.centre;
    for (int k = 0; k < 6; ++k) {
        const V &n = k < 3 ? a.axis[k] : b.axis[k - 3];
        double reach = 0;
        for (int i = 0; i < 3; ++i) {
            reach += a.half[i] * std::fabs(a.axis[i].dot(n)) + b.half[i] * std::fabs(b.axis[i].dot(n));
        }
        worst = std::max(worst, std::fabs(between.dot(n)) - reach);
    }
    return worst;
}

double PointBoxDistance(const V &p, const OracleBox &box) {
    double sum = 0;
    for (int i = 0; i < 3; ++i) {
        const double outside = std::max(std::fabs((p - box.centre).dot(box.axis[i])) - box.half[i], 0.0);
        sum += outside * outside;
    }
    return std::sqrt(sum);
}

double PointDiscDistance(const V &p, const OracleDisc &disc) {
    const V offset = p - disc.centre;
    const double height = offset.dot(disc.normal);
    const double radial = (offset - disc.normal * height).len();
    if (radial <= disc.radius) {
        return std::fabs(height);
    }
    return std::sqrt(height * height + (radial - disc.radius) * (radial - disc.radius));
}

// The oracle's view of one pair: the separation (negative or zero: overlapping) with B moved by `shift`
// relative to A.
using Separation = std::function<double(const V &shift)>;

// The first overlapping sub-step, if any; `inflate` grows the shapes (for the grazing check).
std::optional<int> FirstOverlap(const Separation &separation, const V &relativeMotion, double inflate) {
    const double speed = relativeMotion.len();
    int k = 0;
    while (k <= kSubSteps) {
        const double tau = static_cast<double>(k) / kSubSteps;
        const double gap = separation(relativeMotion * tau) - inflate;
        if (gap < 0) {
            return k;
        }
        if (speed == 0) {
            return std::nullopt;
        }
        const double clear = std::floor(gap / speed * kSubSteps);
        k += clear >= 1 ? static_cast<int>(std::min(clear, 2.0 * kSubSteps)) : 1;
    }
    return std::nullopt;
}

// --- Random pairs ------------------------------------------------------------------------------------------------

class ShapePairOracleTest : public testing_support::ColliderWorld {
protected:
    std::mt19937 random_{20261226u};

    double Uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }
    Vector3D Within(float reach) {
        return {static_cast<float>(Uniform(-reach, reach)), static_cast<float>(Uniform(-reach, reach)),
                static_cast<float>(Uniform(-reach, reach))};
    }

    // Places the collider's object, gives it a random velocity of up to 2 units per step on each axis, and
    // refreshes its world shape; returns the velocity over one step.
    Vector3D Place(Collider *collider, const Vector3D &position, const Vector3D &rotation, const Vector3D &scale) {
        Transform &transform = collider->owner_.Get()->transform_;
        transform.SetPosition(position);
        transform.SetRotation(rotation.x, rotation.y, rotation.z);
        transform.SetScale(scale);
        const Vector3D perStep = Within(2.0f);
        SetMotion(collider->owner_.Get(), perStep * (1.0f / CM::Step()));
        collider->UpdateWorldShape();
        return perStep;
    }
    Vector3D RandomTurn() {
        return {static_cast<float>(Uniform(0, 360)), static_cast<float>(Uniform(0, 360)),
                static_cast<float>(Uniform(0, 360))};
    }
    Vector3D RandomSize() {
        return {static_cast<float>(Uniform(0.4, 2.0)), static_cast<float>(Uniform(0.4, 2.0)),
                static_cast<float>(Uniform(0.4, 2.0))};
    }
    Vector3D UniformSize() {
        const float s = static_cast<float>(Uniform(0.4, 2.0));
        return {s, s, s};
    }

    template <class C> C *Body(const char *name) {
        const Vector3D still(0, 0, 0);
        return MakeCollider<C>(name, "L", {0, 0, 0}, &still);
    }

    // Sets up pair `i` (placing both colliders), runs the test and checks it against the oracle.
    struct Trial {
        bool hit = false;
        CollisionInfo info;
        Separation separation;
        V relativeMotion;
    };

    struct Tally {
        int hits = 0;
        int oracleOverlaps = 0;
        int grazing = 0;
        int failures = 0;
        std::string firstFailures;
    };

    void Check(Tally &tally, int index, const Trial &trial) {
        const std::optional<int> first = FirstOverlap(trial.separation, trial.relativeMotion, 0.0);
        if (first) {
            ++tally.oracleOverlaps;
        }
        if (!trial.hit) {
            return;
        }
        ++tally.hits;
        const double toi = trial.info.timeOfImpact;
        bool ok = false;
        if (first) {
            ok = std::fabs(toi - static_cast<double>(*first) / kSubSteps) <= kTolerance;
        } else {
            // A grazing contact may overlap between two sub-steps only: grown by the distance the shapes move in
            // half a sub-step (and float rounding), the oracle must then see them touch at the reported time.
            const double grow = trial.relativeMotion.len() / (2.0 * kSubSteps) + 1e-4;
            const std::optional<int> grazed = FirstOverlap(trial.separation, trial.relativeMotion, grow);
            ok = grazed && std::fabs(toi - static_cast<double>(*grazed) / kSubSteps) <= kTolerance;
            tally.grazing += ok ? 1 : 0;
        }
        if (!ok) {
            ++tally.failures;
            if (tally.failures <= 5) {
                std::ostringstream line;
                line << "pair " << index << ": reported time " << toi << ", oracle's first overlapping sub-step "
                     << (first ? std::to_string(*first) : std::string("none")) << ", separation at the start "
                     << trial.separation(V()) << ", relative motion " << trial.relativeMotion.len() << ", normal ("
                     << trial.info.normal.x << ", " << trial.info.normal.y << ", " << trial.info.normal.z << ")\n";
                tally.firstFailures += line.str();
            }
        }
    }

    template <class Setup> void Run(const char *label, Setup setup) {
        Tally tally;
        for (int i = 0; i < kPairs; ++i) {
            Check(tally, i, setup());
        }
        EXPECT_EQ(tally.failures, 0) << label << ":\n" << tally.firstFailures;
        // The pairs must exercise the test: a good share of them come into contact.
        EXPECT_GT(tally.hits, kPairs / 20) << label;
        EXPECT_GT(tally.oracleOverlaps, kPairs / 20) << label;
        RecordProperty(std::string(label) + " hits", tally.hits);
        RecordProperty(std::string(label) + " oracle overlaps", tally.oracleOverlaps);
    }

    static V Motion(const Vector3D &aPerStep, const Vector3D &bPerStep) { return V(bPerStep) - V(aPerStep); }

    // The sphere standing for a capsule against a point (a sphere's or a disc's centre, an axis-aligned box's
    // centre): the point of the vertical axis at the point's height, clamped to the axis.
    static OracleSphere CapsuleTowards(const CapsuleCollider &capsule, const V &point) {
        const V o(capsule.worldCenter);
        const double h = capsule.worldHeight;
        const double y = std::clamp(point.y, o.y - h / 2, o.y + h / 2);
        return {V(o.x, y, o.z), capsule.worldRadius};
    }
};

TEST_F(ShapePairOracleTest, AxisAlignedBoxPairs) {
    auto *a = Body<AABBCollider3D>("a");
    auto *b = Body<AABBCollider3D>("b");
    Run("AABB-AABB", [&] {
        const Vector3D ma = Place(a, Within(0.5f), {}, RandomSize());
        const Vector3D mb = Place(b, a->worldCenter + Within(3.0f), {}, RandomSize());
        Trial trial;
        trial.hit = CM::TestAABBvsAABB(*a, *b, trial.info);
        const OracleBox boxA = FromMinMax(a->worldMin, a->worldMax);
        const OracleBox boxB = FromMinMax(b->worldMin, b->worldMax);
        trial.separation = [boxA, boxB](const V &shift) {
            OracleBox moved = boxB;
            moved.centre = moved.centre + shift;
            return FaceAxisSeparation(boxA, moved);
        };
        trial.relativeMotion = Motion(ma, mb);
        return trial;
    });
}

TEST_F(ShapePairOracleTest, OrientedBoxPairs) {
    auto *a = Body<OBBCollider3D>("a");
    auto *b = Body<OBBCollider3D>("b");
    auto *c = Body<AABBCollider3D>("c");
    Run("OBB-OBB", [&] {
        const Vector3D ma = Place(a, Within(0.5f), RandomTurn(), RandomSize());
        const Vector3D mb = Place(b, a->worldCenter + Within(3.0f), RandomTurn(), RandomSize());
        Trial trial;
        trial.hit = CM::TestOBBvsOBB(*a, *b, trial.info);
        const OracleBox boxA = FromCorners(a->worldCorners);
        const OracleBox boxB = FromCorners(b->worldCorners);
        trial.separation = [boxA, boxB](const V &shift) {
            OracleBox moved = boxB;
            moved.centre = moved.centre + shift;
            return FaceAxisSeparation(boxA, moved);
        };
        trial.relativeMotion = Motion(ma, mb);
        return trial;
    });
    Run("OBB-AABB", [&] {
        const Vector3D ma = Place(a, Within(0.5f), RandomTurn(), RandomSize());
        const Vector3D mc = Place(c, a->worldCenter + Within(3.0f), {}, RandomSize());
        Trial trial;
        trial.hit = CM::TestOBBvsAABB(*a, *c, trial.info);
        const OracleBox boxA = FromCorners(a->worldCorners);
        const OracleBox boxC = FromMinMax(c->worldMin, c->worldMax);
        trial.separation = [boxA, boxC](const V &shift) {
            OracleBox moved = boxC;
            moved.centre = moved.centre + shift;
            return FaceAxisSeparation(boxA, moved);
        };
        trial.relativeMotion = Motion(ma, mc);
        return trial;
    });
}

TEST_F(ShapePairOracleTest, SpheresAndCapsulesAgainstBoxes) {
    auto *sphere = Body<SphereCollider>("sphere");
    auto *capsule = Body<CapsuleCollider>("capsule");
    auto *aabb = Body<AABBCollider3D>("aabb");
    auto *obb = Body<OBBCollider3D>("obb");
    auto sphereSeparation = [](const OracleSphere &s, const OracleBox &box) {
        // B (the box) moves by shift relative to the sphere: the sphere moves by -shift relative to the box.
        return [s, box](const V &shift) { return PointBoxDistance(s.centre - shift, box) - s.radius; };
    };
    Run("sphere-AABB", [&] {
        const Vector3D ms = Place(sphere, Within(0.5f), {}, UniformSize());
        const Vector3D mb = Place(aabb, sphere->worldCenter + Within(3.0f), {}, RandomSize());
        Trial trial;
        trial.hit = CM::TestSphereVsAABB(*sphere, *aabb, trial.info);
        trial.separation =
            sphereSeparation({V(sphere->worldCenter), sphere->worldRadius}, FromMinMax(aabb->worldMin, aabb->worldMax));
        trial.relativeMotion = Motion(ms, mb);
        return trial;
    });
    Run("sphere-OBB", [&] {
        const Vector3D ms = Place(sphere, Within(0.5f), {}, UniformSize());
        const Vector3D mb = Place(obb, sphere->worldCenter + Within(3.0f), RandomTurn(), RandomSize());
        Trial trial;
        trial.hit = CM::TestSphereVsOBB(*sphere, *obb, trial.info);
        trial.separation =
            sphereSeparation({V(sphere->worldCenter), sphere->worldRadius}, FromCorners(obb->worldCorners));
        trial.relativeMotion = Motion(ms, mb);
        return trial;
    });
    auto capsuleShape = [&] {
        capsule->localRadius = static_cast<float>(Uniform(0.4, 2.0));
        capsule->localHeight = Uniform(0, 1) < 0.05 ? 0.0f : static_cast<float>(Uniform(0.1, 2.5));
    };
    Run("capsule-AABB", [&] {
        capsuleShape();
        const Vector3D mc = Place(capsule, Within(0.5f), {}, {1, 1, 1});
        const Vector3D mb = Place(aabb, capsule->worldCenter + Within(3.0f), {}, RandomSize());
        Trial trial;
        trial.hit = CM::TestCapsuleVsAABB(*capsule, *aabb, trial.info);
        const OracleBox box = FromMinMax(aabb->worldMin, aabb->worldMax);
        trial.separation = sphereSeparation(CapsuleTowards(*capsule, box.centre), box);
        trial.relativeMotion = Motion(mc, mb);
        return trial;
    });
    Run("capsule-OBB", [&] {
        capsuleShape();
        const Vector3D mc = Place(capsule, Within(0.5f), RandomTurn(), {1, 1, 1});
        const Vector3D mb = Place(obb, capsule->worldCenter + Within(3.0f), RandomTurn(), RandomSize());
        Trial trial;
        trial.hit = CM::TestCapsuleVsOBB(*capsule, *obb, trial.info);
        const OracleBox box = FromCorners(obb->worldCorners);
        // The axis point nearest the box centre measured along the box's own up axis (the axis seen in the box's
        // frame), or along the axis itself when it lies almost flat in that frame.
        const V o(capsule->worldCenter);
        const double h = capsule->worldHeight;
        const V bottom(o.x, o.y - h / 2, o.z);
        const V up = box.axis[1];
        double s = 0.5; // a capsule of no height is its centre
        const double rise = h * up.y;
        if (h != 0 && rise * rise >= 1e-5) {
            s = std::clamp((box.centre - bottom).dot(up) / rise, 0.0, 1.0);
        } else if (h != 0) {
            s = std::clamp((box.centre.y - bottom.y) / h, 0.0, 1.0);
        }
        const OracleSphere proxy{V(o.x, bottom.y + s * h, o.z), capsule->worldRadius};
        trial.separation = sphereSeparation(proxy, box);
        trial.relativeMotion = Motion(mc, mb);
        return trial;
    });
}

TEST_F(ShapePairOracleTest, RoundPairs) {
    auto *a = Body<SphereCollider>("a");
    auto *b = Body<SphereCollider>("b");
    auto *capsule = Body<CapsuleCollider>("capsule");
    auto *other = Body<CapsuleCollider>("other");
    auto spheres = [](const OracleSphere &s, const OracleSphere &t) {
        return [s, t](const V &shift) { return (t.centre + shift - s.centre).len() - s.radius - t.radius; };
    };
    auto capsuleShape = [&](CapsuleCollider *c) {
        c->localRadius = static_cast<float>(Uniform(0.4, 2.0));
        c->localHeight = Uniform(0, 1) < 0.05 ? 0.0f : static_cast<float>(Uniform(0.1, 2.5));
    };
    Run("sphere-sphere", [&] {
        const Vector3D ma = Place(a, Within(0.5f), {}, UniformSize());
        const Vector3D mb = Place(b, a->worldCenter + Within(3.0f), {}, UniformSize());
        Trial trial;
        trial.hit = CM::TestSphereVsSphere(*a, *b, trial.info);
        trial.separation = spheres({V(a->worldCenter), a->worldRadius}, {V(b->worldCenter), b->worldRadius});
        trial.relativeMotion = Motion(ma, mb);
        return trial;
    });
    Run("capsule-sphere", [&] {
        capsuleShape(capsule);
        const Vector3D mc = Place(capsule, Within(0.5f), {}, {1, 1, 1});
        const Vector3D mb = Place(b, capsule->worldCenter + Within(3.0f), {}, UniformSize());
        Trial trial;
        trial.hit = CM::TestCapsuleVsSphere(*capsule, *b, trial.info);
        trial.separation = spheres(CapsuleTowards(*capsule, V(b->worldCenter)), {V(b->worldCenter), b->worldRadius});
        trial.relativeMotion = Motion(mc, mb);
        return trial;
    });
    Run("capsule-capsule", [&] {
        capsuleShape(capsule);
        capsuleShape(other);
        const Vector3D mc = Place(capsule, Within(0.5f), {}, {1, 1, 1});
        const Vector3D mo = Place(other, capsule->worldCenter + Within(3.0f), {}, {1, 1, 1});
        Trial trial;
        trial.hit = CM::TestCapsuleVsCapsule(*capsule, *other, trial.info);
        // Two upright axes: where their height ranges overlap, both spheres sit at one height inside the overlap
        // (which one, case by case below); otherwise at the facing ends.
        const V oa(capsule->worldCenter);
        const V ob(other->worldCenter);
        const double a0 = oa.y - capsule->worldHeight / 2, a1 = oa.y + capsule->worldHeight / 2;
        const double b0 = ob.y - other->worldHeight / 2, b1 = ob.y + other->worldHeight / 2;
        double ya = 0, yb = 0;
        if (b0 > a1) {
            ya = a1, yb = b0; // the other one wholly above
        } else if (b0 > a0) {
            ya = yb = b0; // its bottom within the first
        } else if (b1 > a1) {
            ya = yb = a0; // it covers the first
        } else if (b1 <= a0) {
            ya = a0, yb = b1; // wholly below
        } else {
            ya = yb = b1; // its top within the first
        }
        trial.separation = spheres({V(oa.x, ya, oa.z), capsule->worldRadius}, {V(ob.x, yb, ob.z), other->worldRadius});
        trial.relativeMotion = Motion(mc, mo);
        return trial;
    });
}

TEST_F(ShapePairOracleTest, SpheresAndCapsulesAgainstDiscs) {
    auto *sphere = Body<SphereCollider>("sphere");
    auto *capsule = Body<CapsuleCollider>("capsule");
    auto *disc = Body<DiscCollider>("disc");
    auto discSeparation = [](const OracleSphere &s, const OracleDisc &d) {
        return [s, d](const V &shift) {
            OracleDisc moved = d;
            moved.centre = moved.centre + shift;
            return PointDiscDistance(s.centre, moved) - s.radius;
        };
    };
    auto discShape = [&] { disc->localRadius = static_cast<float>(Uniform(0.5, 3.0)); };
    Run("sphere-disc", [&] {
        discShape();
        const Vector3D ms = Place(sphere, Within(0.5f), {}, UniformSize());
        const Vector3D md = Place(disc, sphere->worldCenter + Within(2.5f), RandomTurn(), {1, 1, 1});
        Trial trial;
        trial.hit = CM::TestSphereVsDisc(*sphere, *disc, trial.info);
        trial.separation = discSeparation({V(sphere->worldCenter), sphere->worldRadius},
                                          {V(disc->worldCenter), V(disc->worldNormal), disc->worldRadius});
        trial.relativeMotion = Motion(ms, md);
        return trial;
    });
    Run("capsule-disc", [&] {
        discShape();
        capsule->localRadius = static_cast<float>(Uniform(0.4, 2.0));
        capsule->localHeight = static_cast<float>(Uniform(0.0, 2.5));
        const Vector3D mc = Place(capsule, Within(0.5f), {}, {1, 1, 1});
        const Vector3D md = Place(disc, capsule->worldCenter + Within(2.5f), RandomTurn(), {1, 1, 1});
        Trial trial;
        trial.hit = CM::TestCapsuleVsDisc(*capsule, *disc, trial.info);
        trial.separation = discSeparation(CapsuleTowards(*capsule, V(disc->worldCenter)),
                                          {V(disc->worldCenter), V(disc->worldNormal), disc->worldRadius});
        trial.relativeMotion = Motion(mc, md);
        return trial;
    });
}

} // namespace
