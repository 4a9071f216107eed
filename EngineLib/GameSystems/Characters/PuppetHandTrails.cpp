/*
 * Switches the trails on the puppet's hands on and off, attack by attack. BindHandTrails turns the
 * name lists into references to trails in the scene, EmitHandTrails toggles the trails behind
 * those references, and ForgetHandTrails empties names and references together. The attack index
 * ties the arrays to each other.
 */
#include "EngineLib/GameSystems/Characters/PuppetHandTrails.h"

#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"

PuppetHandTrails::PuppetHandTrails() {
    for (int attack = 0; attack < kTrailAttacks; ++attack) {
        HandTrailObjNames(attack).resize(1);
    }
}

std::vector<std::string> &PuppetHandTrails::HandTrailObjNames(int attack) {
    // The order here defines the attack index and agrees with PuppetChild::kHitboxes: index 4
    // gives the H1 list, as kHitboxes[4] is HeavyAttack1.
    std::vector<std::string> *lists[kTrailAttacks] = {
        &handTrailObjNamesL1_, &handTrailObjNamesL2_, &handTrailObjNamesL3_, &handTrailObjNamesL4_,
        &handTrailObjNamesH1_, &handTrailObjNamesH2_, &handTrailObjNamesM_,  &handTrailObjNamesD_,
    };
    return *lists[attack];
}

void PuppetHandTrails::BindHandTrails() {
    for (int i = 0; i < kTrailAttacks; ++i) {
        handTrailNames_[i] = HandTrailObjNames(i);
        for (const std::string &name : handTrailNames_[i]) {
            GameObject *object = ObjectRegistry::FindByName(name);
            TrailRenderer *trail = object != nullptr ? object->GetComponent<TrailRenderer>() : nullptr;
            if (trail == nullptr) {
                continue;
            }
            // References are appended, so a repeated set-up needs ForgetHandTrails first and the
            // name lists filled again after it.
            handTrails_[i].push_back(characters::RefTo<TrailRenderer>(trail));
            trail->isEmitting = false;
        }
    }
}

void PuppetHandTrails::EmitHandTrails(unsigned attack, bool emitting) {
    for (ObjectRef<TrailRenderer> &reference : handTrails_[attack]) {
        if (TrailRenderer *trail = reference.Get()) {
            trail->isEmitting = emitting;
        }
    }
}

void PuppetHandTrails::ForgetHandTrails() {
    for (int attack = 0; attack < kTrailAttacks; ++attack) {
        HandTrailObjNames(attack).clear();
    }
    for (int attack = 0; attack < kTrailAttacks; ++attack) {
        handTrailNames_[attack].clear();
        handTrails_[attack].clear();
    }
}
