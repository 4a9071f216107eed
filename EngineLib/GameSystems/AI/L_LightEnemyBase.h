#pragma once
#include "EngineLib/AI/BehaviourBaseNode.h"
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/ObjectRef.h"

namespace BehaviourTreeNamespace {

// The frame of every light enemy leaf T: the objects "Player" and "Puppet" and the LightEnemyCharacter component on the
// agent's own object, which the family's Bind fills and the leaf's Update reads. The references are empty at
// construction and in prototypes; a clone copies each by its reference's copy rule (uid, owner and name, then looked up
// again).
template <class T> class L_LightEnemyBase : public BehaviourBaseNode<T> {
public:
    ObjectRef<GameObject> player;
    ObjectRef<GameObject> puppet;
    ObjectRef<Component> enemy;

    L_LightEnemyBase() = default;
    L_LightEnemyBase(const L_LightEnemyBase &other) = default;
    // The references go in reverse order: the enemy cleared, then the puppet and the player reset, which also ends
    // their watch of the objects; the node's own part after them.
    ~L_LightEnemyBase() override {
        enemy.Reset();
        puppet.Reset();
        player.Reset();
    }

    // The leaf's own update at once; the state and result are left to it. A leaf that is still running after it is
    // updated again by the same drive.
    void Enter() override { this->Update(); }
};

} // namespace BehaviourTreeNamespace
