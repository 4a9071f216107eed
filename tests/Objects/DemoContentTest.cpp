// The demo content in Assets/: the scene list names two scenes that load with their nested objects, prefab
// instances and waypoint graph, every scene file is exactly what the engine's scene writer gives for it, the character,
// effect and loading-screen prefabs hold what the game finds in them, and the text files have CR LF line ends.
#include "EngineLib/App/GameStates.h"
#include "EngineLib/Audio/BGMController.h"
#include "EngineLib/Audio/SoundPlayer.h"
#include "EngineLib/Audio/SoundSystem.h"
#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/GameSystems/Camera/CameraPivotFollower.h"
#include "EngineLib/GameSystems/Camera/CinematicCamera.h"
#include "EngineLib/GameSystems/Camera/LevelTransition.h"
#include "EngineLib/GameSystems/Camera/LevelTransitionNames.h"
#include "EngineLib/GameSystems/Camera/ShakeObject.h"
#include "EngineLib/GameSystems/Characters/PlayerCharacter.h"
#include "EngineLib/GameSystems/Characters/PlayerPuppet.h"
#include "EngineLib/GameSystems/Characters/StringPhysicsManager.h"
#include "EngineLib/GameSystems/Enemies/AIDirector.h"
#include "EngineLib/GameSystems/Enemies/EnemyActivator.h"
#include "EngineLib/GameSystems/Enemies/EnemyCharacter.h"
#include "EngineLib/GameSystems/Level/KillZone.h"
#include "EngineLib/GameSystems/Level/Respawner.h"
#include "EngineLib/GameSystems/UI/Button.h"
#include "EngineLib/GameSystems/UI/CursorController.h"
#include "EngineLib/GameSystems/UI/MenuNames.h"
#include "EngineLib/GameSystems/UI/SliderController.h"
#include "EngineLib/GameSystems/UI/UIManager.h"
#include "EngineLib/Graphics/DirectionalLight.h"
#include "EngineLib/Graphics/GraphicsSettings.h"
#include "EngineLib/Graphics/ParticleSystem.h"
#include "EngineLib/Graphics/PointLight.h"
#include "EngineLib/Graphics/SpotLight.h"
#include "EngineLib/Graphics/SpriteAnimator.h"
#include "EngineLib/Graphics/SpriteRenderer.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Graphics/VulkanSlotRegistries.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/BehaviourNode.h"
#include "EngineLib/Objects/BehaviourTree.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/SetUp.h"
#include "EngineLib/Objects/WaypointGraph.h"
#include "EngineLib/Physics/AABBCollider3D.h"
#include "EngineLib/Physics/CapsuleCollider.h"
#include "EngineLib/Physics/Collider.h"
#include "EngineLib/Physics/RigidBody.h"
#include "EngineLib/Properties/ReadContext.h"
#include "EngineLib/Properties/SceneSerializer.h"
#include "EngineLib/Properties/Serializer.h"
#include "Platform/FilePath.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/ListedScene.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/PoolBlocks.h"
#include "tests/support/TempDir.h"
#include "tools/demo_scenes/CombatLevelLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// What the report screen's layout helpers print when a scene with the menus starts and no report is found yet: each
// report button's number, then the back button's neighbours.
std::string ReportLayoutLines() {
    std::string lines;
    for (int id = 1; id <= 18; ++id) {
        lines += "ID: " + std::to_string(id) + "\n";
    }
    return lines + "BackButton : , , BackButton, BackButton, \n";
}

using testing_support::ReadFileBytes;

// The scene the game no longer lists, kept as a fixture of the tests that load a level without characters.
constexpr const char *kGardenWalk = "Assets\\Scenes\\GardenWalk.scn";

class DemoContent : public testing_support::ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(std::getenv("LUMENWICK_SOURCE_DIR"));
        AssetRoot = "Assets\\";
        RawFolderLoader::PrefabFiles.clear();
        RawFolderLoader::SceneFileNames.clear();
        RawFolderLoader::PreloadFilesInFolder("Assets");
        // Free renderer slots, as the renderer's start-up gives them: a level's waypoint graph shows its labels.
        VulkanSlotRegistries::ClearAll();
        VulkanSlotRegistries::FillAll();
        testing_support::CaptureOutput();
        AssetManager::LoadAllAssets();
        SceneManager::Init();
        output_ = testing_support::TakeCapturedOutput();
    }
    void TearDown() override {
        // The game state's end, as at the game's shut-down: the free step unloads the scene and destroys the agents'
        // tree instances; the unload step frees the graph, the tree assets and their node prototypes.
        testing_support::CaptureOutput();
        GameFree();
        GameUnload();
        testing_support::TakeCapturedOutput();
        VulkanSlotRegistries::ClearAll();
        SceneManager::ScenePaths.clear();
        SceneManager::PendingScenePath.clear();
        SceneManager::PendingSceneName.clear();
        SceneManager::TempScenePath.clear();
        RawFolderLoader::PrefabFiles.clear();
        RawFolderLoader::SceneFileNames.clear();
        AssetRoot.clear();
        std::filesystem::current_path(previous_);
        ObjectWorld::TearDown();
    }
    // Loads the listed scene as a change to it would; the load's output.
    static std::string LoadListed(int index) {
        testing_support::CaptureOutput();
        // A change is a restart of the game state: its free step unloads the scene and frees the tree instances.
        if (SceneManager::CurrentScene != nullptr) {
            GameFree();
        }
        SceneManager::CurrentSceneIndex = index;
        SceneManager::PendingScenePath = SceneManager::ScenePaths[index];
        SceneManager::PendingSceneName = SceneManager::SceneNameFromPath(SceneManager::PendingScenePath);
        SceneManager::LoadScene();
        return testing_support::TakeCapturedOutput();
    }

    // The working directory the process had before SetUp, put back by TearDown.
    std::filesystem::path previous_;
    // The messages of the asset load and the scene manager's start, not those of later scene
    // loads.
    std::string output_;
};

