/*
 * Leaves the choice of target to the inherited SeeTarget, reached only with a bound enemy.
 */
#include "EngineLib/GameSystems/AI/L_LightEnemySeeTarget.h"

namespace BehaviourTreeNamespace {

void L_LightEnemySeeTarget::Update() {
    LightEnemyCharacter *e = BoundEnemy();
    if (e == nullptr) {
        return;
    }
    SeeTarget(*e);
}

} // namespace BehaviourTreeNamespace
