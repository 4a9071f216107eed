#pragma once
#include "EngineLib/Objects/Component.h"

struct CollisionInfo;

// A one-shot volume that kills the puppet: at its first puppet contact it deals the puppet its full hit points and
// switches its own object off. The player and the enemies pass through. Needs a trigger collider on its object. It
// has no settings of its own: its property table is the component's.
class PuppetKillBox : public Component {
    COMPONENT_TYPE(PuppetKillBox);

public:
    PuppetKillBox() = default;
    PuppetKillBox(const PuppetKillBox &source) = default;

    void OnTrigger(CollisionInfo &info) override;
};
