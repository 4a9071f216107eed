/*
 * Reads the ATTACKING bit of the enemy's stateFlags; a clear bit means failure.
 */
#include "EngineLib/GameSystems/AI/L_HeavyEnemyIsAttacking.h"

namespace BehaviourTreeNamespace {

void L_HeavyEnemyIsAttacking::Update() {
    HeavyEnemy *e = BoundEnemy();
    if (e == nullptr) {
        return;
    }
    Finish((e->stateFlags & HeavyEnemy::ATTACKING) != 0);
}

} // namespace BehaviourTreeNamespace
