// The particle system without a device: its defaults and property table, curve key times and their editor
// visibility, copies, scene files, emission over a scripted clock, the spawn rules from fixed random states, the
// homing target and the inputs that would break the pool (each as a case of its own).
#include "EngineLib/Graphics/ParticleSystem.h"

#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/RandomEngine.h"
#include "EngineLib/Graphics/VulkanSlotRegistries.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "Platform/Random.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/ParticleWorld.h"
#include "tests/support/RenderSceneRoundTrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// The fixture keeps its objects in objects_, so a test that destroys one early must also pop it
// from that list, or the end of the test would reach it a second time. Because System and Keep
// both append, objects_.back() is the object made last, and the tests that clean up between cases
// rely on that.
class ParticleSystemTest : public testing_support::ParticleWorld {
protected:
    // A system on an object of its own, destroyed after the test.
    ParticleSystem *System(const std::string &name = "Sparks", const Vector3D &position = {0.0f, 0.0f, 0.0f}) {
        GameObject *object = Make(name, position);
        objects_.push_back(object);
        return object->AddComponent<ParticleSystem>();
    }
    // Takes over an object made elsewhere and hands it back, so a call can wrap Make in one
    // expression. It also serves for an object the system itself creates in OnInit when no scene
    // is there to own it.
    GameObject *Keep(GameObject *object) {
        objects_.push_back(object);
        return object;
    }
    // Loaded, initialised and played.
    static void Start(ParticleSystem &system) {
        // The order matters: OnLoad takes the registry slot and queues the 256 free records,
        // OnInit binds a homing target, and only then does Play begin. Settings are made before
        // this call, since the homing name, for example, is looked up in OnInit.
        system.OnLoad();
        system.OnInit();
        system.Play();
    }
    // One OnUpdate is one simulated frame of DeltaTime; no real time passes.
    static void Steps(ParticleSystem &system, int count) {
        for (int i = 0; i < count; ++i) {
            system.OnUpdate();
        }
    }
};

// Every setting away from its default, the same way for the copy and the scene file.
void SetEverySetting(ParticleSystem &s) {
    // Each value has to differ from the default, or a setting dropped by the copy or the scene
    // file would still compare equal. Minimum and maximum, start and end are also unequal in each
    // pair, so that two swapped members show up. A setting added to the class needs a line here
    // and one in ExpectEverySetting.
    s.type = ParticleSystemType{2};
    s.spawnInterval = 0.25f;
    s.spawnAmount = 7;
    s.lifetime = Vector2D(2.0f, 3.0f);
    s.lifetimeRandomType = ParticleSystemRandomType{0};
    s.speed = Vector2D(4.0f, 5.0f);
    s.speedRandomType = ParticleSystemRandomType{1};
    s.angularVelocity = Vector3D(1.0f, 2.0f, 3.0f);
    s.angularVelocityEnd = Vector3D(4.0f, 5.0f, 6.0f);
    s.angularVelocityType = ParticleSystemRandomType{3};
    s.changeVelocity = Vector3D(0.0f, -9.5f, 0.0f);
    s.useAngularVelocityInterpolation = true;
    s.angularVelocityInterpolation[1].keyframe = Vector3D(7.0f, 8.0f, 9.0f);
    s.useAccelerationInterpolation = true;
    // A third key makes the key count itself something to carry over, since a new curve has two.
    s.accelerationInterpolation.resize(3);
    // 0.75 on the last key is a time the key-time rule would turn into 1.0. Finding it unchanged
    // later shows that neither playing, copying nor reading a scene runs that rule.
    s.accelerationInterpolation[2].timestamp = 0.75f;
    s.useSpeedInterpolation = true;
    s.speedInterpolation[0].keyframe = 6.5f;
    s.startSize = Vector2D(0.5f, 0.75f);
    s.endSize = Vector2D(1.5f, 1.75f);
    s.sizeRandomType = ParticleSystemRandomType{0};
    s.nonUniformScale = true;
    s.scaleStartMin = Vector3D(0.1f, 0.2f, 0.3f);
    s.scaleStartMax = Vector3D(0.4f, 0.5f, 0.6f);
    s.scaleEndMin = Vector3D(0.7f, 0.8f, 0.9f);
    s.scaleEndMax = Vector3D(1.1f, 1.2f, 1.3f);
    s.useScaleInterpolation = true;
    s.scaleInterpolation[1].keyframe = Vector3D(2.0f, 2.0f, 2.0f);
    s.startColor = Color(1.0f, 0.0f, 0.0f, 1.0f);
    s.endColor = Color(0.0f, 0.0f, 1.0f, 0.5f);
    s.useColorInterpolation = true;
    s.colorInterpolation[1].keyframe = Color(0.25f, 0.5f, 0.75f, 1.0f);
    s.startRotation = Vector3D(10.0f, 20.0f, 30.0f);
    s.startRotationEnd = Vector3D(40.0f, 50.0f, 60.0f);
    s.startRotationType = ParticleSystemRandomType{0};
    s.useRotationInterpolation = true;
    s.rotationInterpolation[1].timestamp = 0.5f;
    s.playOnAwake = true;
    s.playOnce = true;
    s.playBurst = true;
    s.startDelay = 0.125f;
    s.spawnRadius = 3.5f;
    s.homingTargetName = "Beacon";
    s.indexMesh = VulkanMeshData{261};
    s.billboardType = ParticleSystemBillboardType{3};
    s.directionType = ParticleSystemDirectionType{1};
    s.fillType = ParticleSystemFillType{0};
    s.isLocal = true;
    s.isEmissive = true;
    s.faceSource = true;
    s.hasAnimation = true;
    s.rows = 4;
    s.columns = 2;
    s.startFrame = 1;
    s.endFrame = 6;
    s.duration = 2.5f;
    // This switch is on by default, so here false is the value that tells.
    s.playOverLife = false;
    s.indexTexture = VulkanTextureData{12};
}

