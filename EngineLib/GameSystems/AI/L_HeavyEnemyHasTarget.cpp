/*
 * Tests only that targetUid is not 0; the target object is not looked up.
 */
#include "EngineLib/GameSystems/AI/L_HeavyEnemyHasTarget.h"

namespace BehaviourTreeNamespace {

void L_HeavyEnemyHasTarget::Update() {
    HeavyEnemy *e = BoundEnemy();
    if (e == nullptr) {
        return;
    }
    Finish(e->targetUid != 0);
}

} // namespace BehaviourTreeNamespace
