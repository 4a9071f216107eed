#include "EngineLib/GameSystems/Level/Respawner.h"

#include "EngineLib/Core/StateReset.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/SceneTransition.h"
#include "EngineLib/Objects/Transform.h"

// clang-format off
PROPERTY_TABLE(Respawner,
    PROPERTY_BASE(Component),
    PROPERTY(respawnPt_).Text("Position that player will respawn at"),
    PROPERTY(respawnRot_).Text("Rotation that player will respawn at"));
// clang-format on

COMPONENT_REGISTRY_ENTRY(Respawner)

Vector3D Respawner::RespawnPoint{0.0f, 0.0f, 0.0f};
Vector3D Respawner::RespawnRotation{0.0f, 0.0f, 0.0f};
bool Respawner::IsActive = false;
ObjectRef<PlayerCharacter> Respawner::Player;
std::vector<ObjectRef<Component>> Respawner::GauntletsToReset;
std::vector<ObjectRef<Component>> Respawner::ActivatorsToReset;

void Respawner::OnInit() {
    // A component reference keeps its pointer: the player of an earlier scene must not be handed out again.
    Player.Reset();
    if (GameObject *player = ObjectRegistry::FindByName("Player")) {
        if (PlayerCharacter *character = player->GetComponent<PlayerCharacter>()) {
            Player.SetResolved(character->uid_, character->GetName(), character, player->uid_);
        }
        RespawnPoint = player->transform_.GetPosition();
    }
    IsActive = true;
}

void Respawner::OnUnload() {
    ActivatorsToReset.clear();
    GauntletsToReset.clear();
    Player.Reset();
    IsActive = false;
}

void Respawner::OnTrigger(CollisionInfo &) {
    RespawnPoint = respawnPt_;
    RespawnRotation = respawnRot_;
}

void Respawner::RespawnPlayer() {
    if (!IsActive) {
        // No checkpoint: the level starts again from its file.
        Scene *scene = SceneManager::CurrentScene;
        if (scene == nullptr) {
            return;
        }
        SceneManager::PendingScenePath = scene->fullPath_;
        SceneManager::PendingSceneName = scene->sceneName_;
        SceneManager::TransitionPending = 1;
        // Only the Level Transition calls back once the screen is covered; without one the restart is asked for
        // at once, or the level would never come back.
        if (SceneManager::LevelTransition != nullptr) {
            SceneManager::LevelTransition->FadeOut(SceneManager::RequestRestart);
        } else {
            SceneManager::RequestRestart();
        }
        return;
    }
    // With a checkpoint the level's fights are re-armed (built with the gauntlets, the enemy activators and the
    // boss) and the player comes back at the respawn point, facing the checkpoint's way.
    if (PlayerCharacter *character = Player.Get()) {
        const Vector3D &r = RespawnRotation;
        character->GetTransform()->SetRotation(r.x, r.y, r.z);
        character->Respawn(RespawnPoint);
    } else if (GameObject *object = ObjectRegistry::FindByName("Player")) {
        // The player found by name comes back where his body lies.
        if (PlayerCharacter *found = object->GetComponent<PlayerCharacter>()) {
            Transform &transform = object->transform_;
            const Vector3D &r = RespawnRotation;
            transform.SetRotation(r.x, r.y, r.z);
            found->Respawn(transform.GetPosition());
        }
    }
}

void Respawner::ResetGlobals() {
    RespawnPoint = Vector3D(0.0f, 0.0f, 0.0f);
    RespawnRotation = Vector3D(0.0f, 0.0f, 0.0f);
    IsActive = false;
    Player.Reset();
    GauntletsToReset.clear();
    ActivatorsToReset.clear();
}

const StateReset kGlobalsReset(ResetStage::World, "Respawner", &Respawner::ResetGlobals);
