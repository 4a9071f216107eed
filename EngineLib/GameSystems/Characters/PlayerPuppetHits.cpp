// What the puppet's contacts do: its attack hitboxes and explosions damage, knock back and fill the gauge on the
// characters they touch, its dash knocks enemies aside, the "NoSendOutZone" triggers keep it from being sent out,
// and a dash ends against anything that is not floor.
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"

#include "EngineLib/Core/DebugLog.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/Input.h"
#include "EngineLib/Core/Vector2D.h"
#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/GameSystems/Characters/PuppetSupport.h"
#include "EngineLib/GameSystems/UI/ScreenFlashEffect.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"
#include "EngineLib/Physics/Collider.h"
#include "EngineLib/Physics/CollisionInfo.h"
#include "EngineLib/Physics/RigidBody.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using namespace puppet_support;

// Below this radius the callback explosion's pull is not scaled by the distance: a radius of 0 would divide by it.
constexpr float kSmallestRadius = 0.00001f;
constexpr unsigned kDashAttack = 7;
constexpr unsigned kDashAttackSound = 5;

// How a hitbox sends the characters it hits.
enum class Aim {
    TurnedForward, // the puppet's forward (x, 0, z) turned about the vertical
    TowardsTarget, // from the puppet to the target, in 3D
    None,
};

// One row of the hitbox table. Members left null are absent from the row: no charge, no knock-back of a normal hit,
// no upward push, no flash (0).
struct HitboxRow {
    const char *name;
    int charge; // attack index whose charge a hit adds, -1 for none
    int damage; // attack index of the damage, -1 for none
    Aim aim;
    float PlayerPuppet::*rotation;
    float PlayerPuppet::*outward; // knock-back of a normal hit
    float PlayerPuppet::*upward;  // upward push of a normal hit
    bool killingPair;             // a killing blow knocks back with the killing-blow pair
    float PlayerPuppet::*duration;
    int flash;
};

using P = PlayerPuppet;
const HitboxRow kHitboxRows[] = {
    {PuppetChild::kLightAttack1, 0, 0, Aim::TurnedForward, &P::outwardVecRotationL1_, &P::lightAttackOutwardForce_,
     &P::lightAttackUpwardForce_, true, &P::lightAttackKnockbackDuration_, 0},
    {PuppetChild::kLightAttack2, 1, 1, Aim::TurnedForward, &P::outwardVecRotationL2_, &P::lightAttackOutwardForce_,
     &P::lightAttackUpwardForce_, true, &P::lightAttackKnockbackDuration_, 0},
    {PuppetChild::kLightAttack3, 2, 2, Aim::TurnedForward, &P::outwardVecRotationL3_, &P::lightAttackOutwardForce_,
     &P::lightAttackUpwardForce_, true, &P::lightAttackKnockbackDuration_, 0},
    {PuppetChild::kLightAttack4, 3, 3, Aim::TurnedForward, &P::outwardVecRotationL4_, &P::lightAttackOutwardForce_,
     &P::lightAttackUpwardForce_, true, &P::lightAttackKnockbackDuration_, 1},
    {PuppetChild::kHeavyAttack1, 4, 4, Aim::TowardsTarget, nullptr, nullptr, &P::heavyAttack1UpwardForce_, true,
     &P::heavyAttackKnockbackDuration_, 0},
    {PuppetChild::kHeavyAttack2, 5, 5, Aim::TowardsTarget, nullptr, &P::heavyAttack2OutwardForce_,
     &P::heavyAttack2UpwardForce_, true, &P::heavyAttackKnockbackDuration_, 2},
    {PuppetChild::kMountedAttack, -1, 6, Aim::TowardsTarget, nullptr, &P::mountedAttackOutwardForce_,
     &P::mountedAttackUpwardForce_, true, &P::mountedAttackKnockbackDuration_, 0},
    {PuppetChild::kDashAttack, 7, 7, Aim::TowardsTarget, nullptr, nullptr, nullptr, true,
     &P::lightAttackKnockbackDuration_, 0},
    {"LightAttack5", -1, -1, Aim::None, nullptr, nullptr, nullptr, false, nullptr, 0},
};

