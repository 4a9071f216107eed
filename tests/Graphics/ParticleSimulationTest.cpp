// The particle system's frame step without a device: the curve evaluators, the per-particle rules of the sphere and
// circle kinds over a scripted clock (move, turn, colour, scale, accelerate, speed curve, sprite sheet), the random
// draws' order and the emitter-relative particles.
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/RandomEngine.h"
#include "EngineLib/Graphics/ParticleSystem.h"
#include "EngineLib/Objects/GameObject.h"
#include "tests/support/ParticleWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Tests make a system with System, change its settings, call Start and then step it by calling
// OnUpdate themselves. The first OnUpdate spawns the particles and the following ones age them, so
// a check after n further steps sees a particle of age n times DeltaTime. DeltaTime is shared by
// all the systems, and tests that trace numbers set it before they step.
class ParticleSimulationTest : public testing_support::ParticleWorld {
protected:
    // One particle per spawn event, the next event far away, living lifeSeconds.
    ParticleSystem *System(float lifeSeconds, const std::string &name = "Sparks") {
        // The new object goes to the back of objects_, which is where the looping tests find it
        // again to destroy it after a case.
        GameObject *object = Make(name);
        objects_.push_back(object);
        ParticleSystem *system = object->AddComponent<ParticleSystem>();
        // Far longer than any test here runs, so the first spawn event is the sole one unless a
        // test shortens the interval, and liveIndices[0] stays the particle under test.
        system->spawnInterval = 1000.0f;
        // Equal ends leave no range to draw from, so the life is known exactly and the expected
        // ages can be worked out by hand.
        system->lifetime = Vector2D(lifeSeconds, lifeSeconds);
        return system;
    }
    // Call this after the settings are made. It spawns nothing itself: liveIndices fills in the
    // first OnUpdate that follows. No instance buffer is created, which is what lets these tests
    // run without a device.
    static void Start(ParticleSystem &system) {
        system.OnLoad();
        system.OnPropertiesChanged();
        system.OnInit();
        system.Play();
    }
    // Steps with whatever DeltaTime holds at the time of the call; a count of zero leaves the
    // system as it is.
    static void Steps(ParticleSystem &system, int count) {
        for (int i = 0; i < count; ++i) {
            system.OnUpdate();
        }
    }
};

// Compares component by component, so a failure tells which axis is off.
void ExpectNear(const Vector3D &actual, const Vector3D &expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Checks all sixteen elements and labels a failure with its row and column, which shows a
// transposed or wrongly ordered product quickly.
void ExpectNear(const Matrix4x4 &actual, const Matrix4x4 &expected, float tolerance = 1e-5f) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], tolerance) << "[" << r << "][" << c << "]";
        }
    }
}

// Keeps the keys in the order given and does not sort them. The case with two keys at one time
// depends on this, since the first of the two has to win.
std::vector<ParticleFloatInterpolation> FloatCurve(const std::vector<std::pair<float, float>> &keys) {
    std::vector<ParticleFloatInterpolation> curve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        curve[i].timestamp = keys[i].first;
        curve[i].keyframe = keys[i].second;
    }
    return curve;
}

