// The binding the light and the heavy enemy leaves share.
#include "EngineLib/GameSystems/AI/L_EnemyLeafBase.h"

#include "EngineLib/AI/BehaviourAgent.h"
#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"

namespace BehaviourTreeNamespace::enemy_leaf {

GameObject *BindTargets(BehaviourNode &node, ObjectRef<GameObject> &player, ObjectRef<GameObject> &puppet) {
    if (GameObject *found = ObjectRegistry::FindByName(kPlayerObjectName)) {
        // Assigned only on a hit, so a later bind that finds no such object keeps the earlier
        // reference.
        player = characters::WatchedRef(found);
    }
    if (GameObject *found = ObjectRegistry::FindByName(kPuppetObjectName)) {
        puppet = characters::WatchedRef(found);
    }
    // Tested last, so a node without an agent still has its player and puppet bound.
    return node.agent != nullptr ? node.agent->owner_.Get() : nullptr;
}

std::uint64_t UidOf(ObjectRef<GameObject> &reference) {
    GameObject *object = reference.Get();
    // GenerateUID draws from 2^61 upward, so 0 cannot be mistaken for a uid it made.
    return object != nullptr ? object->uid_ : 0;
}

} // namespace BehaviourTreeNamespace::enemy_leaf
