/*
 * Calls StartSlam on the bound enemy and succeeds without checking whether a slam began.
 */
#include "EngineLib/GameSystems/AI/L_HeavyEnemyAttack.h"

namespace BehaviourTreeNamespace {

void L_HeavyEnemyAttack::Update() {
    HeavyEnemy *e = BoundEnemy();
    if (e == nullptr) {
        return;
    }
    e->StartSlam();
    Finish(true);
}

} // namespace BehaviourTreeNamespace
