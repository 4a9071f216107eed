/*
 * Finishes with the enemy's sight check on the puppet as its result, leaving the enemy's target
 * alone.
 */
#include "EngineLib/GameSystems/AI/L_LightEnemySeePuppet.h"

namespace BehaviourTreeNamespace {

void L_LightEnemySeePuppet::Update() {
    LightEnemyCharacter *e = BoundEnemy();
    if (e == nullptr) {
        return;
    }
    Finish(e->CanSee(PuppetUid()));
}

} // namespace BehaviourTreeNamespace
