#pragma once
#include "EngineLib/AI/BehaviourBaseNode.h"
#include "EngineLib/GameSystems/Enemies/Turret.h"
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/ObjectRef.h"

class BehaviourAgent;

namespace BehaviourTreeNamespace {

// What the five turret leaves share, whatever their class.
namespace turret_leaves {

// Fills each of the three references that does not resolve: the scene objects "Player" and "Puppet" (left unset
// when there is none) and the Turret on the agent's object, which is added (asleep, not set up) when the object
// has none. A reference that resolves stays as it is.
void Bind(BehaviourAgent *agent, ObjectRef<GameObject> &player, ObjectRef<GameObject> &puppet,
          ObjectRef<Component> &enemy);

// The turret the reference names, looked up on its object each time; null when it names none.
Turret *TurretOf(const ObjectRef<Component> &enemy);

} // namespace turret_leaves

// The frame of every turret leaf T: the objects "Player" and "Puppet" and the Turret component on the agent's own
// object, which the family's Bind fills and the leaf's Update reads. The references are empty at construction and
// in prototypes; a clone copies each by its reference's copy rule (uid, owner and name, then looked up again). The
// leaves enter by the node's own Enter and do their work in one Update, finishing in the drive that reaches them.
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

    void Bind() override { turret_leaves::Bind(this->agent, player, puppet, enemy); }

protected:
    // Runs the leaf's step on its turret and finishes with the step's result; Failure, touching nothing, when the
    // enemy reference names no turret.
    template <class Step> void Finish(Step step) {
        Turret *turret = turret_leaves::TurretOf(enemy);
        this->result = turret != nullptr ? step(*turret) : NodeResult::Failure;
        this->state = NodeState::Finished;
    }
};

} // namespace BehaviourTreeNamespace
