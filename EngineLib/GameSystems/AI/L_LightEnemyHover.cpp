/*
 * Runs the inherited Hover, passing true as its flag while knockBackTimer_ is above zero.
 */
#include "EngineLib/GameSystems/AI/L_LightEnemyHover.h"

namespace BehaviourTreeNamespace {

void L_LightEnemyHover::Update() {
    LightEnemyCharacter *e = BoundEnemy();
    if (e == nullptr) {
        return;
    }
    Hover(*e, e->knockBackTimer_ > 0.0f);
}

} // namespace BehaviourTreeNamespace
