/*
 * Checks sight of the player before the puppet, so the player wins when both are visible; with
 * neither seen, the old target stays.
 */
#include "EngineLib/GameSystems/AI/L_LightEnemySeeTarget.h"

namespace BehaviourTreeNamespace {

void L_LightEnemySeeTarget::Update() {
    LightEnemyCharacter *e = BoundEnemy();
    if (e == nullptr) {
        return;
    }
    if (e->CanSee(PlayerUid())) {
        e->targetUid = PlayerUid();
        Finish(true);
    } else if (e->CanSee(PuppetUid())) {
        e->targetUid = PuppetUid();
        Finish(true);
    } else {
        Finish(false);
    }
}

} // namespace BehaviourTreeNamespace