TEST_F(DemoContent, TheSceneListNamesTheMenuTheIntroAndTwoLevelsThatLoadWithTheirObjectsAndInstances) {
    EXPECT_NE(output_.find("Successfully fetched scenes from config\n"), std::string::npos) << output_;
    // The game opens on the main menu; its Play leads to the intro, whose end leads to the hall.
    ASSERT_EQ(SceneManager::ScenePaths,
              (std::vector<std::string>{"Assets\\Scenes\\MainMenu.scn", "Assets\\Scenes\\IntroCutscene.scn",
                                        "Assets\\Scenes\\LanternHall.scn", "Assets\\Scenes\\CombatLevel.scn"}));
    Prefab *lantern = AssetManager::FindPrefab("Lantern");
    ASSERT_NE(lantern, nullptr);

    EXPECT_EQ(LoadListed(2), ReportLayoutLines() + "Successfully loaded scene : Lantern Hall\n");
    EXPECT_EQ(SceneManager::HasCorruptedObjects, 0);
    // The hall's waypoint graph, named after the scene, comes with it.
    ASSERT_NE(CurrentWaypointGraph, nullptr);
    EXPECT_GT(CurrentWaypointGraph->waypoints.size(), 50u);
    EXPECT_GT(CurrentWaypointGraph->wallEdges.size(), 20u);
    GameObject *hall = ObjectRegistry::FindByName("Hall");
    ASSERT_NE(hall, nullptr);
    EXPECT_EQ(hall->transform_.GetChildCount(), 4u);
    EXPECT_NE(hall->transform_.FindChild("Sconce", true), nullptr);
    GameObject *hanging = ObjectRegistry::FindByName("Hanging Lantern");
    ASSERT_NE(hanging, nullptr);
    EXPECT_EQ(hanging->prefab_.Get(), lantern);
    EXPECT_EQ(ObjectRegistry::FindByUid(1103)->transform_.GetParent(), &ObjectRegistry::FindByUid(1102)->transform_);
    EXPECT_FLOAT_EQ(ObjectRegistry::FindByUid(1103)->transform_.localPosition_.y, 0.35f) << "the instance's change";
    EXPECT_FLOAT_EQ(ObjectRegistry::FindByUid(1203)->transform_.localPosition_.y, 0.25f) << "the prefab's value";
    // The music player: the tracks at the indices of their music states, index 3 unused, and its controller.
    GameObject *music = ObjectRegistry::FindByName("Music Player");
    ASSERT_NE(music, nullptr);
    SoundPlayer *player = music->GetComponent<SoundPlayer>();
    ASSERT_NE(player, nullptr);
    EXPECT_NE(music->GetComponent<BGMController>(), nullptr);
    ASSERT_EQ(player->sounds.size(), 7u);
    const char *tracks[] = {"L_Calm",      "L_Combat",      "L_PuppetDown",   "",
                            "L_BossFight", "L_BossTierTwo", "L_BossTierThree"};
    for (std::size_t i = 0; i < 7; ++i) {
        const SoundPlayer::SoundInstance &sound = player->sounds[i];
        if (i == 3) {
            EXPECT_NE(sound.type.value, SOUND_MUSIC);
            continue;
        }
        EXPECT_EQ(sound.assetName.soundName, std::string("Music\\") + tracks[i]);
        EXPECT_EQ(sound.type.value, SOUND_MUSIC);
        EXPECT_EQ(sound.fullPath, "Assets\\Sounds\\Music\\" + std::string(tracks[i]) + ".ogg");
    }
    EXPECT_EQ(BGMController::GetMusicPlayer(), player);
    EXPECT_EQ(BGMController::CurrentTrack, MUSIC_CALM);

    // The lit level: a camera cleared with the six sky faces, meshes with their textures on the floor, the pillars
    // and four crates, a shadow-casting sun, two lamps and a spot light.
    GameObject *camera = ObjectRegistry::FindByName("Camera");
    ASSERT_NE(camera, nullptr);
    const VulkanCamera *view = camera->GetComponent<VulkanCamera>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->clearWithSkybox);
    EXPECT_EQ(view->FaceSlots(), (std::array<int32_t, 6>{3, 4, 5, 6, 7, 8}));
    struct Drawn {
        const char *name;
        uint32_t mesh;
        uint32_t texture;
        bool castShadows;
    };
    for (const Drawn &drawn :
         {Drawn{"Floor", 0, 2, false}, Drawn{"Pillar West", 2, 11, true}, Drawn{"Pillar East", 2, 11, true},
          Drawn{"Crate 1", 1, 10, true}, Drawn{"Crate 2", 1, 10, true}, Drawn{"Crate 3", 1, 10, true},
          Drawn{"Crate 4", 1, 10, true}}) {
        SCOPED_TRACE(drawn.name);
        GameObject *object = ObjectRegistry::FindByName(drawn.name);
        ASSERT_NE(object, nullptr);
        const VulkanRenderer *renderer = object->GetComponent<VulkanRenderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->indexMesh.meshIndex, drawn.mesh);
        EXPECT_EQ(renderer->indexTexture.textureIndex, drawn.texture);
        EXPECT_EQ(renderer->castShadows, drawn.castShadows);
    }
    ASSERT_NE(ObjectRegistry::FindByName("Sun"), nullptr);
    const DirectionalLight *sun = ObjectRegistry::FindByName("Sun")->GetComponent<DirectionalLight>();
    ASSERT_NE(sun, nullptr);
    EXPECT_TRUE(sun->castShadows);
    for (const char *lamp : {"Lamp West", "Lamp East"}) {
        ASSERT_NE(ObjectRegistry::FindByName(lamp), nullptr) << lamp;
        const PointLight *light = ObjectRegistry::FindByName(lamp)->GetComponent<PointLight>();
        ASSERT_NE(light, nullptr) << lamp;
        EXPECT_GT(light->range, 1.0f) << lamp;
    }
    ASSERT_NE(ObjectRegistry::FindByName("Crate Spot"), nullptr);
    const SpotLight *spot = ObjectRegistry::FindByName("Crate Spot")->GetComponent<SpotLight>();
    ASSERT_NE(spot, nullptr);
    EXPECT_LT(spot->cutOffInner, spot->cutOffOuter);

    // The garden, a fixture the game no longer lists, staged after the hall: a camera of its own (so no warning),
    // the lawn, three stepping stones and the gate's two doors, in the sun.
    ASSERT_TRUE(testing_support::ListSceneAfter("LanternHall", kGardenWalk));
    EXPECT_EQ(LoadListed(3), ReportLayoutLines() + "Successfully loaded scene : Garden Walk\n");
    EXPECT_EQ(ObjectRegistry::FindByName("Hall"), nullptr);
    EXPECT_EQ(CurrentWaypointGraph, nullptr) << "the garden has no graph";
    GameObject *gate = ObjectRegistry::FindByName("Gate");
    ASSERT_NE(gate, nullptr);
    ASSERT_NE(gate->transform_.FindChild("Gate Lantern", false), nullptr);
    EXPECT_NE(gate->transform_.FindChild("Flame", true), nullptr);
    ASSERT_NE(ObjectRegistry::FindByName("Camera"), nullptr);
    const VulkanCamera *gardenView = ObjectRegistry::FindByName("Camera")->GetComponent<VulkanCamera>();
    ASSERT_NE(gardenView, nullptr);
    EXPECT_TRUE(gardenView->clearWithSkybox);
    for (const Drawn &drawn :
         {Drawn{"Lawn", 0, 12, false}, Drawn{"Stone 1", 1, 11, false}, Drawn{"Stone 2", 1, 11, false},
          Drawn{"Stone 3", 1, 11, false}, Drawn{"Left Door", 1, 10, false}, Drawn{"Right Door", 1, 10, false}}) {
        SCOPED_TRACE(drawn.name);
        GameObject *object = ObjectRegistry::FindByName(drawn.name);
        ASSERT_NE(object, nullptr);
        const VulkanRenderer *renderer = object->GetComponent<VulkanRenderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->indexMesh.meshIndex, drawn.mesh);
        EXPECT_EQ(renderer->indexTexture.textureIndex, drawn.texture);
        EXPECT_EQ(renderer->castShadows, drawn.castShadows);
    }
    ASSERT_NE(ObjectRegistry::FindByName("Sun"), nullptr);
    EXPECT_NE(ObjectRegistry::FindByName("Sun")->GetComponent<DirectionalLight>(), nullptr);

    // Both levels carry the menus' prefab, its pause menu under its root.
    for (const int level : {2, 3}) {
        LoadListed(level);
        GameObject *menus = ObjectRegistry::FindByName("UI Manager");
        ASSERT_NE(menus, nullptr) << level;
        EXPECT_EQ(menus->prefab_.Get(), AssetManager::FindPrefab("UI Manager")) << level;
        EXPECT_NE(menus->transform_.FindChild("PauseMenu", false), nullptr) << level;
    }
}

