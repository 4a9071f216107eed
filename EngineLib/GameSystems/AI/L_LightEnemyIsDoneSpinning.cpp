/*
 * Asks the animator, not the ATTACKING flag, so a missing animator cannot hold the tree up.
 */
#include "EngineLib/GameSystems/AI/L_LightEnemyIsDoneSpinning.h"

#include "EngineLib/Graphics/Animator.h"

namespace BehaviourTreeNamespace {

void L_LightEnemyIsDoneSpinning::Update() {
    LightEnemyCharacter *e = BoundEnemy();
    if (e == nullptr) {
        return;
    }
    Animator *animator = e->AnimatorOf();
    Finish(animator == nullptr || animator->IsDone());
}

} // namespace BehaviourTreeNamespace
