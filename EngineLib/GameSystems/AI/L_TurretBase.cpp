// The turret leaves' binding and their entries in the node factory table.
#include "EngineLib/GameSystems/AI/L_TurretBase.h"

#include "EngineLib/AI/BehaviourAgent.h"
#include "EngineLib/GameSystems/AI/L_TurretCanShoot.h"
#include "EngineLib/GameSystems/AI/L_TurretOscillate.h"
#include "EngineLib/GameSystems/AI/L_TurretRotateAntiClockwise.h"
#include "EngineLib/GameSystems/AI/L_TurretRotateClockwise.h"
#include "EngineLib/GameSystems/AI/L_TurretShoot.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/SetUp.h"

namespace BehaviourTreeNamespace {

// One entry per leaf class; a new turret leaf needs its own line here.
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_TurretRotateClockwise);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_TurretRotateAntiClockwise);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_TurretCanShoot);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_TurretShoot);
BEHAVIOUR_NODE_REGISTRY_ENTRY(L_TurretOscillate);

namespace turret_leaves {

namespace {

// Searches by name only when the reference no longer resolves; a failed search leaves the
// reference as it was, so a later Bind can try again.
void BindByName(ObjectRef<GameObject> &reference, const char *name) {
    if (reference.Get() != nullptr) {
        return;
    }
    if (GameObject *object = ObjectRegistry::FindByName(name)) {
        reference.Set(object->uid_, object->GetName());
    }
}

} // namespace

void Bind(BehaviourAgent *agent, ObjectRef<GameObject> &player, ObjectRef<GameObject> &puppet,
          ObjectRef<Component> &enemy) {
    BindByName(player, kPlayerObjectName);
    BindByName(puppet, kPuppetObjectName);
    // TurretOf also checks the type, so a reference to some other component is bound anew.
    if (TurretOf(enemy) != nullptr) {
        return;
    }
    // With no agent, or an agent whose owner is gone, the enemy reference is left alone and the
    // leaf's Finish reports Failure.
    GameObject *object = agent != nullptr ? agent->owner_.Get() : nullptr;
    Turret *turret = object != nullptr ? FindOrAdd<Turret>(object) : nullptr;
    if (turret != nullptr) {
        // The owner's uid goes in as well, because TurretOf finds the component through its
        // object.
        enemy.Set(turret->uid_, turret->GetName(), object->uid_);
    }
}

Turret *TurretOf(const ObjectRef<Component> &enemy) {
    if (!enemy.IsSet()) {
        return nullptr;
    }
    // The cast gives null both for a component that is gone and for one that is not a Turret.
    return dynamic_cast<Turret *>(FindComponentByUid(enemy.ownerId, enemy.uid));
}

} // namespace turret_leaves

} // namespace BehaviourTreeNamespace