// The combat level's file as the editor opens it (none of its objects started): each room's activator names enemies
// that stand in the scene once each (the activator finds them by name: a name found twice would wake the wrong one),
// with its sleep volume; one director with one attack place, the three music tracks, the pit and no respawn point;
// its waypoint graph, named after the scene, reads without a message.
TEST_F(DemoContent, TheCombatLevelHoldsEachActivatorsEnemiesOnceWithItsDirectorMusicPitAndGraph) {
    std::ifstream in = Serializer::OpenFile(demo::combat::kScenePath);
    ASSERT_TRUE(in.is_open());
    testing_support::CaptureOutput();
    Scene *scene = nullptr;
    {
        const ReadContext::FileScope reading(demo::combat::kScenePath, in);
        scene = Serializer::ReadScene(in);
    }
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "");
    ASSERT_NE(scene, nullptr);
    std::map<std::string, std::vector<GameObject *>> named;
    std::vector<GameObject *> objects;
    const std::function<void(Transform *)> walk = [&](Transform *at) {
        for (Transform *child : at->children_) {
            objects.push_back(child->GetGameObject());
            named[child->GetGameObject()->GetName()].push_back(child->GetGameObject());
            walk(child);
        }
    };
    walk(&scene->root_->transform_);
    std::size_t activators = 0;
    for (GameObject *object : objects) {
        const EnemyActivator *activator = object->GetComponent<EnemyActivator>();
        if (activator == nullptr) {
            continue;
        }
        ++activators;
        SCOPED_TRACE(object->GetName());
        EXPECT_EQ(activator->maxEngagements_, 2);
        EXPECT_EQ(activator->enemiesToActivate_.size(), 3u);
        for (const std::string &name : activator->enemiesToActivate_) {
            ASSERT_EQ(named[name].size(), 1u) << name;
            EXPECT_NE(named[name][0]->GetComponent<EnemyCharacter>(), nullptr) << name;
        }
        Transform *sleep = object->transform_.FindChild("Deactivator", false);
        ASSERT_NE(sleep, nullptr);
        EXPECT_NE(sleep->GetGameObject()->GetComponent<Collider>(), nullptr);
        EXPECT_NE(object->GetComponent<Collider>(), nullptr);
    }
    EXPECT_EQ(activators, 3u);
    std::vector<AIDirector *> directors;
    std::size_t killZones = 0;
    std::size_t enemies = 0;
    for (GameObject *object : objects) {
        if (AIDirector *director = object->GetComponent<AIDirector>()) {
            directors.push_back(director);
        }
        killZones += object->GetComponent<KillZone>() != nullptr ? 1 : 0;
        enemies += object->GetComponent<EnemyCharacter>() != nullptr ? 1 : 0;
        EXPECT_EQ(object->GetComponent<Respawner>(), nullptr) << object->GetName();
        // A walking enemy's body keeps its centre out of the graph's clearance band round each wall, where no
        // waypoint and no goal is in sight and its steering would stay zero for good.
        const auto *capsule = object->GetComponent<CapsuleCollider>();
        if (object->GetComponent<EnemyCharacter>() != nullptr && capsule != nullptr) {
            float reach = capsule->worldRadius;
            if (const auto *box = object->GetComponent<AABBCollider3D>(); box != nullptr && !box->isTrigger) {
                reach = std::min({reach, -box->negOffsets.x, box->posOffsets.x, -box->negOffsets.z, box->posOffsets.z});
            }
            EXPECT_GE(reach, demo::combat::Layout().clearance) << object->GetName();
        }
    }
    EXPECT_EQ(enemies, 9u) << "each activator's three, no other";
    ASSERT_EQ(directors.size(), 1u);
    EXPECT_EQ(directors[0]->defaultMaxEngagements_, 1);
    EXPECT_EQ(killZones, 1u);
    ASSERT_EQ(named["Music Player"].size(), 1u);
    GameObject *music = named["Music Player"][0];
    EXPECT_NE(music->GetComponent<BGMController>(), nullptr);
    const SoundPlayer *player = music->GetComponent<SoundPlayer>();
    ASSERT_NE(player, nullptr);
    ASSERT_GE(player->sounds.size(), 3u);
    EXPECT_EQ(player->sounds[MUSIC_CALM].assetName.soundName, "Music\\L_Calm");
    EXPECT_EQ(player->sounds[MUSIC_COMBAT].assetName.soundName, "Music\\L_Combat");
    EXPECT_EQ(player->sounds[MUSIC_PUPPET_DOWN].assetName.soundName, "Music\\L_PuppetDown");
    ASSERT_EQ(named["Camera"].size(), 1u);
    EXPECT_NE(named["Camera"][0]->GetComponent<ShakeObject>(), nullptr);
    EXPECT_NE(named["Camera"][0]->GetComponent<CameraPivotFollower>(), nullptr);
    MemoryPool::Delete(scene);

    testing_support::CaptureOutput();
    WaypointGraph::Load(demo::combat::kScene);
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "") << "every waypoint's label has a slot";
    ASSERT_NE(CurrentWaypointGraph, nullptr);
    EXPECT_GT(CurrentWaypointGraph->waypoints.size(), 60u);
}

