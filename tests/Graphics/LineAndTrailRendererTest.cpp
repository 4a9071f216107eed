// The line and trail renderers without a device: the line's vertices built from its points, the owner's axes and
// its settings; the trail's points over a scripted clock; their property tables, copies and registry slots.
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Graphics/LineRenderer.h"
#include "EngineLib/Graphics/TrailRenderer.h"
#include "EngineLib/Graphics/VulkanSlotRegistries.h"
#include "EngineLib/Objects/ComponentRegistry.h"
#include "EngineLib/Objects/Transform.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/SlotWorld.h"
#include "tests/support/TableRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

// Builds line and trail geometry on the CPU and compares it with values worked out by hand. A line
// is rebuilt by calling BuildVertices with explicit axes, so it needs no owner, while a trail
// gathers its points frame by frame as Updates moves its object and calls OnUpdate. The global
// DeltaTime and TimeScale set how far a trail ages in such a frame, so a block sets its frame time
// before updating. Objects put in objects_ are destroyed by the fixture, and a test destroys the
// others it makes itself.
constexpr float kTolerance = 1e-4f;

Vector3D PositionOf(const LineRenderer::LineVertex &vertex) {
    return {vertex.position[0], vertex.position[1], vertex.position[2]};
}

Color ColourOf(const LineRenderer::LineVertex &vertex) {
    return {vertex.colour[0], vertex.colour[1], vertex.colour[2], vertex.colour[3]};
}

// Compares component by component with non-fatal checks, so one wrong vertex reports all its bad
// coordinates and the later vertices are still compared.
void ExpectNear(const Vector3D &actual, const Vector3D &expected, const std::string &what) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}

class LineAndTrailRendererTest : public testing_support::SlotWorld {
protected:
    // The objects go before the base fixture is torn down. An object that a test destroys itself
    // must stay out of objects_, or it would be destroyed a second time here.
    void TearDown() override {
        for (GameObject *object : objects_) {
            GameObject::Destroy(object);
        }
        SlotWorld::TearDown();
    }

    // Two of a kind on two objects: slots 0 and 1 in the kind's registry (a second load keeps the slot), given back
    // when the objects go.
    template <class T, class Registry> static void ExpectRegistration(Registry &registry) {
        // Starts from a registry with no slot in use, since it expects slots 0 and 1 and an empty
        // usedSlots at the end. The objects are destroyed here and so are not entered in objects_.
        GameObject *firstObject = Make("First");
        GameObject *secondObject = Make("Second");
        T *first = firstObject->AddComponent<T>();
        T *second = secondObject->AddComponent<T>();
        first->OnLoad();
        // OnInstantiate has to take a slot just as OnLoad does. The repeated OnLoad on the next
        // line must not take a third one, which is why usedSlots is expected to hold two.
        second->OnInstantiate();
        first->OnLoad();
        EXPECT_EQ(first->slot, 0);
        EXPECT_EQ(second->slot, 1);
        EXPECT_EQ(registry.slots[0], first);
        EXPECT_EQ(registry.slots[1], second);
        EXPECT_EQ(registry.usedSlots.size(), 2u);
        EXPECT_EQ(first->vertexBuffer.buffer, VK_NULL_HANDLE) << "no device, no buffer";
        GameObject::Destroy(firstObject);
        EXPECT_EQ(registry.slots[0], nullptr);
        // A returned slot goes to the end of freeSlots. Slot 0 is returned first and slot 1
        // second, so the last entry is 0 here and 1 after the second object is gone.
        EXPECT_EQ(registry.freeSlots.back(), 0);
        GameObject::Destroy(secondObject);
        EXPECT_TRUE(registry.usedSlots.empty());
        EXPECT_EQ(registry.freeSlots.size(), static_cast<size_t>(Registry::kCapacity));
        // The list is back at full capacity, so neither slot was lost or returned twice, and the
        // slot given back last is at its end.
        EXPECT_EQ(registry.freeSlots.back(), 1);
    }

