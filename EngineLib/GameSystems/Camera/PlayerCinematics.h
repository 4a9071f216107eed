#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/ObjectRef.h"

#include <string>
#include <vector>

struct CollisionInfo;
class PlayerCharacter;
class PlayerPuppet;

// The scripted walk from a level's start to the next scene. A contact with its child volume "Start" (the player, or
// the puppet once it is back with him) or the main menu's play button (Begin) takes the controls from the player
// and the puppet, opens and closes the flower doors it names, calls a deployed puppet back and then walks the
// puppet forward on its own with the defence walk and its walk sound; a contact with its child volume "End" gives
// the controls back, stops the walk sound and moves to the next scene. Its timers run in real time (DeltaTime
// alone), so slow motion does not stretch them. The main menu's puppet reads puppetDistFromPlayer_ as its string
// length.
class PlayerCinematics : public Component {
    PROPERTY_CLASS(PlayerCinematics);
    COMPONENT_TYPE(PlayerCinematics);

public:
    ObjectRef<PlayerCharacter> player_; // of "Player"
    ObjectRef<PlayerPuppet> puppet_;    // of "Puppet"
    // Stored and copied, emptied when the scene unloads; nothing reads them.
    std::vector<Vector3D> positions_ = std::vector<Vector3D>(1);
    std::vector<Vector3D> rotations_ = std::vector<Vector3D>(1);
    std::vector<float> moveForces_ = std::vector<float>(1);
    bool active_ = false; // the walk runs
    std::vector<std::string> doorsToCloseAtStart_ = std::vector<std::string>(1);
    std::vector<std::string> doorsToOpenAtStart_ = std::vector<std::string>(1);
    float puppetMoveDelayTime_ = 0.0f;
    float moveTimer_ = 0.0f; // seconds left before the puppet walks, counted while it is back and free
    float puppetDistFromPlayer_ = 0.0f;
    float activationDelayTime_ = 0.0f;
    float activationTimer_ = 0.0f; // seconds left before anything happens

    PlayerCinematics() = default;
    // Every field, the references included.
    PlayerCinematics(const PlayerCinematics &source) = default;

    // Binds the player and the puppet by their objects' names; a missing one stays unset, silently.
    void OnInit() override;
    // The walk's steps, in real time.
    void OnUpdate() override;
    // The "Start" and "End" volumes' contacts.
    void OnTrigger(CollisionInfo &info) override;
    // Empties the unused lists and stops the walk sound.
    void OnUnload() override;

    // Starts the walk unless it runs or the player or the puppet is missing: both lose their controls, the doors
    // of the open list open and those of the close list close.
    void Begin();
    // Opens the flower door of the object of that name; no such object or no door there is passed over.
    void OpenDoor(const std::string &name);
    // Closes it the same way.
    void CloseDoor(const std::string &name);

private:
    // Both characters, or false when either does not resolve.
    bool Bound(PlayerCharacter *&player, PlayerPuppet *&puppet);
    // The walk's end at "End": controls back, walk sound off, the next scene.
    void End();
};