// The combat level's enemies, turrets and director each make a tree instance when they start; the instances belong
// to the asset manager, not to the scene, and the game state's free step (run at every change of scene) destroys
// them with their nodes. Loading the level twice through that step leaves the pool where one round left it: no
// scene's blocks stay behind. The tree assets and node prototypes stay until the shut-down (the fixture's tear-down
// checks the pool is empty then).
TEST_F(DemoContent, TheCombatLevelLeavesNoBlockAfterTheFreeStep) {
    const auto listed = std::find(SceneManager::ScenePaths.begin(), SceneManager::ScenePaths.end(),
                                  std::string(demo::combat::kScenePath));
    ASSERT_NE(listed, SceneManager::ScenePaths.end());
    const int index = static_cast<int>(listed - SceneManager::ScenePaths.begin());
    const std::size_t assets = AssetManager::BehaviourTreeMap.size();
    std::vector<std::size_t> left;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        LoadListed(index);
        ASSERT_NE(SceneManager::CurrentScene, nullptr);
        std::set<std::string> running;
        for (const auto &[uid, tree] : AssetManager::BehaviourTreeInstanceMap) {
            running.insert(tree->treeName);
        }
        EXPECT_EQ(running, (std::set<std::string>{"HeavyEnemy", "LightEnemy", "Turret", "TurretSpinner"}));
        std::vector<const void *> blocks;
        for (const auto &[uid, tree] : AssetManager::BehaviourTreeInstanceMap) {
            blocks.push_back(tree);
            std::vector<const BehaviourNode *> open{tree->root};
            while (!open.empty()) {
                const BehaviourNode *node = open.back();
                open.pop_back();
                if (node != nullptr) {
                    blocks.push_back(node);
                    open.insert(open.end(), node->children.begin(), node->children.end());
                }
            }
        }
        testing_support::CaptureOutput();
        GameFree();
        testing_support::TakeCapturedOutput();
        EXPECT_TRUE(AssetManager::BehaviourTreeInstanceMap.empty());
        for (const void *block : blocks) {
            EXPECT_FALSE(testing_support::BlockInUse(block));
        }
        EXPECT_EQ(AssetManager::BehaviourTreeMap.size(), assets) << "the tree assets stay";
        left.push_back(testing_support::BlocksInUse());
    }
    EXPECT_EQ(left[0], left[1]) << "a second round of the level left more blocks than the first";
}

TEST_F(DemoContent, EverySceneFileIsWhatTheSceneWriterGivesForIt) {
    testing_support::TempDir dir;
    // The listed scenes and the garden, which stays as a test fixture.
    std::vector<std::string> files = SceneManager::ScenePaths;
    files.push_back(kGardenWalk);
    for (const std::string &file : files) {
        SCOPED_TRACE(file);
        // The scene as the file holds it, read as the editor opens it: none of its objects is started, since a
        // start changes the scene (the puppet mounts the player and spawns its effects under itself).
        std::ifstream in = Serializer::OpenFile(file);
        ASSERT_TRUE(in.is_open());
        testing_support::CaptureOutput();
        Scene *scene = nullptr;
        {
            const ReadContext::FileScope reading(file, in);
            scene = Serializer::ReadScene(in);
        }
        const std::string output = testing_support::TakeCapturedOutput();
        ASSERT_NE(scene, nullptr) << output;
        EXPECT_EQ(output, "") << "the file reads without a message";
        const std::filesystem::path copy = dir.Path() / "copy.scn";
        EXPECT_TRUE(Serializer::WriteScene(scene, copy.string()));
        MemoryPool::Delete(scene);
        EXPECT_EQ(ReadFileBytes(copy), ReadFileBytes(platform::ToOsPath(file)));
    }
}