    // A trail on an object of its own that moves along y by one unit an update.
    TrailRenderer *MovingTrail() {
        GameObject *object = Make("Trail");
        objects_.push_back(object);
        TrailRenderer *trail = object->AddComponent<TrailRenderer>();
        // Emitting is off by default; without this the trail would never gain a point.
        trail->isEmitting = true;
        return trail;
    }
    // Runs whole frames for this trail alone, so trails left from earlier blocks do not age or
    // emit meanwhile.
    static void Updates(TrailRenderer *trail, int count) {
        for (int i = 0; i < count; ++i) {
            Transform *transform = trail->GetTransform();
            // The move comes before OnUpdate, so a point added in frame n lies at y = n. With the
            // order swapped it would lie at n - 1 and the position checks would be off by one.
            transform->SetPosition(transform->GetPosition() + Vector3D(0.0f, 1.0f, 0.0f));
            trail->OnUpdate();
        }
    }
    // Half the distance between the two vertices of point i over the thickness: the point's width factor as built.
    static float BuiltWidthFactor(const TrailRenderer &trail, size_t i) {
        // Point i owns vertices 2i and 2i + 1, one on either side of it, in the order of
        // trailPoints: index 0 is the oldest point.
        const TrailRenderer::TrailVertex &a = trail.vertices_[2 * i];
        const TrailRenderer::TrailVertex &b = trail.vertices_[2 * i + 1];
        const Vector3D d(b.position[0] - a.position[0], b.position[1] - a.position[1], b.position[2] - a.position[2]);
        // Thickness is the distance from the point to one edge, so the full width is twice
        // thickness times factor. With thickness 0.5 and factor 2 the vertices are 2 apart, and 2
        // / 2 / 0.5 gives 2 again. Thickness must not be zero.
        return d.Length() / 2.0f / trail.thickness;
    }

    // Objects the fixture destroys after the test.
    std::vector<GameObject *> objects_;
};

// The vertices of one build, as positions at vertex indices, from points, the owner's X and forward axes.
struct BuildCase {
    // The cases are filled by position, so the order of these fields must match the order of the
    // values in the table below.
    const char *name;
    std::vector<Vector3D> points;
    // The distance from the line's centre to each corner of the tube, not its full width: 0.5 puts
    // opposite corners 1 apart.
    float thickness;
    bool isLocal;
    // Added to the points only when isLocal is set. The first case gives a position of (5, 5, 5)
    // with isLocal off to show that it is then ignored.
    Vector3D ownerPosition;
    Vector3D xAxis;
    Vector3D forward;
    // Only the vertices listed here are compared; an index left out is not checked.
    std::vector<std::pair<size_t, Vector3D>> positions;
};

