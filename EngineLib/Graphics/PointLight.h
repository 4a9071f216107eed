#pragma once
#include "EngineLib/Graphics/Light.h"

// A light with a sphere of influence of radius range around its object.
class PointLight : public Light {
    PROPERTY_CLASS(PointLight);
    COMPONENT_TYPE(PointLight);

public:
    static constexpr int32_t kSlotCount = 128;

    float range = 1.0f;

    PointLight();
    PointLight(const PointLight &source);
    // Gives the point-light slot back.
    ~PointLight() override;

    void OnLoad() override;
    void OnInstantiate() override;
    // A yellow sphere of radius range at the object.
    void DrawGizmo() override;

    // Takes a point-light slot when the light holds none; stays at -1 when all are taken.
    void RegisterWithRenderer();
};

template <> struct ObjectRefLookup<PointLight> : ComponentRefLookup<PointLight> {};