// The character prefab files hold what the player's and the puppet's set-up look for: the player's body,
// colliders, sounds, light and the string managers tied to the puppet's hands; the puppet's eight trigger hitboxes
// and three trigger explosions on their layers, the saddle bone and both hands under its model, and its sounds in
// the indices its code plays.
TEST_F(DemoContent, TheCharacterPrefabsHoldWhatTheCharactersSetUpFinds) {
    Prefab *player = AssetManager::FindPrefab("Player");
    Prefab *puppet = AssetManager::FindPrefab("Puppet");
    ASSERT_NE(player, nullptr) << output_;
    ASSERT_NE(puppet, nullptr) << output_;
    ASSERT_NE(player->root_, nullptr);
    ASSERT_NE(puppet->root_, nullptr);
    for (Prefab *prefab : {player, puppet}) {
        SCOPED_TRACE(prefab->GetName());
        GameObject *root = prefab->root_;
        EXPECT_NE(root->GetComponent<RigidBody>(), nullptr);
        EXPECT_NE(root->GetComponent<SoundPlayer>(), nullptr);
    }
    GameObject *playerRoot = player->root_;
    EXPECT_TRUE(playerRoot->CompareTag("Player"));
    EXPECT_NE(playerRoot->GetComponent<PlayerCharacter>(), nullptr);
    EXPECT_NE(playerRoot->GetComponent<VulkanRenderer>(), nullptr) << "the renderer the player's type requires";
    EXPECT_NE(playerRoot->GetComponent<CapsuleCollider>(), nullptr);
    EXPECT_NE(playerRoot->transform_.FindChild("Animator", false), nullptr);
    const SoundPlayer *playerSounds = playerRoot->GetComponent<SoundPlayer>();
    // At least twenty entries are needed for index 19 below. The number in a file name repeats its
    // index: 00_Hurt stands at 0 and 19_Death at 19, so an entry inserted in the middle would
    // shift the later ones and show up here.
    ASSERT_GE(playerSounds->sounds.size(), 20u);
    EXPECT_EQ(playerSounds->sounds[0].assetName.soundName, "Characters\\Player\\00_Hurt");
    EXPECT_EQ(playerSounds->sounds[19].assetName.soundName, "Characters\\Player\\19_Death");
    // Collects the anchor name of the first string on each side, right before left. The two names
    // expected here are looked up again under the puppet's model further down, which ties the two
    // prefabs together: renaming a hand bone in only one of them fails.
    std::vector<std::string> anchors;
    for (const char *side : {"String R", "String L"}) {
        Transform *hand = playerRoot->transform_.FindChild(side, true);
        ASSERT_NE(hand, nullptr) << side;
        const StringPhysicsManager *strings = hand->GetGameObject()->GetComponent<StringPhysicsManager>();
        ASSERT_NE(strings, nullptr) << side;
        ASSERT_FALSE(strings->strings.empty()) << side;
        anchors.push_back(strings->strings[0].anchorObjectName);
        EXPECT_GT(strings->strings[0].numSegments, 0) << side;
    }
    EXPECT_EQ(anchors, (std::vector<std::string>{"PuppetHand_R", "PuppetHand_L"}));

    GameObject *puppetRoot = puppet->root_;
    EXPECT_TRUE(puppetRoot->CompareTag("Puppet"));
    EXPECT_NE(puppetRoot->GetComponent<PlayerPuppet>(), nullptr);
    // Each on the layer of its kind of attack, the tags a bullet tests for.
    struct Hitbox {
        const char *name;
        const char *layer;
    };
    // Eleven rows: eight attack hitboxes and three explosions. The dash attack shares the tag of
    // the light attacks, so a hitbox's name and its tag need not match.
    for (const Hitbox &hitbox : {Hitbox{"LightAttack1", "LightAttack"}, Hitbox{"LightAttack2", "LightAttack"},
                                 Hitbox{"LightAttack3", "LightAttack"}, Hitbox{"LightAttack4", "LightAttack"},
                                 Hitbox{"HeavyAttack1", "HeavyAttack"}, Hitbox{"HeavyAttack2", "HeavyAttack"},
                                 Hitbox{"MountedAttack", "MountedAttack"}, Hitbox{"DashAttack", "LightAttack"},
                                 Hitbox{"CallbackExplosion", "Explosion"}, Hitbox{"PullPlayerExplosion", "Explosion"},
                                 Hitbox{"ReviveExplosion", "Explosion"}}) {
        SCOPED_TRACE(hitbox.name);
        // Only direct children of the puppet's root are accepted; a hitbox moved under the model
        // would not be found.
        Transform *child = puppetRoot->transform_.FindChild(hitbox.name, false);
        ASSERT_NE(child, nullptr);
        GameObject *object = child->GetGameObject();
        EXPECT_TRUE(object->CompareTag(hitbox.layer));
        bool trigger = false;
        for (Component *component : object->components_) {
            // The shape of the collider is left open: the cast accepts any class derived from
            // Collider, and one trigger among the object's components is enough.
            if (auto *collider = dynamic_cast<Collider *>(component)) {
                trigger = trigger || collider->isTrigger;
            }
        }
        EXPECT_TRUE(trigger) << "a trigger collider";
    }
    Transform *model = puppetRoot->transform_.FindChild("Animator", false);
    ASSERT_NE(model, nullptr);
    // The bones may lie at any depth below the model, as the search is recursive.
    for (const char *bone : {"spine_4_bone", "PuppetHand_R", "PuppetHand_L"}) {
        EXPECT_NE(model->FindChild(bone, true), nullptr) << bone;
    }
    const SoundPlayer *puppetSounds = puppetRoot->GetComponent<SoundPlayer>();
    // An exact count, unlike the player's, so the valid indices are 0 to 17. Here too the number
    // in a file name is its index, as in 09_Death at 9.
    ASSERT_EQ(puppetSounds->sounds.size(), 18u);
    EXPECT_EQ(puppetSounds->sounds[9].assetName.soundName, "Characters\\Puppet\\09_Death");
    EXPECT_EQ(puppetSounds->sounds[13].type.value, SOUND_LOOP) << "the moving loop";
    EXPECT_EQ(puppetSounds->sounds[16].assetName.soundName, "Characters\\Puppet\\16_ReviveExplosion");
    EXPECT_NE(AssetManager::FindPrefab("String Segment"), nullptr);
    EXPECT_NE(AssetManager::FindPrefab("Revive Explosion"), nullptr);
    EXPECT_NE(AssetManager::FindPrefab("Regen Zone Perm"), nullptr);
}

