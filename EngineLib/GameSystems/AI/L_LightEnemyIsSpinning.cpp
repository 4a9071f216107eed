/*
 * Reads the flag that L_LightEnemyAttack sets, so the anticipation already counts as spinning.
 */
#include "EngineLib/GameSystems/AI/L_LightEnemyIsSpinning.h"

namespace BehaviourTreeNamespace {

void L_LightEnemyIsSpinning::Update() {
    LightEnemyCharacter *e = BoundEnemy();
    if (e == nullptr) {
        return;
    }
    Finish((e->stateFlags & LightEnemyCharacter::ATTACKING) != 0);
}

} // namespace BehaviourTreeNamespace
