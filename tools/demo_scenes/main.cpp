// Builds the demo scenes object by object and writes them with the engine's scene writer, so that the files in
// Assets/Scenes are exactly what the engine itself writes. Run from the repository root.
#include "EngineLib/App/EngineHooks.h"
#include "EngineLib/Audio/BGMController.h"
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/UI/MenuNames.h"
#include "EngineLib/Graphics/DirectionalLight.h"
#include "EngineLib/Graphics/PointLight.h"
#include "EngineLib/Graphics/SpotLight.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/TagRegistry.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/OBBCollider3D.h"
#include "EngineLib/Physics/RigidBody.h"
#include "EngineLib/Physics/SphereCollider.h"
#include "EngineLib/Properties/SceneSerializer.h"
#include "tools/demo_scenes/CharacterPrefabs.h"
#include "tools/demo_scenes/CombatLevel.h"
#include "tools/demo_scenes/Cutscenes.h"
#include "tools/demo_scenes/DemoObjects.h"
#include "tools/demo_scenes/EnemyPrefabs.h"
#include "tools/demo_scenes/EnemyTrees.h"
#include "tools/demo_scenes/HudContent.h"
#include "tools/demo_scenes/HudPrefabs.h"
#include "tools/demo_scenes/LanternHallExit.h"
#include "tools/demo_scenes/LanternHallGraph.h"
#include "tools/demo_scenes/MenuScenes.h"
#include "tools/demo_scenes/PlayArea.h"
#include "tools/demo_scenes/PlayAreaLayout.h"
#include "tools/demo_scenes/TransitionPrefabs.h"
#include "tools/demo_scenes/TurretPrefabs.h"

#include <cmath>
#include <cstdint>
#include <iostream>
#include <string>

