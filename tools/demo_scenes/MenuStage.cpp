// The main menu's stage. The characters stand on a floor in front of the menu camera's main shot, the player off the
// puppet (the puppet's set-up on the main menu dismounts him); Play begins the walk at once: the puppet is called
// back to the player, who rides it forward into "End", and the scene list moves on behind the loading screen. The
// walk's volumes are on the "Cinematic" layer, which meets only the characters (CollisionMatrix.cfg). The menu's
// camera keeps to its shots: no pivot or follower here drives "Camera".
#include "tools/demo_scenes/MenuStage.h"

#include "EngineLib/Core/Color.h"
#include "EngineLib/GameSystems/Camera/PlayerCinematics.h"
#include "EngineLib/GameSystems/Camera/PlayerCinematicsNames.h"
#include "EngineLib/GameSystems/Characters/PuppetNames.h"
#include "EngineLib/GameSystems/UI/HudNames.h"
#include "EngineLib/Graphics/DirectionalLight.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"
#include "tools/demo_scenes/DemoObjects.h"

namespace demo {

namespace {

constexpr std::uint64_t kFloorUid = kMenuStageUid;
constexpr std::uint64_t kLightUid = kMenuStageUid + 1;
constexpr std::uint64_t kMarkersUid = kMenuStageUid + 2;     // the regen zone, the indicator and its visuals
constexpr std::uint64_t kCinematicsUid = kMenuStageUid + 10; // then "Start" and "End"
constexpr std::uint64_t kPuppetUid = kMenuStageUid + 100;
constexpr std::uint64_t kPlayerUid = kMenuStageUid + 200;

// The puppet stands where the play shot looks, facing down +z away from the camera; the walk ends 6 units on.
const Vector3D kPuppetAt{0.0f, 1.2f, 1.0f};
constexpr float kWalkLength = 6.0f;
constexpr float kPuppetDistance = 2.0f;

GameObject *Volume(const char *name, std::uint64_t uid, const Vector3D &centre, const Vector3D &half) {
    GameObject *volume = Place(name, uid, kCinematicsUid, {centre}, "Cinematic");
    BoxCollider(volume, half * -1.0f, half, true);
    return volume;
}

} // namespace

void MenuStage(GameObject *root, Prefab *player, Prefab *puppet) {
    // A path of 4 x 12 with its top at y = 0 under the walk (the floor tile's slab under it), narrow enough that the
    // menu's other shots look past it.
    GameObject *floor = Place("Floor", kFloorUid, 0, {{0.0f, 0.0f, 4.0f}, {}, {0.4f, 1.0f, 1.2f}}, "Floor");
    Render(floor, kFloorMesh, kFloorTexture, false, Vector2D(1.0f, 3.0f));
    BoxCollider(floor, {-5.0f, -1.0f, -5.0f}, {5.0f, 0.0f, 5.0f});
    // A soft key light from above the camera; no shadow map for a menu.
    GameObject *sun = Place("Menu Light", kLightUid, 0, {{0.0f, 6.0f, -6.0f}, {40.0f, 10.0f, 0.0f}});
    DirectionalLight *light = sun->AddComponent<DirectionalLight>();
    light->color = Color(1.0f, 0.95f, 0.9f, 1.0f);
    light->intensity = 0.8f;
    light->castShadows = false;

    // What the characters' set-up looks up by name: the regen zone, out of sight, and the send-out indicator with
    // the visuals it moves (a level's HUD holds them; the menu shows neither).
    Place("RegenZone", kMarkersUid, 0, {{0.0f, -20.0f, 0.0f}});
    GameObject *indicator = Place("PuppetIndicator", kMarkersUid + 1, 0, {});
    indicator->isActiveSelf = false;
    indicator->isActive = false;
    Place(HudObject::kIndicatorVisuals, kMarkersUid + 2, 0, {{0.0f, -20.0f, 0.0f}});

    // The walk: Play begins it directly, so "Start" lies out of every character's reach (a contact there would begin
    // the walk on its own while the menu is open); "End" lies across the path ahead.
    GameObject *cinematicsObject = Place(kPlayerCinematicsObjectName, kCinematicsUid, 0, {});
    PlayerCinematics *cinematics = cinematicsObject->AddComponent<PlayerCinematics>();
    cinematics->puppetDistFromPlayer_ = kPuppetDistance;
    cinematics->puppetMoveDelayTime_ = 0.5f;
    cinematics->activationDelayTime_ = 0.25f;
    Volume(PlayerCinematicsChild::kStart, kCinematicsUid + 1, {0.0f, -50.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    Volume(PlayerCinematicsChild::kEnd, kCinematicsUid + 2, kPuppetAt + Vector3D(0.0f, 0.0f, kWalkLength),
           {2.0f, 1.5f, 0.5f});

    // The characters as the levels hold them: the player in the puppet's saddle.
    GameObject *puppetObject = Instance(puppet, "Puppet", kPuppetUid, root, {kPuppetAt, {0.0f, 180.0f, 0.0f}});
    GameObject *seat = puppetObject->transform_.FindChild(PuppetChild::kSeatBone, true)->GetGameObject();
    Instance(player, "Player", kPlayerUid, seat, {{0.0f, 0.9f, 0.0f}});
}

} // namespace demo
