#include "EngineLib/GameSystems/Level/PuppetKillBox.h"

#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Physics/Collider.h"
#include "EngineLib/Physics/CollisionInfo.h"

COMPONENT_REGISTRY_ENTRY(PuppetKillBox)

void PuppetKillBox::OnTrigger(CollisionInfo &info) {
    GameObject *own = owner_.Get();
    // The collision passes of a step report from the colliders they started with: a box that has already acted
    // in this step is off and stays quiet.
    if (own == nullptr || !own->isActive || info.colliderB == nullptr) {
        return;
    }
    GameObject *victim = info.colliderB->owner_.Get();
    PlayerPuppet *puppet = victim != nullptr ? victim->GetComponent<PlayerPuppet>() : nullptr;
    if (puppet == nullptr) {
        return;
    }
    puppet->TakeDamage(puppet->maxHp_, nullptr);
    characters::Deactivate(own);
}
