#include "EngineLib/GameSystems/Enemies/DamageApplier.h"

#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/GameSystems/Characters/GameCharacter.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/SetUp.h"
#include "EngineLib/Physics/Collider.h"
#include "EngineLib/Physics/CollisionInfo.h"

// clang-format off
PROPERTY_TABLE(DamageApplier,
    PROPERTY_BASE(Component),
    PROPERTY(destroyOnDamage_).Text("Whether or not to destroy this object after applying damage"),
    PROPERTY(damageAmount_).Text("Amount of damage to apply"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(DamageApplier)

void DamageApplier::OnCollision(CollisionInfo &info) {
    ApplyDamage(info);
}

void DamageApplier::OnTrigger(CollisionInfo &info) {
    ApplyDamage(info);
}

void DamageApplier::ApplyDamage(const CollisionInfo &info) {
    GameObject *own = owner_.Get();
    // The passes of a step report from the colliders they started with: an applier that switched itself off earlier
    // in the step takes no further part, as an inactive object's colliders take none.
    if (own == nullptr || !own->isActive || info.colliderB == nullptr) {
        return;
    }
    GameCharacter *character = Require<GameCharacter>(info.colliderB->owner_.Get());
    if (character == nullptr) {
        return;
    }
    character->TakeDamage(damageAmount_, own);
    if (destroyOnDamage_) {
        characters::Deactivate(own);
    }
}
