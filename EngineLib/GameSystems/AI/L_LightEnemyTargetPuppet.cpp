/*
 * Overwrites the enemy's target with the puppet's uid without any sight check, and succeeds even
 * when there is no puppet.
 */
#include "EngineLib/GameSystems/AI/L_LightEnemyTargetPuppet.h"

namespace BehaviourTreeNamespace {

void L_LightEnemyTargetPuppet::Update() {
    LightEnemyCharacter *e = BoundEnemy();
    if (e == nullptr) {
        return;
    }
    e->targetUid = PuppetUid();
    Finish(true);
}

} // namespace BehaviourTreeNamespace
