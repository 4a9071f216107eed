/*
 * Overwrites the enemy's targetUid with the puppet's uid, whatever it held, and succeeds.
 */
#include "EngineLib/GameSystems/AI/L_HeavyEnemyTargetPuppet.h"

namespace BehaviourTreeNamespace {

void L_HeavyEnemyTargetPuppet::Update() {
    HeavyEnemy *e = BoundEnemy();
    if (e == nullptr) {
        return;
    }
    e->targetUid = PuppetUid();
    Finish(true);
}

} // namespace BehaviourTreeNamespace
