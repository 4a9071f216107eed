#pragma once
#include "EngineLib/Graphics/Light.h"

// The one sun-like light of a scene, shining along its object's forward vector with a large shadow map.
class DirectionalLight : public Light {
    PROPERTY_CLASS(DirectionalLight);
    COMPONENT_TYPE(DirectionalLight);

public:
    static constexpr int32_t kSlotCount = 1;

    DirectionalLight();
    DirectionalLight(const DirectionalLight &source);
    // Gives the directional slot back.
    ~DirectionalLight() override;

    void OnLoad() override;
    void OnInstantiate() override;
    // An arrow at the object along its forward vector.
    void DrawGizmo() override;

    // Takes the directional slot when the light holds none; a second light stays at -1 while the first exists.
    void RegisterWithRenderer();
};
