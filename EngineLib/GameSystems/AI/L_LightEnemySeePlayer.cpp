/*
 * Finishes with the enemy's sight check on the player as its result, leaving the enemy's target
 * alone.
 */
#include "EngineLib/GameSystems/AI/L_LightEnemySeePlayer.h"

namespace BehaviourTreeNamespace {

void L_LightEnemySeePlayer::Update() {
    LightEnemyCharacter *e = BoundEnemy();
    if (e == nullptr) {
        return;
    }
    Finish(e->CanSee(PlayerUid()));
}

} // namespace BehaviourTreeNamespace
