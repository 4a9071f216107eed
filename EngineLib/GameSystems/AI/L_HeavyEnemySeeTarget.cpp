#include "EngineLib/GameSystems/AI/L_HeavyEnemySeeTarget.h"

namespace BehaviourTreeNamespace {

void L_HeavyEnemySeeTarget::Update() {
    HeavyEnemy *e = BoundEnemy();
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