namespace {

using namespace demo;

// The level's music player: the music tracks at the indices of their music states (index 3 is unused) and the
// controller that starts them and cross-fades between them.
void MusicPlayer(std::uint64_t uid) {
    GameObject *object = Place("Music Player", uid, 0, {});
    SoundPlayer *player = object->AddComponent<SoundPlayer>();
    player->sounds.clear();
    for (const char *track : {"Music\\L_Calm", "Music\\L_Combat", "Music\\L_PuppetDown", "", "Music\\L_BossFight",
                              "Music\\L_BossTierTwo", "Music\\L_BossTierThree"}) {
        SoundPlayer::SoundInstance sound;
        sound.assetName.soundName = track;
        sound.type = SoundType{*track != '\0' ? SOUND_MUSIC : SOUND_ONE_SHOT};
        player->sounds.push_back(sound);
    }
    player->fadeTime = 1.5f;
    object->AddComponent<BGMController>();
}

bool Write(Scene *scene, const std::string &path) {
    const bool written = Serializer::WriteScene(scene, path);
    std::cout << (written ? "Wrote " : "Failed to write ") << path << std::endl;
    return written;
}

// The lights: a low evening sun from the left behind the camera, two lamps of different colours at the sides and
// a spot light straight down on the crates.
void Lights(std::uint64_t uid) {
    GameObject *sun = Place("Sun", uid, 0, {{-6.0f, 10.0f, -6.0f}, {50.0f, 35.0f, 0.0f}});
    DirectionalLight *directional = sun->AddComponent<DirectionalLight>();
    directional->color = Color(1.0f, 0.92f, 0.8f, 1.0f);
    directional->intensity = 0.9f;
    directional->castShadows = true;

    GameObject *west = Place("Lamp West", uid + 1, 0, {{-3.0f, 1.2f, 1.0f}});
    PointLight *warm = west->AddComponent<PointLight>();
    warm->color = Color(1.0f, 0.6f, 0.25f, 1.0f);
    warm->intensity = 2.0f;
    warm->range = 6.0f;
    GameObject *east = Place("Lamp East", uid + 2, 0, {{3.0f, 1.2f, 1.0f}});
    PointLight *cold = east->AddComponent<PointLight>();
    cold->color = Color(0.35f, 0.55f, 1.0f, 1.0f);
    cold->intensity = 2.0f;
    cold->range = 6.0f;

    GameObject *beam = Place("Crate Spot", uid + 3, 0, {{-1.0f, 5.0f, 3.0f}, {90.0f, 0.0f, 0.0f}});
    SpotLight *spot = beam->AddComponent<SpotLight>();
    spot->color = Color(1.0f, 1.0f, 0.9f, 1.0f);
    spot->intensity = 2.5f;
    spot->range = 9.0f;
    spot->cutOffInner = 18.0f;
    spot->cutOffOuter = 28.0f;
    spot->castShadows = true;
}

// Four crates dropped from above the floor (the crate mesh is a unit cube around its centre): the first two land
// side by side, the third, dropped last and from highest, lands across both, and a large one lands on its own. Each
// has a body and an axis-aligned box collider, so it comes to rest upright with its bottom on what it lands on.
void Crates(std::uint64_t uid) {
    Place("Crates", uid, 0, {});
    std::uint64_t next = uid + 1;
    for (const CrateFigure &figure : kCrates) {
        const Placement at{figure.drop, {0.0f, figure.yaw, 0.0f}, {figure.size, figure.size, figure.size}};
        GameObject *crate = Place("Crate " + std::to_string(next - uid), next, uid, at, "Props");
        Render(crate, kCrateMesh, kCrateTexture, true);
        Body(crate, 0.2f, 0.5f);
        crate->AddComponent<AABBCollider3D>();
        ++next;
    }
}

// A ramp on the right, its slope falling towards +x at 1 in 2 from a height of 2, a low wall beyond its foot, and a
// ball let go at the top of the slope: it rolls down, across the floor and stops against the wall. The slope's
// collider is an oriented slab whose top face is the ramp's slope.
void RampAndBall(std::uint64_t uid) {
    // The ramp mesh rises along its local +z; turned -90 degrees about y it rises towards -x, from its foot at
    // x = 4.5 to its top at x = 0.5, across z from 1 to 3.
    GameObject *ramp =
        Place("Ramp", uid, 0,
              {{(kRampLow.x + kRampHigh.x) / 2.0f, 0.0f, (kRampLow.z + kRampHigh.z) / 2.0f}, {0.0f, -90.0f, 0.0f}});
    Render(ramp, kRampMesh, kPillarTexture, true);
    // The slope's normal is (sin a, cos a, 0) with tan a = 1/2 (a = 26.565 degrees), which a turn of -a about z
    // gives the slab's up axis; the slab is as long as the slope (sqrt 20), 0.4 thick and 2 wide, its top face
    // through the slope's middle (2.5, 1, 2).
    const float a = std::atan(0.5f);
    const float degrees = a * 180.0f / 3.1415927f;
    const Vector3D normal(std::sin(a), std::cos(a), 0.0f);
    const Vector3D middle = Vector3D(2.5f, 1.0f, 2.0f) - normal * 0.2f;
    GameObject *slope =
        Place("Ramp Slope", uid + 1, 0, {middle, {0.0f, 0.0f, -degrees}, {std::sqrt(20.0f), 0.4f, 2.0f}}, "Floor");
    slope->AddComponent<OBBCollider3D>();
    const Vector3D wallSize = kRampWall.high - kRampWall.low;
    const Vector3D wallCentre = (kRampWall.low + kRampWall.high) * 0.5f;
    GameObject *wall =
        Place(kRampWall.name, uid + 2, 0,
              {{wallCentre.x, kRampWall.low.y, wallCentre.z}, {}, {wallSize.x / 2.0f, wallSize.y / 0.25f, wallSize.z}},
              "Floor");
    Render(wall, kStepMesh, kPillarTexture, true);
    // The step mesh is 2 x 0.25 x 1 standing on its base: the wall is 0.5 thick, 1 high and 4 long.
    BoxCollider(wall, {-1.0f, 0.0f, -0.5f}, {1.0f, 0.25f, 0.5f});
    GameObject *ball = Place("Ball", uid + 3, 0, {{1.2f, 2.45f, 2.0f}}, "Props");
    Render(ball, kSphereMesh, kCrateTexture, true);
    Body(ball, 0.1f, 0.05f);
    ball->AddComponent<SphereCollider>();
}

// The level's HUD, and its prompt volumes where the level has them.
struct HudPrefabs {
    Prefab *hud = nullptr;
    Prefab *deploy = nullptr;
    Prefab *ret = nullptr;   // the return prompt
    Prefab *menus = nullptr; // the pause menu and the level's other screens
};

bool LanternHall(Prefab *lantern, Prefab *player, Prefab *puppet, const HudPrefabs &huds) {
    Scene *scene = MemoryPool::New<Scene>("Lantern Hall");
    GameObject *root = scene->root_;
    Place("Hall", 1001, 0, {});
    // The floor tile is 10 x 10 with its top at y = 0; the pillar mesh stands 4 high on y = 0.
    GameObject *floor = Place("Floor", 1002, 1001, {{0.0f, 0.0f, 0.0f}, {}, {2.0f, 1.0f, 2.0f}}, "Floor");
    Render(floor, kFloorMesh, kFloorTexture, false, Vector2D(4.0f, 4.0f));
    // A slab under the whole tile, its top the floor's surface.
    BoxCollider(floor, {-5.0f, -1.0f, -5.0f}, {5.0f, 0.0f, 5.0f});
    GameObject *west = Place("Pillar West", 1003, 1001, {kPillars[0]});
    Render(west, kPillarMesh, kPillarTexture, true);
    GameObject *east = Place("Pillar East", 1004, 1001, {kPillars[1]});
    Render(east, kPillarMesh, kPillarTexture, true);
    Place("Sconce", 1005, 1004, {{0.0f, 2.4f, -0.6f}, {0.0f, 180.0f, 0.0f}});
    GameObject *hall = root->transform_.FindChild("Hall", false)->GetGameObject();
    GameObject *hanging = Instance(lantern, "Hanging Lantern", 1101, hall, {{0.0f, 3.0f, 0.0f}});
    // The flame of this one burns a little higher than the prefab's.
    hanging->transform_.FindChild("Flame", true)->SetLocalPosition(0.0f, 0.35f, 0.0f);
    Instance(lantern, "Floor Lantern", 1201, root, {{2.5f, 0.0f, -3.0f}, {0.0f, 30.0f, 0.0f}});
    Place("Spawn Point", 1301, 0, {{0.0f, 0.0f, -6.0f}}, "Player");
    MusicPlayer(1401);
    Lights(1601);
    Crates(1701);
    RampAndBall(1801);
    // The play area, its camera down the hall from behind the ridden puppet (cleared black: any other colour
    // would wash out the hall's lit surfaces).
    PlayArea(root, player, puppet);
    Instance(huds.hud, hud::kHudPrefab, hud::kLanternHallHudUid, root, {});
    Instance(huds.deploy, hud::kDeployPrompt, hud::kLanternHallDeployPromptUid, root, {hud::kDeployPromptAt});
    Instance(huds.ret, hud::kReturnPrompt, hud::kLanternHallReturnPromptUid, root, {hud::kReturnPromptAt});
    Instance(huds.menus, kUIManagerObjectName, kLanternHallMenuUid, root, {});
    LanternHallExit();
    const bool written = Write(scene, "Assets\\Scenes\\LanternHall.scn");
    MemoryPool::Delete(scene);
    return written;
}

// A walk across a lawn towards a closed wooden gate: stepping stones on the grass, the gate's two doors with a
// lantern above them, seen from behind the spawn point in the light of the afternoon sun.
bool GardenWalk(Prefab *lantern, const HudPrefabs &huds) {
    Scene *scene = MemoryPool::New<Scene>("Garden Walk");
    GameObject *root = scene->root_;
    GameObject *lawn = Place("Lawn", 2401, 0, {{0.0f, 0.0f, 0.0f}, {}, {2.0f, 1.0f, 2.0f}}, "Floor");
    Render(lawn, kFloorMesh, kLawnTexture, false, Vector2D(6.0f, 6.0f));
    Place("Path", 2001, 0, {});
    const Placement stones[] = {
        {{0.0f, 0.0f, 2.0f}, {0.0f, 10.0f, 0.0f}, {1.0f, 0.2f, 1.0f}},
        {{0.5f, 0.0f, 4.0f}, {0.0f, 35.0f, 0.0f}, {1.0f, 0.2f, 1.0f}},
        {{0.0f, 0.0f, 6.0f}, {0.0f, 70.0f, 0.0f}, {1.0f, 0.2f, 1.0f}},
    };
    std::uint64_t stoneUid = 2002;
    for (const Placement &at : stones) {
        GameObject *stone = Place("Stone " + std::to_string(stoneUid - 2001), stoneUid, 2001, at);
        Render(stone, kCrateMesh, kPillarTexture, false);
        ++stoneUid;
    }
    // The doors meet in the middle of the gate: each a plank door of 1 x 2, a hand thick.
    Place("Gate", 2101, 0, {{0.0f, 0.0f, 9.0f}});
    GameObject *left = Place("Left Door", 2102, 2101, {{-0.5f, 1.0f, 0.0f}, {}, {1.0f, 2.0f, 0.2f}}, "Props");
    Render(left, kCrateMesh, kCrateTexture, false);
    GameObject *right =
        Place("Right Door", 2103, 2101, {{0.5f, 1.0f, 0.0f}, {0.0f, 180.0f, 0.0f}, {1.0f, 2.0f, 0.2f}}, "Props");
    Render(right, kCrateMesh, kCrateTexture, false);
    GameObject *gate = root->transform_.FindChild("Gate", false)->GetGameObject();
    Instance(lantern, "Gate Lantern", 2201, gate, {{0.0f, 2.5f, 0.0f}});
    Place("Spawn Point", 2301, 0, {{0.0f, 0.0f, 0.0f}}, "Player");
    // Behind the spawn point, a little above a walker's eyes.
    Camera(2501, 0, {0.0f, 1.2f, -3.0f}, Color(0.45f, 0.6f, 0.8f, 1.0f));
    GameObject *sun = Place("Sun", 2601, 0, {{-6.0f, 10.0f, -6.0f}, {45.0f, 30.0f, 0.0f}});
    DirectionalLight *directional = sun->AddComponent<DirectionalLight>();
    directional->color = Color(1.0f, 0.96f, 0.88f, 1.0f);
    directional->intensity = 1.0f;
    // No shadows in the garden: the hall shows them, and a shadow map costs a software renderer dearly.
    directional->castShadows = false;
    Instance(huds.hud, hud::kHudPrefab, hud::kGardenWalkHudUid, root, {});
    Instance(huds.menus, kUIManagerObjectName, kGardenWalkMenuUid, root, {});
    const bool written = Write(scene, "Assets\\Scenes\\GardenWalk.scn");
    MemoryPool::Delete(scene);
    return written;
}

} // namespace

