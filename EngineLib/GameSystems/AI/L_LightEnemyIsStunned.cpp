/*
 * Tests the STUNNED bit alone; hit points and the other flags have no say.
 */
#include "EngineLib/GameSystems/AI/L_LightEnemyIsStunned.h"

namespace BehaviourTreeNamespace {

void L_LightEnemyIsStunned::Update() {
    LightEnemyCharacter *e = BoundEnemy();
    if (e == nullptr) {
        return;
    }
    Finish((e->stateFlags & LightEnemyCharacter::STUNNED) != 0);
}

} // namespace BehaviourTreeNamespace