// The loading screen of scene changes: the prefab holds what the Level Transition binds (its cover, its loading
// animation with the four clips, its two chimes), and the scene manager's copy is bound to them.
TEST_F(DemoContent, TheLevelTransitionPrefabHoldsItsCoverLoadingAnimationAndChimes) {
    Prefab *prefab = AssetManager::FindPrefab(kLevelTransitionPrefabName);
    ASSERT_NE(prefab, nullptr) << output_;
    GameObject *root = prefab->root_;
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->CompareTag("NoCollision"));
    // The template is stored switched off. Its child below has isActiveSelf set all the same, so
    // switching on the root is enough to show the loading object with it.
    EXPECT_FALSE(root->isActive);
    EXPECT_FALSE(root->isActiveSelf);
    const SpriteRenderer *cover = root->GetComponent<SpriteRenderer>();
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(cover->fillScreen);
    EXPECT_FALSE(cover->worldSpace);
    EXPECT_EQ(cover->sortingOrder, 1000);
    // Black with alpha 0: the cover starts out invisible and turns black as its alpha rises.
    EXPECT_EQ(cover->color, Color(0.0f, 0.0f, 0.0f, 0.0f));
    const LevelTransition *transition = root->GetComponent<LevelTransition>();
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(transition->fadeInSpeed, 2.0f);
    EXPECT_EQ(transition->fadeOutSpeed, 2.0f);
    const SoundPlayer *chimes = root->GetComponent<SoundPlayer>();
    ASSERT_NE(chimes, nullptr);
    ASSERT_EQ(chimes->sounds.size(), 2u);
    EXPECT_EQ(chimes->sounds[0].assetName.soundName, "UI\\Loading\\LoadingIn");
    EXPECT_EQ(chimes->sounds[1].assetName.soundName, "UI\\Loading\\LoadingOut");
    for (const SoundPlayer::SoundInstance &sound : chimes->sounds) {
        EXPECT_EQ(sound.type.value, SOUND_ONE_SHOT);
    }

    // Asserted because the next line takes child 0.
    ASSERT_EQ(root->transform_.GetChildCount(), 1u);
    GameObject *loading = root->transform_.GetChild(0)->GetGameObject();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->GetName(), kLoadingObjectName);
    EXPECT_TRUE(loading->isActiveSelf) << "switched on with the cover";
    const SpriteRenderer *sprite = loading->GetComponent<SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_FALSE(sprite->worldSpace);
    EXPECT_FALSE(sprite->fillScreen);
    EXPECT_GT(sprite->sortingOrder, cover->sortingOrder) << "drawn above the cover";
    EXPECT_EQ(sprite->color, Color(1.0f, 1.0f, 1.0f, 1.0f));
    const SpriteAnimator *animator = loading->GetComponent<SpriteAnimator>();
    ASSERT_NE(animator, nullptr);
    // The vectors are compared position by position, so the order of the four clips counts as well
    // as their names.
    EXPECT_EQ(animator->animatorClips,
              (std::vector<SpriteAnimatorClip>{
                  {LoadingClip::kNone}, {LoadingClip::kIn}, {LoadingClip::kLoop}, {LoadingClip::kOut}}));

    // The scene manager's copy, loaded: the cover, the animator and the chimes bound, clear and switched off.
    auto *copy = dynamic_cast<LevelTransition *>(SceneManager::LevelTransition);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(SceneManager::LevelTransitionObject, nullptr);
    // The scene manager must work on an object of its own. The checks below compare addresses with
    // that object's components, so a copy still bound to the template's parts would fail.
    EXPECT_NE(SceneManager::LevelTransitionObject, root);
    EXPECT_EQ(copy->sprite_, SceneManager::LevelTransitionObject->GetComponent<SpriteRenderer>());
    ASSERT_NE(copy->loadingObject_, nullptr);
    EXPECT_EQ(copy->loadingObject_->GetName(), kLoadingObjectName);
    EXPECT_EQ(copy->loadingAnimator_, copy->loadingObject_->GetComponent<SpriteAnimator>());
    EXPECT_EQ(copy->soundPlayer_, SceneManager::LevelTransitionObject->GetComponent<SoundPlayer>());
    EXPECT_EQ(copy->state_, TRANSITION_IDLE);
    EXPECT_FALSE(SceneManager::LevelTransitionObject->isActive);
}

