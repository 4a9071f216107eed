// The gizmo's frame list of debug segments and outline requests.
#include "EngineLib/Misc/Gizmo.h"

#include <gtest/gtest.h>

namespace {

// The vertex and shape lists are static and outlive a test, so they are cleared on both sides:
// before, to start empty, and after, to leave nothing for other tests.
class GizmoLines : public ::testing::Test {
protected:
    void SetUp() override { Gizmo::ClearFrame(); }
    void TearDown() override { Gizmo::ClearFrame(); }
};

TEST_F(GizmoLines, ASegmentIsTwoVerticesWithItsColourAndAFullFrameDropsTheRest) {
    Gizmo::DrawLine(Vector3D(1, 2, 3), Vector3D(4, 5, 6), Color(1, 0, 0, 1));
    ASSERT_EQ(Gizmo::LineVertices.size(), 2u);
    EXPECT_EQ(Gizmo::LineVertices[0].position, Vector3D(1, 2, 3));
    EXPECT_EQ(Gizmo::LineVertices[1].position, Vector3D(4, 5, 6));
    EXPECT_EQ(Gizmo::LineVertices[1].colour.r, 1.0f);
    EXPECT_EQ(Gizmo::LineVertices[1].colour.g, 0.0f);

    // One free place is left. The next segment stores its first point and drops its second, so the
    // limit counts vertices, not whole segments.
    Gizmo::LineVertices.resize(Gizmo::kMaxLineVertices - 1);
    Gizmo::DrawLine(Vector3D(7, 7, 7), Vector3D(8, 8, 8), Color(1, 1, 1, 1));
    ASSERT_EQ(Gizmo::LineVertices.size(), Gizmo::kMaxLineVertices) << "only the first point fits";
    EXPECT_EQ(Gizmo::LineVertices.back().position, Vector3D(7, 7, 7));
    Gizmo::DrawLine(Vector3D(9, 9, 9), Vector3D(9, 9, 9), Color(1, 1, 1, 1));
    EXPECT_EQ(Gizmo::LineVertices.size(), Gizmo::kMaxLineVertices);

    // The line list is still full here, and ClearFrame must empty both the lines and the outline
    // requests.
    Gizmo::DrawSphere(Vector3D(), 1.0f, Color(0, 0, 1, 1));
    Gizmo::ClearFrame();
    EXPECT_TRUE(Gizmo::LineVertices.empty());
    EXPECT_TRUE(Gizmo::Shapes.empty());
}

TEST_F(GizmoLines, OutlinesKeepTheirRequestBoxesAndCapsulesInYellow) {
    Gizmo::DrawBox(Matrix4x4::Scaling(Vector3D(2, 2, 2)));
    Gizmo::DrawCapsule(Vector3D(0, 1, 0), 2.0f, 3.0f);
    Gizmo::DrawCircle(Vector3D(1, 0, 0), 4.0f, Vector3D(0, 0, 1), Color(0, 1, 0, 1));
    ASSERT_EQ(Gizmo::Shapes.size(), 3u);
    EXPECT_EQ(Gizmo::Shapes[0].kind, GizmoShapeRequest::kBox);
    EXPECT_EQ(Gizmo::Shapes[0].matrix, Matrix4x4::Scaling(Vector3D(2, 2, 2)));
    EXPECT_EQ(Gizmo::Shapes[1].kind, GizmoShapeRequest::kCapsule);
    EXPECT_EQ(Gizmo::Shapes[1].height, 3.0f);
    // DrawBox and DrawCapsule take no colour, so requests 0 and 1 must carry yellow, which is red
    // and green at 1 and blue at 0. The circle is left out because its caller passes a colour.
    for (int i : {0, 1}) {
        EXPECT_EQ(Gizmo::Shapes[i].colour.r, 1.0f);
        EXPECT_EQ(Gizmo::Shapes[i].colour.g, 1.0f);
        EXPECT_EQ(Gizmo::Shapes[i].colour.b, 0.0f);
    }
    EXPECT_EQ(Gizmo::Shapes[2].normal, Vector3D(0, 0, 1));
    EXPECT_EQ(Gizmo::Shapes[2].diameter, 4.0f);
}

} // namespace
