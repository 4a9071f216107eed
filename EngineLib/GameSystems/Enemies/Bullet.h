#pragma once
#include "EngineLib/Objects/Component.h"

// The projectile of the turrets, on each pooled bullet object. Only the class is here, so that what a bullet hits
// can tell a bullet from other objects; firing and flying are not built, and no file can add it yet: the component
// registry lists it as not built.
class Bullet : public Component {
    COMPONENT_TYPE(Bullet);

public:
    Bullet() = default;
    Bullet(const Bullet &source) = default;
};
