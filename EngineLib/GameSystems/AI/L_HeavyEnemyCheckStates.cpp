/*
 * Combines hit points with two state flags: at 0 hit points, with STUNNED set or with ENGAGED
 * clear, the leaf fails.
 */
#include "EngineLib/GameSystems/AI/L_HeavyEnemyCheckStates.h"

#include <cstdint>

namespace BehaviourTreeNamespace {

void L_HeavyEnemyCheckStates::Update() {
    HeavyEnemy *e = BoundEnemy();
    if (e == nullptr) {
        return;
    }
    const std::uint32_t flags = e->stateFlags;
    Finish(e->currHp_ > 0.0f && (flags & HeavyEnemy::STUNNED) == 0 && (flags & HeavyEnemy::ENGAGED) != 0);
}

} // namespace BehaviourTreeNamespace