const HitboxRow *FindHitboxRow(const std::string &name) {
    for (const HitboxRow &row : kHitboxRows) {
        if (name == row.name) {
            return &row;
        }
    }
    return nullptr;
}

bool InHitList(const std::vector<PuppetHitEntry> &list, std::uint64_t uid) {
    return std::any_of(list.begin(), list.end(), [uid](const PuppetHitEntry &entry) { return entry.uid == uid; });
}

// The unit vector, or zero for a zero vector.
// The knock-back along the direction followed by the one-step upward push.
void KnockAndLift(GameCharacter &target, const Vector3D &direction, float force, float upward, float duration) {
    Vector3D along = direction;
    target.KnockBack(along, force, duration);
    Vector3D up(0.0f, 1.0f, 0.0f);
    target.Move(up, upward);
}

// The objects of a contact's two colliders, the puppet's own first; false when either is gone.
bool ContactObjects(const CollisionInfo &info, GameObject *&own, GameObject *&other) {
    own = info.colliderA != nullptr ? info.colliderA->owner_.Get() : nullptr;
    other = info.colliderB != nullptr ? info.colliderB->owner_.Get() : nullptr;
    return own != nullptr && other != nullptr;
}

} // namespace

void PlayerPuppet::OnTrigger(CollisionInfo &info) {
    GameObject *own = nullptr;
    GameObject *other = nullptr;
    if (!ContactObjects(info, own, other)) {
        return;
    }
    // The puppet's own hitboxes and explosions never hurt the puppet itself.
    if (other->GetName() != "Puppet" && !HitByAttack(own, other)) {
        HitByExplosion(own, other);
    }
    KnockAsideWhileDashing(other);
    if (own->GetName() == kPuppetObjectName && other->GetName() == "NoSendOutZone") {
        // The fixed update allows it again every step, so it stays off only while the zone overlaps.
        sendOutAllowed_ = false;
    }
}

bool PlayerPuppet::HitByAttack(GameObject *own, GameObject *other) {
    const HitboxRow *row = FindHitboxRow(own->GetName());
    if (row == nullptr) {
        return false;
    }
    GameCharacter *target = other->GetComponent<GameCharacter>();
    if (target == nullptr || InHitList(attackHitList_, other->uid_)) {
        return true;
    }
    if (row->charge >= 0) {
        AddComboCharge(static_cast<unsigned>(row->charge));
    }
    const float damage = row->damage >= 0 ? attacksDamage_[row->damage] : 0.0f;
    const bool killing = damage >= target->currHp_;

    GameObject *puppetObject = owner_.Get();
    Vector3D direction;
    if (row->aim == Aim::TurnedForward && puppetObject != nullptr) {
        const Vector3D forward = puppetObject->transform_.GetForward();
        Vector2D turned(forward.x, forward.z);
        turned.Rotate(this->*row->rotation);
        direction = Vector3D(turned.x, 0.0f, turned.y);
    } else if (row->aim == Aim::TowardsTarget && puppetObject != nullptr) {
        direction = Normalised(other->transform_.GetPosition() - puppetObject->transform_.GetPosition());
    }

    if (killing && row->killingPair) {
        KnockAndLift(*target, direction, killingBlowOutwardForce_, killingBlowUpwardForce_, this->*row->duration);
    } else if (!killing && row->outward != nullptr) {
        KnockAndLift(*target, direction, this->*row->outward, this->*row->upward, this->*row->duration);
    } else if (!killing && row->upward != nullptr) {
        Vector3D up(0.0f, 1.0f, 0.0f);
        target->Move(up, this->*row->upward);
    }

    if (row->flash != 0 && target->currHp_ > 0.0f) {
        if (auto *flash = dynamic_cast<ScreenFlashEffect *>(screenFlash_.Get())) {
            flash->SetColourIndex(row->flash);
        }
    }
    target->TakeDamage(damage, nullptr);
    attackHitList_.push_back(PuppetHitEntry{other->uid_, 0.0f});
    return true;
}

