/*
 * Runs FaceTarget once on the bound enemy, then succeeds whatever that call did.
 */
#include "EngineLib/GameSystems/AI/L_HeavyEnemyFaceTarget.h"

namespace BehaviourTreeNamespace {

void L_HeavyEnemyFaceTarget::Update() {
    HeavyEnemy *e = BoundEnemy();
    if (e == nullptr) {
        return;
    }
    e->FaceTarget();
    Finish(true);
}

} // namespace BehaviourTreeNamespace