// Each effect prefab's particle systems, played as the game plays them, give off particles within their first half
// second: an effect that spawns nothing (a burst flag on a sphere system, no emission amount) is seen nowhere.
TEST_F(DemoContent, EveryEffectPrefabGivesOffParticlesWhenPlayed) {
    // Both are globals that other tests read, so they are kept here and put back at the end.
    const float savedDelta = DeltaTime;
    const float savedScale = TimeScale;
    // Ten updates of 0.05 s at time scale 1 make up the half second in which an effect has to show
    // something.
    DeltaTime = 0.05f;
    TimeScale = 1.0f;
    // Free renderer slots for the systems, as the renderer's start-up gives them.
    VulkanSlotRegistries::ClearAll();
    VulkanSlotRegistries::FillAll();
    // The recovery's particles fly to the puppet's seat: one stands a little above the emitters.
    GameObject *seat = Make("spine_4_bone", {0.0f, 2.0f, 0.0f});
    int effects = 0;
    // Lists this one folder without its subfolders. The file name without its extension must be
    // the name the prefab is found by.
    for (const auto &entry : std::filesystem::directory_iterator("Assets/Prefabs")) {
        const std::string name = entry.path().stem().string();
        Prefab *prefab = AssetManager::FindPrefab(name);
        ASSERT_NE(prefab, nullptr) << name;
        std::vector<ParticleSystem *> systems;
        // Visits the whole template tree with an explicit stack: an object is taken off the end,
        // its particle systems are noted and its children are put on.
        std::vector<Transform *> open = {&prefab->root_->transform_};
        while (!open.empty()) {
            Transform *at = open.back();
            open.pop_back();
            for (Component *component : at->GetGameObject()->components_) {
                if (auto *system = dynamic_cast<ParticleSystem *>(component)) {
                    systems.push_back(system);
                }
            }
            for (std::size_t i = 0; i < at->GetChildCount(); ++i) {
                open.push_back(at->GetChild(i));
            }
        }
        // The characters carry their effects as instances of these prefabs, not systems of their own.
        if (systems.empty() || name == "Player" || name == "Puppet") {
            continue;
        }
        ++effects;
        // Holds the highest number of live particles seen in a single system at any step. The peak
        // is kept, not the last value, because short-lived particles may be gone again by the
        // tenth update.
        std::size_t live = 0;
        testing_support::CaptureOutput();
        for (ParticleSystem *system : systems) {
            // No scene starts these templates, so the test makes the life-cycle calls itself, in
            // the usual order, before it plays the system.
            system->OnLoad();
            system->OnInit();
            system->Play();
            for (int step = 0; step < 10; ++step) {
                system->OnUpdate();
                live = std::max(live, system->liveIndices.size());
            }
            // Removes the particles so that the template is not left with live ones when the next
            // system is played.
            system->KillAll();
        }
        const std::string output = testing_support::TakeCapturedOutput();
        EXPECT_GT(live, 0u) << name << ": " << output;
    }
    // Guards against a loop that checks nothing: a nearly empty folder, or prefabs read without
    // their systems, would otherwise pass.
    EXPECT_GE(effects, 30) << "the characters' effects";
    VulkanSlotRegistries::ClearAll();
    GameObject::Destroy(seat, true);
    DeltaTime = savedDelta;
    TimeScale = savedScale;
}

// The main menu's screens as the UI manager finds them: every screen of its list, the main menu open on the main
// shot, each screen's buttons with one default and neighbours that are buttons of the same screen, the sliders
// wired to the gamma and the master volume over their ranges, and the menu's own parts present.
TEST_F(DemoContent, TheMainMenuSceneHoldsEveryScreenWithLinkedButtons) {
    testing_support::CaptureOutput();
    SceneManager::PendingScenePath = "Assets\\Scenes\\MainMenu.scn";
    SceneManager::PendingSceneName = "MainMenu";
    SceneManager::LoadScene();
    UIManager::Init();
    const std::string output = testing_support::TakeCapturedOutput();
    EXPECT_EQ(output, ReportLayoutLines() + "Successfully loaded scene : MainMenu\n");
    ASSERT_TRUE(UIManager::Root.Get() != nullptr);
    ASSERT_EQ(UIManager::MenuStack.size(), 1u);
    EXPECT_EQ(UIManager::MenuStack.back()->GetName(), MenuScreen::kMainMenu);
    auto *camera = RequireChild<CinematicCamera>(SceneManager::CurrentScene->root_, kMenuCameraObjectName);
    ASSERT_NE(camera, nullptr);
    for (const char *move :
         {MenuTransition::kMainToGallery, MenuTransition::kMainToSettings, MenuTransition::kMainToLevelSelect,
          MenuTransition::kMainToExit, MenuTransition::kGalleryToMain, MenuTransition::kSettingsToMain,
          MenuTransition::kLevelSelectToMain, MenuTransition::kExitToMain, MenuTransition::kMainMenuToPlay}) {
        EXPECT_NE(camera->FindTransition(move), CinematicCamera::kNotFound) << move;
    }
    EXPECT_EQ(UIManager::Buttons.size(), 45u);
    for (const char *name : kMenuScreens) {
        SCOPED_TRACE(name);
        GameObject *screen = UIManager::FindUnderRoot(name);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->isActive, std::string(name) == MenuScreen::kMainMenu);
        int buttons = 0;
        int defaults = 0;
        for (Transform *child : screen->transform_.children_) {
            auto *button = child->GetGameObject()->GetComponent<Button>();
            if (button == nullptr) {
                continue;
            }
            ++buttons;
            defaults += button->defaultSelected_ ? 1 : 0;
            EXPECT_EQ(child->GetGameObject()->isActive, screen->isActive) << "a hidden screen's buttons take no part";
            for (const std::string &neighbour : button->buttonNameArray_) {
                if (!neighbour.empty()) {
                    EXPECT_NE(RequireChild<Button>(screen, neighbour), nullptr) << child->GetGameObject()->GetName();
                }
            }
        }
        EXPECT_EQ(defaults, buttons > 0 ? 1 : 0);
    }
    auto *gamma = RequireChild<SliderController>(UIManager::Root.Get(), MenuChild::kGammaSlider);
    auto *volume = RequireChild<SliderController>(UIManager::Root.Get(), MenuChild::kVolumeSlider);
    ASSERT_NE(gamma, nullptr);
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(gamma->target, &GraphicsSettings::Live().gammaCorrection);
    EXPECT_EQ(volume->target, &SoundSystem::MasterVolume);
    EXPECT_EQ(std::pair(gamma->min, gamma->max), std::pair(1.2f, 3.2f));
    EXPECT_EQ(std::pair(volume->min, volume->max), std::pair(0.0f, 1.0f));
    EXPECT_EQ(RequireChild<SoundPlayer>(UIManager::Root.Get(), MenuChild::kHoverSound)->sounds[0].assetName.soundName,
              "Hover");
    EXPECT_NE(UIManager::FadeSprite, nullptr);
    EXPECT_NE(ObjectRegistry::FindByName("Cursor")->GetComponent<CursorController>(), nullptr);
    UIManager::Reset();
}