// Every setting equal to what SetEverySetting wrote.
void ExpectEverySetting(const ParticleSystem &s) {
    EXPECT_EQ(s.type.value, 2);
    EXPECT_EQ(s.spawnInterval, 0.25f);
    EXPECT_EQ(s.spawnAmount, 7);
    EXPECT_EQ(s.lifetime, Vector2D(2.0f, 3.0f));
    EXPECT_EQ(s.lifetimeRandomType.value, 0);
    EXPECT_EQ(s.speed, Vector2D(4.0f, 5.0f));
    EXPECT_EQ(s.speedRandomType.value, 1);
    EXPECT_EQ(s.angularVelocity, Vector3D(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(s.angularVelocityEnd, Vector3D(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(s.angularVelocityType.value, 3);
    EXPECT_EQ(s.changeVelocity, Vector3D(0.0f, -9.5f, 0.0f));
    EXPECT_TRUE(s.useAngularVelocityInterpolation);
    // The size is asserted before a key is indexed, so that a lost key is reported instead of read
    // past the end. ASSERT leaves only this helper; the calling test carries on with its own
    // checks.
    ASSERT_EQ(s.angularVelocityInterpolation.size(), 2u);
    EXPECT_EQ(s.angularVelocityInterpolation[1].keyframe, Vector3D(7.0f, 8.0f, 9.0f));
    EXPECT_TRUE(s.useAccelerationInterpolation);
    ASSERT_EQ(s.accelerationInterpolation.size(), 3u);
    EXPECT_EQ(s.accelerationInterpolation[2].timestamp, 0.75f);
    EXPECT_TRUE(s.useSpeedInterpolation);
    ASSERT_EQ(s.speedInterpolation.size(), 2u);
    EXPECT_EQ(s.speedInterpolation[0].keyframe, 6.5f);
    EXPECT_EQ(s.startSize, Vector2D(0.5f, 0.75f));
    EXPECT_EQ(s.endSize, Vector2D(1.5f, 1.75f));
    EXPECT_EQ(s.sizeRandomType.value, 0);
    EXPECT_TRUE(s.nonUniformScale);
    EXPECT_EQ(s.scaleStartMin, Vector3D(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(s.scaleStartMax, Vector3D(0.4f, 0.5f, 0.6f));
    EXPECT_EQ(s.scaleEndMin, Vector3D(0.7f, 0.8f, 0.9f));
    EXPECT_EQ(s.scaleEndMax, Vector3D(1.1f, 1.2f, 1.3f));
    EXPECT_TRUE(s.useScaleInterpolation);
    ASSERT_EQ(s.scaleInterpolation.size(), 2u);
    EXPECT_EQ(s.scaleInterpolation[1].keyframe, Vector3D(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(s.startColor, Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(s.endColor, Color(0.0f, 0.0f, 1.0f, 0.5f));
    EXPECT_TRUE(s.useColorInterpolation);
    ASSERT_EQ(s.colorInterpolation.size(), 2u);
    EXPECT_EQ(s.colorInterpolation[1].keyframe, Color(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_EQ(s.startRotation, Vector3D(10.0f, 20.0f, 30.0f));
    EXPECT_EQ(s.startRotationEnd, Vector3D(40.0f, 50.0f, 60.0f));
    EXPECT_EQ(s.startRotationType.value, 0);
    EXPECT_TRUE(s.useRotationInterpolation);
    ASSERT_EQ(s.rotationInterpolation.size(), 2u);
    // Like the 0.75 above, 0.5 on the last of two keys holds only as long as nobody normalises the
    // times on the way.
    EXPECT_EQ(s.rotationInterpolation[1].timestamp, 0.5f);
    EXPECT_TRUE(s.playOnAwake);
    EXPECT_TRUE(s.playOnce);
    EXPECT_TRUE(s.playBurst);
    EXPECT_EQ(s.startDelay, 0.125f);
    EXPECT_EQ(s.spawnRadius, 3.5f);
    EXPECT_EQ(s.homingTargetName, "Beacon");
    EXPECT_EQ(s.indexMesh.meshIndex, 261u);
    EXPECT_EQ(s.billboardType.value, 3);
    EXPECT_EQ(s.directionType.value, 1);
    EXPECT_EQ(s.fillType.value, 0);
    EXPECT_TRUE(s.isLocal);
    EXPECT_TRUE(s.isEmissive);
    EXPECT_TRUE(s.faceSource);
    EXPECT_TRUE(s.hasAnimation);
    EXPECT_EQ(s.rows, 4);
    EXPECT_EQ(s.columns, 2);
    EXPECT_EQ(s.startFrame, 1);
    EXPECT_EQ(s.endFrame, 6);
    EXPECT_EQ(s.duration, 2.5f);
    EXPECT_FALSE(s.playOverLife);
    EXPECT_EQ(s.indexTexture.textureIndex, 12u);
}

// A fresh record, as InitParticle leaves it.
void ExpectInitial(const ParticleInstance &p) {
    // A record at rest has no life left and no size, but a white colour and the full texture
    // rectangle of 1 by 1. Comparisons are exact because the values are assigned, not computed.
    EXPECT_EQ(p.matrix, Matrix4x4());
    EXPECT_EQ(p.position, Vector3D());
    EXPECT_EQ(p.scale, Vector3D());
    EXPECT_EQ(p.color, Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(p.lifeLeft, 0.0f);
    EXPECT_EQ(p.lifeSeconds, 0.0f);
    EXPECT_EQ(p.velocity, Vector3D());
    EXPECT_EQ(p.uvOffset, Vector2D());
    EXPECT_EQ(p.uvSize, Vector2D(1.0f, 1.0f));
    EXPECT_EQ(p.frameTime, 0.0f);
}

// Looks at the system straight after construction, before OnLoad. The free queue is therefore
// still empty and the slot is -1, the value the class uses for not being registered.
TEST_F(ParticleSystemTest, ANewSystemIsIdleWithItsDefaultsAndSixCurvesOfTwoZeroKeys) {
    ParticleSystem *s = System();
    EXPECT_FALSE(s->playing);
    EXPECT_TRUE(s->stopEmitting);
    EXPECT_EQ(s->slot, -1);
    EXPECT_EQ(s->lifetime, Vector2D(1.0f, 1.0f));
    EXPECT_EQ(s->lifetimeRandomType.value, ParticleSystem::kNone);
    EXPECT_EQ(s->directionType.value, ParticleSystem::kRandom);
    EXPECT_EQ(s->fillType.value, ParticleSystem::kFill);
    EXPECT_EQ(s->spawnAmount, 1);
    EXPECT_EQ(s->spawnRadius, 1.0f);
    EXPECT_EQ(s->indexMesh.meshIndex, 256u);
    EXPECT_EQ(s->indexTexture.textureIndex, 0xFFFFFFFFu);
    EXPECT_TRUE(s->playOverLife);
    // The simulation is chosen through a member function pointer, so a system that was never
    // played already has a valid one for its default type.
    EXPECT_EQ(s->simulationStep, &ParticleSystem::SimulateType0);
    EXPECT_TRUE(s->liveIndices.empty());
    EXPECT_TRUE(s->freeIndices.empty());
    EXPECT_EQ(s->instanceMapping, nullptr);
    // These four curves share one key type and can be walked through pointers in a single loop;
    // the speed and colour curves have key types of their own and are checked below.
    for (const auto *curve : {&s->angularVelocityInterpolation, &s->accelerationInterpolation, &s->scaleInterpolation,
                              &s->rotationInterpolation}) {
        ASSERT_EQ(curve->size(), 2u);
        for (const ParticleVector3DInterpolation &key : *curve) {
            EXPECT_EQ(key.timestamp, 0.0f);
            EXPECT_EQ(key.keyframe, Vector3D());
        }
    }
    ASSERT_EQ(s->speedInterpolation.size(), 2u);
    EXPECT_EQ(s->speedInterpolation[1].keyframe, 0.0f);
    ASSERT_EQ(s->colorInterpolation.size(), 2u);
    // A colour key's default is opaque black, not all zero: its alpha is 1. The test of curves
    // with missing keys relies on the same default.
    EXPECT_EQ(s->colorInterpolation[0].keyframe, Color(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(s->colorInterpolation[1].keyframe, Color(0.0f, 0.0f, 0.0f, 1.0f));
    for (const ParticleInstance &p : s->particles) {
        ExpectInitial(p);
    }
}

// The class table's sixteen entries in their order, and every path that enumeration reports with the value
// alternative it travels in: "playing" is never listed.
TEST_F(ParticleSystemTest, TheTableHoldsSixteenEntriesAndListsEveryPathWithItsType) {
    // Only the direct entries are counted here. A group such as "$Size" is one entry however many
    // properties it holds; its contents appear in the flattened paths further down.
    const property::table &table = ParticleSystem::PropertyTable();
    Strings entries;
    for (std::uint64_t i = 0; i < table.m_Count; ++i) {
        entries.push_back(table.InfoOf(i).m_Name);
    }
    EXPECT_EQ(std::string(table.m_Name), "ParticleSystem");
    EXPECT_EQ(entries, (Strings{"Component", "startDelay", "$Lifetime", "$Emission", "$Shape", "$Speed", "$Size",
                                "$Color", "$Rotation", "$Render", "$Animation", "playOnAwake", "playOnce", "playBurst",
                                "playing", "homingTargetName"}));
    EXPECT_EQ(std::string(ParticleFloatInterpolation::PropertyTable().m_Name), "ParticleFloatInterpolation");
    EXPECT_EQ(std::string(ParticleVector3DInterpolation::PropertyTable().m_Name), "ParticleVector3DInterpolation");
    EXPECT_EQ(std::string(ParticleVector4DInterpolation::PropertyTable().m_Name), "ParticleVector4DInterpolation");

    ParticleSystem *s = System();
    // Flattens the table into one record per property or curve key. Each is noted as its path, a
    // space and the index of the alternative its value holds, so a changed property type fails the
    // test as surely as a changed name.
    s->RebuildPropertyRecords();
    Strings paths;
    for (const PropertyRecord &record : s->propertyRecords_) {
        paths.push_back(record.path + " " + std::to_string(record.value.index()));
    }
    // A curve: its key count (an int), then timestamp (float) and keyframe of each of its two keys.
    const auto curve = [](const std::string &path, int keyType) {
        // For "speedInterpolation" with key type 2 this gives five lines: "speedInterpolation[]
        // 0", then "[0]/timestamp 2", "[0]/keyframe 2" and the same two for key 1. The outer path
        // is repeated in front of each.
        Strings lines{path + "[] 0"};
        for (int k = 0; k < 2; ++k) {
            const std::string key = path + "[" + std::to_string(k) + "]/";
            lines.push_back(key + "timestamp 2");
            lines.push_back(key + "keyframe " + std::to_string(keyType));
        }
        return lines;
    };
    const std::string p = "ParticleSystem/";
    // The number behind a path is a position in the value type's list of alternatives: 0 for an
    // int, 1 for a bool, 2 for a float, 3 for a string. An alternative inserted in the middle of
    // that list would shift the numbers after it and break this list.
    Strings golden{p + "Component/isEnabled 1",
                   p + "startDelay 2",
                   p + "$Lifetime/lifetime 4",
                   p + "$Lifetime/lifetimeRandomType 28",
                   p + "$Emission/spawnInterval 2",
                   p + "$Emission/spawnAmount 0",
                   p + "$Emission/directionType 26",
                   p + "$Emission/isLocal 1",
                   p + "$Shape/type 17",
                   p + "$Shape/fillType 27",
                   p + "$Shape/spawnRadius 2",
                   p + "$Speed/speed 4",
                   p + "$Speed/speedRandomType 28",
                   p + "$Speed/changeVelocity 5",
                   p + "$Speed/useAccelerationInterpolation 1"};
    const auto append = [&golden](const Strings &lines) { golden.insert(golden.end(), lines.begin(), lines.end()); };
    // The curves go in at the place where the table declares them, since the comparison at the end
    // is sensitive to order as well as content.
    append(curve(p + "$Speed/accelerationInterpolation", 5));
    golden.push_back(p + "$Speed/useSpeedInterpolation 1");
    append(curve(p + "$Speed/speedInterpolation", 2));
    append({p + "$Size/startSize 4", p + "$Size/endSize 4", p + "$Size/sizeRandomType 28",
            p + "$Size/$Non Uniform/nonUniformScale 1", p + "$Size/$Non Uniform/scaleStartMin 5",
            p + "$Size/$Non Uniform/scaleStartMax 5", p + "$Size/$Non Uniform/scaleEndMin 5",
            p + "$Size/$Non Uniform/scaleEndMax 5", p + "$Size/$Non Uniform/useScaleInterpolation 1"});
    append(curve(p + "$Size/$Non Uniform/scaleInterpolation", 5));
    append({p + "$Color/startColor 12", p + "$Color/endColor 12", p + "$Color/useColorInterpolation 1"});
    append(curve(p + "$Color/colorInterpolation", 12));
    append({p + "$Rotation/startRotation 5", p + "$Rotation/startRotationEnd 5", p + "$Rotation/startRotationType 28",
            p + "$Rotation/angularVelocity 5", p + "$Rotation/angularVelocityEnd 5",
            p + "$Rotation/angularVelocityType 28", p + "$Rotation/faceSource 1",
            p + "$Rotation/useRotationInterpolation 1"});
    append(curve(p + "$Rotation/rotationInterpolation", 5));
    golden.push_back(p + "$Rotation/useAngularVelocityInterpolation 1");
    append(curve(p + "$Rotation/angularVelocityInterpolation", 5));
    append({p + "$Render/indexTexture 10", p + "$Render/indexMesh 9", p + "$Render/billboardType 25",
            p + "$Render/isEmissive 1", p + "$Animation/hasAnimation 1", p + "$Animation/rows 0",
            p + "$Animation/columns 0", p + "$Animation/startFrame 0", p + "$Animation/endFrame 0",
            p + "$Animation/duration 2", p + "$Animation/playOverLife 1", p + "playOnAwake 1", p + "playOnce 1",
            p + "playBurst 1", p + "homingTargetName 3"});
    // "playing" is the fifteenth table entry but has no path between "playBurst" and
    // "homingTargetName" here: the table knows it, the enumeration skips it.
    EXPECT_EQ(paths, golden);

    // Paths reach the members, also inside curves and nested groups.
    EXPECT_TRUE(s->SetByPath("ParticleSystem/$Size/$Non Uniform/scaleEndMax", property::value(Vector3D(3, 4, 5))));
    EXPECT_EQ(s->scaleEndMax, Vector3D(3.0f, 4.0f, 5.0f));
    EXPECT_TRUE(s->SetByPath("ParticleSystem/$Speed/speedInterpolation[1]/timestamp", property::value(0.5f)));
    EXPECT_EQ(s->speedInterpolation[1].timestamp, 0.5f);
    // Being left out of the enumeration does not make a property unreachable. SetByPath still sets
    // "playing", so keeping it out of scene files cannot rest on this function; the scene test at
    // the end checks the reader on its own.
    EXPECT_TRUE(s->SetByPath("ParticleSystem/playing", property::value(true)));
    EXPECT_TRUE(s->playing);
}

// Key times going in and the times expected after the rule. Both lists have the same length,
// because the rule moves keys but neither adds nor removes them.
struct KeyTimesCase {
    const char *name;
    std::vector<float> before;
    std::vector<float> after;
};

// The key-time rule on every curve through OnPropertiesChanged, run twice to show it changes nothing the second
// time; fewer than two keys are left as they are.
TEST_F(ParticleSystemTest, KeyTimesAreNormalisedOnEveryCurveAndTheRuleIsIdempotent) {
    // The first key goes to 0 and the last to 1. The expected time of the key before the last lies
    // halfway between its neighbours: (0.0 + 1.0) / 2 = 0.5 with three keys, and (0.2 + 1.0) / 2 =
    // 0.6 with four, where the key at 0.2 stays. A single key at 0.3 is not moved.
    const std::vector<KeyTimesCase> cases = {
        {"two keys", {0.3f, 0.4f}, {0.0f, 1.0f}},
        {"three keys", {0.0f, 0.2f, 0.9f}, {0.0f, 0.5f, 1.0f}},
        {"four keys", {0.0f, 0.2f, 0.9f, 0.3f}, {0.0f, 0.2f, 0.6f, 1.0f}},
        {"one key", {0.3f}, {0.3f}},
        {"no key", {}, {}},
    };
    ParticleSystem *s = System();
    for (const KeyTimesCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A generic lambda, because the three key types have nothing in common but a timestamp. It
        // sets the size and every time, so nothing of the previous case survives on the shared
        // system.
        const auto place = [&c](auto &curve) {
            curve.resize(c.before.size());
            for (size_t i = 0; i < curve.size(); ++i) {
                curve[i].timestamp = c.before[i];
            }
        };
        place(s->speedInterpolation);
        place(s->accelerationInterpolation);
        place(s->angularVelocityInterpolation);
        place(s->scaleInterpolation);
        place(s->rotationInterpolation);
        place(s->colorInterpolation);
        // The second pass starts from what the first one left, without placing the times again. A
        // rule that kept pushing the inner keys would drift here.
        for (int pass = 0; pass < 2; ++pass) {
            s->OnPropertiesChanged();
            const auto times = [](const auto &curve) {
                std::vector<float> t;
                for (const auto &key : curve) {
                    t.push_back(key.timestamp);
                }
                return t;
            };
            EXPECT_EQ(times(s->speedInterpolation), c.after);
            EXPECT_EQ(times(s->accelerationInterpolation), c.after);
            EXPECT_EQ(times(s->angularVelocityInterpolation), c.after);
            EXPECT_EQ(times(s->scaleInterpolation), c.after);
            EXPECT_EQ(times(s->rotationInterpolation), c.after);
            EXPECT_EQ(times(s->colorInterpolation), c.after);
        }
    }
}

// The editor's hidden flag follows each curve's switch on every record of that curve (its key count and every key
// property), never on the switch itself.
TEST_F(ParticleSystemTest, TheHiddenFlagMarksEveryRecordOfACurveWhileItsSwitchIsOff) {
    ParticleSystem *s = System();
    // Three keys give the colour curve 1 + 3 x 2 = 7 records, against 1 + 2 x 2 = 5 for the speed
    // curve, so the test can tell the marks follow the real key count.
    s->colorInterpolation.resize(3);
    // The flags live on the records, so the list has to be rebuilt after the resize; otherwise it
    // would hold no entries for the third key to be marked.
    s->RebuildPropertyRecords();
    // The search is case-sensitive, which keeps a curve and its switch apart: "colorInterpolation"
    // is not found in "useColorInterpolation", where the C is a capital.
    const auto hidden = [s](const std::string &fragment) {
        Strings marked;
        for (const PropertyRecord &record : s->propertyRecords_) {
            if (record.path.find(fragment) != std::string::npos && (record.flags & property::flags::kHidden) != 0) {
                marked.push_back(record.path);
            }
        }
        return marked;
    };
    const std::string c = "ParticleSystem/$Color/";
    const Strings colourRecords{c + "colorInterpolation[]",           c + "colorInterpolation[0]/timestamp",
                                c + "colorInterpolation[0]/keyframe", c + "colorInterpolation[1]/timestamp",
                                c + "colorInterpolation[1]/keyframe", c + "colorInterpolation[2]/timestamp",
                                c + "colorInterpolation[2]/keyframe"};
    // This shorter fragment matches every curve and every switch at once.
    EXPECT_TRUE(hidden("Interpolation").empty()) << "nothing is marked before the call";
    s->OnPropertiesChanged();
    EXPECT_EQ(hidden("colorInterpolation"), colourRecords);
    EXPECT_EQ(hidden("speedInterpolation").size(), 5u);
    EXPECT_TRUE(hidden("useColorInterpolation").empty());
    EXPECT_TRUE(hidden("useSpeedInterpolation").empty());

    // The switch is written directly to the member, so the flags only follow at the next
    // OnPropertiesChanged. That call must clear marks as well as set them.
    s->useColorInterpolation = true;
    s->OnPropertiesChanged();
    EXPECT_TRUE(hidden("colorInterpolation").empty());
    EXPECT_EQ(hidden("speedInterpolation").size(), 5u) << "the other curves keep their marks";
    // Switching off again shows that the marks come back on the same seven records and in the same
    // order.
    s->useColorInterpolation = false;
    s->OnPropertiesChanged();
    EXPECT_EQ(hidden("colorInterpolation"), colourRecords);
}

// A copy takes every setting, the curves key by key and the simulation step, but starts idle, unregistered, with
// fresh records and empty queues, and its curve switches are its own.
TEST_F(ParticleSystemTest, ACopyCarriesEverySettingAndStartsIdleAndUnregistered) {
    ParticleSystem *source = System();
    SetEverySetting(*source);
    // The source has to hold a slot, live particles and a running state, so that an idle copy
    // proves these were left behind and not simply absent.
    source->OnLoad();
    ASSERT_GE(source->slot, 0);
    source->OnInit();
    // A burst can keep a system from spawning, so it is off while the source plays and set again
    // before the copy, where ExpectEverySetting wants it true.
    source->playBurst = false;
    source->Play();
    // Three steps are needed to see a particle. With the fixture's step of 0.1 the delay of 0.125
    // goes to 0.025 and then to -0.075; the step that uses it up spawns nothing, and the third
    // step spawns.
    Steps(*source, 3);
    source->playBurst = true;
    // playOnce is set as well, but the particles live 2 to 3 seconds, so after 0.3 seconds the
    // one-shot is not over yet.
    ASSERT_TRUE(source->playing);
    ASSERT_FALSE(source->liveIndices.empty());

    Component *clone = source->Clone();
    ASSERT_NE(clone, nullptr);
    ParticleSystem *copy = dynamic_cast<ParticleSystem *>(clone);
    ASSERT_NE(copy, nullptr);
    ExpectEverySetting(*copy);
    // The copy has not been loaded or played, so its step can only come from the source; the
    // default would be SimulateType0.
    EXPECT_EQ(copy->simulationStep, &ParticleSystem::SimulateType2);
    EXPECT_FALSE(copy->playing);
    EXPECT_TRUE(copy->stopEmitting);
    EXPECT_EQ(copy->slot, -1);
    EXPECT_EQ(copy->emissionCount, 0);
    EXPECT_EQ(copy->spawnCountdown, 0.0f);
    EXPECT_EQ(copy->instanceMapping, nullptr);
    EXPECT_TRUE(copy->liveIndices.empty());
    EXPECT_TRUE(copy->freeIndices.empty());
    EXPECT_FALSE(copy->homingTarget.IsSet());
    for (const ParticleInstance &p : copy->particles) {
        ExpectInitial(p);
    }
    // Each entry pairs a curve's name with a pointer to the bool that switches it. Copied member
    // by member, the pointers would still aim into the source, and the copy's hidden flags would
    // follow the wrong system, or a destroyed one.
    for (size_t i = 0; i < copy->curveVisibility.size(); ++i) {
        EXPECT_STREQ(copy->curveVisibility[i].first, source->curveVisibility[i].first);
        EXPECT_NE(copy->curveVisibility[i].second, source->curveVisibility[i].second);
    }
    EXPECT_EQ(copy->curveVisibility[2].second, &copy->useColorInterpolation);
    // The clone is attached to no object, so the test deletes it itself. With slot -1 its
    // destruction must leave the registry alone; releasing on its behalf would change the count
    // while the source is still registered.
    const size_t used = VulkanSlotRegistries::ParticleSystems.usedSlots.size();
    MemoryPool::Delete(clone);
    EXPECT_EQ(VulkanSlotRegistries::ParticleSystems.usedSlots.size(), used) << "the copy held no slot to give back";
}

// A step of the scripted clock: what to do before it (may be empty) and what it leaves.
struct EmissionStep {
    // Runs right before this step's OnUpdate, so a Stop, Play or KillAll made here takes effect
    // within the same step.
    std::function<void(ParticleSystem &)> before;
    size_t live;
    // A running total since the last Play, not the events of this step alone.
    int events;
    bool playing;
};

// One scripted run on a system of its own. setUp comes before the system is loaded and played,
// each entry of steps is one OnUpdate, and check looks at the final state; check may be empty,
// setUp may not.
struct EmissionCase {
    const char *name;
    float dt;
    std::function<void(ParticleSystem &)> setUp;
    std::vector<EmissionStep> steps;
    std::function<void(ParticleSystem &)> check;
};

// Emission over a scripted clock: each case names its time base; after each step the live count, the spawn events
// since Play and the playing flag.
TEST_F(ParticleSystemTest, EmissionFollowsTheDelayTheIntervalAndTheOneShotRules) {
    // 100 seconds is far beyond the length of any script here, so in the cases that use it a
    // falling live count can only come from what the script itself does.
    const auto longLived = [](ParticleSystem &s) { s.lifetime = Vector2D(100.0f, 100.0f); };
    std::vector<unsigned char> fakes(ParticleSystem::kParticleCount);
    const std::vector<EmissionCase> cases = {
        {"startDelay 0.5 at dt 0.125: the step that reaches 0 spawns nothing",
         0.125f,
         [&](ParticleSystem &s) {
             longLived(s);
             // The countdown runs 0.375, 0.25, 0.125, 0 over four steps and the first event falls
             // in the fifth. These numbers are exact in binary, so the fourth step reaches 0
             // without rounding.
             s.startDelay = 0.5f;
             s.spawnInterval = 10.0f;
         },
         {{nullptr, 0, 0, true},
          {nullptr, 0, 0, true},
          {nullptr, 0, 0, true},
          {nullptr, 0, 0, true},
          {nullptr, 1, 1, true}},
         [](ParticleSystem &s) { EXPECT_LE(s.delayCountdown, 0.0f); }},
        {"interval 0.1 x amount 3 at dt 0.04: an event at the first step, then when the countdown runs out",
         0.04f,
         [&](ParticleSystem &s) {
             longLived(s);
             // Events come in steps 1, 4 and 7: two steps of 0.04 make 0.08, short of the
             // interval, and the third makes 0.12.
             s.spawnInterval = 0.1f;
             s.spawnAmount = 3;
         },
         {{nullptr, 3, 1, true},
          {nullptr, 3, 1, true},
          {nullptr, 3, 1, true},
          {nullptr, 6, 2, true},
          {nullptr, 6, 2, true},
          {nullptr, 6, 2, true},
          {nullptr, 9, 3, true}},
         nullptr},
        {"interval 0.1 x amount 3 at dt 0.25: never two events in one step",
         0.25f,
         [&](ParticleSystem &s) {
             longLived(s);
             // A step of 0.25 covers two and a half intervals, yet brings only one event of three
             // particles. Time beyond the interval is not made up for with extra events.
             s.spawnInterval = 0.1f;
             s.spawnAmount = 3;
         },
         {{nullptr, 3, 1, true}, {nullptr, 6, 2, true}, {nullptr, 9, 3, true}},
         nullptr},
        {"playOnce at dt 0.25, lifetime 0.5: playing ends in the step its last particle dies",
         0.25f,
         [](ParticleSystem &s) {
             s.playOnce = true;
             s.spawnAmount = 2;
             // Born in step 1 with a full life, the particles are at 0.5 after step 2 and at 0
             // after step 3. Particles do not age in the step that spawns them, otherwise they
             // would be gone one step earlier.
             s.lifetime = Vector2D(0.5f, 0.5f);
         },
         {{nullptr, 2, 1, true}, {nullptr, 2, 1, true}, {nullptr, 0, 1, false}, {nullptr, 0, 1, false}},
         nullptr},
        {"300 requested at dt 0.1: 256 live, and the first record to die is the first reused",
         0.1f,
         [&](ParticleSystem &s) {
             longLived(s);
             // More than the pool's 256 records. The surplus is dropped, and the event still
             // counts as one.
             s.spawnAmount = 300;
             s.spawnInterval = 0.25f;
         },
         {{nullptr, 256, 1, true},
          {[](ParticleSystem &s) {
               // A step takes dt / lifeSeconds off a life, so with 0.1 seconds record 57 loses all
               // of it in this step, while record 9 with 0.2 loses half and dies one step later.
               // Dying in the reverse of index order tells a queue from a search for the lowest
               // free index.
               s.particles[57].lifeSeconds = 0.1f;
               s.particles[9].lifeSeconds = 0.2f;
           },
           255, 1, true},
          {nullptr, 254, 1, true},
          {[](ParticleSystem &s) {
               // Checked before the update, as the second event in this step uses both records up.
               // The queue holds them in the order they died.
               ASSERT_EQ(s.freeIndices.size(), 2u);
               EXPECT_EQ(s.freeIndices[0], 57u);
               EXPECT_EQ(s.freeIndices[1], 9u);
           },
           256, 2, true}},
         [](ParticleSystem &s) {
             // Both freed records are appended to the live list in queue order, 57 first. The
             // event asks for 300 again and gets the two that are free.
             ASSERT_EQ(s.liveIndices.size(), 256u);
             EXPECT_EQ(s.liveIndices[254], 57u);
             EXPECT_EQ(s.liveIndices[255], 9u);
             EXPECT_TRUE(s.freeIndices.empty());
         }},
        {"Stop then Play at dt 0.1: the old particle lives on and new ones spawn",
         0.1f,
         [](ParticleSystem &s) { s.lifetime = Vector2D(1.0f, 1.0f); },
         {{nullptr, 1, 1, true},
          {[](ParticleSystem &s) { s.Stop(); }, 1, 1, true},
          {[](ParticleSystem &s) { s.Play(); }, 2, 1, true}},
         [](ParticleSystem &s) {
             // The old particle went through two steps of 0.1 out of 1 second and stands at 0.8,
             // while the new one has not aged yet. The event count is back at 1 although two
             // events took place, because Play starts it afresh.
             ASSERT_EQ(s.liveIndices.size(), 2u);
             EXPECT_NEAR(s.particles[s.liveIndices[0]].lifeLeft, 0.8f, 1e-5f);
             EXPECT_EQ(s.particles[s.liveIndices[1]].lifeLeft, 1.0f);
         }},
        {"Stop at dt 0.1, lifetime 0.2: playing ends when the last particle died",
         0.1f,
         [](ParticleSystem &s) { s.lifetime = Vector2D(0.2f, 0.2f); },
         {{nullptr, 1, 1, true}, {[](ParticleSystem &s) { s.Stop(); }, 1, 1, true}, {nullptr, 0, 1, false}},
         nullptr},
        {"KillAll then a spawn at once at dt 0.1",
         0.1f,
         [&](ParticleSystem &s) {
             longLived(s);
             s.spawnAmount = 2;
         },
         {{nullptr, 2, 1, true}, {[](ParticleSystem &s) { s.KillAll(); }, 2, 2, true}},
         [](ParticleSystem &s) {
             // KillAll ends the particles at once and sends their records to the back of the
             // queue, so the event in the same step takes the untouched records 2 and 3. Unlike
             // Play it does not restart the event count, which goes on to 2.
             EXPECT_EQ(s.particles[0].lifeLeft, 0.0f);
             EXPECT_EQ(s.particles[1].lifeLeft, 0.0f);
             EXPECT_EQ(s.liveIndices, (std::vector<uint32_t>{2, 3}));
             EXPECT_EQ(s.freeIndices.back(), 1u);
         }},
        {"playBurst on a Sphere at dt 0.1: nothing spawns and playing ends",
         0.1f,
         [&](ParticleSystem &s) {
             longLived(s);
             // playing goes false in the very first step, since a system that will never spawn has
             // nothing to wait for.
             s.playBurst = true;
         },
         {{nullptr, 0, 0, false}, {nullptr, 0, 0, false}},
         nullptr},
        {"a full registry at dt 0.1: never spawns",
         0.1f,
         [&](ParticleSystem &) {
             while (!VulkanSlotRegistries::ParticleSystems.freeSlots.empty()) {
                 const size_t i = VulkanSlotRegistries::ParticleSystems.usedSlots.size();
                 VulkanSlotRegistries::RegisterParticleSystem(reinterpret_cast<ParticleSystem *>(&fakes[i]));
             }
         },
         {{nullptr, 0, 0, true}, {nullptr, 0, 0, true}},
         [](ParticleSystem &s) {
             // Without a slot no records are queued, so there is nothing to spawn from, yet
             // playing stays true.
             EXPECT_EQ(s.slot, -1);
             EXPECT_TRUE(s.freeIndices.empty());
         }},
    };
    for (const EmissionCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty registry whose slots are all free, independent of what
        // the case before it registered.
        VulkanSlotRegistries::ClearAll();
        VulkanSlotRegistries::FillAll();
        ParticleSystem *s = System();
        // The default direction is the random one, which draws from rand(). A fixed direction
        // keeps the cases free of that state.
        s->directionType = ParticleSystemDirectionType{ParticleSystem::kEmitterUp};
        DeltaTime = c.dt;
        // Swallows what the system prints in some cases, such as the burst message; the wording is
        // checked in a test of its own.
        testing_support::CaptureOutput();
        c.setUp(*s);
        Start(*s);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i + 1));
            const EmissionStep &step = c.steps[i];
            if (step.before) {
                step.before(*s);
            }
            s->OnUpdate();
            EXPECT_EQ(s->liveIndices.size(), step.live);
            EXPECT_EQ(s->emissionCount, step.events);
            EXPECT_EQ(s->playing, step.playing);
            // The pool's main invariant, checked after each step: live and free records add up to
            // 256 for a registered system and to 0 for one without a slot. A lost or doubled
            // record breaks the sum.
            EXPECT_EQ(s->liveIndices.size() + s->freeIndices.size(),
                      s->slot >= 0 ? static_cast<size_t>(ParticleSystem::kParticleCount) : 0u)
                << "every record is either live or free";
        }
        if (c.check) {
            c.check(*s);
        }
        testing_support::TakeCapturedOutput();
        // The system was added last, so back() is its object. It is destroyed per case so that it
        // leaves the registry before the next one, and popped so that the fixture does not destroy
        // it again.
        GameObject::Destroy(objects_.back(), true);
        objects_.pop_back();
    }
}

// playBurst spawns nothing on the Sphere and Homing kinds and says so once, the first time the system is played;
// the Circle kind ignores the flag.
TEST_F(ParticleSystemTest, ABurstSpawnsNothingOnSphereAndHomingSaysSoOnceAndCircleIgnoresIt) {
    // The Homing case needs an object of this name. Without it OnInit would create one and print a
    // warning, and the exact comparison of the output below would fail.
    Keep(Make("Beacon", {5.0f, 0.0f, 0.0f}));
    struct Case {
        int32_t kind;
        size_t live;
        bool said;
    };
    for (const Case &c : {Case{ParticleSystem::kSphere, 0, true}, Case{ParticleSystem::kHoming, 0, true},
                          Case{ParticleSystem::kCircle, 1, false}}) {
        SCOPED_TRACE(c.kind);
        ParticleSystem *s = System("Burst");
        s->type = ParticleSystemType{c.kind};
        s->playBurst = true;
        s->homingTargetName = "Beacon";
        s->speed = Vector2D(1.0f, 1.0f);
        s->lifetime = Vector2D(100.0f, 100.0f);
        testing_support::CaptureOutput();
        Start(*s);
        s->OnUpdate();
        // Played a second time on purpose: the message must not come again, and the Circle gets
        // its second event at once.
        s->Play();
        s->OnUpdate();
        const std::string output = testing_support::TakeCapturedOutput();
        // Two events of one particle each for the Circle, with a lifetime long enough that the
        // first is still there; nothing for the two kinds that honour the flag.
        EXPECT_EQ(s->liveIndices.size(), c.live * 2);
        // The whole output is compared, so a message printed twice fails as well as a missing one.
        EXPECT_EQ(output,
                  c.said ? "ParticleSystem on Burst: playBurst is set, so this system spawns no particles\n" : "");
    }
}

// The random-range rules by type, with bounds reversed where the order matters.
TEST_F(ParticleSystemTest, RandomFloatDrawsByItsType) {
    for (int i = 0; i < 200; ++i) {
        // The first bound is the larger one. The result still falls between the two, with the
        // upper end excluded here and allowed for the normal type below.
        const float uniform = ParticleSystem::RandomFloat(ParticleSystem::kUniform, 2.0f, 1.0f);
        EXPECT_GE(uniform, 1.0f);
        EXPECT_LT(uniform, 2.0f);
        const float normal = ParticleSystem::RandomFloat(ParticleSystem::kNormal, 2.0f, 1.0f);
        EXPECT_GE(normal, 1.0f);
        EXPECT_LE(normal, 2.0f);
    }
    // kNone does not draw and returns the first bound, even when that is the larger one.
    EXPECT_EQ(ParticleSystem::RandomFloat(ParticleSystem::kNone, 2.0f, 1.0f), 2.0f);
    // A type outside the list behaves like kAverage: (2 + 1) / 2 = 1.5.
    EXPECT_EQ(ParticleSystem::RandomFloat(7, 2.0f, 1.0f), 1.5f);
    EXPECT_EQ(ParticleSystem::RandomFloat(ParticleSystem::kAverage, 2.0f, 1.0f), 1.5f);
    // A copy of the engine's state, to be compared with the state after the calls below.
    const RandomEngine before = RandomEngine::Shared();
    for (int32_t type : {0, 1, 2, 3, 7}) {
        EXPECT_EQ(ParticleSystem::RandomFloat(type, 4.0f, 4.0f), 4.0f) << type;
    }
    // The bounds differ by about a millionth, which is treated like equal bounds: the first one
    // comes back and the engine is not touched.
    EXPECT_EQ(ParticleSystem::RandomFloat(ParticleSystem::kUniform, 1.0f, 1.000001f), 1.0f) << "a range too narrow";
    // Also a copy, so that calling Next for the comparison does not advance the shared engine. Had
    // any call above drawn a number, the two copies would now give different values.
    RandomEngine after = RandomEngine::Shared();
    RandomEngine copy = before;
    EXPECT_EQ(after.Next(), copy.Next()) << "equal bounds draw nothing";
    // Each component is handled by itself: (0 + 2) / 2 = 1, (2 + 2) / 2 = 2 and (4 + 0) / 2 = 2.
    // The third pair is reversed.
    EXPECT_EQ(ParticleSystem::RandomVector(7, Vector3D(0, 2, 4), Vector3D(2, 2, 0)), Vector3D(1.0f, 2.0f, 2.0f));
    EXPECT_EQ(ParticleSystem::RandomVector(ParticleSystem::kNone, Vector3D(0, 2, 4), Vector3D(2, 2, 0)),
              Vector3D(0.0f, 2.0f, 4.0f));
}

// The first three particles of a Sphere / Fill system: three draws each (azimuth, polar angle, radius), in that
// order, from the shared engine at its default seed; the expected values come from a generator of our own.
TEST_F(ParticleSystemTest, TheFirstThreeOffsetsOfASeededSphereFillSystemAreExact) {
    // The emitter stands away from the origin so that an offset cannot be mistaken for a position.
    ParticleSystem *s = System("Sparks", {1.0f, 2.0f, 3.0f});
    s->spawnAmount = 3;
    s->spawnRadius = 2.0f;
    // The direction must not take numbers from the shared engine, or each particle after the first
    // would be compared with the wrong draws.
    s->directionType = ParticleSystemDirectionType{ParticleSystem::kEmitterUp};
    Start(*s);
    s->OnUpdate();
    ASSERT_EQ(s->liveIndices, (std::vector<uint32_t>{0, 1, 2}));
    // 5489 is the default seed of std::mt19937. The reference only matches while nothing has drawn
    // from the shared engine before the spawn.
    std::mt19937 reference(5489u);
    const auto draw = [&reference] { return RandomEngine::ToUniform(static_cast<uint32_t>(reference())); };
    for (uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The statements run in the order of the system's draws and must stay so. The azimuth
        // covers 0 to 360 degrees and the polar angle 0 to 180, both turned into radians.
        const float phi = draw() * 360.0f * 3.1415927f / 180.0f;
        const float theta = draw() * 180.0f * 3.1415927f / 180.0f;
        const float k = draw();
        // Spherical coordinates with Y as the polar axis: a polar angle of 0 gives (0, 2k, 0),
        // straight above the emitter. k scales the radius of 2 down into the ball, which is what
        // the Fill type adds over Edge.
        const Vector3D expected(2.0f * k * std::sin(phi) * std::sin(theta), 2.0f * k * std::cos(theta),
                                2.0f * k * std::cos(phi) * std::sin(theta));
        const ParticleInstance &p = s->particles[i];
        EXPECT_NEAR(p.offset.x, expected.x, 1e-6f);
        EXPECT_NEAR(p.offset.y, expected.y, 1e-6f);
        EXPECT_NEAR(p.offset.z, expected.z, 1e-6f);
        EXPECT_NEAR(p.position.x, 1.0f + expected.x, 1e-6f);
        EXPECT_NEAR(p.position.y, 2.0f + expected.y, 1e-6f);
        EXPECT_NEAR(p.position.z, 3.0f + expected.z, 1e-6f);
        EXPECT_EQ(p.lifeLeft, 1.0f);
        EXPECT_EQ(p.scale, Vector3D(1.0f, 1.0f, 1.0f));
        EXPECT_EQ(p.color, Color(1.0f, 1.0f, 1.0f, 1.0f));
    }
}

// Spawn shapes: a Circle's rim lies in the emitter's XZ plane at the radius, and a Sphere's particles facing the
// source have the unit vector to the emitter as their third matrix row; the Random direction draws from rand().
TEST_F(ParticleSystemTest, CircleEdgesLieOnTheRimAndFacingParticlesLookAtTheEmitter) {
    ParticleSystem *circle = System("Ring", {0.0f, 1.0f, 0.0f});
    circle->type = ParticleSystemType{ParticleSystem::kCircle};
    circle->fillType = ParticleSystemFillType{ParticleSystem::kEdge};
    circle->spawnRadius = 2.0f;
    circle->spawnAmount = 32;
    Start(*circle);
    circle->OnUpdate();
    ASSERT_EQ(circle->liveIndices.size(), 32u);
    for (const uint32_t i : circle->liveIndices) {
        const ParticleInstance &p = circle->particles[i];
        // Exact, not approximate: the circle has no height at all, so the particle's Y is the
        // emitter's own. Only the length, which comes from sine and cosine, needs a tolerance.
        EXPECT_EQ(p.offset.y, 0.0f);
        EXPECT_NEAR(p.offset.Length(), 2.0f, 1e-5f);
        EXPECT_EQ(p.position.y, 1.0f);
    }

    ParticleSystem *facing = System("Facing", {0.0f, 0.0f, 0.0f});
    // On the edge the offset always has the length of the radius, so normalising it below never
    // divides by a length near zero.
    facing->fillType = ParticleSystemFillType{ParticleSystem::kEdge};
    facing->faceSource = true;
    facing->speed = Vector2D(2.0f, 2.0f);
    facing->spawnAmount = 32;
    platform::srand(11);
    Start(*facing);
    facing->OnUpdate();
    // The same seed again, so the loop can replay the numbers the spawn used. This holds as long
    // as the spawn draws from rand() for nothing but the direction.
    platform::srand(11);
    // The live list is in spawn order, and each turn consumes one direction. Skipping or
    // reordering a particle would shift the draws for all that follow.
    for (const uint32_t i : facing->liveIndices) {
        const ParticleInstance &p = facing->particles[i];
        const Vector3D toEmitter = (-p.offset).Normalized();
        EXPECT_NEAR(p.matrix.m[2][0], toEmitter.x, 1e-5f);
        EXPECT_NEAR(p.matrix.m[2][1], toEmitter.y, 1e-5f);
        EXPECT_NEAR(p.matrix.m[2][2], toEmitter.z, 1e-5f);
        // Together with the 1 in the corner this shows a pure rotation: the matrix carries no
        // translation.
        EXPECT_EQ(p.matrix.m[2][3], 0.0f);
        EXPECT_EQ(p.matrix.m[3][3], 1.0f);
        // The Random direction: the next three rand() draws, at the particle's speed.
        const Vector3D direction = Vector3D::RandomDirection();
        EXPECT_EQ(p.velocity, direction * 2.0f);
    }
}

// A homing particle's life starts at its travel time; a speed of nothing lives one life instead of forever, and
// a target on the emitter arrives (dies) at once.
TEST_F(ParticleSystemTest, AHomingParticleLivesItsTravelTime) {
    struct Case {
        const char *name;
        Vector3D target;
        float speed;
        // Expected right after the spawn and equal to the distance over the speed, so 10 / 5 = 2.
        // This life may exceed 1, the value other particles start with.
        float lifeLeft;
        // Each step takes 0.5 / 1 off the life: 2.0 lasts four steps and 1.0 two, while a life of
        // 0 still needs one update to be noticed.
        int stepsToDie; // at dt 0.5 with lifeSeconds 1
    };
    const std::vector<Case> cases = {
        {"10 units at speed 5", {10.0f, 0.0f, 0.0f}, 5.0f, 2.0f, 4},
        {"speed 0", {10.0f, 0.0f, 0.0f}, 0.0f, 1.0f, 2},
        {"a target on the emitter", {0.0f, 0.0f, 0.0f}, 5.0f, 0.0f, 1},
    };
    DeltaTime = 0.5f;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Made before the system so that OnInit finds it by name, and before it in objects_ too,
        // which fixes the order of the clean-up below.
        GameObject *target = Keep(Make("Target", c.target));
        ParticleSystem *s = System("Homer");
        s->type = ParticleSystemType{ParticleSystem::kHoming};
        s->homingTargetName = "Target";
        s->speed = Vector2D(c.speed, c.speed);
        // Keeps a second event out of the loop below, which waits for the live list to become
        // empty.
        s->spawnInterval = 100.0f;
        Start(*s);
        EXPECT_EQ(s->simulationStep, &ParticleSystem::SimulateType1);
        ASSERT_EQ(s->homingTarget.Get(), target);
        s->OnUpdate();
        ASSERT_EQ(s->liveIndices.size(), 1u);
        const ParticleInstance &p = s->particles[s->liveIndices[0]];
        EXPECT_EQ(p.lifeLeft, c.lifeLeft);
        // For speed 0 a plain division of the distance by the speed would be infinite, and such a
        // life never runs out.
        EXPECT_TRUE(std::isfinite(p.lifeLeft));
        EXPECT_EQ(p.position, Vector3D());
        // The velocity points along X, where the target is. With the target on the emitter there
        // is no direction to take, and the velocity must be zero rather than NaN.
        EXPECT_EQ(p.velocity, c.target == Vector3D() ? Vector3D() : Vector3D(c.speed, 0.0f, 0.0f));
        int steps = 0;
        // The cap of ten turns a particle that never dies into a failed comparison instead of an
        // endless loop.
        while (!s->liveIndices.empty() && steps < 10) {
            s->OnUpdate();
            ++steps;
        }
        EXPECT_EQ(steps, c.stepsToDie);
        // The system goes first, then its target, the reverse of the order in which they were
        // added.
        GameObject::Destroy(objects_.back(), true);
        objects_.pop_back();
        GameObject::Destroy(objects_.back(), true);
        objects_.pop_back();
    }
}

// A homing target that no object names is made on the spot (with no scene loaded, outside any scene, with the
// scene manager's message) and the system flies to it.
TEST_F(ParticleSystemTest, AMissingHomingTargetIsCreatedAndBound) {
    ParticleSystem *s = System("Homer");
    s->type = ParticleSystemType{ParticleSystem::kHoming};
    s->homingTargetName = "Nowhere";
    s->OnLoad();
    // Capturing starts after OnLoad, so the warning is tied to OnInit, the call that looks for the
    // target and creates it.
    testing_support::CaptureOutput();
    s->OnInit();
    const std::string output = testing_support::TakeCapturedOutput();
    EXPECT_EQ(output, "WARNING: No scene is currently selected!\n");
    GameObject *made = ObjectRegistry::FindByName("Nowhere");
    ASSERT_NE(made, nullptr);
    // No scene owns the new object, so the fixture has to clean it up.
    Keep(made);
    EXPECT_EQ(made->transform_.GetPosition(), Vector3D());
    EXPECT_EQ(made->transform_.GetScale(), Vector3D(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(s->homingTarget.Get(), made);

    // OnPropertiesChanged binds to a newly named object, and keeps the target when the name finds nothing.
    GameObject *other = Keep(Make("Elsewhere", {3.0f, 0.0f, 0.0f}));
    s->homingTargetName = "Elsewhere";
    s->OnPropertiesChanged();
    EXPECT_EQ(s->homingTarget.Get(), other);
    // An edited name may be half typed or wrong, so a name without an object changes nothing here.
    // Creating the missing object is left to OnInit.
    s->homingTargetName = "Gone";
    s->OnPropertiesChanged();
    EXPECT_EQ(s->homingTarget.Get(), other);
    EXPECT_EQ(ObjectRegistry::FindByName("Gone"), nullptr) << "no object is made here";
}

// With a scene loaded, the made target goes into its root's children without a message, and the scene owns it.
TEST_F(ParticleSystemTest, AMissingHomingTargetGoesUnderTheLoadedScenesRoot) {
    Scene *scene = MemoryPool::New<Scene>("Level");
    // Creating a missing object puts it into the current scene, so this has to be set before
    // OnInit runs.
    SceneManager::CurrentScene = scene;
    ParticleSystem *s = System("Homer");
    s->type = ParticleSystemType{ParticleSystem::kHoming};
    s->homingTargetName = "Beacon";
    s->OnLoad();
    testing_support::CaptureOutput();
    s->OnInit();
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "");
    GameObject *made = ObjectRegistry::FindByName("Beacon");
    ASSERT_NE(made, nullptr);
    // The made object is not handed to Keep: the scene destroys its children, and a second owner
    // would destroy it twice.
    const auto &children = scene->rootTransform_->children_;
    EXPECT_NE(std::find(children.begin(), children.end(), &made->transform_), children.end());
    EXPECT_EQ(s->homingTarget.Get(), made);
    // The pointer is cleared and the system destroyed before the scene goes, so that neither is
    // left referring to something already deleted.
    SceneManager::CurrentScene = nullptr;
    GameObject::Destroy(objects_.back(), true);
    objects_.pop_back();
    MemoryPool::Delete(scene);
}

// A second load of a system that holds its slot queues nothing again: no record is handed out twice.
TEST_F(ParticleSystemTest, ASecondLoadDoesNotQueueTheRecordsTwice) {
    ParticleSystem *s = System();
    s->OnLoad();
    s->OnLoad();
    // OnInstantiate is the other way to register and must notice the held slot just as OnLoad
    // does.
    s->OnInstantiate();
    EXPECT_EQ(s->freeIndices.size(), 256u);
    // More than the pool holds, so the event drains the whole queue. A record queued twice would
    // then turn up twice in the live list.
    s->spawnAmount = 300;
    s->lifetime = Vector2D(100.0f, 100.0f);
    s->OnInit();
    s->Play();
    s->OnUpdate();
    ASSERT_EQ(s->liveIndices.size(), 256u);
    // A set drops duplicates, so 256 distinct entries mean that each record was handed out exactly
    // once.
    EXPECT_EQ(std::set<uint32_t>(s->liveIndices.begin(), s->liveIndices.end()).size(), 256u);
}

// Curves of fewer than two keys: spawning reads no key that is not there (an empty curve gives the key class's
// default, a single key its own value for both ends).
TEST_F(ParticleSystemTest, CurvesOfFewerThanTwoKeysAreReadSafely) {
    ParticleSystem *s = System();
    s->colorInterpolation.clear();
    s->speedInterpolation.clear();
    s->rotationInterpolation.clear();
    s->angularVelocityInterpolation.clear();
    // The one-key case next to the four empty curves. Its time of 0.4 is neither 0 nor 1, so the
    // check after OnPropertiesChanged shows that a single key is not moved.
    s->scaleInterpolation.resize(1);
    s->scaleInterpolation[0].keyframe = Vector3D(2.0f, 2.0f, 2.0f);
    s->scaleInterpolation[0].timestamp = 0.4f;
    // The switches must be on, or the spawn would use the plain settings and not look at the
    // curves.
    s->useColorInterpolation = s->useSpeedInterpolation = s->useRotationInterpolation = true;
    s->useAngularVelocityInterpolation = s->useScaleInterpolation = true;
    s->directionType = ParticleSystemDirectionType{ParticleSystem::kEmitterUp};
    s->OnPropertiesChanged();
    EXPECT_EQ(s->scaleInterpolation[0].timestamp, 0.4f);
    Start(*s);
    s->OnUpdate();
    ASSERT_EQ(s->liveIndices.size(), 1u);
    const ParticleInstance &p = s->particles[s->liveIndices[0]];
    EXPECT_EQ(p.color, Color(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(p.currentSpeed, 0.0001f) << "a speed key of 0 is raised to the least speed";
    EXPECT_EQ(p.matrix, Matrix4x4::FromEuler(Vector3D()));
    EXPECT_EQ(p.spawnAngularVelocity, Vector3D());
    // With one key there is no second value to move towards, so start and end are the same and the
    // particle keeps its size.
    EXPECT_EQ(p.startScale, Vector3D(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(p.endScale, Vector3D(2.0f, 2.0f, 2.0f));
}

// A lifetime of no length (or less) ends the particle at its first update, also when time stands still, instead
// of a life of NaN that never ends.
TEST_F(ParticleSystemTest, ALifetimeOfZeroOrLessEndsAtTheFirstUpdate) {
    struct Case {
        const char *name;
        float lifetime;
        float timeScale;
    };
    for (const Case &c :
         {Case{"zero", 0.0f, 1.0f}, Case{"zero at time scale 0", 0.0f, 0.0f}, Case{"negative", -1.0f, 1.0f}}) {
        SCOPED_TRACE(c.name);
        ParticleSystem *s = System();
        s->lifetime = Vector2D(c.lifetime, c.lifetime);
        s->spawnInterval = 100.0f;
        // Set before the start so that the spawn, too, happens at this time scale. At scale 0 the
        // ageing would be 0 / 0, and a NaN fails every comparison that could end the particle.
        TimeScale = c.timeScale;
        Start(*s);
        s->OnUpdate();
        // Even a particle without any lifetime is live for the step that spawns it; the end comes
        // with the next update.
        ASSERT_EQ(s->liveIndices.size(), 1u);
        const uint32_t index = s->liveIndices[0];
        s->OnUpdate();
        EXPECT_TRUE(s->liveIndices.empty());
        EXPECT_LE(s->particles[index].lifeLeft, 0.0f);
        EXPECT_FALSE(std::isnan(s->particles[index].lifeLeft));
        // The record is back in the queue, so a short-lived particle does not cost the pool a
        // record.
        EXPECT_EQ(s->freeIndices.back(), index);
        TimeScale = 1.0f;
        GameObject::Destroy(objects_.back(), true);
        objects_.pop_back();
    }
}

// Fill and direction types outside their lists spawn on the emitter and at rest, never with what the record's
// previous particle left there.
TEST_F(ParticleSystemTest, UnknownFillAndDirectionTypesGiveNoOffsetAndNoVelocity) {
    ParticleSystem *s = System("Sparks", {1.0f, 0.0f, 0.0f});
    // Fills the whole pool once, so that every record carries an offset and a velocity that a
    // careless later spawn could pick up.
    s->spawnAmount = 256;
    s->speed = Vector2D(3.0f, 3.0f);
    s->directionType = ParticleSystemDirectionType{ParticleSystem::kOutward};
    s->lifetime = Vector2D(100.0f, 100.0f);
    Start(*s);
    s->OnUpdate();
    ASSERT_EQ(s->liveIndices.size(), 256u);
    EXPECT_NE(s->particles[0].offset, Vector3D());
    EXPECT_NE(s->particles[0].velocity, Vector3D());
    // Returns all 256 records in order, which puts record 0 at the front. The single particle
    // spawned next therefore lands on a record whose old values are known to be non-zero.
    s->KillAll();
    ASSERT_EQ(s->freeIndices.front(), 0u);
    s->fillType = ParticleSystemFillType{5};
    s->directionType = ParticleSystemDirectionType{9};
    s->spawnAmount = 1;
    s->OnUpdate();
    ASSERT_EQ(s->liveIndices, (std::vector<uint32_t>{0}));
    EXPECT_EQ(s->particles[0].offset, Vector3D());
    EXPECT_EQ(s->particles[0].position, Vector3D(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(s->particles[0].velocity, Vector3D());
    // The speed is still drawn and stored; only the missing direction leaves the velocity at zero.
    EXPECT_EQ(s->particles[0].currentSpeed, 3.0f);
}

// A live particle ages and moves by scaled time: lifeLeft falls by dt / lifeSeconds and the position moves by the
// velocity times the scaled step; with no acceleration and no turn the velocity and the matrix stay.
TEST_F(ParticleSystemTest, ALiveParticleAgesAndMovesByScaledTime) {
    ParticleSystem *s = System();
    s->lifetime = Vector2D(2.0f, 2.0f);
    s->spawnInterval = 100.0f;
    s->speed = Vector2D(1.0f, 1.0f);
    Start(*s);
    s->OnUpdate();
    ASSERT_EQ(s->liveIndices.size(), 1u);
    // A copy, not a reference, because the next update changes the record in place.
    const ParticleInstance born = s->particles[s->liveIndices[0]];
    // The fixture's step of 0.1 becomes 0.05. Over a lifetime of 2 seconds that takes 0.025 off
    // the life and leaves 0.975.
    TimeScale = 0.5f;
    s->OnUpdate();
    const ParticleInstance &aged = s->particles[s->liveIndices[0]];
    EXPECT_FLOAT_EQ(aged.lifeLeft, 1.0f - 0.05f / 2.0f);
    const Vector3D expected = born.position + born.velocity * 0.05f;
    EXPECT_NEAR(aged.position.x, expected.x, 1e-6f);
    EXPECT_NEAR(aged.position.y, expected.y, 1e-6f);
    EXPECT_NEAR(aged.position.z, expected.z, 1e-6f);
    // Guards the comparison above, which would also pass if the particle had no velocity and stood
    // still.
    EXPECT_NE(aged.position, born.position);
    EXPECT_EQ(aged.velocity, born.velocity);
    EXPECT_EQ(aged.matrix, born.matrix);
}

// Without a device nothing is made: the mapping stays null and the step publishes nowhere.
TEST_F(ParticleSystemTest, WithoutADeviceNoInstanceBufferIsMade) {
    ParticleSystem *s = System();
    s->OnLoad();
    // Called directly as well, since OnLoad might simply not have tried; the function itself must
    // leave the handles null.
    s->CreateInstanceBuffer();
    EXPECT_EQ(s->instanceMapping, nullptr);
    EXPECT_EQ(s->instanceBuffer.buffer, VK_NULL_HANDLE);
}

// Brings scene_, Write and ReadBack from its base and gives it the name of the scene file to work
// with.
class ParticleSystemSceneTest : public testing_support::RenderSceneRoundTrip {
protected:
    ParticleSystemSceneTest() : RenderSceneRoundTrip("Particles.scn.temp.1") {}
};

// A system with every setting away from its default goes through the scene writer and reader unchanged; the file
// never holds "playing", and a file that does sets nothing.
TEST_F(ParticleSystemSceneTest, EverySettingRoundTripsAndPlayingIsNeverWrittenOrRead) {
    scene_ = MemoryPool::New<Scene>("Particles");
    GameObject *object =
        MemoryPool::New<GameObject>("Sparks", Vector3D(1.0f, 2.0f, 3.0f), Vector3D(), Vector3D(1.0f, 1.0f, 1.0f),
                                    GameObject::DefaultTagName(), 4001, true, true, 0, false);
    ParticleSystem *system = object->AddComponent<ParticleSystem>();
    SetEverySetting(*system);
    // Set to true on purpose, so that its absence from the file comes from being left out and not
    // from holding a default value.
    system->playing = true;
    // The acceleration curve has grown to three keys, so the records have to be rebuilt to include
    // the third.
    system->RebuildPropertyRecords();

    const std::string text = Write();
    EXPECT_NE(text.find("class ParticleSystem"), std::string::npos);
    EXPECT_NE(text.find("ParticleSystem/$Size/$Non Uniform/scaleEndMax"), std::string::npos);
    EXPECT_EQ(text.find("playing"), std::string::npos);
    ReadBack(text);
    // Writing what was read must give the same text again. This also covers properties that
    // ExpectEverySetting does not look at, such as those of the object.
    EXPECT_EQ(Write(), text);

    ASSERT_FALSE(scene_->rootTransform_->children_.empty());
    GameObject *read = scene_->rootTransform_->children_.front()->GetGameObject();
    ParticleSystem *readSystem = read->GetComponent<ParticleSystem>();
    ASSERT_NE(readSystem, nullptr);
    ExpectEverySetting(*readSystem);
    EXPECT_FALSE(readSystem->playing);
    EXPECT_EQ(readSystem->slot, -1) << "reading registers nothing";

    // A file that holds a "playing" record anyway (a copy of the "playOnAwake" record, value 1, under the other
    // name) does not start the system.
    std::string withPlaying = text;
    // "playOnAwake" is a good template because it is also a bool and SetEverySetting made it true,
    // so the copied block already holds the value 1.
    const std::string key = "ParticleSystem/playOnAwake";
    const size_t at = withPlaying.find(key);
    ASSERT_NE(at, std::string::npos);
    // Widens the match to the whole record: back to the "Variable{" before the path and the start
    // of its line, then forward past "Value", its closing brace and the end of that line. The copy
    // is thus made of complete lines.
    const size_t blockStart = withPlaying.rfind('\n', withPlaying.rfind("Variable{", at)) + 1;
    const size_t blockEnd = withPlaying.find('\n', withPlaying.find('}', withPlaying.find("Value", at))) + 1;
    std::string block = withPlaying.substr(blockStart, blockEnd - blockStart);
    // Makes sure the cut-out text really carries a true value; with 0 the final check would pass
    // without proving anything.
    ASSERT_NE(block.find("Value : {1}"), std::string::npos) << block;
    block.replace(block.find(key), key.size(), "ParticleSystem/playing");
    // The renamed copy goes in front of the original, so the file still holds its "playOnAwake"
    // record and remains well formed.
    withPlaying.insert(blockStart, block);
    ReadBack(withPlaying);
    // Fetched anew from scene_ after the second read, as the objects of the earlier read may not
    // be used any more.
    GameObject *again = scene_->rootTransform_->children_.front()->GetGameObject();
    ASSERT_NE(again->GetComponent<ParticleSystem>(), nullptr);
    EXPECT_FALSE(again->GetComponent<ParticleSystem>()->playing);
}

} // namespace
