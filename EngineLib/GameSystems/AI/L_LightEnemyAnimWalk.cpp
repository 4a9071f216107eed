/*
 * Puts the bound enemy into its walk state and succeeds at once, without giving it a destination.
 */
#include "EngineLib/GameSystems/AI/L_LightEnemyAnimWalk.h"

namespace BehaviourTreeNamespace {

void L_LightEnemyAnimWalk::Update() {
    LightEnemyCharacter *e = BoundEnemy();
    if (e == nullptr) {
        return;
    }
    e->SetState(LightEnemyCharacter::kAnimWalk);
    Finish(true);
}

} // namespace BehaviourTreeNamespace
