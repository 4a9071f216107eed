/*
 * Leaves the turning to the character and succeeds whether or not there is a target.
 */
#include "EngineLib/GameSystems/AI/L_LightEnemyFaceTarget.h"

namespace BehaviourTreeNamespace {

void L_LightEnemyFaceTarget::Update() {
    LightEnemyCharacter *e = BoundEnemy();
    if (e == nullptr) {
        return;
    }
    e->FaceTarget();
    Finish(true);
}

} // namespace BehaviourTreeNamespace
