/*
 * Reports a trigger contact to the inherited Touched, with true just when the other object carries
 * a deployed PlayerPuppet; a missing object or one without that component gives false.
 */
#include "EngineLib/GameSystems/UI/ReturnPrompt.h"

#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"

PROPERTY_TABLE(ReturnPrompt, PROPERTY_BASE(Component), PROPERTY_BASE(ButtonPrompt));

COMPONENT_REGISTRY_ENTRY(ReturnPrompt)

void ReturnPrompt::OnTrigger(CollisionInfo &info) {
    GameObject *other = OtherObject(info);
    auto *puppet = other != nullptr ? other->GetComponent<PlayerPuppet>() : nullptr;
    Touched(puppet != nullptr && puppet->isDeployed_);
}
