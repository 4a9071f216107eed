/*
 * Puts the bound enemy into its idle state; an enemy that no longer resolves fails the leaf.
 */
#include "EngineLib/GameSystems/AI/L_LightEnemyAnimIdle.h"

namespace BehaviourTreeNamespace {

void L_LightEnemyAnimIdle::Update() {
    LightEnemyCharacter *e = BoundEnemy();
    if (e == nullptr) {
        return;
    }
    e->SetState(LightEnemyCharacter::kAnimIdle);
    Finish(true);
}

} // namespace BehaviourTreeNamespace
