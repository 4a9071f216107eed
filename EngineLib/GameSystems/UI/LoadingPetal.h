#pragma once
#include "EngineLib/Objects/Component.h"

// A petal of the loading screen: one stored number and no behaviour.
class LoadingPetal : public Component {
    PROPERTY_CLASS(LoadingPetal);
    COMPONENT_TYPE(LoadingPetal);

public:
    float time = 1.0f;

    LoadingPetal() = default;
    LoadingPetal(const LoadingPetal &source) = default;
};
