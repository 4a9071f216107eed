#pragma once
#include "EngineLib/Objects/Component.h"

struct CollisionInfo;

// A volume that kills any character on contact (pits, falls out of the level): each trigger contact deals the
// character its own hit points, with the zone's object as the source, so that its health drops to exactly 0 and
// its class runs its death. Needs a trigger collider on its object.
class KillZone : public Component {
    PROPERTY_CLASS(KillZone);
    COMPONENT_TYPE(KillZone);

public:
    bool isActive_ = true; // a zone switched off lets everything through

    KillZone() = default;
    KillZone(const KillZone &source) = default;

    void OnTrigger(CollisionInfo &info) override;
};
