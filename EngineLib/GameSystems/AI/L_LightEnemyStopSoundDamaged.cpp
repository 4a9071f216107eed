/*
 * Passes the enemy's sound player, unchecked for null, to the shared silencing helper with the hit
 * sound, then succeeds whatever the helper did.
 */
#include "EngineLib/GameSystems/AI/L_LightEnemyStopSoundDamaged.h"

#include "EngineLib/GameSystems/Characters/CharacterObjects.h"

namespace BehaviourTreeNamespace {

void L_LightEnemyStopSoundDamaged::Update() {
    LightEnemyCharacter *e = BoundEnemy();
    if (e == nullptr) {
        return;
    }
    characters::SilenceSound(e->soundPlayer.Get(), LightEnemyCharacter::kHitSound);
    Finish(true);
}

} // namespace BehaviourTreeNamespace
