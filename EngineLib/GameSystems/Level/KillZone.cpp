/*
 * Turns a trigger contact into a killing hit through the touched character's own TakeDamage.
 */
#include "EngineLib/GameSystems/Level/KillZone.h"

#include "EngineLib/GameSystems/Characters/GameCharacter.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Physics/Collider.h"
#include "EngineLib/Physics/CollisionInfo.h"

// clang-format off
PROPERTY_TABLE(KillZone,
    PROPERTY_BASE(Component),
    PROPERTY(isActive_).Text("is KillZone Active"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(KillZone)

void KillZone::OnTrigger(CollisionInfo &info) {
    if (!isActive_ || info.colliderB == nullptr) {
        return;
    }
    GameObject *victim = info.colliderB->owner_.Get();
    GameCharacter *character = victim != nullptr ? victim->GetComponent<GameCharacter>() : nullptr;
    if (character == nullptr) {
        return;
    }
    // The amount is read at the moment of contact: a character with 35 hit points left is dealt
    // 35, one with 80 is dealt 80.
    character->TakeDamage(character->currHp_, owner_.Get());
}
