/*
 * Passes the bound enemy to the inherited SeeTarget; without one, Update returns first.
 */
#include "EngineLib/GameSystems/AI/L_HeavyEnemySeeTarget.h"

namespace BehaviourTreeNamespace {

void L_HeavyEnemySeeTarget::Update() {
    HeavyEnemy *e = BoundEnemy();
    if (e == nullptr) {
        return;
    }
    SeeTarget(*e);
}

} // namespace BehaviourTreeNamespace
