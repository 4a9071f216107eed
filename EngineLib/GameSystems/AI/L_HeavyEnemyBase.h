#pragma once
#include "EngineLib/AI/BehaviourBaseNode.h"
#include "EngineLib/GameSystems/Enemies/HeavyEnemy.h"
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/ObjectRef.h"

#include <cstdint>

namespace BehaviourTreeNamespace {

// What the heavy enemy leaves share, whatever their type: the family's binding, the look-up of the enemy (its
// component may be gone while the tree lives) and the outcome.
namespace heavy_leaf {
// "Player" and "Puppet" by name, each left as it is when there is no such object, and the first HeavyEnemy of the
// agent's object, left as it is when the object has none (none is added).
void Bind(BehaviourNode &node, ObjectRef<GameObject> &player, ObjectRef<GameObject> &puppet,
          ObjectRef<HeavyEnemy> &enemy);
// The enemy the reference names, looked up on its object; null when it is not there.
HeavyEnemy *Find(const ObjectRef<HeavyEnemy> &enemy);
// The object's uid; 0 when the reference does not resolve.
std::uint64_t UidOf(ObjectRef<GameObject> &reference);
} // namespace heavy_leaf

// The frame of every heavy enemy leaf T: the objects "Player" and "Puppet" and the HeavyEnemy component on the agent's
// own object, which the family's Bind fills and the leaf's Update reads. The references are empty at construction and
// in prototypes; a clone copies each by its reference's copy rule (uid, owner and name, then looked up again). Every
// leaf finishes in the update that runs it; one whose enemy does not resolve fails and touches nothing.
template <class T> class L_HeavyEnemyBase : public BehaviourBaseNode<T> {
public:
    ObjectRef<GameObject> player;
    ObjectRef<GameObject> puppet;
    ObjectRef<HeavyEnemy> enemy;

    L_HeavyEnemyBase() = default;
    L_HeavyEnemyBase(const L_HeavyEnemyBase &other) = default;
    // The references go in reverse order: the enemy cleared, then the puppet and the player reset, which also ends
    // their watch of the objects; the node's own part after them.
    ~L_HeavyEnemyBase() override {
        enemy.Reset();
        puppet.Reset();
        player.Reset();
    }

    void Bind() override { heavy_leaf::Bind(*this, player, puppet, enemy); }

    // The leaf's own update at once; the state and result are left to it. A leaf that is still running after it is
    // updated again by the same drive.
    void Enter() override { this->Update(); }

protected:
    // The bound enemy; null, with the leaf finished as failed, when it does not resolve.
    HeavyEnemy *BoundEnemy() {
        HeavyEnemy *found = heavy_leaf::Find(enemy);
        if (found == nullptr) {
            Finish(false);
        }
        return found;
    }
    void Finish(bool success) {
        this->result = success ? NodeResult::Success : NodeResult::Failure;
        this->state = NodeState::Finished;
    }
    std::uint64_t PlayerUid() { return heavy_leaf::UidOf(player); }
    std::uint64_t PuppetUid() { return heavy_leaf::UidOf(puppet); }
};

} // namespace BehaviourTreeNamespace
