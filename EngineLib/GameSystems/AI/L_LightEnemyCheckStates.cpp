/*
 * Judges the enemy from its hit points and one reading of its flags.
 */
#include "EngineLib/GameSystems/AI/L_LightEnemyCheckStates.h"

#include <cstdint>

namespace BehaviourTreeNamespace {

void L_LightEnemyCheckStates::Update() {
    LightEnemyCharacter *e = BoundEnemy();
    if (e == nullptr) {
        return;
    }
    const std::uint32_t flags = e->stateFlags;
    // Exactly 0 hit points fails. ENGAGED or LANDED alone is enough, but STUNNED overrules both.
    Finish(e->currHp_ > 0.0f && (flags & LightEnemyCharacter::STUNNED) == 0 &&
           (flags & (LightEnemyCharacter::ENGAGED | LightEnemyCharacter::LANDED)) != 0);
}

} // namespace BehaviourTreeNamespace
