#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Objects/Component.h"

// Turns its object by a fixed step of world Euler angles every frame (fans, rings, turning props). The step is per
// frame: neither the frame time nor the time scale changes it.
class Rotator : public Component {
    PROPERTY_CLASS(Rotator);
    COMPONENT_TYPE(Rotator);

public:
    Vector3D rotDir_{0.0f, 0.0f, 0.0f}; // degrees per frame about each axis

    Rotator() = default;
    Rotator(const Rotator &source) = default;

    void OnUpdate() override;
};
