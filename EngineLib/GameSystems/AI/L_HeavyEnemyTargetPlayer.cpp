/*
 * Writes the player's uid into the enemy's targetUid and succeeds without any sight test.
 */
#include "EngineLib/GameSystems/AI/L_HeavyEnemyTargetPlayer.h"

namespace BehaviourTreeNamespace {

void L_HeavyEnemyTargetPlayer::Update() {
    HeavyEnemy *e = BoundEnemy();
    if (e == nullptr) {
        return;
    }
    e->targetUid = PlayerUid();
    Finish(true);
}

} // namespace BehaviourTreeNamespace