TEST_F(LineAndTrailRendererTest, LineVerticesFollowThePointsAndTheOwnersAxes) {
    const Vector3D x(1.0f, 0.0f, 0.0f);
    const Vector3D forward(0.0f, 0.0f, 1.0f);
    // The size of both non-zero components when (0, 0, -1) and (0, 1, 0) are averaged and brought
    // back to length 1. Without normalising they would be 0.5 and the tube would get thinner at
    // the bend.
    const float h = std::sqrt(0.5f);
    const std::vector<BuildCase> cases = {
        // d = x, so d x X = 0 and d x F = (0, -1, 0) orients the tube: first (0, 0, -1), second (0, -1, 0).
        {"two points along X take the forward fallback",
         {{0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}},
         0.5f,
         false,
         {5.0f, 5.0f, 5.0f},
         x,
         forward,
         {{0, {0.0f, 0.0f, 0.5f}},
          {1, {2.0f, 0.0f, 0.5f}},
          {2, {0.0f, 0.5f, 0.0f}},
          {3, {2.0f, 0.5f, 0.0f}},
          {4, {0.0f, 0.0f, -0.5f}},
          {5, {2.0f, 0.0f, -0.5f}},
          {6, {0.0f, -0.5f, 0.0f}},
          {7, {2.0f, -0.5f, 0.0f}},
          {8, {0.0f, 0.0f, 0.5f}},
          {9, {2.0f, 0.0f, 0.5f}}}},
        {"isLocal adds the owner's position",
         {{0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}},
         0.5f,
         true,
         {10.0f, 0.0f, 0.0f},
         x,
         forward,
         {{0, {10.0f, 0.0f, 0.5f}}, {7, {12.0f, -0.5f, 0.0f}}}},
        // Segment 0 along y: a = (0, 0, -1), b = (-1, 0, 0); segment 1 along z: a = (0, 1, 0), b = (-1, 0, 0). The
        // middle point's second direction is the normalised mean (0, 0.707, -0.707); the end points keep their own.
        {"at a right angle the middle point takes the normalised means",
         {{0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 1.0f}},
         1.0f,
         false,
         {},
         x,
         forward,
         {{0, {1.0f, 0.0f, 0.0f}},
          {2, {0.0f, 0.0f, 1.0f}},
          {1, {1.0f, 1.0f, 0.0f}},
          {3, {0.0f, 1.0f - h, h}},
          {7, {0.0f, 1.0f + h, -h}},
          {10, {1.0f, 1.0f, 0.0f}},
          {12, {0.0f, 1.0f - h, h}},
          {13, {0.0f, 0.0f, 1.0f}},
          {15, {-1.0f, 1.0f, 1.0f}}}},
        // A turned owner: X is (0, 0, 1), so a segment along y gets a = (1, 0, 0), b = (0, 0, -1).
        {"the owner's X axis orients a segment across it",
         {{0.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 0.0f}},
         1.0f,
         false,
         {},
         {0.0f, 0.0f, 1.0f},
         {-1.0f, 0.0f, 0.0f},
         {{0, {0.0f, 0.0f, 1.0f}}, {2, {-1.0f, 0.0f, 0.0f}}, {5, {0.0f, 3.0f, -1.0f}}}},
    };
    for (const BuildCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new renderer for each case, so that the vertices past the used range still have their
        // initial values and nothing is left from a longer line.
        LineRenderer line;
        line.points = c.points;
        line.thickness = c.thickness;
        line.isLocal = c.isLocal;
        ASSERT_TRUE(line.BuildVertices(c.ownerPosition, c.xAxis, c.forward));
        for (const auto &[index, position] : c.positions) {
            ExpectNear(PositionOf(line.vertices_[index]), position, "vertex " + std::to_string(index));
        }
        // The vertices past the last segment keep their first values.
        const size_t used = LineRenderer::kVerticesPerSegment * (c.points.size() - 1);
        // Ten vertices a segment give index 10 for two points and 20 for three. A build that wrote
        // one segment too many would change this vertex.
        ExpectNear(PositionOf(line.vertices_[used]), {0.0f, 0.0f, 0.0f}, "first unused vertex");
        EXPECT_EQ(ColourOf(line.vertices_[used]), Color(1.0f, 1.0f, 1.0f, 1.0f));
    }
}

// Red to blue over three points: the hue is mixed as a number, so the middle point is green (hue 120); the ends keep
// their colours, and alpha is mixed linearly.
TEST_F(LineAndTrailRendererTest, LineColoursMixTheHueAsANumber) {
    LineRenderer line;
    // The middle point is half way along the line both by count and by length, so its mix factor
    // is one half.
    line.points = {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {2.0f, 0.0f, 0.0f}};
    line.colorStart = Color(1.0f, 0.0f, 0.0f, 1.0f);
    line.colorEnd = Color(0.0f, 0.0f, 1.0f, 0.0f);
    ASSERT_TRUE(line.BuildVertices({}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}));
    for (size_t k = 0; k < LineRenderer::kVerticesPerSegment; ++k) {
        SCOPED_TRACE(k);
        // Even vertices of a segment sit at its first point, odd ones at its second.
        const Color firstSegment = ColourOf(line.vertices_[k]);
        const Color secondSegment = ColourOf(line.vertices_[LineRenderer::kVerticesPerSegment + k]);
        // Both segments have vertices at the middle point: the odd ones of segment 0 and the even
        // ones of segment 1. For k = 3 the middle is vertex 3 and vertex 13 is at the last point;
        // for k = 4 the middle is vertex 14 and vertex 4 is at the first point.
        const Color middle = k % 2 == 1 ? firstSegment : secondSegment;
        // RGBToHSV returns the hue in degrees in r. Red is 0 and blue is 240, so half way is 120.
        // Mixing the red, green and blue channels instead would give purple, with g at 0.
        EXPECT_NEAR(middle.RGBToHSV().r, 120.0f, 0.01f);
        EXPECT_NEAR(middle.g, 1.0f, kTolerance);
        EXPECT_NEAR(middle.r, 0.0f, kTolerance);
        EXPECT_NEAR(middle.b, 0.0f, kTolerance);
        EXPECT_NEAR(middle.a, 0.5f, kTolerance);
        if (k % 2 == 0) {
            EXPECT_EQ(firstSegment, Color(1.0f, 0.0f, 0.0f, 1.0f)) << "the first point";
        } else {
            EXPECT_EQ(secondSegment, Color(0.0f, 0.0f, 1.0f, 0.0f)) << "the last point";
        }
    }
}

