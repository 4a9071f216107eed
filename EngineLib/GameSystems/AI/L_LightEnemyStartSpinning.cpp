/*
 * Leaves the spin's set-up to the enemy itself and finishes at once, not when the spin ends.
 */
#include "EngineLib/GameSystems/AI/L_LightEnemyStartSpinning.h"

namespace BehaviourTreeNamespace {

void L_LightEnemyStartSpinning::Update() {
    LightEnemyCharacter *e = BoundEnemy();
    if (e == nullptr) {
        return;
    }
    e->StartSpinning();
    Finish(true);
}

} // namespace BehaviourTreeNamespace
