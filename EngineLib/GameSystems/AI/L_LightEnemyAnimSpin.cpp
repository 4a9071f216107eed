/*
 * Succeeds whenever the enemy resolves and leaves it untouched; a lost enemy still fails.
 */
#include "EngineLib/GameSystems/AI/L_LightEnemyAnimSpin.h"

namespace BehaviourTreeNamespace {

void L_LightEnemyAnimSpin::Update() {
    LightEnemyCharacter *e = BoundEnemy();
    if (e == nullptr) {
        return;
    }
    Finish(true);
}

} // namespace BehaviourTreeNamespace
