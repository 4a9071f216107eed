// Reverb zones over a recording audio layer: defaults and table, the zone placed once at initialisation, made again
// on a later initialisation, released at destruction, copies without a zone, presets and the debug spheres.
#include "EngineLib/Audio/ReverbZone.h"
#include "EngineLib/Graphics/Gizmo.h"
#include "tests/support/GizmoVertices.h"
#include "tests/support/SoundWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Zones are initialised, moved, copied and destroyed by hand, and the tests compare the exact
// calls that reach the recording audio layer. A zone owns one audio handle, made in OnInit and
// released by the next OnInit or by destruction, so the handle numbers in the log show which zone
// a call was meant for.
class ReverbZoneTest : public testing_support::SoundWorld {};

TEST_F(ReverbZoneTest, ANewZoneHasRadiiOneAndTenAndTheGenericPreset) {
    GameObject *object = Object("Zone");
    ReverbZone *zone = object->AddComponent<ReverbZone>();
    EXPECT_FLOAT_EQ(zone->minRadius, 1.0f);
    EXPECT_FLOAT_EQ(zone->maxRadius, 10.0f);
    EXPECT_TRUE(zone->data.usePreset);
    EXPECT_EQ(zone->data.presetIndex, 0);
    EXPECT_EQ(zone->data.properties, SoundSystem::GetReverbPreset(0));
    EXPECT_FALSE(zone->reverb);
    // The records are built on request, so they must be rebuilt before they are read. Each is
    // flattened to its path and label, with "-" where it has no label.
    zone->RebuildPropertyRecords();
    Strings entries;
    for (const PropertyRecord &record : zone->propertyRecords_) {
        entries.push_back(record.path + " " +
                          (record.info != nullptr && record.info->m_Text ? record.info->m_Text : "-"));
    }
    EXPECT_EQ(entries, (Strings{"ReverbZone/Component/isEnabled -", "ReverbZone/minRadius Minimum radius",
                                "ReverbZone/maxRadius Maximum radius", "ReverbZone/data Data"}));

    // One index past the presets and one below them: both must end in the same properties as 100,
    // with a wet level of -80, instead of reading outside the table.
    for (int index : {23, -1}) {
        ReverbZoneData data;
        data.ApplyPreset(index);
        EXPECT_EQ(data.properties, SoundSystem::GetReverbPreset(100)) << "the off preset for " << index;
        EXPECT_FLOAT_EQ(data.properties.wetLevel, -80.0f);
    }
}

TEST_F(ReverbZoneTest, InitialisingPlacesTheZoneOnceAndAgainOnlyOnALaterInitialisation) {
    GameObject *object = Object("Zone", {1.0f, 2.0f, 3.0f});
    ReverbZone *zone = object->AddComponent<ReverbZone>();
    zone->minRadius = 4.0f;
    zone->maxRadius = 12.0f;
    zone->data.ApplyPreset(8); // Cave
    zone->OnInit();
    // The order matters to the comparison: the zone is created, given its properties, then placed
    // at the object's position with the radii 4 and 12.
    EXPECT_EQ(Audio().log, (Strings{"CreateReverb3D -> 1", "SetReverbProperties 1 2900 ... -11.3",
                                    "SetReverb3DAttributes 1 (1, 2, 3) 4 12"}));
    EXPECT_EQ(zone->reverb, (audio::ReverbHandle{1}));

    // Only the object moves. The log staying at three lines shows that neither update sends a new
    // position.
    object->transform_.SetPosition(Vector3D(50.0f, 0.0f, 0.0f));
    zone->OnUpdate();
    zone->OnLateUpdate();
    EXPECT_EQ(Audio().log.size(), 3u) << "the zone does not follow its object";
    EXPECT_EQ(Audio().reverbs.at(1).centre, (audio::Vec3{1.0f, 2.0f, 3.0f}));

    // Emptying the log leaves the next comparison with the calls of the second initialisation
    // alone.
    Audio().log.clear();
    zone->OnInit();
    // The old handle is released before a new one is made, so repeated initialisation leaves no
    // zone behind. The new zone takes the position the object has now, (50, 0, 0).
    EXPECT_EQ(Audio().log, (Strings{"ReleaseReverb 1", "CreateReverb3D -> 2", "SetReverbProperties 2 2900 ... -11.3",
                                    "SetReverb3DAttributes 2 (50, 0, 0) 4 12"}));

    // A copy has the settings but no zone of its own; destroying the original releases its zone.
    auto *copy = static_cast<ReverbZone *>(zone->Clone());
    // A shared handle would be released twice, once by each owner, so the copy must start with an
    // empty one.
    EXPECT_FALSE(copy->reverb);
    EXPECT_FLOAT_EQ(copy->minRadius, 4.0f);
    EXPECT_EQ(copy->data, zone->data);
    MemoryPool::Delete(copy);
    EXPECT_FALSE(Audio().reverbs.at(2).released) << "the copy released nothing";
    GameObject::Destroy(objects_.back());
    // The recording layer keeps the entry of a released reverb, which is why handle 2 can still be
    // looked up after its zone is gone.
    EXPECT_TRUE(Audio().reverbs.at(2).released);
}

TEST_F(ReverbZoneTest, TheDebugDrawingIsACyanSphereOfTheMinimumAndAGreenOneOfTheMaximum) {
    GameObject *object = Object("Zone", {0.0f, 1.0f, 0.0f});
    ReverbZone *zone = object->AddComponent<ReverbZone>();
    zone->minRadius = 2.0f;
    zone->maxRadius = 6.0f;
    // The gizmo vertices go into one shared buffer. Starting from 0 puts the inner sphere at
    // vertices 0 to 71 and the outer one at 72 to 143.
    Gizmo::VertexCount = 0;
    zone->DrawGizmo();
    // Two spheres of 72 vertices each.
    ASSERT_EQ(Gizmo::VertexCount, 144);
    const testing_support::GizmoRound inner = testing_support::GizmoSphereAt(0);
    const testing_support::GizmoRound outer = testing_support::GizmoSphereAt(72);
    // The helper reports diameters, so the radii 2 and 6 are expected as 4 and 12.
    EXPECT_NEAR(inner.diameter, 4.0f, 1e-5f);
    EXPECT_EQ(inner.colour, Color(0.0f, 1.0f, 1.0f, 1.0f));
    // Vertex 71 is the last of the inner sphere; checking it shows that the colour changes exactly
    // at the border between the two.
    EXPECT_EQ(testing_support::GizmoColour(71), Color(0.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_NEAR(outer.diameter, 12.0f, 1e-5f);
    EXPECT_EQ(outer.colour, Color(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_NEAR(outer.centre.y, 1.0f, 1e-5f);
    Gizmo::VertexCount = 0;
}

} // namespace
