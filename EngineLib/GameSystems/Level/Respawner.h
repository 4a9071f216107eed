#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/Objects/Component.h"

#include <vector>

// A checkpoint volume. Whatever its trigger collider touches moves the level's respawn point and rotation to the
// values it carries; the last checkpoint touched wins. The respawn state is one for the whole program: the class
// statics below. With a checkpoint in the level the player's death brings him back at the respawn point; without
// one the level restarts from its file.
class Respawner : public Component {
    PROPERTY_CLASS(Respawner);
    COMPONENT_TYPE(Respawner);

public:
    Vector3D respawnPt_{0.0f, 0.0f, 0.0f};
    Vector3D respawnRot_{0.0f, 0.0f, 0.0f}; // Euler degrees

    // Where and facing where the player comes back. The point starts at the player's position when a level's
    // checkpoint initialises; both keep their values into the next scene until a checkpoint there sets them.
    static Vector3D RespawnPoint;
    static Vector3D RespawnRotation;
    // A checkpoint of the current level has initialised and not yet unloaded.
    static bool IsActive;
    // The player's component, found when a checkpoint initialises; unset when the level has no "Player".
    static ObjectRef<PlayerCharacter> Player;
    // The gauntlets and enemy activators that re-arm themselves on a respawn: references only, in the order they
    // were added, emptied when a checkpoint unloads.
    static std::vector<ObjectRef<Component>> GauntletsToReset;
    static std::vector<ObjectRef<Component>> ActivatorsToReset;

    Respawner() = default;
    Respawner(const Respawner &source) = default;

    // The player's component and position become the respawn state; the checkpoint is active.
    void OnInit() override;
    // Both lists emptied, the checkpoint inactive, the player's reference forgotten.
    void OnUnload() override;
    // Whatever touched the volume: the respawn point and rotation become this checkpoint's.
    void OnTrigger(CollisionInfo &info) override;

    // The callback of the player's death fade, run once the screen is covered. Without an active checkpoint the
    // current scene is made pending again and restarts through the Level Transition (at once when there is none).
    static void RespawnPlayer();
    // The respawn state as the program starts.
    static void ResetGlobals();
};
