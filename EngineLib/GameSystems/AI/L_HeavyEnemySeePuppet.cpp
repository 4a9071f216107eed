/*
 * Finishes with the outcome of the bound enemy's sight test on the puppet's uid.
 */
#include "EngineLib/GameSystems/AI/L_HeavyEnemySeePuppet.h"

namespace BehaviourTreeNamespace {

void L_HeavyEnemySeePuppet::Update() {
    HeavyEnemy *e = BoundEnemy();
    if (e == nullptr) {
        return;
    }
    Finish(e->CanSee(PuppetUid()));
}

} // namespace BehaviourTreeNamespace
