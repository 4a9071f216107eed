#include "EngineLib/Graphics/Gizmo.h"
#include "EngineLib/Core/DebugDraw.h"
#include "EngineLib/Graphics/VulkanFont.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/GizmoVertices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using testing_support::GizmoColour;
using testing_support::GizmoPosition;

class GizmoTest : public ::testing::Test {
protected:
    void SetUp() override { Gizmo::VertexCount = 0; }
    void TearDown() override { Gizmo::VertexCount = 0; }

    static void ExpectNear(const Vector3D &actual, const Vector3D &expected, const std::string &what) {
        EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
        EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
        EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
    }
};

TEST_F(GizmoTest, ASegmentIsTwoVerticesWithItsColourAndOtherFieldsAtTheirDefaults) {
    Gizmo::DrawLine(Vector3D(1, 2, 3), Vector3D(4, 5, 6), Color(1, 0, 0, 0.5f));
    ASSERT_EQ(Gizmo::VertexCount, 2);
    EXPECT_EQ(GizmoPosition(0), Vector3D(1, 2, 3));
    EXPECT_EQ(GizmoPosition(1), Vector3D(4, 5, 6));
    EXPECT_EQ(GizmoColour(1), Color(1, 0, 0, 0.5f));
    const Vertex &vertex = Gizmo::Vertices[1];
    EXPECT_EQ(vertex.normal[0], 0.0f);
    EXPECT_EQ(vertex.uv[1], 0.0f);
    EXPECT_EQ(vertex.boneIds[3], 1.0f);
    EXPECT_EQ(vertex.boneWeights[3], 1.0f);
}

// With one place left a segment keeps only its first point; every later draw of the frame adds nothing, and a
// shape is cut at the first vertex that does not fit.
TEST_F(GizmoTest, AFullArrayDropsTheVerticesThatDoNotFit) {
    Gizmo::VertexCount = Gizmo::kMaxVertices - 1;
    Gizmo::DrawLine(Vector3D(7, 7, 7), Vector3D(8, 8, 8), Color(1, 1, 1, 1));
    ASSERT_EQ(Gizmo::VertexCount, Gizmo::kMaxVertices) << "only the first point fits";
    EXPECT_EQ(GizmoPosition(Gizmo::kMaxVertices - 1), Vector3D(7, 7, 7));
    Gizmo::DrawLine(Vector3D(9, 9, 9), Vector3D(9, 9, 9), Color(1, 1, 1, 1));
    EXPECT_EQ(Gizmo::VertexCount, Gizmo::kMaxVertices);
    EXPECT_EQ(GizmoPosition(Gizmo::kMaxVertices - 1), Vector3D(7, 7, 7));

    Gizmo::VertexCount = Gizmo::kMaxVertices - 10;
    Gizmo::DrawSphere(Vector3D(), 2.0f, Color(0, 0, 1, 1));
    EXPECT_EQ(Gizmo::VertexCount, Gizmo::kMaxVertices);
    EXPECT_EQ(GizmoPosition(Gizmo::kMaxVertices - 10), Vector3D(0, 1, 0)) << "the sphere's first point";
}

TEST_F(GizmoTest, EveryShapeAppendsItsVertexCountInItsColour) {
    float range = 3.0f;
    float angle = 20.0f;
    const Color blue(0, 0, 1, 1);
    const Color yellow(1, 1, 0, 1);
    struct Case {
        const char *name;
        std::function<void()> draw;
        int vertices;
        Color colour;
    };
    const Case cases[] = {
        {"line", [&] { Gizmo::DrawLine(Vector3D(), Vector3D(1, 0, 0), blue); }, 2, blue},
        {"box", [] { Gizmo::DrawBox(Matrix4x4()); }, 24, yellow},
        {"sphere", [&] { Gizmo::DrawSphere(Vector3D(1, 2, 3), 2.0f, blue); }, 72, blue},
        {"circle", [&] { Gizmo::DrawCircle(Vector3D(), 2.0f, Vector3D(0, 1, 0), blue); }, 24, blue},
        {"cone", [&] { Gizmo::DrawCone(Vector3D(), Vector3D(0, 0, 1), range, angle); }, 72, yellow},
        {"capsule", [] { Gizmo::DrawCapsule(Vector3D(), 1.0f, 2.0f); }, 104, yellow},
        {"arrow", [] { Gizmo::DrawArrow(Vector3D(), Vector3D(0, 1, 0)); }, 72, yellow},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Gizmo::VertexCount = 5;
        c.draw();
        ASSERT_EQ(Gizmo::VertexCount, 5 + c.vertices);
        for (int vertex = 5; vertex < Gizmo::VertexCount; ++vertex) {
            EXPECT_EQ(GizmoColour(vertex), c.colour) << vertex;
        }
    }
}

