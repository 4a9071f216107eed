/*
 * Turns the character's own CanAttack answer into the leaf's result; the permission is not spent
 * here.
 */
#include "EngineLib/GameSystems/AI/L_LightEnemyCanAttack.h"

namespace BehaviourTreeNamespace {

void L_LightEnemyCanAttack::Update() {
    LightEnemyCharacter *e = BoundEnemy();
    if (e == nullptr) {
        return;
    }
    Finish(e->CanAttack());
}

} // namespace BehaviourTreeNamespace
