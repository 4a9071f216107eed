/*
 * Turns a local box, given as a centre with positive and negative offsets, into an axis-aligned
 * world box, and supplies its faces and wire drawing. UpdateWorldShape transforms the local
 * corners and passes the result on to the sweep; GetFaces and DrawWireShape work from worldMin and
 * worldMax. World box and faces are both cached against bitwise copies of what they were built
 * from. GetFaces does not refresh the box itself, so after a change of transform or offsets
 * UpdateWorldShape has to run first.
 */
#include "EngineLib/Physics/AABBCollider3D.h"

#include "EngineLib/Core/DebugDraw.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/CollisionManager.h"

#include <algorithm>
#include <cstring>

// clang-format off
PROPERTY_TABLE(AABBCollider3D,
    PROPERTY_BASE(Component),
    PROPERTY_BASE(Collider),
    PROPERTY(centerPoint).Text("Center"),
    PROPERTY(posOffsets).Text("Positive offsets"),
    PROPERTY(negOffsets).Text("Negative offsets"),
    PROPERTY(ignoreRotation).Text("Ignore rotation when building bounding box"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(AABBCollider3D)

namespace {

Vector3D Min(const Vector3D &a, const Vector3D &b) {
    return Vector3D(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
}

Vector3D Max(const Vector3D &a, const Vector3D &b) {
    return Vector3D(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
}

// Compares bits, not values: an unchanged NaN still matches, and 0.0 against -0.0 merely costs a
// rebuild. The assertion rules out padding bytes.
bool SameBits(const Vector3D &a, const Vector3D &b) {
    static_assert(sizeof(Vector3D) == 3 * sizeof(float));
    return std::memcmp(&a, &b, sizeof(Vector3D)) == 0;
}

// NaN compares false both ways, so a NaN component stays as it is.
float ClampPositive(float value) {
    // 0 and -2 both become 0.001, while 0.0005 stays.
    return value <= 0.0f ? 0.001f : value;
}

float ClampNegative(float value) {
    return value >= 0.0f ? -0.001f : value;
}

} // namespace

AABBCollider3D::~AABBCollider3D() {
    CollisionManager::UnregisterCollider(this);
}

void AABBCollider3D::OnInit() {
    Collider::OnInit();
    ClampOffsets();
}

void AABBCollider3D::OnEditorUpdate() {
    // The clamp in OnInit does not cover offsets changed later, so they are clamped again before
    // the box is drawn from them.
    ClampOffsets();
    OnUpdate();
    if (DrawingColliders()) {
        DrawWireShape();
    }
}

void AABBCollider3D::ClampOffsets(Vector3D &positive, Vector3D &negative) {
    positive = Vector3D(ClampPositive(positive.x), ClampPositive(positive.y), ClampPositive(positive.z));
    negative = Vector3D(ClampNegative(negative.x), ClampNegative(negative.y), ClampNegative(negative.z));
}

void AABBCollider3D::ClampOffsets() {
    ClampOffsets(posOffsets, negOffsets);
}

void AABBCollider3D::UpdateWorldShape() {
    Transform *transform = GetTransform();
    if (transform == nullptr) {
        return;
    }
    const Vector3D rotation = transform->GetRotation();
    RefreshWorldMatrix(*transform);
    const Matrix4x4 m =
        ignoreRotation ? transform->translationMatrix_ * transform->scaleMatrix_ : transform->GetWorldMatrix();
    // The same matrix, rotation and local box as last time give the same world box (unless it was written since).
    const ShapeKey key{m, rotation, centerPoint, negOffsets, posOffsets, ignoreRotation};
    if (shapeBuilt_ && std::memcmp(&shapeKey_, &key, sizeof key) == 0 && SameBits(builtBox_[0], worldMin) &&
        SameBits(builtBox_[1], worldMax) && SameBits(builtBox_[2], worldCenter)) {
        UpdateSweptBounds();
        return;
    }
    shapeKey_ = key;
    shapeBuilt_ = true;

    const Vector3D high = centerPoint + posOffsets;
    const Vector3D low = centerPoint + negOffsets;
    const Vector3D a = m.TransformPoint(high);
    const Vector3D b = m.TransformPoint(low);
    worldMax = a;
    worldMin = b;
    worldCenter = m.TransformPoint(centerPoint);

    if (!ignoreRotation && (rotation.x != 0.0f || rotation.y != 0.0f || rotation.z != 0.0f)) {
        // After a rotation any of the eight corners can be the extreme one on an axis. a and b
        // already cover two opposite corners, so the loop adds the other six.
        Vector3D lowest = Min(a, b);
        Vector3D highest = Max(a, b);
        for (int k = 1; k < 7; ++k) {
            const Vector3D corner = m.TransformPoint(BoxFace::Corner(low, high, k));
            lowest = Min(lowest, corner);
            highest = Max(highest, corner);
        }
        worldMin = lowest;
        worldMax = highest;
    } else {
        // Two opposite corners are enough here, but a negative scale swaps them: with centre 0,
        // offsets 1 and -1 and an x scale of -2, a.x is -2 and b.x is 2.
        worldMin = Min(a, b);
        worldMax = Max(a, b);
    }
    builtBox_[0] = worldMin;
    builtBox_[1] = worldMax;
    builtBox_[2] = worldCenter;
    UpdateSweptBounds();
}

void AABBCollider3D::UpdateSweptBounds() {
    SweepWorldBox(worldMin, worldMax);
}

BoxFace *AABBCollider3D::GetFaces() {
    if (facesBuilt_ && SameBits(facesMin_, worldMin) && SameBits(facesMax_, worldMax)) {
        for (BoxFace &face : faces) {
            // Reused faces get default edges again, so nothing written into them since the last
            // call carries over.
            for (BoxFace::Edge &edge : face.edges) {
                edge = BoxFace::Edge{};
            }
        }
        return faces;
    }
    facesMin_ = worldMin;
    facesMax_ = worldMax;
    facesBuilt_ = true;
    Vector3D corners[8];
    for (int k = 0; k < 8; ++k) {
        corners[k] = BoxFace::Corner(worldMin, worldMax, k);
    }
    BoxFace::BuildBoxFaces(corners, faces);
    return faces;
}

void AABBCollider3D::DrawWireShape() {
    UpdateWorldShape();
    // The middle of the box can differ from worldCenter: offsets 3 and -1 around 0 at unit scale
    // put it at 1.
    const Vector3D centre = (worldMin + worldMax) * 0.5f;
    const Vector3D size = worldMax - worldMin;
    DebugDraw::DrawBox(Matrix4x4::Translation(centre) * Matrix4x4::Scaling(size));
}