// The curve is read at t = (1 - lifeLeft) + dt / lifeSeconds; with lifeSeconds 1 and dt 0, lifeLeft = 1 - t.
TEST_F(ParticleSimulationTest, CurvesGiveTheirKeysAndTheStraightLineBetweenThem) {
    struct Case {
        const char *name;
        std::vector<std::pair<float, float>> keys;
        float t;
        float expected;
    };
    // Inside a segment the value is a straight mix: at 0.25 between keys at 0 and 0.5 the share is
    // 0.25 / 0.5 = 0.5, giving 5 of 10. Outside the keys the nearest key's value holds and nothing
    // is extrapolated, so 0.8 after a last key at 0.6 still gives 2.
    const std::vector<Case> cases = {
        {"two keys, half-way", {{0.0f, 0.0f}, {1.0f, 10.0f}}, 0.5f, 5.0f},
        {"two keys, at the first", {{0.0f, 0.0f}, {1.0f, 10.0f}}, 0.0f, 0.0f},
        {"two keys, at the last", {{0.0f, 0.0f}, {1.0f, 10.0f}}, 1.0f, 10.0f},
        {"three keys, on the middle key", {{0.0f, 0.0f}, {0.5f, 10.0f}, {1.0f, 0.0f}}, 0.5f, 10.0f},
        {"three keys, a quarter", {{0.0f, 0.0f}, {0.5f, 10.0f}, {1.0f, 0.0f}}, 0.25f, 5.0f},
        {"three keys, three quarters", {{0.0f, 0.0f}, {0.5f, 10.0f}, {1.0f, 0.0f}}, 0.75f, 5.0f},
        {"past the end", {{0.0f, 0.0f}, {0.5f, 10.0f}, {1.0f, 4.0f}}, 1.2f, 4.0f},
        {"before the start", {{0.0f, 3.0f}, {0.5f, 10.0f}, {1.0f, 4.0f}}, -0.1f, 3.0f},
        {"before the first key", {{0.3f, 7.0f}, {1.0f, 9.0f}}, 0.1f, 7.0f},
        {"after the last key", {{0.0f, 1.0f}, {0.6f, 2.0f}}, 0.8f, 2.0f},
        {"two keys at one time: the first", {{0.0f, 0.0f}, {0.5f, 10.0f}, {0.5f, 20.0f}, {1.0f, 0.0f}}, 0.5f, 10.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Times outside the life are reached through lifeLeft alone: t 1.2 passes -0.2 and t -0.1
        // passes 1.1, so the evaluator has to cope with both.
        EXPECT_NEAR(ParticleSystem::EvaluateFloatCurve(FloatCurve(c.keys), 1.0f - c.t, 1.0f, 0.0f), c.expected, 1e-5f);
    }
    // An empty curve has no first or last key to fall back on, so it must give zero without
    // reading an element.
    EXPECT_EQ(ParticleSystem::EvaluateFloatCurve({}, 0.5f, 1.0f, 0.0f), 0.0f) << "no keys: the key's default";

    // The vector and colour curves follow the same rule per component.
    std::vector<ParticleVector3DInterpolation> vectors(2);
    // Just the second key gets a time; the first keeps its default, which the expected values take
    // to be 0.
    vectors[1].timestamp = 1.0f;
    vectors[0].keyframe = Vector3D(0.0f, 2.0f, -4.0f);
    vectors[1].keyframe = Vector3D(10.0f, 4.0f, 4.0f);
    // A lifeLeft of 0.75 is time 0.25: x is 0 + 0.25 * 10 = 2.5, y is 2 + 0.25 * 2 = 2.5 and z is
    // -4 + 0.25 * 8 = -2.
    ExpectNear(ParticleSystem::EvaluateVector3Curve(vectors, 0.75f, 1.0f, 0.0f), Vector3D(2.5f, 2.5f, -2.0f));
    std::vector<ParticleVector4DInterpolation> colours(2);
    colours[1].timestamp = 1.0f;
    colours[0].keyframe = Color(1.0f, 0.0f, 0.0f, 1.0f);
    colours[1].keyframe = Color(0.0f, 0.0f, 1.0f, 0.0f);
    // A colour curve mixes the channels directly, so red to blue gives half red and half blue
    // here. The plain start and end colours go through the hue instead and pass green, as a step
    // case below shows.
    const Color half = ParticleSystem::EvaluateVector4Curve(colours, 0.5f, 1.0f, 0.0f);
    EXPECT_NEAR(half.r, 0.5f, 1e-6f);
    EXPECT_NEAR(half.b, 0.5f, 1e-6f);
    EXPECT_NEAR(half.a, 0.5f, 1e-6f);

    // The time is the age at the end of the step: a life of 2 s read in a step of 0.1 s at birth is at 0.05.
    EXPECT_NEAR(ParticleSystem::EvaluateFloatCurve(FloatCurve({{0.0f, 0.0f}, {1.0f, 10.0f}}), 1.0f, 2.0f, 0.1f), 0.5f,
                1e-5f);
}

// A particle of 2 s reads its curves at dt / 2 in its first step and at 1 in the step in which it dies.
TEST_F(ParticleSimulationTest, AParticleReadsItsCurvesAtItsAgeAtTheEndOfTheStep) {
    // A step is 0.25 / 2 = 0.125 of the life. That fraction and its multiples are exact in binary,
    // which is why the scales can be compared with EXPECT_EQ.
    DeltaTime = 0.25f;
    ParticleSystem *s = System(2.0f);
    s->useScaleInterpolation = true;
    // Just the values are set; the system already has two keys, and the expected scales take their
    // times to be 0 and 1.
    s->scaleInterpolation[0].keyframe = Vector3D();
    s->scaleInterpolation[1].keyframe = Vector3D(10.0f, 10.0f, 10.0f);
    Start(*s);
    s->OnUpdate(); // spawns
    ASSERT_EQ(s->liveIndices.size(), 1u);
    // The index is kept because liveIndices is empty once the particle dies, while its record in
    // particles can still be read.
    const uint32_t index = s->liveIndices[0];
    EXPECT_EQ(s->particles[index].scale, Vector3D()) << "born at the first key";
    s->OnUpdate();
    EXPECT_EQ(s->particles[index].scale, Vector3D(1.25f, 1.25f, 1.25f)) << "read at 0.125";
    // Counts the ageing steps and starts at 1 for the one just made. The limit of 40 ends the loop
    // with a failed check should the particle never die.
    int steps = 1;
    while (!s->liveIndices.empty() && steps < 40) {
        s->OnUpdate();
        ++steps;
    }
    // Eight steps of 0.25 s make up the life of 2 s. The eighth starts with 0.125 of the life left
    // and so reads the curve at 0.875 + 0.125 = 1.
    EXPECT_EQ(steps, 8);
    EXPECT_EQ(s->particles[index].scale, Vector3D(10.0f, 10.0f, 10.0f)) << "the dying step reads the end";
}

// One row of the table below. setUp runs before Start and may replace the life of 1 s; check
// receives the record after the last step and a copy taken right after the spawn.
struct StepCase {
    const char *name;
    float dt;
    std::function<void(ParticleSystem &)> setUp;
    int updates; // steps after the spawning one
    std::function<void(const ParticleInstance &, const ParticleInstance &born)> check;
};

// Each case spawns one particle in a first step, runs more steps of dt and checks the particle's record.
TEST_F(ParticleSimulationTest, EachStepMovesTurnsColoursScalesAndAnimatesTheParticle) {
    const std::vector<StepCase> cases = {
        {"red to blue without a curve passes green half-way", 0.5f,
         [](ParticleSystem &s) {
             s.lifetime = Vector2D(2.0f, 2.0f);
             s.startColor = Color(1.0f, 0.0f, 0.0f, 1.0f);
             s.endColor = Color(0.0f, 0.0f, 1.0f, 0.0f);
         },
         3,
         [](const ParticleInstance &p, const ParticleInstance &) {
             EXPECT_FLOAT_EQ(p.lifeLeft, 0.25f) << "coloured at 0.5, then aged";
             // The three steps start with 1, 0.75 and 0.5 of the life left, so the last one
             // colours at the middle. Half-way between hue 0 (red) and hue 240 (blue) is 120, pure
             // green, while alpha goes straight from 1 to 0.5.
             const Color hsv = p.color.RGBToHSV();
             EXPECT_NEAR(hsv.r, 120.0f, 1e-3f);
             EXPECT_NEAR(p.color.r, 0.0f, 1e-5f);
             EXPECT_NEAR(p.color.g, 1.0f, 1e-5f);
             EXPECT_NEAR(p.color.b, 0.0f, 1e-5f);
             EXPECT_NEAR(p.color.a, 0.5f, 1e-6f);
         }},
        {"a colour curve replaces the colours", 0.25f,
         [](ParticleSystem &s) {
             s.useColorInterpolation = true;
             s.colorInterpolation[0].keyframe = Color(0.0f, 0.0f, 0.0f, 1.0f);
             s.colorInterpolation[1].keyframe = Color(1.0f, 1.0f, 1.0f, 1.0f);
             s.startColor = Color(1.0f, 0.0f, 0.0f, 1.0f);
         },
         1,
         [](const ParticleInstance &p, const ParticleInstance &) {
             // The first ageing step reads the curve at 0 + 0.25 / 1 = 0.25. Equal red and green
             // show that the red startColor plays no part.
             EXPECT_NEAR(p.color.r, 0.25f, 1e-6f);
             EXPECT_NEAR(p.color.g, 0.25f, 1e-6f);
         }},
        {"scale 1 to 0 is a quarter at a quarter of life left", 0.25f,
         [](ParticleSystem &s) {
             s.startSize = Vector2D(1.0f, 1.0f);
             s.endSize = Vector2D(0.0f, 0.0f);
         },
         4,
         [](const ParticleInstance &p, const ParticleInstance &) {
             // Without a curve the size follows the life left before the step ages the particle:
             // 1, 0.75, 0.5, then 0.25. The fourth step also uses up the life, so this reads the
             // record of a particle that has just died.
             ExpectNear(p.scale, Vector3D(0.25f, 0.25f, 0.25f));
         }},
        {"velocity moves the particle, then the acceleration changes it", 0.5f,
         [](ParticleSystem &s) {
             s.speed = Vector2D(2.0f, 2.0f);
             s.directionType = ParticleSystemDirectionType{ParticleSystem::kEmitterUp};
             s.changeVelocity = Vector3D(0.0f, -10.0f, 4.0f);
         },
         1,
         [](const ParticleInstance &p, const ParticleInstance &born) {
             // The move uses the velocity from before the acceleration: 2 * 0.5 = 1 up.
             // Accelerating first would give -3 * 0.5 = -1.5 instead. The velocity then becomes 2
             // - 10 * 0.5 = -3 in y and 4 * 0.5 = 2 in z.
             ExpectNear(p.position, born.position + Vector3D(0.0f, 1.0f, 0.0f));
             ExpectNear(p.offset, born.offset + Vector3D(0.0f, 1.0f, 0.0f));
             ExpectNear(p.velocity, Vector3D(0.0f, -3.0f, 2.0f));
         }},
        {"an acceleration curve replaces the acceleration", 0.5f,
         [](ParticleSystem &s) {
             // Were this still added beside the curve, it would show as -5 in the y velocity.
             s.changeVelocity = Vector3D(0.0f, -10.0f, 0.0f);
             s.useAccelerationInterpolation = true;
             s.accelerationInterpolation[0].keyframe = Vector3D(2.0f, 0.0f, 0.0f);
             s.accelerationInterpolation[1].keyframe = Vector3D(6.0f, 0.0f, 0.0f);
         },
         1,
         [](const ParticleInstance &p, const ParticleInstance &born) {
             // g is 4 at t 0.5, for 0.5 s.
             ExpectNear(p.velocity, born.velocity + Vector3D(2.0f, 0.0f, 0.0f));
         }},
        {"the angular velocity turns the matrix from the left every step", 0.5f,
         [](ParticleSystem &s) {
             s.startRotation = Vector3D(30.0f, 0.0f, 0.0f);
             s.angularVelocity = Vector3D(0.0f, 90.0f, 0.0f);
         },
         2,
         [](const ParticleInstance &p, const ParticleInstance &) {
             // 90 degrees a second for 0.5 s is 45 degrees a step. The start rotation is about
             // another axis, and turns about x and y do not commute, so a product in the wrong
             // order fails.
             const Matrix4x4 step = Matrix4x4::FromEuler(Vector3D(0.0f, 45.0f, 0.0f));
             ExpectNear(p.matrix, step * step * Matrix4x4::FromEuler(Vector3D(30.0f, 0.0f, 0.0f)));
         }},
        {"an angular velocity curve replaces the setting", 0.5f,
         [](ParticleSystem &s) {
             s.angularVelocity = Vector3D(0.0f, 90.0f, 0.0f);
             s.useAngularVelocityInterpolation = true;
             s.angularVelocityInterpolation[0].keyframe = Vector3D(0.0f, 0.0f, 40.0f);
             s.angularVelocityInterpolation[1].keyframe = Vector3D(0.0f, 0.0f, 40.0f);
         },
         1,
         [](const ParticleInstance &p, const ParticleInstance &) {
             // Both keys hold 40 degrees a second, so the time of reading does not matter: 40 *
             // 0.5 = 20 degrees about z, and nothing of the 90 about y.
             ExpectNear(p.matrix, Matrix4x4::FromEuler(Vector3D(0.0f, 0.0f, 20.0f)));
         }},
        {"a 4 x 2 sheet over a life of 1 s is at frame 4 after 0.5 s", 0.25f,
         [](ParticleSystem &s) {
             s.hasAnimation = true;
             s.columns = 4;
             s.rows = 2;
             s.startFrame = 0;
             s.endFrame = 7;
             s.playOverLife = true;
         },
         2,
         [](const ParticleInstance &p, const ParticleInstance &) {
             // The frame is startFrame plus the played share of the range: 0 + 0.5 * 7 = 3.5,
             // rounded to 4. With 4 columns that is column 0 of row 1, hence the offset (0, 1 /
             // 2).
             EXPECT_FLOAT_EQ(p.frameTime, 0.5f);
             EXPECT_EQ(p.uvSize, Vector2D(0.25f, 0.5f));
             EXPECT_EQ(p.uvOffset, Vector2D(0.0f, 0.5f)) << "3.5 rounds to frame 4, the second row's first cell";
         }},
        {"a 4 x 2 sheet over a life of 1 s is at frame 1 after 0.2 s", 0.2f,
         [](ParticleSystem &s) {
             s.hasAnimation = true;
             s.columns = 4;
             s.rows = 2;
             s.endFrame = 7;
         },
         1,
         [](const ParticleInstance &p, const ParticleInstance &) {
             EXPECT_EQ(p.uvOffset, Vector2D(0.25f, 0.0f)) << "1.4 rounds to frame 1";
         }},
        {"a sheet of duration 1 wraps at 1.25 s", 1.25f,
         [](ParticleSystem &s) {
             // The single step of 1.25 s is longer than the usual life of 1 s, so the particle
             // needs a longer one to survive it.
             s.lifetime = Vector2D(10.0f, 10.0f);
             s.hasAnimation = true;
             s.columns = 4;
             s.rows = 2;
             s.endFrame = 7;
             s.playOverLife = false;
             s.duration = 1.0f;
         },
         1,
         [](const ParticleInstance &p, const ParticleInstance &) {
             // The clock wraps by the duration, 1.25 - 1 = 0.25, and 0.25 * 7 = 1.75 gives frame
             // 2, column 2 of the first row.
             EXPECT_FLOAT_EQ(p.frameTime, 0.25f);
             EXPECT_EQ(p.uvOffset, Vector2D(0.5f, 0.0f)) << "1.75 rounds to frame 2";
         }},
        {"a frame past the last cell is not clamped", 0.5f,
         [](ParticleSystem &s) {
             s.hasAnimation = true;
             s.columns = 2;
             s.rows = 2;
             s.startFrame = 2;
             s.endFrame = 8;
         },
         1,
         [](const ParticleInstance &p, const ParticleInstance &) {
             // 2 + 0.5 * (8 - 2) = 5, which with 2 columns is column 1 of row 2, so v is 2 / 2 =
             // 1, just past the sheet.
             EXPECT_EQ(p.uvOffset, Vector2D(0.5f, 1.0f)) << "frame 5 lies in a third row the sheet does not have";
         }},
        {"the speed curve sets the magnitude and keeps the direction", 0.25f,
         [](ParticleSystem &s) {
             s.directionType = ParticleSystemDirectionType{ParticleSystem::kRandom};
             s.useSpeedInterpolation = true;
             s.speedInterpolation[0].keyframe = 4.0f;
             s.speedInterpolation[1].keyframe = 0.0f;
         },
         1,
         [](const ParticleInstance &p, const ParticleInstance &born) {
             // At 0.25 the curve gives 4 - 0.25 * 4 = 3. The last check also fixes the speed at
             // birth: three quarters of it is 3, so the particle was born with the first key's 4.
             EXPECT_FLOAT_EQ(p.currentSpeed, 3.0f);
             EXPECT_NEAR(p.velocity.Length(), 3.0f, 1e-5f);
             ExpectNear(p.velocity, born.velocity * 0.75f);
         }},
        {"a speed curve through zero stays finite and at rest", 0.25f,
         [](ParticleSystem &s) {
             s.directionType = ParticleSystemDirectionType{ParticleSystem::kEmitterUp};
             s.useSpeedInterpolation = true;
             // The three steps read 2.5, 0 and 2.5. The second one zeroes the velocity, so the
             // third has a speed but no direction, and normalising the zero vector must not bring
             // in NaN.
             s.speedInterpolation = FloatCurve({{0.0f, 5.0f}, {0.5f, 0.0f}, {1.0f, 5.0f}});
         },
         3,
         [](const ParticleInstance &p, const ParticleInstance &) {
             EXPECT_FLOAT_EQ(p.currentSpeed, 2.5f) << "the curve's speed at 0.75 is stored";
             EXPECT_EQ(p.velocity, Vector3D()) << "no direction is left to scale";
             EXPECT_TRUE(std::isfinite(p.position.x) && std::isfinite(p.position.y) && std::isfinite(p.position.z));
         }},
    };
    for (const StepCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the start because the spawning step runs with it too.
        DeltaTime = c.dt;
        ParticleSystem *s = System(1.0f);
        c.setUp(*s);
        Start(*s);
        s->OnUpdate();
        ASSERT_EQ(s->liveIndices.size(), 1u);
        const uint32_t index = s->liveIndices[0];
        // A copy, not a reference: the following steps write to the same record.
        const ParticleInstance born = s->particles[index];
        Steps(*s, c.updates);
        c.check(s->particles[index], born);
        // Each case leaves the world as it found it, and the pop keeps objects_ from holding a
        // pointer to the destroyed object.
        GameObject::Destroy(objects_.back(), true);
        objects_.pop_back();
    }
}

// With a rotation curve the matrix is the curve's orientation at every step, whatever the random angular
// velocity and the start rotation did before.
TEST_F(ParticleSimulationTest, ARotationCurveSetsTheOrientationWhateverCameBefore) {
    DeltaTime = 0.125f;
    ParticleSystem *s = System(1.0f);
    s->spawnAmount = 4;
    s->startRotation = Vector3D(10.0f, 0.0f, 0.0f);
    s->startRotationEnd = Vector3D(80.0f, 70.0f, 60.0f);
    s->startRotationType = ParticleSystemRandomType{ParticleSystem::kUniform};
    s->angularVelocity = Vector3D(-200.0f, 0.0f, 0.0f);
    s->angularVelocityEnd = Vector3D(200.0f, 300.0f, 100.0f);
    s->angularVelocityType = ParticleSystemRandomType{ParticleSystem::kUniform};
    Start(*s);
    // One spawning step and two turning ones, which leave the four particles with differing
    // orientations for the curve to override.
    Steps(*s, 3);
    ASSERT_EQ(s->liveIndices.size(), 4u);
    // Switched on while the system runs, with no second Start; the next step already has to follow
    // it.
    s->useRotationInterpolation = true;
    s->rotationInterpolation[0].keyframe = Vector3D(0.0f, 90.0f, 0.0f);
    s->rotationInterpolation[1].keyframe = Vector3D(40.0f, 10.0f, 20.0f);
    for (int step = 0; step < 3; ++step) {
        std::vector<float> lifeBefore;
        // The curve time is worked out from the life left before the step. Reading lifeLeft after
        // OnUpdate would count DeltaTime twice.
        for (const uint32_t index : s->liveIndices) {
            lifeBefore.push_back(s->particles[index].lifeLeft);
        }
        // A copy, since OnUpdate may change liveIndices, and live[i] has to stay paired with
        // lifeBefore[i]. No particle dies meanwhile: five ageing steps of 0.125 s use 0.625 of the
        // 1 s life.
        const std::vector<uint32_t> live = s->liveIndices;
        s->OnUpdate();
        for (size_t i = 0; i < live.size(); ++i) {
            const ParticleInstance &p = s->particles[live[i]];
            // Exact equality holds because the matrix is set from the curve's angles, not
            // multiplied onto the previous one.
            EXPECT_EQ(p.matrix, Matrix4x4::FromEuler(ParticleSystem::EvaluateVector3Curve(
                                    s->rotationInterpolation, lifeBefore[i], p.lifeSeconds, DeltaTime)));
        }
    }
}

// The angular velocity is drawn for every particle every step even when a curve replaces it: two systems seeded
// alike, one with the curve, draw the same sequence, so the particles they spawn later lie at the same points.
TEST_F(ParticleSimulationTest, TheAngularVelocityDrawIsMadeWithTheCurveOnAsWithItOff) {
    std::vector<std::vector<Vector3D>> spawned;
    for (const bool curve : {false, true}) {
        SCOPED_TRACE(curve ? "with the curve" : "without the curve");
        // Both passes start from the same generator state. The first pass's system still exists in
        // the second but is not stepped there, so it takes no draws.
        RandomEngine::Shared() = RandomEngine();
        ParticleSystem *s = System(10.0f, curve ? "WithCurve" : "WithoutCurve");
        s->spawnAmount = 5;
        s->spawnInterval = 0.25f;
        s->angularVelocity = Vector3D(-90.0f, -90.0f, -90.0f);
        s->angularVelocityEnd = Vector3D(90.0f, 90.0f, 90.0f);
        s->angularVelocityType = ParticleSystemRandomType{ParticleSystem::kUniform};
        // Apart from the name, this flag is the sole difference between the two systems, so a
        // differing offset points to a differing number of draws.
        s->useAngularVelocityInterpolation = curve;
        Start(*s);
        DeltaTime = 0.125f;
        // Nine steps of 0.125 s with an event every 0.25 s spawn in steps 1, 3, 5, 7 and 9: five
        // batches of five, and with a life of 10 s none has died.
        Steps(*s, 9);
        ASSERT_EQ(s->liveIndices.size(), 25u);
        std::vector<Vector3D> offsets;
        for (const uint32_t index : s->liveIndices) {
            offsets.push_back(s->particles[index].offset);
        }
        spawned.push_back(offsets);
    }
    // The first five were born together and have not moved (no speed); every later batch was placed after the
    // angular velocity draws of the live particles.
    EXPECT_EQ(spawned[0], spawned[1]);
}

// An emitter-relative system carries its live particles along: each moves by the emitter's displacement plus its
// own velocity; a world-space one leaves them where their velocity takes them.
TEST_F(ParticleSimulationTest, LocalParticlesMoveWithTheEmitter) {
    for (const bool local : {true, false}) {
        SCOPED_TRACE(local ? "local" : "world");
        ParticleSystem *s = System(10.0f, local ? "Local" : "World");
        s->spawnAmount = 6;
        s->speed = Vector2D(2.0f, 2.0f);
        s->isLocal = local;
        Start(*s);
        s->OnUpdate();
        ASSERT_EQ(s->liveIndices.size(), 6u);
        std::vector<ParticleInstance> before;
        for (const uint32_t index : s->liveIndices) {
            before.push_back(s->particles[index]);
        }
        const Vector3D displacement(1.0f, -2.0f, 3.0f);
        // The emitter jumps between two steps, so one OnUpdate has to carry the whole
        // displacement. Its three unequal components would reveal a swapped axis.
        s->GetTransform()->SetPosition(s->GetTransform()->GetPosition() + displacement);
        s->OnUpdate();
        for (size_t i = 0; i < before.size(); ++i) {
            // The i-th live index still belongs to before[i], because nothing dies or spawns in
            // this step.
            const ParticleInstance &p = s->particles[s->liveIndices[i]];
            const Vector3D moved = before[i].velocity * DeltaTime;
            // The offset takes in the particle's own motion in both modes and never the emitter's.
            ExpectNear(p.offset, before[i].offset + moved);
            // A local particle at rest would shift by exactly (1, -2, 3), a world-space one not at
            // all.
            ExpectNear(p.position, before[i].position + moved + (local ? displacement : Vector3D()));
        }
        GameObject::Destroy(objects_.back(), true);
        objects_.pop_back();
    }
}

} // namespace