// One point builds nothing; more than 64 build the first 64 (630 vertices) and say so once per component.
TEST_F(LineAndTrailRendererTest, LinePointCountsBelowTwoAndAbove64) {
    // The warning names the owning object, so this line is a component on a named object and not a
    // bare renderer.
    GameObject *object = Make("Rope");
    objects_.push_back(object);
    LineRenderer *line = object->AddComponent<LineRenderer>();
    // A new line already has one point, so the count below two is tested without setting anything
    // up.
    ASSERT_EQ(line->points.size(), 1u);
    EXPECT_FALSE(line->BuildVertices({}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(line->DrawnPointCount(), 1u);
    // The failed build must leave the whole array as it was, so every vertex is still at the
    // origin and white. The fatal checks stop at the first bad vertex instead of reporting each
    // one.
    for (const LineRenderer::LineVertex &vertex : line->vertices_) {
        ASSERT_EQ(PositionOf(vertex), Vector3D(0.0f, 0.0f, 0.0f));
        ASSERT_EQ(ColourOf(vertex), Color(1.0f, 1.0f, 1.0f, 1.0f));
    }

    // Removes the default point first, so that point i lies at y = i and the total is exactly 70.
    line->points.clear();
    for (int i = 0; i < 70; ++i) {
        line->points.emplace_back(0.0f, static_cast<float>(i), 0.0f);
    }
    line->thickness = 0.25f;
    testing_support::CaptureOutput();
    ASSERT_TRUE(line->BuildVertices({}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}));
    // The second build has the same excess of points but must stay silent: the captured text is
    // compared as a whole, so a repeated message would fail.
    ASSERT_TRUE(line->BuildVertices({}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}));
    const std::string output = testing_support::TakeCapturedOutput();
    EXPECT_EQ(output, "Line renderer on \"Rope\" has 70 points; only the first 64 are drawn\n");
    EXPECT_EQ(line->DrawnPointCount(), 64u);
    // The last segment runs from point 62 to point 63; its last vertex is point 63 less thickness x first.
    ExpectNear(PositionOf(line->vertices_[629]), {0.25f, 63.0f, 0.0f}, "vertex 629");
    // 64 points make 63 segments of ten vertices, indices 0 to 629. Vertex 629 is number 9 of
    // segment 62, and a segment from point 63 to point 64 would begin at 630.
    ExpectNear(PositionOf(line->vertices_[630]), {0.0f, 0.0f, 0.0f}, "vertex 630 is not written");
    EXPECT_EQ(LineRenderer::kVerticesPerSegment * (line->DrawnPointCount() - 1), 630u);
}

