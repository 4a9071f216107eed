/*
 * Passes the enemy's sound player, unchecked for null, to the shared silencing helper with the
 * spin leaf sound, then succeeds whatever the helper did.
 */
#include "EngineLib/GameSystems/AI/L_LightEnemyStopSoundSpin.h"

#include "EngineLib/GameSystems/Characters/CharacterObjects.h"

namespace BehaviourTreeNamespace {

void L_LightEnemyStopSoundSpin::Update() {
    LightEnemyCharacter *e = BoundEnemy();
    if (e == nullptr) {
        return;
    }
    characters::SilenceSound(e->soundPlayer.Get(), LightEnemyCharacter::kSpinLeafSound);
    Finish(true);
}

} // namespace BehaviourTreeNamespace
