/*
 * Passes the bound enemy's own CanAttack answer straight on as success or failure.
 */
#include "EngineLib/GameSystems/AI/L_HeavyEnemyCanAttack.h"

namespace BehaviourTreeNamespace {

void L_HeavyEnemyCanAttack::Update() {
    HeavyEnemy *e = BoundEnemy();
    if (e == nullptr) {
        return;
    }
    Finish(e->CanAttack());
}

} // namespace BehaviourTreeNamespace
