// The light enemy leaves' binding and their entries in the node factory table.
#include "EngineLib/GameSystems/AI/L_LightEnemyAnimFlinch.h"
#include "EngineLib/GameSystems/AI/L_LightEnemyAnimIdle.h"
#include "EngineLib/GameSystems/AI/L_LightEnemyAnimSpin.h"
#include "EngineLib/GameSystems/AI/L_LightEnemyAnimWalk.h"
#include "EngineLib/GameSystems/AI/L_LightEnemyAttack.h"
#include "EngineLib/GameSystems/AI/L_LightEnemyCanAttack.h"
#include "EngineLib/GameSystems/AI/L_LightEnemyCheckStates.h"
#include "EngineLib/GameSystems/AI/L_LightEnemyFaceTarget.h"
#include "EngineLib/GameSystems/AI/L_LightEnemyHasTarget.h"
#include "EngineLib/GameSystems/AI/L_LightEnemyHover.h"
#include "EngineLib/GameSystems/AI/L_LightEnemyIsDoneSpinning.h"
#include "EngineLib/GameSystems/AI/L_LightEnemyIsSpinning.h"
#include "EngineLib/GameSystems/AI/L_LightEnemyIsStunned.h"
#include "EngineLib/GameSystems/AI/L_LightEnemyMoveToTarget.h"
#include "EngineLib/GameSystems/AI/L_LightEnemySeePlayer.h"
#include "EngineLib/GameSystems/AI/L_LightEnemySeePuppet.h"
#include "EngineLib/GameSystems/AI/L_LightEnemySeeTarget.h"
#include "EngineLib/GameSystems/AI/L_LightEnemySoundDamaged.h"
#include "EngineLib/GameSystems/AI/L_LightEnemySoundSpin.h"
#include "EngineLib/GameSystems/AI/L_LightEnemyStartSpinning.h"
#include "EngineLib/GameSystems/AI/L_LightEnemyStopSoundDamaged.h"
#include "EngineLib/GameSystems/AI/L_LightEnemyStopSoundSpin.h"
#include "EngineLib/GameSystems/AI/L_LightEnemyTargetPlayer.h"
#include "EngineLib/GameSystems/AI/L_LightEnemyTargetPuppet.h"
#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/Objects/GameObject.h"

namespace BehaviourTreeNamespace {

namespace light_leaf {

// Resolves the references a light enemy leaf works through. L_LightEnemyBase's Bind override
// passes its own three references in, so the results land directly in the leaf. The two targets
// are left to the shared enemy_leaf::BindTargets, and the object it returns is where the character
// component is looked up. A component added here belongs to that object and not to the leaf, so
// leaves on the same object work on one character and its state.
void Bind(BehaviourNode &node, ObjectRef<GameObject> &player, ObjectRef<GameObject> &puppet,
          ObjectRef<LightEnemyCharacter> &enemy) {
    GameObject *own = enemy_leaf::BindTargets(node, player, puppet);
    // The targets have already been through BindTargets here; with no object to search or add to,
    // the enemy reference stays as it was.
    if (own == nullptr) {
        return;
    }
    LightEnemyCharacter *character = own->GetComponent<LightEnemyCharacter>();
    // Adding only after a failed lookup keeps an existing character, with its timers and target,
    // instead of giving the object a second one.
    if (character == nullptr) {
        character = own->AddComponent<LightEnemyCharacter>();
    }
    // Tested again because the pointer may now come from AddComponent; on null the enemy reference
    // is not touched.
    if (character != nullptr) {
        characters::Bind(enemy, character);
    }
}

} // namespace light_leaf

// The entries follow the numbers in the leaves' BEHAVIOUR_NODE_TYPE lines upward: 11 for
// L_LightEnemySeeTarget, 12 for L_LightEnemyCheckStates, and so on to 34 for
// L_LightEnemyStopSoundDamaged. A new light leaf needs its header included above as well as an
// entry here.
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_LightEnemySeeTarget);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_LightEnemyCheckStates);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_LightEnemyAttack);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_LightEnemySeePlayer);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_LightEnemyTargetPlayer);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_LightEnemySeePuppet);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_LightEnemyTargetPuppet);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_LightEnemyHasTarget);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_LightEnemyIsStunned);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_LightEnemyCanAttack);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_LightEnemyHover);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_LightEnemyMoveToTarget);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_LightEnemyFaceTarget);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_LightEnemyIsDoneSpinning);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_LightEnemyStartSpinning);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_LightEnemyIsSpinning);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_LightEnemyAnimWalk);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_LightEnemyAnimIdle);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_LightEnemyAnimSpin);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_LightEnemyAnimFlinch);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_LightEnemySoundSpin);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_LightEnemyStopSoundSpin);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_LightEnemySoundDamaged);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_LightEnemyStopSoundDamaged);

} // namespace BehaviourTreeNamespace
