/*
 * Asks CanSee about the player's uid, which is 0 when the reference does not resolve.
 */
#include "EngineLib/GameSystems/AI/L_HeavyEnemySeePlayer.h"

namespace BehaviourTreeNamespace {

void L_HeavyEnemySeePlayer::Update() {
    HeavyEnemy *e = BoundEnemy();
    if (e == nullptr) {
        return;
    }
    Finish(e->CanSee(PlayerUid()));
}

} // namespace BehaviourTreeNamespace
