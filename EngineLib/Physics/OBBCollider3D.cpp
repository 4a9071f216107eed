/*
 * Builds the world corners, faces and bounds of a box that rotates with its object.
 * UpdateWorldShape compares the matrix, local box and corners with those of the last build and
 * rebuilds only on a difference. Either way it ends in UpdateSweptBounds, which relies on worldMin
 * and worldMax being current.
 */
#include "EngineLib/Physics/OBBCollider3D.h"

#include "EngineLib/Core/DebugDraw.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/CollisionManager.h"

#include <algorithm>
#include <cstring>
#include <iterator>

// clang-format off
PROPERTY_TABLE(OBBCollider3D,
    PROPERTY_BASE(Collider),
    PROPERTY(centerPoint).Text("Center"),
    PROPERTY(posOffsets).Text("Positive offsets"),
    PROPERTY(negOffsets).Text("Negative offsets"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(OBBCollider3D)

OBBCollider3D::~OBBCollider3D() {
    CollisionManager::UnregisterCollider(this);
}

void OBBCollider3D::OnInit() {
    Collider::OnInit();
    ClampOffsets();
}

void OBBCollider3D::OnEditorUpdate() {
    // The offsets are clamped before the update, so values just edited are already in range when
    // the shape is built or drawn.
    ClampOffsets();
    OnUpdate();
    if (DrawingColliders()) {
        DrawWireShape();
    }
}

void OBBCollider3D::ClampOffsets() {
    AABBCollider3D::ClampOffsets(posOffsets, negOffsets);
}

void OBBCollider3D::UpdateWorldShape() {
    Transform *transform = GetTransform();
    if (transform == nullptr) {
        return;
    }
    RefreshWorldMatrix(*transform);
    const Matrix4x4 m = transform->GetWorldMatrix();
    const Vector3D box[3] = {centerPoint, negOffsets, posOffsets};
    // The comparison is bytewise, so even 0.0 against -0.0 counts as a change and merely costs a
    // rebuild. The corners are compared as well because they are public and may have been
    // overwritten since the build.
    if (shapeBuilt_ && std::memcmp(&shapeMatrix_, &m, sizeof m) == 0 && std::memcmp(shapeBox_, box, sizeof box) == 0 &&
        std::memcmp(builtCorners_, worldCorners, sizeof worldCorners) == 0) {
        for (BoxFace &face : faces) {
            for (BoxFace::Edge &edge : face.edges) {
                edge = BoxFace::Edge{};
            }
        }
        UpdateSweptBounds();
        return;
    }
    shapeMatrix_ = m;
    std::copy(std::begin(box), std::end(box), std::begin(shapeBox_));
    shapeBuilt_ = true;
    // The negative offsets are signed and therefore added: centre 1 with offsets -0.5 and 0.5
    // spans 0.5 to 1.5.
    const Vector3D low = centerPoint + negOffsets;
    const Vector3D high = centerPoint + posOffsets;
    for (int k = 0; k < 8; ++k) {
        worldCorners[k] = BoxFace::Corner(low, high, k);
    }
    worldCenter = m.TransformPoint(centerPoint);
    for (Vector3D &corner : worldCorners) {
        corner = m.TransformPoint(corner);
    }
    worldMin = worldCorners[0];
    worldMax = worldCorners[0];
    for (const Vector3D &corner : worldCorners) {
        worldMin =
            Vector3D(std::min(worldMin.x, corner.x), std::min(worldMin.y, corner.y), std::min(worldMin.z, corner.z));
        worldMax =
            Vector3D(std::max(worldMax.x, corner.x), std::max(worldMax.y, corner.y), std::max(worldMax.z, corner.z));
    }
    BoxFace::BuildBoxFaces(worldCorners, faces);
    // Must follow the transform of the corners, since the next call compares these copies with the
    // world corners.
    std::copy(std::begin(worldCorners), std::end(worldCorners), std::begin(builtCorners_));
    UpdateSweptBounds();
}

void OBBCollider3D::UpdateSweptBounds() {
    SweepWorldBox(worldMin, worldMax);
}

void OBBCollider3D::DrawWireShape() {
    UpdateWorldShape();
    Transform *transform = GetTransform();
    if (transform == nullptr) {
        return;
    }
    // The middle of the box differs from centerPoint when the offsets are uneven: centre 0 with
    // offsets -1 and 3 gives middle 1 and size 4. The sphere below marks centerPoint instead.
    const Vector3D centre = ((centerPoint + posOffsets) + (centerPoint + negOffsets)) * 0.5f;
    const Vector3D size = posOffsets - negOffsets;
    DebugDraw::DrawBox(transform->GetWorldMatrix() * Matrix4x4::Translation(centre) * Matrix4x4::Scaling(size));
    DebugDraw::DrawSphere(worldCenter, 1.0f, Color(0.0f, 0.0f, 1.0f, 1.0f));
}