// The layers below the renderer draw through the debug-draw interface: in a program with the renderer the gizmo is
// the registered drawer, and each shape lands in its vertices exactly as the gizmo's own call puts it there.
TEST_F(GizmoTest, TheGizmoIsTheRegisteredDebugDrawerAndDrawsEveryShapeAsItsOwnCallDoes) {
    ASSERT_NE(dynamic_cast<Gizmo *>(DebugDraw::Active()), nullptr);
    const Color green(0, 1, 0, 1);
    struct Case {
        const char *name;
        std::function<void()> throughInterface;
        std::function<void()> direct;
    };
    const Matrix4x4 box = Matrix4x4::Translation(Vector3D(1, 2, 3)) * Matrix4x4::Scaling(Vector3D(2, 3, 4));
    const Case cases[] = {
        {"line", [&] { DebugDraw::DrawLine(Vector3D(1, 2, 3), Vector3D(4, 5, 6), green); },
         [&] { Gizmo::DrawLine(Vector3D(1, 2, 3), Vector3D(4, 5, 6), green); }},
        {"box", [&] { DebugDraw::DrawBox(box); }, [&] { Gizmo::DrawBox(box); }},
        {"sphere", [&] { DebugDraw::DrawSphere(Vector3D(1, 2, 3), 3.0f, green); },
         [&] { Gizmo::DrawSphere(Vector3D(1, 2, 3), 3.0f, green); }},
        {"circle", [&] { DebugDraw::DrawCircle(Vector3D(0, 1, 0), 2.0f, Vector3D(1, 1, 0), green); },
         [&] { Gizmo::DrawCircle(Vector3D(0, 1, 0), 2.0f, Vector3D(1, 1, 0), green); }},
        {"capsule", [] { DebugDraw::DrawCapsule(Vector3D(0, 0, 1), 1.0f, 3.0f); },
         [] { Gizmo::DrawCapsule(Vector3D(0, 0, 1), 1.0f, 3.0f); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Gizmo::VertexCount = 0;
        c.direct();
        const int count = Gizmo::VertexCount;
        ASSERT_GT(count, 0);
        std::vector<Vector3D> positions;
        std::vector<Color> colours;
        for (int vertex = 0; vertex < count; ++vertex) {
            positions.push_back(GizmoPosition(vertex));
            colours.push_back(GizmoColour(vertex));
        }
        Gizmo::VertexCount = 0;
        c.throughInterface();
        ASSERT_EQ(Gizmo::VertexCount, count);
        for (int vertex = 0; vertex < count; ++vertex) {
            EXPECT_EQ(GizmoPosition(vertex), positions[static_cast<std::size_t>(vertex)]) << vertex;
            EXPECT_EQ(GizmoColour(vertex), colours[static_cast<std::size_t>(vertex)]) << vertex;
        }
    }
}

// The twelve edges of the unit cube, carried by the matrix, in their fixed order.
TEST_F(GizmoTest, TheBoxOutlinesTheCarriedUnitCubeEdgeByEdge) {
    const Matrix4x4 matrix = Matrix4x4::Translation(Vector3D(10, 0, 0)) * Matrix4x4::Scaling(Vector3D(2, 4, 6));
    Gizmo::DrawBox(matrix);
    ASSERT_EQ(Gizmo::VertexCount, 24);
    const Vector3D unit[8] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f},
                              {-0.5f, -0.5f, 0.5f},  {0.5f, -0.5f, 0.5f},  {0.5f, 0.5f, 0.5f},  {-0.5f, 0.5f, 0.5f}};
    const int edges[12][2] = {{0, 1}, {0, 3}, {0, 4}, {1, 2}, {3, 2}, {3, 7},
                              {4, 7}, {4, 5}, {6, 7}, {6, 5}, {6, 2}, {1, 5}};
    for (int e = 0; e < 12; ++e) {
        ExpectNear(GizmoPosition(2 * e), matrix.TransformPoint(unit[edges[e][0]]), "edge " + std::to_string(e));
        ExpectNear(GizmoPosition(2 * e + 1), matrix.TransformPoint(unit[edges[e][1]]), "edge " + std::to_string(e));
    }
    // The identity outlines the cube centred on the origin.
    Gizmo::VertexCount = 0;
    Gizmo::DrawBox(Matrix4x4());
    ExpectNear(GizmoPosition(0), Vector3D(-0.5f, -0.5f, -0.5f), "P0");
    ExpectNear(GizmoPosition(16), Vector3D(0.5f, 0.5f, 0.5f), "P6");
}

