/*
 * Overwrites the enemy's target with the player's uid without any sight check, and succeeds even
 * when there is no player.
 */
#include "EngineLib/GameSystems/AI/L_LightEnemyTargetPlayer.h"

namespace BehaviourTreeNamespace {

void L_LightEnemyTargetPlayer::Update() {
    LightEnemyCharacter *e = BoundEnemy();
    if (e == nullptr) {
        return;
    }
    e->targetUid = PlayerUid();
    Finish(true);
}

} // namespace BehaviourTreeNamespace
