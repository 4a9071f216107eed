#pragma once
#include "EngineLib/Core/Matrix4x4.h"
#include "EngineLib/Graphics/Light.h"
#include "EngineLib/Graphics/Vertex.h"
#include "EngineLib/Graphics/VulkanBuffer.h"

#include <cfloat>
#include <cstdint>
#include <vector>

// A cone of light opening from its object along the negated forward vector (its cone mesh, gizmo and shadow view
// all point that way), with a shadow map and an optional light-shaft effect. The renderer's gather asks it each
// frame for the cosines of its cut-off angles (which also keeps its light-volume cone mesh up to date) and for its
// shadow matrices.
class SpotLight : public Light {
    PROPERTY_CLASS(SpotLight);
    COMPONENT_TYPE(SpotLight);

public:
    static constexpr int32_t kSlotCount = 128;
    static constexpr float kPi = 3.1415927f;
    // The shadow projection's near plane; its far plane (the range) is kept at least a little beyond it.
    static constexpr float kShadowNear = 1.0f;
    static constexpr float kMinShadowFar = 1.001f;

    float cutOffInner = 25.0f; // degrees
    float cutOffOuter = 35.0f; // degrees; also the half-angle of the cone mesh and of the shadow projection
    float range = 1.0f;
    bool enableGodRays = false;
    int marchCount = 200;
    float marchDistance = 1.0f;
    float marchFactor = 0.002f;
    float marchExponent = 0.0f;

    float cachedCutOffInner_ = FLT_MAX;
    float cachedCutOffOuter_ = FLT_MAX;
    float cosCutOffInner_ = 0.0f;
    float cosCutOffOuter_ = 0.0f;
    float cachedRange_ = FLT_MAX;
    std::vector<Vertex> coneVertices_;
    std::vector<uint32_t> coneIndices_;
    VulkanBuffer coneVertexBuffer_;
    VulkanBuffer coneIndexBuffer_;
    // Both cone buffers exist.
    bool coneUploaded_ = false;

    SpotLight();
    // The properties copied, but the copy casts no shadows until the property is set again; its caches, cone and
    // buffers start as new.
    SpotLight(const SpotLight &source);
    // Gives the spot-light slot back and hands the cone buffers to the renderer's release list.
    ~SpotLight() override;

    void OnLoad() override;
    void OnInstantiate() override;
    // The cone at the object along its forward vector.
    void DrawGizmo() override;

    // Takes a spot-light slot (and its shadow map) when the light holds none; stays at -1 when all are taken.
    void RegisterWithRenderer();

    // The cosines of the two cut-off angles. When an angle or the range changed since the last call, the cone mesh
    // is built again and written to its buffers (made on the first call with a device, rewritten in place later).
    void GetCutOffs(float &innerCosine, float &outerCosine);
    // The shadow projection (aspect 1, field of view twice the outer cut-off, near plane 1, far plane the range)
    // and the view from the object's position and axes, both transposed.
    void GetShadowMatrices(Matrix4x4 &projection, Matrix4x4 &view);
    // The projection alone, before transposing.
    Matrix4x4 ShadowProjection() const;

private:
    void UploadCone();
};
