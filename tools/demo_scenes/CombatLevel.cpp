// The combat level: the floor and the walls of the three rooms, the ridden puppet at the south end of room 1 with
// the camera rig, the HUD and the level's menus, the AI director, the music, the enemies of each room with the
// activator that wakes them and its sleep volume on the way back, and the pit by room 2.
#include "tools/demo_scenes/CombatLevel.h"

#include "EngineLib/Audio/BGMController.h"
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/Enemies/AIDirector.h"
#include "EngineLib/GameSystems/Enemies/EnemyActivator.h"
#include "EngineLib/GameSystems/Level/KillZone.h"
#include "EngineLib/GameSystems/UI/MenuNames.h"
#include "EngineLib/Graphics/DirectionalLight.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Properties/SceneSerializer.h"
#include "tools/demo_scenes/CombatLevelLayout.h"
#include "tools/demo_scenes/DemoObjects.h"
#include "tools/demo_scenes/EnemyContent.h"
#include "tools/demo_scenes/HudContent.h"
#include "tools/demo_scenes/MenuScenes.h"
#include "tools/demo_scenes/PlayArea.h"
#include "tools/demo_scenes/TurretPrefabs.h"

#include <iostream>
#include <string>

namespace demo {

namespace {

using namespace combat;

const char *PrefabName(EnemyKind kind) {
    switch (kind) {
    case EnemyKind::kLight:
        return enemy::light::kPrefab;
    case EnemyKind::kLightFloating:
        return enemy::light::kFloatingPrefab;
    case EnemyKind::kHeavy:
        return enemy::heavy::kPrefab;
    case EnemyKind::kTurretSingle:
        return kTurretSinglePrefabName;
    case EnemyKind::kTurretTriple:
        return kTurretTriplePrefabName;
    case EnemyKind::kTurretFloating:
        return kTurretFloatingPrefabName;
    }
    return "";
}

// The music player with the calm, combat and puppet-down tracks at the indices of their music states, and the
// controller that starts them and cross-fades between them.
void Music() {
    GameObject *object = Place("Music Player", kMusicUid, 0, {});
    SoundPlayer *player = object->AddComponent<SoundPlayer>();
    player->sounds.clear();
    for (const char *track : {"Music\\L_Calm", "Music\\L_Combat", "Music\\L_PuppetDown"}) {
        SoundPlayer::SoundInstance sound;
        sound.assetName.soundName = track;
        sound.type = SoundType{SOUND_MUSIC};
        player->sounds.push_back(sound);
    }
    player->fadeTime = 1.5f;
    object->AddComponent<BGMController>();
}

// The floor (the tile is 10 x 10 with its top at y = 0, scaled to the whole level) and an afternoon sun.
void FloorAndLight() {
    const float width = kFloorMaxX - kFloorMinX;
    const float depth = kFloorMaxZ - kFloorMinZ;
    GameObject *floor = Place("Floor", kLevelUid + 1, 0,
                              {{(kFloorMinX + kFloorMaxX) / 2.0f, 0.0f, (kFloorMinZ + kFloorMaxZ) / 2.0f},
                               {},
                               {width / 10.0f, 1.0f, depth / 10.0f}},
                              "Floor");
    Render(floor, kFloorMesh, kFloorTexture, false, Vector2D(width / 5.0f, depth / 5.0f));
    BoxCollider(floor, {-5.0f, -1.0f, -5.0f}, {5.0f, 0.0f, 5.0f});
    GameObject *sun = Place("Sun", kLevelUid + 2, 0, {{-6.0f, 12.0f, -6.0f}, {50.0f, 30.0f, 0.0f}});
    DirectionalLight *light = sun->AddComponent<DirectionalLight>();
    light->color = Color(1.0f, 0.94f, 0.85f, 1.0f);
    light->intensity = 1.0f;
    // A shadow map over a level this long costs a software renderer dearly.
    light->castShadows = false;
}

// Each room's activator: its trigger volume across the way in and its sleep volume, named "Deactivator", behind it.
void Activators() {
    std::uint64_t uid = kActivatorUid;
    for (const ActivatorFigure &figure : kActivators) {
        GameObject *object = Place(figure.name, uid, 0, {}, enemy::kActivatorLayer);
        BoxCollider(object, figure.low, figure.high, true);
        EnemyActivator *activator = object->AddComponent<EnemyActivator>();
        activator->enemiesToActivate_.assign(figure.enemies.begin(), figure.enemies.end());
        activator->maxEngagements_ = kMaxEngagements;
        GameObject *sleep = Place("Deactivator", uid + 1, uid, {}, enemy::kActivatorLayer);
        BoxCollider(sleep, figure.sleepLow, figure.sleepHigh, true);
        uid += 10;
    }
}

} // namespace

bool WriteCombatLevel(Prefab *player, Prefab *puppet, Prefab *hud, Prefab *menus) {
    Scene *scene = MemoryPool::New<Scene>(combat::kScene);
    GameObject *root = scene->root_;
    bool ready = true;
    Place("Level", combat::kLevelUid, 0, {});
    FloorAndLight();
    Place("Walls", combat::kWallsUid, 0, {});
    for (std::uint64_t i = 0; i < combat::kWalls.size(); ++i) {
        Wall(combat::kWalls[i].name, combat::kWallsUid + 1 + i, combat::kWallsUid, combat::kWalls[i].low,
             combat::kWalls[i].high);
    }
    PlayerRig(root, player, puppet, combat::kPuppetStart);
    Instance(hud, hud::kHudPrefab, hud::kLanternHallHudUid, root, {});
    Instance(menus, kUIManagerObjectName, kLanternHallMenuUid, root, {});
    GameObject *director = Place("AI Director", combat::kDirectorUid, 0, {});
    director->AddComponent<AIDirector>()->defaultMaxEngagements_ = combat::kDirectorEngagements;
    Music();
    std::uint64_t uid = combat::kEnemyUid;
    for (const combat::EnemyFigure &figure : combat::kEnemies) {
        const std::string path = std::string("Assets\\Prefabs\\") + PrefabName(figure.kind) + ".pfb";
        // A prefab read before (the effects' owners read theirs) is taken from the map; its file is not read twice.
        Prefab *prefab = AssetManager::FindPrefab(PrefabName(figure.kind));
        if (prefab == nullptr) {
            prefab = Prefab::LoadFromFile(path);
        }
        if (prefab == nullptr) {
            std::cout << "The combat level needs " << path << ", which does not read back" << std::endl;
            ready = false;
            break;
        }
        Instance(prefab, figure.name, uid, root, {figure.at, {0.0f, figure.yaw, 0.0f}});
        uid += 100;
    }
    Activators();
    GameObject *pit = Place("Kill Pit", combat::kPitUid, 0, {}, "Hazard");
    BoxCollider(pit, combat::kPitLow, combat::kPitHigh, true);
    pit->AddComponent<KillZone>();
    bool written = false;
    if (ready) {
        written = Serializer::WriteScene(scene, combat::kScenePath);
        std::cout << (written ? "Wrote " : "Failed to write ") << combat::kScenePath << std::endl;
    }
    MemoryPool::Delete(scene);
    return written && navgen::WriteGraph(combat::Layout(), std::cout);
}

} // namespace demo
