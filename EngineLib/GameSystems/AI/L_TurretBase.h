#pragma once
#include "EngineLib/AI/BehaviourBaseNode.h"
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/ObjectRef.h"

namespace BehaviourTreeNamespace {

// The frame of every turret leaf T: the objects "Player" and "Puppet" and the Turret component on the agent's own
// object, which the family's Bind fills and the leaf's Update reads. The references are empty at construction and
// in prototypes; a clone copies each by its reference's copy rule (uid, owner and name, then looked up again).
template <class T> class L_TurretBase : public BehaviourBaseNode<T> {
public:
    ObjectRef<GameObject> player;
    ObjectRef<GameObject> puppet;
    ObjectRef<Component> enemy;

    L_TurretBase() = default;
    L_TurretBase(const L_TurretBase &other) = default;
    // The references go in reverse order: the enemy cleared, then the puppet and the player reset, which also ends
    // their watch of the objects; the node's own part after them.
    ~L_TurretBase() override {
        enemy.Reset();
        puppet.Reset();
        player.Reset();
    }
};

} // namespace BehaviourTreeNamespace
