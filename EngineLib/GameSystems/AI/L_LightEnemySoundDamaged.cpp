/*
 * Starts the hit sound through the enemy's sound player and finishes without waiting for it; an
 * enemy with no sound player succeeds silently.
 */
#include "EngineLib/GameSystems/AI/L_LightEnemySoundDamaged.h"

#include "EngineLib/Audio/SoundPlayer.h"

namespace BehaviourTreeNamespace {

void L_LightEnemySoundDamaged::Update() {
    LightEnemyCharacter *e = BoundEnemy();
    if (e == nullptr) {
        return;
    }
    if (SoundPlayer *sounds = e->soundPlayer.Get()) {
        sounds->Play(LightEnemyCharacter::kHitSound, true, 1.0f);
    }
    Finish(true);
}

} // namespace BehaviourTreeNamespace
