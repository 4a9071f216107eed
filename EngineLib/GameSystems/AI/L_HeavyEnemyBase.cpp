// The heavy enemy leaves' binding and their entries in the node factory table.
#include "EngineLib/GameSystems/AI/L_HeavyEnemyAttack.h"
#include "EngineLib/GameSystems/AI/L_HeavyEnemyCanAttack.h"
#include "EngineLib/GameSystems/AI/L_HeavyEnemyCheckStates.h"
#include "EngineLib/GameSystems/AI/L_HeavyEnemyFaceTarget.h"
#include "EngineLib/GameSystems/AI/L_HeavyEnemyHasTarget.h"
#include "EngineLib/GameSystems/AI/L_HeavyEnemyHover.h"
#include "EngineLib/GameSystems/AI/L_HeavyEnemyIsAttacking.h"
#include "EngineLib/GameSystems/AI/L_HeavyEnemyIsStunned.h"
#include "EngineLib/GameSystems/AI/L_HeavyEnemyMoveToTarget.h"
#include "EngineLib/GameSystems/AI/L_HeavyEnemySeePlayer.h"
#include "EngineLib/GameSystems/AI/L_HeavyEnemySeePuppet.h"
#include "EngineLib/GameSystems/AI/L_HeavyEnemySeeTarget.h"
#include "EngineLib/GameSystems/AI/L_HeavyEnemyTargetPlayer.h"
#include "EngineLib/GameSystems/AI/L_HeavyEnemyTargetPuppet.h"
#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/Objects/GameObject.h"

namespace BehaviourTreeNamespace {

namespace heavy_leaf {

// One plain function serves the whole family: L_HeavyEnemyBase passes the leaf's own three members
// by reference, so what is set here is what the leaf's Update later reads through PlayerUid,
// PuppetUid and BoundEnemy.
void Bind(BehaviourNode &node, ObjectRef<GameObject> &player, ObjectRef<GameObject> &puppet,
          ObjectRef<HeavyEnemy> &enemy) {
    // The player and puppet references are filled by this call, so they stay bound even when the
    // return below leaves the enemy reference untouched.
    GameObject *own = enemy_leaf::BindTargets(node, player, puppet);
    if (own == nullptr) {
        return;
    }
    // On a fresh leaf a miss leaves the reference empty; BoundEnemy then finds nothing and
    // finishes the leaf as failed at its first update.
    if (HeavyEnemy *character = own->GetComponent<HeavyEnemy>()) {
        characters::Bind(enemy, character);
    }
}

} // namespace heavy_leaf

// The entries follow the numbers in the leaves' BEHAVIOUR_NODE_TYPE lines, for example
// L_HeavyEnemyCheckStates 36, L_HeavyEnemyAttack 37, and L_HeavyEnemyHasTarget 42 up to
// L_HeavyEnemyIsAttacking 48.
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_HeavyEnemySeeTarget);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_HeavyEnemyCheckStates);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_HeavyEnemyAttack);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_HeavyEnemySeePlayer);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_HeavyEnemyTargetPlayer);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_HeavyEnemySeePuppet);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_HeavyEnemyTargetPuppet);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_HeavyEnemyHasTarget);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_HeavyEnemyIsStunned);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_HeavyEnemyCanAttack);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_HeavyEnemyHover);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_HeavyEnemyMoveToTarget);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_HeavyEnemyFaceTarget);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_HeavyEnemyIsAttacking);

} // namespace BehaviourTreeNamespace