// The sphere's three circles around its centre: Y-Z, then Y-X, then Z-X, each from 0 to 360 degrees.
TEST_F(GizmoTest, TheSphereDrawsThreeGreatCirclesInOrder) {
    Gizmo::DrawSphere(Vector3D(1, 2, 3), 4.0f, Color(0, 1, 0, 1));
    ExpectNear(GizmoPosition(0), Vector3D(1, 4, 3), "circle 1 at 0");
    ExpectNear(GizmoPosition(1), Vector3D(1, 2 + 2 * std::cos(0.5235988f), 3 + 2 * std::sin(0.5235988f)), "at 30");
    ExpectNear(GizmoPosition(6), Vector3D(1, 2, 5), "circle 1 at 90");
    ExpectNear(GizmoPosition(24 + 6), Vector3D(3, 2, 3), "circle 2 at 90");
    ExpectNear(GizmoPosition(48), Vector3D(1, 2, 5), "circle 3 at 0");
    ExpectNear(GizmoPosition(48 + 6), Vector3D(3, 2, 3), "circle 3 at 90");
    ExpectNear(GizmoPosition(71), GizmoPosition(48), "each circle closes");
    for (int vertex = 0; vertex < 72; ++vertex) {
        EXPECT_NEAR((GizmoPosition(vertex) - Vector3D(1, 2, 3)).Length(), 2.0f, 1e-4f) << vertex;
    }
}

