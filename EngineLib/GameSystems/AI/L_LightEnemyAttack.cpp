/*
 * Switches the enemy from walking to attacking in one update, with flag, phase and animation state
 * set together so that they agree.
 */
#include "EngineLib/GameSystems/AI/L_LightEnemyAttack.h"

#include "EngineLib/GameSystems/Enemies/AIDirector.h"
#include "EngineLib/Physics/RigidBody.h"

#include <limits>

namespace BehaviourTreeNamespace {

void L_LightEnemyAttack::Update() {
    LightEnemyCharacter *e = BoundEnemy();
    if (e == nullptr) {
        return;
    }
    e->stateFlags |= LightEnemyCharacter::ATTACKING;
    e->attackPhase = LightEnemyCharacter::kAnimSpinAnticipation;
    e->SetState(LightEnemyCharacter::kAnimSpinAnticipation);
    if (RigidBody *body = e->Body()) {
        // The largest float puts no practical limit on the horizontal braking, while 0 leaves
        // vertical motion alone.
        body->Brake(Vector3D(std::numeric_limits<float>::max(), 0.0f, std::numeric_limits<float>::max()));
    }
    e->isMoving_ = false;
    AIDirector::SetAttacking(e, true);
    e->attackPermitted_ = false;
    Finish(true);
}

} // namespace BehaviourTreeNamespace
