/*
 * Runs the shared Hover, holding still while chasePlayer_ is off or knockBackTimer_ is above 0.
 */
#include "EngineLib/GameSystems/AI/L_HeavyEnemyHover.h"

namespace BehaviourTreeNamespace {

void L_HeavyEnemyHover::Update() {
    HeavyEnemy *e = BoundEnemy();
    if (e == nullptr) {
        return;
    }
    Hover(*e, !e->chasePlayer_ || e->knockBackTimer_ > 0.0f);
}

} // namespace BehaviourTreeNamespace
