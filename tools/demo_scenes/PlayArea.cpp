// Lantern Hall's play area: the player riding the puppet, the camera rig that follows them and the camera that chases
// the rig, the walls, three training dummies, a zone the puppet may not be sent into, the kill box, a checkpoint and
// the pit beyond it.
#include "tools/demo_scenes/PlayArea.h"

#include "EngineLib/GameSystems/Camera/CameraPivot.h"
#include "EngineLib/GameSystems/Camera/CameraPivotFollower.h"
#include "EngineLib/GameSystems/Camera/ShakeObject.h"
#include "EngineLib/GameSystems/Characters/GameCharacter.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/GameSystems/Level/KillZone.h"
#include "EngineLib/GameSystems/Level/PuppetKillBox.h"
#include "EngineLib/GameSystems/Level/Respawner.h"
#include "EngineLib/Graphics/ParticleSystem.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/TagRegistry.h"
#include "EngineLib/Physics/CapsuleCollider.h"
#include "EngineLib/Physics/RigidBody.h"
#include "tools/demo_scenes/DemoObjects.h"
#include "tools/demo_scenes/PlayAreaLayout.h"

#include <string>

namespace demo {

void Wall(const std::string &name, std::uint64_t uid, std::uint64_t parent, const Vector3D &low, const Vector3D &high) {
    const Vector3D size = high - low;
    const Vector3D centre = (low + high) * 0.5f;
    GameObject *wall = Place(name, uid, parent,
                             {{centre.x, low.y, centre.z}, {}, {size.x / 2.0f, size.y / 0.25f, size.z}}, "Obstacle");
    Render(wall, kStepMesh, kPillarTexture, true);
    BoxCollider(wall, {-1.0f, 0.0f, -0.5f}, {1.0f, 0.25f, 0.5f});
}

namespace {

// A training dummy: a character of 30 hit points with a body and a capsule, its post drawn from the pillar mesh.
void Dummy(const std::string &name, std::uint64_t uid, std::uint64_t parent, const Vector3D &at) {
    GameObject *dummy = Place(name, uid, parent, {at}, "Enemy");
    RigidBody *body = Body(dummy, 0.0f, kDummyFriction);
    body->mass_ = kDummyMass;
    body->maxXZ_speed = 10.0f;
    body->maxY_speed = 20.0f;
    CapsuleCollider *capsule = dummy->AddComponent<CapsuleCollider>();
    // The collider keeps its radius as a diameter.
    capsule->localRadius = 2.0f * kDummyRadius;
    capsule->worldRadius = kDummyRadius;
    capsule->localHeight = capsule->worldHeight = kDummyHalfHeight * 2.0f - 2.0f * kDummyRadius;
    GameCharacter *character = AddByName<GameCharacter>(dummy, "class GameCharacter");
    character->maxHp_ = kDummyHp;
    character->moveForce_ = 0.0f;
    // The pillar mesh stands 4 high with a radius of 0.5 on its base.
    GameObject *post = Place(name + " Post", uid + 1, uid,
                             {{0.0f, -kDummyHalfHeight, 0.0f},
                              {},
                              {kDummyRadius / 0.5f, kDummyHalfHeight * 2.0f / 4.0f, kDummyRadius / 0.5f}});
    Render(post, kPillarMesh, kCrateTexture, true);
}

// A looping glow on the floor at the object, drawn with the regen ring texture.
void FloorGlow(GameObject *object, const Color &colour, float radius) {
    ParticleSystem *glow = object->AddComponent<ParticleSystem>();
    glow->type = ParticleSystemType{ParticleSystem::kCircle};
    glow->indexTexture = VulkanTextureData{kRegenRingTexture};
    glow->startColor = colour;
    glow->endColor = Color(colour.r, colour.g, colour.b, 0.0f);
    glow->startSize = Vector2D(0.4f, 0.6f);
    glow->endSize = Vector2D(0.1f, 0.2f);
    glow->lifetime = Vector2D(0.6f, 1.0f);
    glow->speed = Vector2D(0.2f, 0.6f);
    glow->spawnRadius = radius;
    glow->spawnInterval = 0.05f;
    glow->spawnAmount = 4;
    glow->isEmissive = true;
    glow->playOnAwake = true;
}

} // namespace

void PlayerRig(GameObject *root, Prefab *player, Prefab *puppet, const Vector3D &puppetStart) {
    // The characters: the player rides the puppet, which stands on the floor facing down the hall.
    GameObject *puppetObject = Instance(puppet, "Puppet", kPuppetUid, root, {puppetStart});
    // The player's place under the saddle; the puppet's set-up puts him at his riding offsets there.
    GameObject *seat = puppetObject->transform_.FindChild(PuppetChild::kSeatBone, true)->GetGameObject();
    Instance(player, "Player", kPlayerUid, seat, {{0.0f, 0.9f, 0.0f}});

    // The camera rig: the pivot follows the ridden puppet and publishes its camera and look points; the camera
    // chases them, stepping toward the rider while a wall on "Obstacle" stands between, and takes the screen shakes.
    GameObject *pivot = Place("CameraPivot", kCameraUid, 0, {puppetStart});
    CameraPivot *rig = pivot->AddComponent<CameraPivot>();
    rig->fovWhenMounted_ = 50.0f;
    rig->fovWhenNotMounted_ = 50.0f;
    rig->fovWhenPuppetDead_ = 55.0f;
    rig->fovWhenPullingPlayer_ = 55.0f;
    Place("LookPos", kCameraUid + 1, kCameraUid, {kLookOffset});
    Place("CamPos", kCameraUid + 2, kCameraUid, {kCameraOffset});
    GameObject *camera = Camera(kCameraUid + 3, 0, puppetStart + kCameraOffset, Color(0.0f, 0.0f, 0.0f, 1.0f));
    CameraPivotFollower *follower = camera->AddComponent<CameraPivotFollower>();
    follower->pivotObjName_ = "CameraPivot";
    follower->positionLerpSpeed_ = kCameraLerpSpeed;
    follower->lookAtLerpSpeed_ = kCameraLerpSpeed;
    follower->tagsToMoveForward_ = {Tag("Obstacle", TagRegistry::GetTagId("Obstacle"))};
    camera->AddComponent<ShakeObject>();

    // What the puppet's and the player's set-up find by name in the scene (the HUD holds the indicator's visuals, the
    // puppet its charge bar).
    GameObject *zone = Place("RegenZone", kMarkersUid, 0, {{0.0f, -20.0f, 0.0f}});
    FloorGlow(zone, Color(0.3f, 1.0f, 0.5f, 1.0f), 0.5f);
    GameObject *marker = Place("PuppetIndicator", kMarkersUid + 2, 0, {});
    FloorGlow(marker, Color(0.5f, 0.75f, 1.0f, 1.0f), 0.3f);
    marker->isActiveSelf = false;
    marker->isActive = false;
}

void PlayArea(GameObject *root, Prefab *player, Prefab *puppet) {
    PlayerRig(root, player, puppet, kPuppetStart);

    // The walls round the hall, open to the pit in the east.
    Place("Walls", kWallsUid, 0, {});
    for (std::uint64_t i = 0; i < 3; ++i) {
        Wall(kWalls[i].name, kWallsUid + 1 + i, kWallsUid, kWalls[i].low, kWalls[i].high);
    }

    // Three dummies down the hall in front of the puppet.
    Place("Dummies", kDummiesUid, 0, {});
    for (int i = 0; i < 3; ++i) {
        Dummy("Dummy " + std::to_string(i + 1), kDummiesUid + 1 + 2 * i, kDummiesUid, kDummyStarts[i]);
    }

    // The corner the puppet may not be sent into.
    GameObject *noSendOut = Place("No Send Out Zone", kHazardsUid, 0, {}, "NoSendOutZone");
    BoxCollider(noSendOut, kNoSendOutLow, kNoSendOutHigh, true);
    // The kill box: whatever puppet enters it dies, once.
    GameObject *killBox = Place("PuppetKillBox", kHazardsUid + 1, 0, {}, "Hazard");
    BoxCollider(killBox, kKillBoxLow, kKillBoxHigh, true);
    killBox->AddComponent<PuppetKillBox>();
    // The checkpoint between the kill box and the pit.
    GameObject *checkpoint = Place("Checkpoint", kHazardsUid + 2, 0, {}, "Checkpoint");
    BoxCollider(checkpoint, kCheckpointLow, kCheckpointHigh, true);
    Respawner *respawner = checkpoint->AddComponent<Respawner>();
    respawner->respawnPt_ = kRespawnPoint;
    respawner->respawnRot_ = Vector3D(0.0f, 0.0f, 0.0f);
    // The pit beyond the east edge of the floor: a fall into it kills.
    GameObject *pit = Place("Kill Pit", kHazardsUid + 3, 0, {}, "Hazard");
    BoxCollider(pit, kPitLow, kPitHigh, true);
    pit->AddComponent<KillZone>();
}

} // namespace demo
