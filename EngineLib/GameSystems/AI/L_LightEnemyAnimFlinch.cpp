/*
 * Puts the bound enemy into its flinch state and succeeds in the same update.
 */
#include "EngineLib/GameSystems/AI/L_LightEnemyAnimFlinch.h"

namespace BehaviourTreeNamespace {

void L_LightEnemyAnimFlinch::Update() {
    LightEnemyCharacter *e = BoundEnemy();
    if (e == nullptr) {
        return;
    }
    e->SetState(LightEnemyCharacter::kAnimFlinch);
    Finish(true);
}

} // namespace BehaviourTreeNamespace
