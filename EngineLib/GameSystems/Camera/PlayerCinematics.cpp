/*
 * Runs a scripted walk from a trigger contact to the change of scene. OnInit binds the player and
 * the puppet, Begin locks both and sets two timers, OnUpdate works through the waits and then
 * moves the puppet every frame, and End unlocks them and asks for the next scene. The active_ flag
 * ties these together: Begin acts only while it is false, OnUpdate and End only while it is true.
 * Begin and End can therefore be called on repeated contacts without restarting the timers or
 * skipping a scene.
 */
#include "EngineLib/GameSystems/Camera/PlayerCinematics.h"

#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/GameSystems/Camera/PlayerCinematicsNames.h"
#include "EngineLib/GameSystems/Characters/CharacterObjects.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerNames.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/GameSystems/Level/FlowerDoor.h"
#include "EngineLib/Graphics/Animator.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/SetUp.h"
#include "EngineLib/Physics/Collider.h"
#include "EngineLib/Physics/CollisionInfo.h"

// clang-format off
PROPERTY_TABLE(PlayerCinematics,
    PROPERTY_BASE(Component),
    PROPERTY(doorsToOpenAtStart_).Text("Doors to open at start of cinematic"),
    PROPERTY(doorsToCloseAtStart_).Text("Doors to close at start of cinematic"),
    PROPERTY(puppetMoveDelayTime_).Text("Time for puppet to wait after warping to move forward"),
    PROPERTY(puppetDistFromPlayer_).Text("Distance to send puppet out"),
    PROPERTY(activationDelayTime_).Text("Time to delay on activation"),
    PROPERTY_GROUP("$Unused stuff",
        PROPERTY(positions_).Text("Positions to move to"),
        PROPERTY(rotations_).Text("Rotation at each position"),
        PROPERTY(moveForces_).Text("Move force to get to each position")));
// clang-format on

COMPONENT_REGISTRY_ENTRY(PlayerCinematics)

namespace {

// The flower door on the object of that name; null when either is missing.
FlowerDoor *DoorNamed(const std::string &name) {
    return Require<FlowerDoor>(ObjectRegistry::FindByName(name));
}

} // namespace

void PlayerCinematics::OnInit() {
    if (PlayerCharacter *player = Require<PlayerCharacter>(ObjectRegistry::FindByName(kPlayerObjectName))) {
        characters::Bind(player_, player);
    }
    if (PlayerPuppet *puppet = Require<PlayerPuppet>(ObjectRegistry::FindByName(kPuppetObjectName))) {
        characters::Bind(puppet_, puppet);
    }
}

// Resolves both references on each call, so a character that has gone since OnInit is noticed. The
// out parameters are written even when the result is false, and either may then be null.
bool PlayerCinematics::Bound(PlayerCharacter *&player, PlayerPuppet *&puppet) {
    player = player_.Get();
    puppet = puppet_.Get();
    return player != nullptr && puppet != nullptr;
}

void PlayerCinematics::Begin() {
    PlayerCharacter *player = nullptr;
    PlayerPuppet *puppet = nullptr;
    if (!Bound(player, puppet) || active_) {
        return;
    }
    // Both timers are refilled here, since OnUpdate leaves them at or below zero after a walk.
    moveTimer_ = puppetMoveDelayTime_;
    activationTimer_ = activationDelayTime_;
    active_ = true;
    player->cinematicLock_ = true;
    puppet->cinematicLock_ = true;
    for (const std::string &name : doorsToOpenAtStart_) {
        OpenDoor(name);
    }
    for (const std::string &name : doorsToCloseAtStart_) {
        CloseDoor(name);
    }
}

void PlayerCinematics::OpenDoor(const std::string &name) {
    if (FlowerDoor *door = DoorNamed(name)) {
        door->Open();
    }
}

void PlayerCinematics::CloseDoor(const std::string &name) {
    if (FlowerDoor *door = DoorNamed(name)) {
        door->Close();
    }
}

// Collider A is taken as the volume and collider B as what touched it. The volume is told apart by
// its object's name, so renaming the "Start" or "End" child stops its contacts from having an
// effect.
void PlayerCinematics::OnTrigger(CollisionInfo &info) {
    GameObject *own = info.colliderA != nullptr ? info.colliderA->owner_.Get() : nullptr;
    GameObject *other = info.colliderB != nullptr ? info.colliderB->owner_.Get() : nullptr;
    if (own == nullptr || other == nullptr) {
        return;
    }
    if (own->GetName() == PlayerCinematicsChild::kStart) {
        if (other->CompareTag("Puppet")) {
            // The puppet begins the walk only when it is back with the player.
            if (PlayerPuppet *puppet = Require<PlayerPuppet>(other); puppet != nullptr && !puppet->isDeployed_) {
                Begin();
            }
        } else if (other->CompareTag("Player") || other->CompareTag("PulledPlayer")) {
            Begin();
        }
    } else if (own->GetName() == PlayerCinematicsChild::kEnd) {
        // The tag of the other object does not matter here; End itself ignores the contact unless
        // a walk is running.
        End();
    }
}

void PlayerCinematics::End() {
    PlayerCharacter *player = nullptr;
    PlayerPuppet *puppet = nullptr;
    if (!Bound(player, puppet) || !active_) {
        return;
    }
    // Cleared before the scene change is requested, so a second "End" contact returns early and
    // does not request another.
    active_ = false;
    player->cinematicLock_ = false;
    puppet->cinematicLock_ = false;
    puppet->StopMovingSound();
    SceneManager::NextScene();
}

void PlayerCinematics::OnUpdate() {
    PlayerCharacter *player = nullptr;
    PlayerPuppet *puppet = nullptr;
    if (!active_ || !Bound(player, puppet)) {
        return;
    }
    // With a delay of 1 and frames of 0.25 the timer goes 0.75, 0.5, 0.25, 0, and the fourth
    // update passes. It then keeps falling below zero, so later updates pass at once.
    activationTimer_ -= DeltaTime;
    if (activationTimer_ > 0.0f) {
        return;
    }
    if (puppet->isDeployed_) {
        // The recall is given only while calledBack_ is unset, so a puppet already on its way is
        // not warped again each frame. Until it is back, the move timer does not count.
        if (!puppet->calledBack_) {
            puppet->WarpAway(true);
        }
        return;
    }
    // The wait before the walk counts only while the puppet is back and free to move.
    if (puppet->sendOutCharged_ || puppet->IsPlayingTransitionClip()) {
        return;
    }
    // Once run out, this timer stays at or below zero, so the code below runs on every update
    // until End and keeps the puppet walking.
    moveTimer_ -= DeltaTime;
    if (moveTimer_ > 0.0f) {
        return;
    }
    GameObject *owner = puppet->owner_.Get();
    if (owner == nullptr) {
        return;
    }
    // Read anew each update, so the walk follows the way the puppet faces at that moment.
    Vector3D forward = owner->transform_.GetForward();
    puppet->Move(forward, -1.0f);
    if (auto *animator = dynamic_cast<Animator *>(puppet->animator_.Get())) {
        animator->Play(PuppetClip::kMoveDefense, Animator::kBaseLayer);
    }
    if (SoundPlayer *sounds = puppet->soundPlayer_.Get()) {
        sounds->Play(PlayerPuppet::kMovingSound, true, 1.0f);
    }
}

void PlayerCinematics::OnUnload() {
    positions_.clear();
    rotations_.clear();
    moveForces_.clear();
    // The walk may be cut short by the unload without End having run, so the sound is stopped here
    // as well.
    if (PlayerPuppet *puppet = puppet_.Get()) {
        puppet->StopMovingSound();
    }
}
