#pragma once
#include "EngineLib/AI/BehaviourBaseNode.h"
#include "EngineLib/GameSystems/Enemies/LightEnemyCharacter.h"
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/ObjectRef.h"

#include <cstdint>

namespace BehaviourTreeNamespace {

// What the light enemy leaves share, whatever their type: the family's binding, the look-up of the enemy (its
// component may be gone while the tree lives) and the outcome.
namespace light_leaf {
// "Player" and "Puppet" by name, each left as it is when there is no such object, and the first LightEnemyCharacter
// of the agent's object, added when it has none.
void Bind(BehaviourNode &node, ObjectRef<GameObject> &player, ObjectRef<GameObject> &puppet,
          ObjectRef<LightEnemyCharacter> &enemy);
// The enemy the reference names, looked up on its object; null when it is not there.
LightEnemyCharacter *Find(const ObjectRef<LightEnemyCharacter> &enemy);
// The object's uid; 0 when the reference does not resolve.
std::uint64_t UidOf(ObjectRef<GameObject> &reference);
} // namespace light_leaf

// The frame of every light enemy leaf T: the objects "Player" and "Puppet" and the LightEnemyCharacter component on the
// agent's own object, which the family's Bind fills and the leaf's Update reads. The references are empty at
// construction and in prototypes; a clone copies each by its reference's copy rule (uid, owner and name, then looked up
// again). Every leaf finishes in the update that runs it; one whose enemy does not resolve fails and touches nothing.
template <class T> class L_LightEnemyBase : public BehaviourBaseNode<T> {
public:
    ObjectRef<GameObject> player;
    ObjectRef<GameObject> puppet;
    ObjectRef<LightEnemyCharacter> enemy;

    L_LightEnemyBase() = default;
    L_LightEnemyBase(const L_LightEnemyBase &other) = default;
    // The references go in reverse order: the enemy cleared, then the puppet and the player reset, which also ends
    // their watch of the objects; the node's own part after them.
    ~L_LightEnemyBase() override {
        enemy.Reset();
        puppet.Reset();
        player.Reset();
    }

    void Bind() override { light_leaf::Bind(*this, player, puppet, enemy); }

    // The leaf's own update at once; the state and result are left to it. A leaf that is still running after it is
    // updated again by the same drive.
    void Enter() override { this->Update(); }

protected:
    // The bound enemy; null, with the leaf finished as failed, when it does not resolve.
    LightEnemyCharacter *BoundEnemy() {
        LightEnemyCharacter *found = light_leaf::Find(enemy);
        if (found == nullptr) {
            Finish(false);
        }
        return found;
    }
    void Finish(bool success) {
        this->result = success ? NodeResult::Success : NodeResult::Failure;
        this->state = NodeState::Finished;
    }
    std::uint64_t PlayerUid() { return light_leaf::UidOf(player); }
    std::uint64_t PuppetUid() { return light_leaf::UidOf(puppet); }
};

} // namespace BehaviourTreeNamespace
