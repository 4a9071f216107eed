/*
 * Checks that the static Draw functions of DebugDraw hand a shape to the drawer given to Register,
 * and do nothing while none is registered. A recording drawer turns each call into one line of
 * text, and a helper draws five shapes, first with the drawer in place and then without. The
 * registered pointer is shared by the whole program, so the test looks at it before registering
 * anything and sets it back to null before the local drawer dies.
 */
#include "EngineLib/Core/DebugDraw.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Writes down every shape it is asked for, with its arguments.
class RecordingDrawer : public DebugDraw {
public:
    // One string for each call, in call order, so a single comparison covers both order and
    // arguments.
    std::vector<std::string> shapes;

    void Line(const Vector3D &from, const Vector3D &to, const Color &colour) override {
        Note() << "line " << from << ' ' << to << ' ' << colour;
    }
    void Box(const Matrix4x4 &matrix) override { Note() << "box " << matrix.GetTranslation(); }
    void Sphere(const Vector3D &centre, float diameter, const Color &colour) override {
        Note() << "sphere " << centre << ' ' << diameter << ' ' << colour;
    }
    void Circle(const Vector3D &centre, float diameter, const Vector3D &normal, const Color &colour) override {
        Note() << "circle " << centre << ' ' << diameter << ' ' << normal << ' ' << colour;
    }
    void Capsule(const Vector3D &centre, float diameter, float height) override {
        Note() << "capsule " << centre << ' ' << diameter << ' ' << height;
    }

private:
    // Gathers one line and adds it to the list in its destructor. The temporary from Note() lives
    // until the end of the full statement, so the push comes after the last <<.
    struct Writer {
        std::vector<std::string> &into;
        std::ostringstream text;
        ~Writer() { into.push_back(text.str()); }
        template <class T> Writer &operator<<(const T &value) {
            text << value;
            return *this;
        }
        Writer &operator<<(const Vector3D &v) {
            text << '(' << v.x << ',' << v.y << ',' << v.z << ')';
            return *this;
        }
        Writer &operator<<(const Color &c) {
            text << '[' << c.r << ',' << c.g << ',' << c.b << ',' << c.a << ']';
            return *this;
        }
    };
    // The Writer has to be built straight into the caller's temporary: a second object would push
    // a line of its own when it died, and the stream member cannot be copied anyway.
    Writer Note() { return Writer{shapes, {}}; }
};

void DrawOneOfEach() {
    DebugDraw::DrawLine(Vector3D(1, 2, 3), Vector3D(4, 5, 6), Color(1, 0, 0, 1));
    DebugDraw::DrawBox(Matrix4x4::Translation(Vector3D(7, 8, 9)));
    DebugDraw::DrawSphere(Vector3D(0, 1, 0), 2.5f, Color(0, 1, 1, 1));
    DebugDraw::DrawCircle(Vector3D(0, 0, 1), 3.0f, Vector3D(0, 1, 0), Color(1, 1, 0, 1));
    DebugDraw::DrawCapsule(Vector3D(2, 0, 0), 1.5f, 4.0f);
}

// The object model's program has no renderer, so nothing registered a drawer: debug shapes of the layers below the
// renderer are dropped there without harm. A registered drawer receives every shape with its arguments, until it
// is taken away again.
TEST(DebugDraw, ShapesReachTheRegisteredDrawerAndAreDroppedWithoutOne) {
    ASSERT_EQ(DebugDraw::Active(), nullptr) << "this program links no renderer";
    RecordingDrawer drawer;
    DebugDraw::Register(&drawer);
    EXPECT_EQ(DebugDraw::Active(), &drawer);
    DrawOneOfEach();
    EXPECT_EQ(drawer.shapes, (std::vector<std::string>{
                                 "line (1,2,3) (4,5,6) [1,0,0,1]",
                                 "box (7,8,9)",
                                 "sphere (0,1,0) 2.5 [0,1,1,1]",
                                 "circle (0,0,1) 3 (0,1,0) [1,1,0,1]",
                                 "capsule (2,0,0) 1.5 4",
                             }));

    DebugDraw::Register(nullptr);
    EXPECT_EQ(DebugDraw::Active(), nullptr);
    DrawOneOfEach();
    EXPECT_EQ(drawer.shapes.size(), 5u) << "no drawer, no shapes";
}

} // namespace
