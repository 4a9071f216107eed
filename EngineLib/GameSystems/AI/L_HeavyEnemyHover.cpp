#include "EngineLib/GameSystems/AI/L_HeavyEnemyHover.h"

#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/RigidBody.h"

namespace BehaviourTreeNamespace {

void L_HeavyEnemyHover::Update() {
    HeavyEnemy *e = BoundEnemy();
    if (e == nullptr) {
        return;
    }
    GameObject *target = e->targetUid != 0 ? ObjectRegistry::FindByUid(e->targetUid) : nullptr;
    GameObject *own = e->owner_.Get();
    if (target == nullptr || own == nullptr) {
        Finish(true);
        return;
    }
    e->FaceTarget();
    if (!e->chasePlayer_ || e->knockBackTimer_ > 0.0f) {
        Finish(true);
        return;
    }
    const Vector3D at = target->transform_.GetPosition();
    const Vector3D p = own->transform_.GetPosition();
    e->pathGoal_ = at;
    const Vector3D d(p.x - at.x, 0.0f, p.z - at.z);
    const float ring = e->hoverDist_ + e->hoverDistLeeway_;
    if (d.LengthSquared() > ring * ring) {
        // The direction includes the height, so a target above brings the point closer.
        const Vector3D n = (p - at).Normalized();
        const float keep = e->hoverDist_ * 0.95f;
        e->SetState(HeavyEnemy::kAnimWalk);
        e->SetMoveTarget(Vector3D(at.x + n.x * keep, p.y, at.z + n.z * keep));
    } else {
        if (RigidBody *body = e->Body()) {
            const float limit = body->mass_ * e->moveForce_;
            body->Brake(Vector3D(limit, 0.0f, limit));
        }
        e->SetState(HeavyEnemy::kAnimIdle);
    }
    Finish(true);
}

} // namespace BehaviourTreeNamespace