int main() {
    EngineHooks::Install();
    MemoryPool::AddPage(0x10000);
    AssetRoot = "Assets\\";
    Prefab *lantern = Prefab::LoadFromFile("Assets\\Prefabs\\Lantern.pfb");
    if (lantern == nullptr) {
        std::cout << "Run from the repository root: Assets\\Prefabs\\Lantern.pfb is needed" << std::endl;
        return 1;
    }
    if (!WriteCharacterPrefabs() || !WriteTurretPrefabs() || !WriteLevelTransitionPrefab() || !WriteHudPrefabs() ||
        !WriteLevelMenuPrefab()) {
        return 1;
    }
    Prefab *player = Prefab::LoadFromFile("Assets\\Prefabs\\Player.pfb");
    Prefab *puppet = Prefab::LoadFromFile("Assets\\Prefabs\\Puppet.pfb");
    if (player == nullptr || puppet == nullptr) {
        std::cout << "The character prefabs just written do not read back" << std::endl;
        return 1;
    }
    const HudPrefabs huds{Prefab::LoadFromFile("Assets\\Prefabs\\HUD.pfb"),
                          Prefab::LoadFromFile("Assets\\Prefabs\\Deploy Prompt.pfb"),
                          Prefab::LoadFromFile("Assets\\Prefabs\\Return Prompt.pfb"),
                          Prefab::LoadFromFile("Assets\\Prefabs\\UI Manager.pfb")};
    if (huds.hud == nullptr || huds.deploy == nullptr || huds.ret == nullptr || huds.menus == nullptr) {
        std::cout << "The HUD's prefabs just written do not read back" << std::endl;
        return 1;
    }
    bool written = LanternHall(lantern, player, puppet, huds) && GardenWalk(lantern, huds);
    written = WriteMainMenuScene(player, puppet) && written;
    written = WriteEnemyTrees() && written;
    written = WriteIntroCutscene() && written;
    written = WriteEnemyPrefabs() && written;
    written = WriteCombatLevel(player, puppet, huds.hud, huds.menus) && written;
    // The levels' waypoint graphs (Garden Walk has none); a layout at fault writes no graph.
    written = navgen::WriteGraph(LanternHallLayout(), std::cout) && written;
    AssetManager::UnloadAllAssets();
    MemoryPool::ReportLeaksAndRelease();
    return written ? 0 : 1;
}
