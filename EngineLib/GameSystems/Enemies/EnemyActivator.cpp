/*
 * Wakes a named group of enemies when the player, or a puppet that is not deployed, enters its
 * trigger, and puts the group back to sleep through a deactivator volume. OnInit turns the names
 * into references that waking, sleeping and the cleared check all walk, looking each enemy up
 * again because it may have vanished since. The activated flag separates the two states and keeps
 * repeated contacts from waking the group twice. Once a woken group has no active enemy left,
 * OnUpdate marks it cleared.
 */
#include "EngineLib/GameSystems/Enemies/EnemyActivator.h"

#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/Enemies/AIDirector.h"
#include "EngineLib/GameSystems/Enemies/EnemyCharacter.h"
#include "EngineLib/GameSystems/Enemies/EnemyNames.h"
#include "EngineLib/GameSystems/Level/Respawner.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/SetUp.h"
#include "EngineLib/Objects/TagRegistry.h"
#include "EngineLib/Physics/Collider.h"
#include "EngineLib/Physics/CollisionInfo.h"

#include <algorithm>

// clang-format off
PROPERTY_TABLE(EnemyActivator,
    PROPERTY_BASE(Component),
    PROPERTY(enemiesToActivate_).Text("List of enemies to activate on collision with player/puppet"),
    PROPERTY(maxEngagements_).Text("Maximum number of concurrent attacking enemies"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(EnemyActivator)

EnemyActivator::EnemyActivator(const EnemyActivator &source)
    : Component(source), activated_(source.activated_), enemiesToActivate_(source.enemiesToActivate_),
      maxEngagements_(source.maxEngagements_) {}

void EnemyActivator::OnInit() {
    // A filled list is kept, so a second set-up adds no duplicates. The copy constructor does not
    // carry the list over, so a copy looks up the names for itself.
    if (enemies_.empty()) {
        // A name with no object, or an object with no enemy, is left out without a word.
        for (const std::string &name : enemiesToActivate_) {
            if (EnemyCharacter *enemy = Require<EnemyCharacter>(ObjectRegistry::FindByName(name))) {
                enemies_.push_back(EnemyCharacter::RefTo(*enemy));
            }
        }
    }
    // Listed once however often it is set up, so that a respawn resets the group once.
    std::vector<ObjectRef<Component>> &listed = Respawner::ActivatorsToReset;
    const std::uint64_t uid = uid_;
    if (std::none_of(listed.begin(), listed.end(), [uid](const ObjectRef<Component> &ref) { return ref.uid == uid; })) {
        GameObject *owner = owner_.Get();
        // The owner's uid is recorded as 0 when there is no owner.
        listed.emplace_back(uid_, GetName(), owner != nullptr ? owner->uid_ : 0);
    }
}

void EnemyActivator::OnUpdate() {
    // The activated test matters because a group that has not been woken yet may also be entirely
    // inactive. A group with no enemies counts as cleared on the first update after it fires.
    if (activated_ && !isCleared_ && AreAllEnemiesInactive()) {
        isCleared_ = true;
    }
}

void EnemyActivator::OnTrigger(CollisionInfo &info) {
    GameObject *volume = info.colliderA != nullptr ? info.colliderA->owner_.Get() : nullptr;
    if (volume == nullptr) {
        return;
    }
    // The marker may appear anywhere in the name of this side's object. It is tested before the
    // visitor is looked at, so the visitor's tag plays no part in deactivation.
    if (volume->GetName().find(EnemyActivatorChild::kDeactivatorMarker) != std::string::npos) {
        if (activated_) {
            Deactivate();
        }
        return;
    }
    GameObject *visitor = info.colliderB != nullptr ? info.colliderB->owner_.Get() : nullptr;
    // While the group is awake further contacts change nothing, including the number of attack
    // places, until Deactivate clears the flag.
    if (activated_ || visitor == nullptr) {
        return;
    }
    const std::uint64_t tag = visitor->tag_.id;
    if (tag == TagRegistry::GetTagId(EnemyWakeTag::kPuppet)) {
        // A puppet out on its own does not wake the group; one the player rides does.
        const PlayerPuppet *puppet = Require<PlayerPuppet>(visitor);
        // An object with the puppet tag but no PlayerPuppet component does not wake the group.
        if (puppet != nullptr && !puppet->isDeployed_) {
            Activate();
        }
    } else if (tag == TagRegistry::GetTagId(EnemyWakeTag::kPlayer) ||
               tag == TagRegistry::GetTagId(EnemyWakeTag::kPulledPlayer)) {
        Activate();
    }
}

void EnemyActivator::Activate() {
    for (const ObjectRef<Component> &reference : enemies_) {
        if (EnemyCharacter *enemy = EnemyCharacter::Find(reference)) {
            enemy->Activate();
        }
    }
    activated_ = true;
    // The last activator to fire decides the places.
    if (AIDirector::isActive) {
        // The director reads this at its next update: with 3 places and 1 attack under way, it
        // hands out 2 permissions. A later director set-up replaces the value with its own
        // default.
        AIDirector::maxAttacking = maxEngagements_;
    }
}

void EnemyActivator::Deactivate() {
    for (const ObjectRef<Component> &reference : enemies_) {
        if (EnemyCharacter *enemy = EnemyCharacter::Find(reference)) {
            enemy->Deactivate();
        }
    }
    // Clearing the flag lets the next entry wake the group again. The cleared mark and the
    // director's number of places stay as they are.
    activated_ = false;
}

bool EnemyActivator::AreAllEnemiesInactive() {
    for (const ObjectRef<Component> &reference : enemies_) {
        EnemyCharacter *enemy = EnemyCharacter::Find(reference);
        GameObject *object = enemy != nullptr ? enemy->owner_.Get() : nullptr;
        // An enemy that has vanished or has no object counts as inactive, so destroyed enemies do
        // not keep the group from being cleared.
        if (object != nullptr && object->isActive) {
            return false;
        }
    }
    return true;
}