bool PlayerPuppet::HitByExplosion(GameObject *own, GameObject *other) {
    const std::string &name = own->GetName();
    std::vector<PuppetHitEntry> *list = nullptr;
    Vector3D centre;
    float damage = 0.0f;
    float force = 0.0f;
    float upward = 0.0f;
    float duration = 0.0f;
    if (name == PuppetChild::kCallbackExplosion) {
        list = &callbackHitList_;
        centre = callbackExplosionPos_;
        damage = callbackExplosionDamage_ * gaugeRatio_ * callbackExplosionRatio_;
        upward = callbackUpwardForce_;
        duration = callbackKnockbackDuration_;
    } else if (name == PuppetChild::kPullPlayerExplosion) {
        list = &pullPlayerHitList_;
        centre = pullPlayerExplosionPos_;
        damage = gaugeRatio_ * pullPlayerExplosionDamage_ * pullPlayerExplosionRatio_;
        force = pullPlayerOutwardForce_;
        upward = pullPlayerUpwardForce_;
        duration = pullPlayerKnockbackDuration_;
    } else if (name == PuppetChild::kReviveExplosion) {
        list = &reviveHitList_;
        centre = reviveExplosionPos_;
        damage = reviveExplosionDamage_;
        force = reviveExplosionOutwardForce_;
        upward = reviveExplosionUpwardForce_;
        duration = reviveExplosionKnockbackDuration_;
    } else {
        return false;
    }
    GameCharacter *target = other->GetComponent<GameCharacter>();
    if (target == nullptr || InHitList(*list, other->uid_)) {
        return true;
    }
    const bool killing = damage >= target->currHp_;
    const Vector3D t = other->transform_.GetPosition();
    // Directions are worked out on copies: the stored centres stay where the explosions went off.
    const Vector3D outward(t.x - centre.x, 0.0f, t.z - centre.z);
    Vector3D direction = outward;

    if (list == &callbackHitList_) {
        // Every new target replaces the recovery effect and heals again.
        ReplaceRecoveryEffect();
        currHp_ = std::min(callbackExplosionHealing_ * gaugeRatio_ + currHp_, maxHp_);
        comboGauge_ = 0.0f;
        list->push_back(PuppetHitEntry{other->uid_, 0.0f});
        // The inward pull grows with the target's distance from the centre against the explosion's radius; the
        // distance counts the centre's height as if the target stood at height 0.
        const float dx = centre.x - t.x;
        const float dz = centre.z - t.z;
        const float d = std::sqrt(dx * dx + centre.y * centre.y + dz * dz);
        const float r = own->transform_.GetScale().x * 0.5f;
        force = r > kSmallestRadius ? d / r * callbackInwardForce_ : callbackInwardForce_;
        direction = Vector3D(dx, 0.0f, dz);
    } else {
        if (list == &pullPlayerHitList_) {
            comboGauge_ = 0.0f;
        }
        list->push_back(PuppetHitEntry{other->uid_, 0.0f});
    }

    if (killing) {
        KnockAndLift(*target, outward, killingBlowOutwardForce_, killingBlowUpwardForce_, duration);
    } else {
        KnockAndLift(*target, direction, force, upward, duration);
    }
    target->TakeDamage(damage, nullptr);
    return true;
}

void PlayerPuppet::ReplaceRecoveryEffect() {
    GameObject *puppetObject = owner_.Get();
    if (puppetObject == nullptr || AssetManager::FindPrefab(recoveryEffectPrefabName_) == nullptr) {
        return;
    }
    GameObject *instance = characters::Spawn(recoveryEffectPrefabName_, puppetObject->transform_.GetPosition());
    if (instance == nullptr) {
        return;
    }
    if (GameObject *previous = recoveryEffect_.Get()) {
        GameObject::DeferredDestroyList().push_back(previous);
    }
    recoveryEffect_ = characters::WatchedRef(instance);
    for (ObjectRef<ParticleSystem> &reference : recoveryParticles_) {
        if (ParticleSystem *system = reference.Get()) {
            system->Stop();
        }
    }
    recoveryParticles_.clear();
    for (GameObject *object : characters::BreadthFirst(instance)) {
        if (ParticleSystem *system = object->GetComponent<ParticleSystem>()) {
            recoveryParticles_.push_back(characters::RefTo<ParticleSystem>(system));
            system->spawnAmount =
                static_cast<std::int32_t>(std::ceil(static_cast<float>(system->spawnAmount) * gaugeRatio_));
        }
    }
}