// A normal along Z has no in-plane vector n x Z: it takes n x Y. A zero normal puts every point on the centre.
TEST_F(GizmoTest, CirclesTakeTheirPlaneFromTheNormal) {
    struct Case {
        Vector3D normal;
        Vector3D first;   // centre + r v at 0 degrees, v = n x u
        Vector3D quarter; // centre + r u at 90 degrees
    };
    const Case cases[] = {
        // n = Z: u = Z x Y = -X, v = Z x -X = -Y.
        {Vector3D(0, 0, 1), Vector3D(0, -1, 0), Vector3D(-1, 0, 0)},
        // n = -Z: u = -Z x Y = X, v = -Z x X = -Y.
        {Vector3D(0, 0, -1), Vector3D(0, -1, 0), Vector3D(1, 0, 0)},
        // n = Y (unnormalised): u = Y x Z = X, v = Y x X = -Z.
        {Vector3D(0, 5, 0), Vector3D(0, 0, -1), Vector3D(1, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.normal.x << " " << c.normal.y << " " << c.normal.z);
        Gizmo::VertexCount = 0;
        Gizmo::DrawCircle(Vector3D(), 2.0f, c.normal, Color(1, 1, 1, 1));
        ASSERT_EQ(Gizmo::VertexCount, 24);
        ExpectNear(GizmoPosition(0), c.first, "0 degrees");
        ExpectNear(GizmoPosition(6), c.quarter, "90 degrees");
        ExpectNear(GizmoPosition(23), c.first, "closed");
    }
    Gizmo::VertexCount = 0;
    Gizmo::DrawCircle(Vector3D(4, 5, 6), 3.0f, Vector3D(), Color(1, 1, 1, 1));
    ASSERT_EQ(Gizmo::VertexCount, 24);
    for (int vertex = 0; vertex < 24; ++vertex) {
        EXPECT_EQ(GizmoPosition(vertex), Vector3D(4, 5, 6)) << vertex;
    }
}

// The base lies range times the unnormalised direction from the apex; the ring radius is tan(angle) x range. Each
// step is a ring segment and its two side lines.
TEST_F(GizmoTest, TheConeBaseFollowsTheUnnormalisedDirection) {
    float range = 3.0f;
    float angle = 45.0f;
    const Vector3D apex(1, 1, 1);
    Gizmo::DrawCone(apex, Vector3D(0, 2, 0), range, angle);
    ASSERT_EQ(Gizmo::VertexCount, 72);
    const Vector3D base = apex - Vector3D(0, 6, 0);
    const float radius = std::tan(45.0f * 3.1415927f / 180.0f) * 3.0f;
    for (int k = 0; k < 12; ++k) {
        const std::string step = "step " + std::to_string(k);
        const Vector3D a = GizmoPosition(6 * k);
        const Vector3D b = GizmoPosition(6 * k + 1);
        EXPECT_NEAR(a.y, base.y, 1e-4f) << step;
        EXPECT_NEAR((a - base).Length(), radius, 1e-4f) << step;
        EXPECT_NEAR((b - base).Length(), radius, 1e-4f) << step;
        ExpectNear(GizmoPosition(6 * k + 2), a, step + " side from its first ring point");
        ExpectNear(GizmoPosition(6 * k + 3), apex, step);
        ExpectNear(GizmoPosition(6 * k + 4), b, step + " side from its second ring point");
        ExpectNear(GizmoPosition(6 * k + 5), apex, step);
    }
    // d = Y: u = Y x Z = X, w = Y x X = -Z; at 0 degrees the ring point is base + radius w.
    ExpectNear(GizmoPosition(0), base + radius * Vector3D(0, 0, -1), "0 degrees");
}

TEST_F(GizmoTest, TheCapsuleIsUprightHalfCirclesRingsAndFourLines) {
    Gizmo::DrawCapsule(Vector3D(0, 10, 0), 2.0f, 6.0f);
    ASSERT_EQ(Gizmo::VertexCount, 104);
    const Vector3D top(0, 13, 0);
    const Vector3D bottom(0, 7, 0);
    // Upper half circle in Y-Z from +Z over the top to -Z; lower one from +Z under the bottom.
    ExpectNear(GizmoPosition(0), top + Vector3D(0, 0, 1), "upper Y-Z start");
    ExpectNear(GizmoPosition(2), bottom + Vector3D(0, 0, 1), "lower Y-Z start");
    ExpectNear(GizmoPosition(3), bottom + Vector3D(0, -std::sin(0.5235988f), std::cos(0.5235988f)), "lower goes down");
    ExpectNear(GizmoPosition(4 * 2 + 1), top + Vector3D(0, 1, 0), "upper reaches the top at 90");
    ExpectNear(GizmoPosition(21), top + Vector3D(0, 0, -1), "upper Y-Z end");
    ExpectNear(GizmoPosition(24), top + Vector3D(1, 0, 0), "upper X-Y start");
    ExpectNear(GizmoPosition(48), top + Vector3D(0, 0, 1), "top ring start");
    ExpectNear(GizmoPosition(50), bottom + Vector3D(0, 0, 1), "bottom ring start");
    const Vector3D sides[4] = {Vector3D(0, 0, 1), Vector3D(1, 0, 0), Vector3D(-1, 0, 0), Vector3D(0, 0, -1)};
    for (int i = 0; i < 4; ++i) {
        ExpectNear(GizmoPosition(96 + 2 * i), top + sides[i], "line " + std::to_string(i) + " top");
        ExpectNear(GizmoPosition(97 + 2 * i), bottom + sides[i], "line " + std::to_string(i) + " bottom");
    }
}

// Along +Z the ring comes from -X; along -Z the cross product is zero, the ring collapses to the position and the
// parallel lines remain.
TEST_F(GizmoTest, TheArrowRingTurnsAroundTheDirection) {
    Gizmo::DrawArrow(Vector3D(1, 0, 0), Vector3D(0, 0, 1));
    ASSERT_EQ(Gizmo::VertexCount, 72);
    // a = -X: u = -X x Z = Y, v = Z x Y = -X.
    ExpectNear(GizmoPosition(0), Vector3D(1, 1, 0), "ring at 0 degrees");
    ExpectNear(GizmoPosition(18), Vector3D(0, 0, 0), "ring at 90 degrees");
    ExpectNear(GizmoPosition(2), Vector3D(1, 1, 0), "line from the ring");
    ExpectNear(GizmoPosition(3), Vector3D(1, 1, 2), "twice the direction");
    ExpectNear(GizmoPosition(5), GizmoPosition(1) + Vector3D(0, 0, 2), "second line of the step");

    Gizmo::VertexCount = 0;
    Gizmo::DrawArrow(Vector3D(1, 2, 3), Vector3D(0, 0, -1));
    ASSERT_EQ(Gizmo::VertexCount, 72);
    for (int k = 0; k < 12; ++k) {
        ExpectNear(GizmoPosition(6 * k), Vector3D(1, 2, 3), "collapsed ring");
        ExpectNear(GizmoPosition(6 * k + 1), Vector3D(1, 2, 3), "collapsed ring");
        ExpectNear(GizmoPosition(6 * k + 3), Vector3D(1, 2, 1), "line");
        ExpectNear(GizmoPosition(6 * k + 5), Vector3D(1, 2, 1), "line");
    }
}

// A text is kept as the last request and printed when it differs from the text printed before.
TEST_F(GizmoTest, TextsArePrintedWhenTheyChange) {
    const int before = Gizmo::TextCount;
    Gizmo::PrintedLines.clear();
    testing_support::CaptureOutput();
    Gizmo::DrawText("Loading Meshes... 50%", Vector2D(-0.975f, 0.95f), 5.0f, 50.0f, Color(1, 1, 1, 1));
    Gizmo::DrawText("Loading Meshes... 50%", Vector2D(-0.975f, 0.95f), 5.0f, 50.0f, Color(1, 1, 1, 1));
    Gizmo::DrawText("Loading Misc...", Vector2D(0.5f, -0.5f), 2.5f, 40.0f, Color(1, 0, 0, 1));
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "Loading Meshes... 50%\nLoading Misc...\n");
    EXPECT_EQ(Gizmo::TextCount, before + 3);
    EXPECT_EQ(Gizmo::LastText.text, "Loading Misc...");
    EXPECT_EQ(Gizmo::LastText.position, Vector2D(0.5f, -0.5f));
    EXPECT_EQ(Gizmo::LastText.size, 2.5f);
    EXPECT_EQ(Gizmo::LastText.lineSpacing, 40.0f);
    EXPECT_EQ(Gizmo::LastText.colour, Color(1, 0, 0, 1));
    EXPECT_EQ(Gizmo::VertexCount, 0) << "texts add no segments";
}