TEST_F(LineAndTrailRendererTest, DefaultsAndPropertyTablesWithTheirEditorTexts) {
    const LineRenderer line;
    ASSERT_EQ(line.points.size(), 1u);
    EXPECT_EQ(line.points[0], Vector3D(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(line.colorStart, Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(line.colorEnd, Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(line.thickness, 1.0f);
    EXPECT_EQ(line.glowStrength, 1);
    EXPECT_FALSE(line.isLocal);
    EXPECT_FALSE(line.fadeScreen);
    EXPECT_EQ(line.fadeScreenFactor, 0.0f);
    // A renderer that has not been loaded has no slot, which is shown by -1 because 0 is a valid
    // slot.
    EXPECT_EQ(line.slot, -1);
    EXPECT_EQ(line.vertexBuffer.buffer, VK_NULL_HANDLE);
    testing_support::ExpectTableRows(
        LineRenderer::PropertyTable(), "LineRenderer",
        {{"Component", 41, 0, nullptr},
         {"points", 5, 0, nullptr},
         {"colorStart", 12, 0, nullptr},
         {"colorEnd", 12, 0, nullptr},
         {"thickness", 2, 0, nullptr},
         {"glowStrength", 0, 0, nullptr},
         {"isLocal", 1, 0, "If true, the points will be calculated with respect to the gameobject"},
         {"fadeScreen", 1, 0,
          "If true, the fading will be done in relationship to how close to the top of the screen the line is"},
         {"fadeScreenFactor", 2, 0, "How close to the top must the line be to start fading"}});

    const TrailRenderer trail;
    EXPECT_EQ(trail.indexTexture.textureIndex, 4294967295u);
    EXPECT_EQ(trail.duration, 1.0f);
    EXPECT_EQ(trail.interval, 0.1f);
    EXPECT_EQ(trail.thickness, 1.0f);
    EXPECT_EQ(trail.factorStart, 1.0f);
    EXPECT_EQ(trail.factorEnd, 0.0f);
    EXPECT_EQ(trail.colorStart, Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(trail.colorEnd, Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_FALSE(trail.repeatTexture);
    EXPECT_FALSE(trail.isEmitting);
    EXPECT_TRUE(trail.trailPoints.empty());
    EXPECT_EQ(trail.emitTimer_, 0.0f);
    EXPECT_EQ(trail.slot, -1);
    testing_support::ExpectTableRows(
        TrailRenderer::PropertyTable(), "TrailRenderer",
        {{"Component", 41, 0, nullptr},
         {"indexTexture", 10, 0, "Texture applied to the trail"},
         {"duration", 2, 0, "How long each point last along the trail"},
         {"interval", 2, 0, "How often a point is added along the trail"},
         {"thickness", 2, 0, "How thick the segment is"},
         {"factorStart", 2, 0, "How thick the start of the segment is"},
         {"factorEnd", 2, 0, "How thick the end of the segment is"},
         {"colorStart", 12, 0, "Color of the start of the segment"},
         {"colorEnd", 12, 0, "Color of the end of the segment"},
         {"repeatTexture", 1, 0, "Whether the texture is stretched across the trail or repeated"},
         {"isEmitting", 1, 0, "Is the trail active"}});
}

// Both kinds expect slots 0 and 1, each in the registry passed in, so a kind that registered in
// the other's registry would fail the checks on slots and usedSlots.
TEST_F(LineAndTrailRendererTest, EachRegistersInItsOwnRegistryAndGivesTheSlotBack) {
    {
        SCOPED_TRACE("lines");
        ExpectRegistration<LineRenderer>(VulkanSlotRegistries::LineRenderers);
    }
    {
        SCOPED_TRACE("trails");
        ExpectRegistration<TrailRenderer>(VulkanSlotRegistries::TrailRenderers);
    }
    EXPECT_TRUE(ReleasedBuffers.empty()) << "no device, no buffers to hand over";
    // The lookup names carry the "class " prefix, and the component's typeName_ must be the same
    // full string.
    for (const char *name : {"class LineRenderer", "class TrailRenderer"}) {
        SCOPED_TRACE(name);
        GameObject *object = Make("Named");
        Component *added = ComponentRegistry::AddComponent(name, object);
        // Fatal, because the next line reads through the pointer and an unknown name must not
        // crash the run.
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->typeName_, name);
        GameObject::Destroy(object);
    }
}

// A copy has every setting (the line also its points) but no points of a trail, no vertices, no buffer, no slot.
TEST_F(LineAndTrailRendererTest, ACloneHasTheSettingsButNoPointsBufferOrSlot) {
    GameObject *object = Make("Source");
    LineRenderer *line = object->AddComponent<LineRenderer>();
    // This and the settings below differ from the defaults, so a field that the copy misses shows
    // up as its default value.
    line->points = {{0.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 0.0f}};
    line->colorStart = Color(1.0f, 0.0f, 0.0f, 1.0f);
    line->colorEnd = Color(0.0f, 0.0f, 1.0f, 0.5f);
    line->thickness = 0.3f;
    line->glowStrength = 4;
    line->isLocal = true;
    line->fadeScreen = true;
    line->fadeScreenFactor = 0.25f;
    // Gives the source a real slot; otherwise the -1 expected in the copy would prove nothing.
    line->OnLoad();
    // Puts vertex 0 of the source at (0.3, 0, 0): the segment runs along y, its first direction is
    // (-1, 0, 0) and the thickness is 0.3. The origin found in the copy therefore cannot have come
    // from the source.
    ASSERT_TRUE(line->BuildVertices({}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}));

    TrailRenderer *trail = object->AddComponent<TrailRenderer>();
    trail->indexTexture.textureIndex = 12;
    trail->duration = 2.0f;
    trail->interval = 0.05f;
    trail->thickness = 0.4f;
    trail->factorStart = 0.9f;
    trail->factorEnd = 0.2f;
    trail->colorStart = Color(0.0f, 1.0f, 0.0f, 1.0f);
    trail->colorEnd = Color(0.0f, 0.0f, 0.0f, 0.0f);
    trail->repeatTexture = true;
    trail->isEmitting = true;
    trail->OnLoad();
    DeltaTime = 0.05f;
    Updates(trail, 3);
    // Takes the time step, position and X axis directly, without the clock or the transform. A
    // step shorter than the interval leaves part of an interval in emitTimer_, so the zero in the
    // copy is a real reset.
    trail->UpdateTrail(0.01f, {}, {1.0f, 0.0f, 0.0f});
    ASSERT_GT(trail->trailPoints.size(), 1u);
    ASSERT_GT(trail->emitTimer_, 0.0f);

    auto *lineCopy = dynamic_cast<LineRenderer *>(line->Clone());
    auto *trailCopy = dynamic_cast<TrailRenderer *>(trail->Clone());
    ASSERT_NE(lineCopy, nullptr);
    ASSERT_NE(trailCopy, nullptr);
    EXPECT_EQ(lineCopy->points, line->points);
    EXPECT_EQ(lineCopy->colorStart, line->colorStart);
    EXPECT_EQ(lineCopy->colorEnd, line->colorEnd);
    EXPECT_EQ(lineCopy->thickness, 0.3f);
    EXPECT_EQ(lineCopy->glowStrength, 4);
    EXPECT_TRUE(lineCopy->isLocal);
    EXPECT_TRUE(lineCopy->fadeScreen);
    EXPECT_EQ(lineCopy->fadeScreenFactor, 0.25f);
    EXPECT_EQ(lineCopy->slot, -1);
    EXPECT_EQ(lineCopy->vertexBuffer.buffer, VK_NULL_HANDLE);
    EXPECT_EQ(PositionOf(lineCopy->vertices_[0]), Vector3D(0.0f, 0.0f, 0.0f)) << "a fresh vertex array";

    EXPECT_EQ(trailCopy->indexTexture.textureIndex, 12u);
    EXPECT_EQ(trailCopy->duration, 2.0f);
    EXPECT_EQ(trailCopy->interval, 0.05f);
    EXPECT_EQ(trailCopy->thickness, 0.4f);
    EXPECT_EQ(trailCopy->factorStart, 0.9f);
    EXPECT_EQ(trailCopy->factorEnd, 0.2f);
    EXPECT_EQ(trailCopy->colorStart, trail->colorStart);
    EXPECT_EQ(trailCopy->colorEnd, trail->colorEnd);
    EXPECT_TRUE(trailCopy->repeatTexture);
    EXPECT_TRUE(trailCopy->isEmitting);
    EXPECT_TRUE(trailCopy->trailPoints.empty());
    EXPECT_EQ(trailCopy->emitTimer_, 0.0f);
    EXPECT_EQ(trailCopy->slot, -1);
    EXPECT_EQ(trailCopy->vertexBuffer.buffer, VK_NULL_HANDLE);
    // The source's oldest point lies at y = 1 or higher, so a copied vertex array would show a
    // non-zero y here.
    EXPECT_EQ(trailCopy->vertices_[0].position[1], 0.0f) << "a fresh vertex array";

    // Destroying the copies gives back no slot of the originals.
    MemoryPool::Delete(lineCopy);
    MemoryPool::Delete(trailCopy);
    // The copies never had a slot, so deleting them must not clear the entries of the originals.
    // The indices are valid because both originals were loaded above.
    EXPECT_EQ(VulkanSlotRegistries::LineRenderers.slots[static_cast<size_t>(line->slot)], line);
    EXPECT_EQ(VulkanSlotRegistries::TrailRenderers.slots[static_cast<size_t>(trail->slot)], trail);
    GameObject::Destroy(object);
}

// The trail over a scripted clock: the frame time (DeltaTime) of each case is in its name.
TEST_F(LineAndTrailRendererTest, TrailPointsOverAScriptedClock) {
    {
        SCOPED_TRACE("100 frames of 0.01 s with the defaults");
        DeltaTime = 0.01f;
        TrailRenderer *trail = MovingTrail();
        Updates(trail, 100);
        const size_t count = trail->trailPoints.size();
        // A point is due every 0.1 s, but ten steps of 0.01 can add up to just under 0.1 in
        // floating point, and the point then comes a frame later. Ten frames a point give 10
        // points in 100 frames, eleven give 9.
        EXPECT_GE(count, 9u);
        EXPECT_LE(count, 10u);
        ASSERT_GE(count, 2u);
        // The factor falls from 1 to 0 over a life of 1 s. The newest point is at most about ten
        // frames old, which leaves about 0.9; the oldest was dropped near frame 10 and has about
        // 0.1 left.
        EXPECT_GT(BuiltWidthFactor(*trail, count - 1), 0.89f) << "the newest";
        EXPECT_LE(BuiltWidthFactor(*trail, count - 1), 1.0f + kTolerance) << "the newest";
        EXPECT_LT(BuiltWidthFactor(*trail, 0), 0.2f) << "the oldest";
        // Points are dropped where the object was, oldest first.
        EXPECT_LT(trail->trailPoints.front().position.y, trail->trailPoints.back().position.y);
        EXPECT_EQ(trail->trailPoints.back().direction, Vector3D(1.0f, 0.0f, 0.0f)) << "the owner's X axis";
    }
    {
        SCOPED_TRACE("frames of 0.01 s, interval 0.005: one point a frame");
        DeltaTime = 0.01f;
        TrailRenderer *trail = MovingTrail();
        // The frame is two intervals long, yet only one point is added: an update never adds more
        // than one, and what is left of the timer does not make up for it.
        trail->interval = 0.005f;
        for (size_t frame = 1; frame <= 5; ++frame) {
            Updates(trail, 1);
            ASSERT_EQ(trail->trailPoints.size(), frame);
            // The new point still has its full life, so an update ages the existing points before
            // it adds another.
            EXPECT_EQ(trail->trailPoints.back().life, 1.0f);
            EXPECT_EQ(trail->trailPoints.back().position.y, static_cast<float>(frame));
        }
        // The first point was added in frame 1 and aged in frames 2 to 5: 1 - 4 x 0.01 = 0.96.
        EXPECT_NEAR(trail->trailPoints.front().life, 0.96f, kTolerance);
    }
    {
        SCOPED_TRACE("frames of 0.01 s, interval 0.001, duration 10: none is added at 64");
        DeltaTime = 0.01f;
        TrailRenderer *trail = MovingTrail();
        trail->interval = 0.001f;
        // 80 frames last 0.8 s, far below this duration, so no point expires and only the limit of
        // 64 can hold the count down.
        trail->duration = 10.0f;
        Updates(trail, 80);
        ASSERT_EQ(trail->trailPoints.size(), 64u);
        // At the limit new points are refused and the oldest are kept; dropping the oldest instead
        // would put the last point at y = 80.
        EXPECT_EQ(trail->trailPoints.back().position.y, 64.0f) << "points 65 to 80 were not added";
    }
    {
        SCOPED_TRACE("frames of 0.01 s: ten points without repeatTexture have u 0, 0.1 ... 0.9");
        DeltaTime = 0.01f;
        TrailRenderer *trail = MovingTrail();
        trail->interval = 0.001f;
        Updates(trail, 10);
        ASSERT_EQ(trail->trailPoints.size(), 10u);
        for (size_t i = 0; i < 10; ++i) {
            SCOPED_TRACE(i);
            // u is the point's index over the number of points, so the last of ten gets 9 / 10 and
            // not 1. Both vertices of a point share u, while v is 0 on one edge and 1 on the
            // other.
            EXPECT_NEAR(trail->vertices_[2 * i].uv[0], 0.1f * static_cast<float>(i), kTolerance);
            EXPECT_NEAR(trail->vertices_[2 * i + 1].uv[0], 0.1f * static_cast<float>(i), kTolerance);
            EXPECT_EQ(trail->vertices_[2 * i].uv[1], 0.0f);
            EXPECT_EQ(trail->vertices_[2 * i + 1].uv[1], 1.0f);
        }
        trail->repeatTexture = true;
        // The vertices are rebuilt even when nothing is emitted, so this update applies
        // repeatTexture while the trail keeps its ten points.
        trail->isEmitting = false;
        Updates(trail, 1);
        EXPECT_EQ(trail->vertices_[2 * 9].uv[0], 9.0f) << "with repeatTexture u counts the points";
    }
    {
        SCOPED_TRACE("frames of 0.01 s: colours and widths from colorStart to colorEnd as points age");
        DeltaTime = 0.01f;
        TrailRenderer *trail = MovingTrail();
        trail->interval = 0.001f;
        trail->colorStart = Color(1.0f, 0.0f, 0.0f, 1.0f);
        trail->colorEnd = Color(0.0f, 0.0f, 1.0f, 0.0f);
        trail->factorStart = 2.0f;
        trail->factorEnd = 1.0f;
        trail->thickness = 0.5f;
        // A new point's life starts at duration, so mixing goes by life over duration. The first
        // of six points has aged five frames, and 0.05 of 0.1 is one half: hue 120 between 0 and
        // 240, and factor 1.5 between 2 and 1.
        trail->duration = 0.1f;
        Updates(trail, 6);
        // Lives 0.05 to 0.1: the oldest is half way, hue 120 and alpha 0.5; the newest is red at factor 2.
        ASSERT_EQ(trail->trailPoints.size(), 6u);
        const TrailRenderer::TrailVertex &oldest = trail->vertices_[0];
        // Vertex 11 is the second vertex of point 5, the last of the six.
        const TrailRenderer::TrailVertex &newest = trail->vertices_[11];
        EXPECT_NEAR(oldest.colour[0], 0.0f, 1e-3f);
        EXPECT_NEAR(oldest.colour[1], 1.0f, 1e-3f);
        EXPECT_NEAR(oldest.colour[3], 0.5f, 1e-3f);
        EXPECT_NEAR(BuiltWidthFactor(*trail, 0), 1.5f, 1e-3f);
        EXPECT_NEAR(newest.colour[0], 1.0f, kTolerance);
        EXPECT_NEAR(newest.colour[2], 0.0f, kTolerance);
        EXPECT_NEAR(BuiltWidthFactor(*trail, 5), 2.0f, kTolerance);
    }
    {
        SCOPED_TRACE("frames of 0.01 s at TimeScale 0: nothing ages, nothing is emitted");
        DeltaTime = 0.01f;
        TrailRenderer *trail = MovingTrail();
        trail->interval = 0.001f;
        Updates(trail, 3);
        ASSERT_EQ(trail->trailPoints.size(), 3u);
        const std::vector<TrailRenderer::TrailPoint> before = trail->trailPoints;
        const float timer = trail->emitTimer_;
        TimeScale = 0.0f;
        // The object still moves and OnUpdate still runs; only the scaled time stands still.
        // Unscaled, the interval of 0.001 would add a point in each of these frames.
        Updates(trail, 50);
        // Restored before the next fatal check, since a failing ASSERT leaves the test at once and
        // the global would stay at 0.
        TimeScale = 1.0f;
        ASSERT_EQ(trail->trailPoints.size(), 3u);
        for (size_t i = 0; i < before.size(); ++i) {
            // Compared exactly, because ageing by a step of zero must not change a life at all.
            EXPECT_EQ(trail->trailPoints[i].life, before[i].life);
        }
        EXPECT_EQ(trail->emitTimer_, timer);
    }
    {
        SCOPED_TRACE("frames of 0.01 s, then of 0.25 s with emitting off: the points age out within duration");
        DeltaTime = 0.01f;
        TrailRenderer *trail = MovingTrail();
        trail->interval = 0.001f;
        Updates(trail, 4);
        trail->isEmitting = false;
        DeltaTime = 0.25f;
        Updates(trail, 3);
        // After the four short frames the lives are 0.97, 0.98, 0.99 and 1. Three steps of 0.25
        // leave 0.22 to 0.25, so all four points are still there.
        EXPECT_EQ(trail->trailPoints.size(), 4u) << "every point has 0.25 s or less left";
        Updates(trail, 1);
        // The fourth step takes the newest life from 0.25 to exactly 0, and the point must go
        // then: a life of zero counts as expired.
        EXPECT_TRUE(trail->trailPoints.empty());
    }
}

} // namespace