void PlayerPuppet::KnockAsideWhileDashing(GameObject *other) {
    if (!KnocksAside(tetherLength_, distToPlayer_)) {
        return;
    }
    // Characters carry their colliders on a child object.
    Transform *parent = other->transform_.GetParent();
    GameObject *characterObject = parent != nullptr ? parent->GetGameObject() : nullptr;
    GameCharacter *character = characterObject != nullptr ? characterObject->GetComponent<GameCharacter>() : nullptr;
    GameObject *puppetObject = owner_.Get();
    if (character == nullptr || puppetObject == nullptr || !FirstDashHit(other->uid_)) {
        return;
    }
    const Vector3D d = Normalised(characterObject->transform_.GetPosition() - puppetObject->transform_.GetPosition());
    Vector3D direction = KnockDirection(puppetObject->transform_.GetForward(), d);
    character->TakeDamage(dashingKnockbackDamage_, nullptr);
    character->KnockBack(direction, dashingForwardForce_, dashingKnockbackDuration_);
    if (RigidBody *body = characterObject->GetComponent<RigidBody>()) {
        body->AddTimedForce(kJumpList, Vector3D(0.0f, dashingUpwardForce_, 0.0f), FixedTimeStep - kStepMargin);
    }
}

void PlayerPuppet::OnCollision(CollisionInfo &info) {
    GameObject *own = nullptr;
    GameObject *other = nullptr;
    if (!ContactObjects(info, own, other)) {
        return;
    }
    if (!grounded_ && own->GetComponent<GameCharacter>() != nullptr && info.faceA == 1) {
        grounded_ = true;
    }
    // A solid contact of the body ends the dash, unless it is the floor or a bump the capsule rides over.
    if (own->GetName() != "Puppet" || other->tag_.name == "Floor" || !isDashing_ || info.aabbBump || info.obbBump) {
        return;
    }
    RigidBody *body = Body();
    if (body != nullptr) {
        body->Brake(Vector3D(kLargest, 0.0f, kLargest));
    }
    own->SetTag("Puppet");
    if (body != nullptr) {
        body->maxXZ_speed = followSpeed_;
    }
    isDashing_ = false;
    for (ObjectRef<ParticleSystem> &reference : chargingEffects_) {
        if (ParticleSystem *system = reference.Get()) {
            system->Stop();
        }
    }
    distToPlayer_ = tetherLength_;
    DismountPlayer();
    StartPendingDashAttack();
}

void PlayerPuppet::StartPendingDashAttack() {
    if (!dashAttackPending_ || hitboxActive_[kDashAttack]) {
        return;
    }
    // The attack follows the dash only while the light attack is still held; released earlier, the puppet just
    // stops, and nothing is left pending (a pending dash attack refuses the heavy attack).
    if (!Input::GetAction(LIGHT_ATTACK, InputState::HELD)) {
        dashAttackPending_ = false;
        return;
    }
    DebugLog::Log(DebugLog::SYSTEM_DEBUG, "Dash Attack");
    EnableHitbox(kDashAttack);
    if (SoundPlayer *sounds = soundPlayer_.Get()) {
        sounds->Play(kDashAttackSound, true, 1.0f);
    }
    if (PlayerCharacter *character = playerCharacter_.Get()) {
        character->PlayDashAttackSounds(character->soundPlayer_.Get());
    }
    if (auto *animator = dynamic_cast<Animator *>(animator_.Get())) {
        animator->crossFading_ = false;
        animator->Play(PuppetClip::kDashAttack, Animator::kBaseLayer);
    }
}