// The text goes to the debug font in slot 1 as a screen-space record at the position, with the text's colour.
TEST_F(GizmoTest, TextsAreLaidOutByTheFontInSlotOne) {
    VulkanFont::DiscardFrame();
    Gizmo::DrawText("AB C", Vector2D(-0.975f, 0.95f), 5.0f, 50.0f, Color(0.25f, 0.5f, 0.75f, 1.0f));
    const VulkanFont &font = FontSlots[1];
    ASSERT_EQ(font.drawList.size(), 1u);
    const TextDrawRecord &record = font.drawList[0];
    EXPECT_EQ(record.isScreenSpace, 1u);
    EXPECT_EQ(record.isBillboard, 0u);
    EXPECT_EQ(record.isEmissive, 0u);
    EXPECT_FLOAT_EQ(record.transform[12], -0.975f);
    EXPECT_FLOAT_EQ(record.transform[13], 0.95f);
    EXPECT_FLOAT_EQ(record.transform[0], 1.0f);
    EXPECT_EQ(record.firstIndex, 0u);
    EXPECT_EQ(record.indexCount, 18u) << "three glyphs; the space has none";
    EXPECT_FLOAT_EQ(font.vertices[0].colour[2], 0.75f);
    EXPECT_TRUE(FontSlots[0].drawList.empty());
    VulkanFont::DiscardFrame();
    EXPECT_TRUE(FontSlots[1].drawList.empty());
}

} // namespace
