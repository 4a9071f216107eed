#pragma once
#include "EngineLib/AI/BehaviourBaseNode.h"
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRef.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/RigidBody.h"

#include <cstdint>

namespace BehaviourTreeNamespace {

// What the light and the heavy enemy leaves share, whatever the enemy's kind: the binding of "Player" and "Puppet",
// the look-up of the enemy (its component may be gone while the tree lives) and the outcome.
namespace enemy_leaf {
// "Player" and "Puppet" by name, each left as it is when there is no such object; the agent's own object, null when
// the node has no agent or its object does not resolve.
GameObject *BindTargets(BehaviourNode &node, ObjectRef<GameObject> &player, ObjectRef<GameObject> &puppet);
// The object's uid; 0 when the reference does not resolve.
std::uint64_t UidOf(ObjectRef<GameObject> &reference);
// The enemy the reference names, looked up on its object; null when it is not there.
template <class Enemy> Enemy *Find(const ObjectRef<Enemy> &enemy) {
    if (!enemy.IsSet()) {
        return nullptr;
    }
    return dynamic_cast<Enemy *>(FindComponentByUid(enemy.ownerId, enemy.uid));
}
} // namespace enemy_leaf

// The frame of every leaf T of an enemy kind: the objects "Player" and "Puppet" and the Enemy component on the agent's
// own object, which the kind's Bind fills and the leaf's Update reads. The references are empty at construction and
// in prototypes; a clone copies each by its reference's copy rule (uid, owner and name, then looked up again). Every
// leaf finishes in the update that runs it; one whose enemy does not resolve fails and touches nothing.
template <class T, class Enemy> class L_EnemyLeafBase : public BehaviourBaseNode<T> {
public:
    ObjectRef<GameObject> player;
    ObjectRef<GameObject> puppet;
    ObjectRef<Enemy> enemy;

    // The leaf's own update at once; the state and result are left to it. A leaf that is still running after it is
    // updated again by the same drive.
    void Enter() override { this->Update(); }

    L_EnemyLeafBase() = default;
    L_EnemyLeafBase(const L_EnemyLeafBase &other) = default;
    // The references go in reverse order: the enemy cleared, then the puppet and the player reset, which also ends
    // their watch of the objects; the node's own part after them.
    ~L_EnemyLeafBase() override;

protected:
    // The bound enemy; null, with the leaf finished as failed, when it does not resolve.
    Enemy *BoundEnemy() {
        Enemy *found = enemy_leaf::Find(enemy);
        if (found == nullptr) {
            Finish(false);
        }
        return found;
    }
    void Finish(bool success) {
        this->result = success ? NodeResult::Success : NodeResult::Failure;
        this->state = NodeState::Finished;
    }
    std::uint64_t PlayerUid() { return enemy_leaf::UidOf(player); }
    std::uint64_t PuppetUid() { return enemy_leaf::UidOf(puppet); }

    // The player becomes the target when the enemy sees it, else the puppet when it sees that; fails when it sees
    // neither.
    void SeeTarget(Enemy &e) {
        if (e.CanSee(PlayerUid())) {
            e.targetUid = PlayerUid();
            Finish(true);
        } else if (e.CanSee(PuppetUid())) {
            e.targetUid = PuppetUid();
            Finish(true);
        } else {
            Finish(false);
        }
    }

    // Faces the target and, unless it holds still, keeps it on its ring: outside hoverDist_ + hoverDistLeeway_ it
    // walks to 95 % of hoverDist_ from the target on its own side; inside it brakes and idles. Succeeds always.
    void Hover(Enemy &e, bool holdsStill) {
        GameObject *target = e.targetUid != 0 ? ObjectRegistry::FindByUid(e.targetUid) : nullptr;
        GameObject *own = e.owner_.Get();
        if (target == nullptr || own == nullptr) {
            Finish(true);
            return;
        }
        e.FaceTarget();
        if (holdsStill) {
            Finish(true);
            return;
        }
        const Vector3D at = target->transform_.GetPosition();
        const Vector3D p = own->transform_.GetPosition();
        e.pathGoal_ = at;
        const Vector3D d(p.x - at.x, 0.0f, p.z - at.z);
        const float ring = e.hoverDist_ + e.hoverDistLeeway_;
        if (d.LengthSquared() > ring * ring) {
            // The direction includes the height, so a target above brings the point closer.
            const Vector3D n = (p - at).Normalized();
            const float keep = e.hoverDist_ * 0.95f;
            e.SetState(Enemy::kAnimWalk);
            e.SetMoveTarget(Vector3D(at.x + n.x * keep, p.y, at.z + n.z * keep));
        } else {
            if (RigidBody *body = e.Body()) {
                const float limit = body->mass_ * e.moveForce_;
                body->Brake(Vector3D(limit, 0.0f, limit));
            }
            e.SetState(Enemy::kAnimIdle);
        }
        Finish(true);
    }
};

template <class T, class Enemy> L_EnemyLeafBase<T, Enemy>::~L_EnemyLeafBase() {
    enemy.Reset();
    puppet.Reset();
    player.Reset();
}

} // namespace BehaviourTreeNamespace