// The levels' menus: the pause menu, the settings with their way back, the quit confirmation and the win screen.
TEST_F(DemoContent, TheLevelMenuPrefabHoldsThePauseSettingsQuitAndWinScreens) {
    Prefab *menus = AssetManager::FindPrefab(kUIManagerObjectName);
    ASSERT_NE(menus, nullptr);
    GameObject *root = menus->root_;
    const std::pair<const char *, std::vector<std::int32_t>> screens[] = {
        {MenuScreen::kPauseMenu, {BUTTON_RESUME, BUTTON_OPEN_MENU, BUTTON_LOAD_LEVEL, BUTTON_OPEN_MENU}},
        {MenuScreen::kSettings, {BUTTON_GAMMA_SLIDER, BUTTON_VOLUME_SLIDER, BUTTON_CLOSE_MENU}},
        {MenuScreen::kQuitLevelConfirmation, {BUTTON_QUIT_WITH_FADE, BUTTON_CLOSE_MENU}},
        {MenuScreen::kWinScreen, {BUTTON_NEXT_LEVEL, BUTTON_LOAD_LEVEL}},
        // The pick-up pop-up's screen: the eighteen report buttons and the way back.
        {MenuScreen::kReportSelect,
         [] {
             std::vector<std::int32_t> funcs(18, BUTTON_OPEN_REPORT);
             funcs.push_back(BUTTON_CLOSE_REPORT);
             return funcs;
         }()},
    };
    for (const auto &[name, funcs] : screens) {
        SCOPED_TRACE(name);
        GameObject *screen = FindChild(root, name);
        ASSERT_NE(screen, nullptr);
        std::vector<std::int32_t> found;
        for (Transform *child : screen->transform_.children_) {
            if (auto *button = child->GetGameObject()->GetComponent<Button>()) {
                found.push_back(button->func_.value);
            }
        }
        EXPECT_EQ(found, funcs);
    }
    for (const char *part : {MenuChild::kFade, MenuChild::kClickSound, MenuChild::kHoverSound, MenuChild::kLeftSelector,
                             MenuChild::kRightSelector}) {
        EXPECT_NE(FindChild(root, part), nullptr) << part;
    }
}

TEST_F(DemoContent, TextFilesHaveCrLfLineEnds) {
    int checked = 0;
    for (const auto &entry : std::filesystem::recursive_directory_iterator("Assets")) {
        const std::string extension = entry.path().extension().string();
        // Only these six extensions are taken as text. Other files, such as the sounds, may hold a
        // line feed byte anywhere and are left out.
        if (!entry.is_regular_file() || (extension != ".scn" && extension != ".pfb" && extension != ".ini" &&
                                         extension != ".cfg" && extension != ".bht" && extension != ".wpg")) {
            continue;
        }
        const std::string bytes = ReadFileBytes(entry.path());
        ++checked;
        EXPECT_FALSE(bytes.empty()) << entry.path();
        EXPECT_EQ(bytes.back(), '\n') << entry.path();
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\n') {
                // The test for i > 0 keeps the look at the previous byte inside the file when it
                // begins with a line feed. In "a", CR, LF the line feed is at 2 and byte 1 must be
                // the carriage return. An assertion stops at the first wrong line, so a file with
                // bare line feeds does not report each of its lines.
                ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << entry.path() << " at byte " << i;
            }
        }
    }
    // A wrong working directory or an emptied folder must not pass as nothing to complain about.
    EXPECT_GE(checked, 5);
}

TEST_F(DemoContent, TheGlobalSoundPropertiesMakeEverySoundTypeAudible) {
    testing_support::CaptureOutput();
    SoundSystem::LoadGlobalProperties();
    EXPECT_EQ(testing_support::TakeCapturedOutput(), "") << "every line is read";
    // The four sound types index the scale array directly. A scale of zero would silence its type
    // without any message, hence the strict comparison.
    for (int type = 0; type < 4; ++type) {
        EXPECT_GT(SoundSystem::TypeVolumeScale[type], 0.0f) << "type " << type;
    }
    EXPECT_GT(SoundSystem::MinDistance3D, 0.0f);
    EXPECT_GT(SoundSystem::MaxDistance3D, SoundSystem::MinDistance3D);
    EXPECT_GT(SoundSystem::Level3D, 0.0f);
    EXPECT_GT(SoundSystem::LoopFadeSpeed, 0.0f);
    EXPECT_NE(SoundSystem::OcclusionLayerMask, 0u);
    // The loaded values are static, so they are set back to zero here and do not carry over into
    // later tests.
    std::fill(std::begin(SoundSystem::TypeVolumeScale), std::end(SoundSystem::TypeVolumeScale), 0.0f);
    SoundSystem::MinDistance3D = SoundSystem::MaxDistance3D = SoundSystem::Level3D = SoundSystem::LoopFadeSpeed =
        SoundSystem::OccluderLoss = 0.0f;
    SoundSystem::OcclusionLayerMask = 0;
}

} // namespace
