/*
 * Tests the stored uid alone; whether that object still exists is not checked.
 */
#include "EngineLib/GameSystems/AI/L_LightEnemyHasTarget.h"

namespace BehaviourTreeNamespace {

void L_LightEnemyHasTarget::Update() {
    LightEnemyCharacter *e = BoundEnemy();
    if (e == nullptr) {
        return;
    }
    Finish(e->targetUid != 0);
}

} // namespace BehaviourTreeNamespace
