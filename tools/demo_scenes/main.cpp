// Builds the demo scenes object by object and writes them with the engine's scene writer, so that the files in
// Assets/Scenes are exactly what the engine itself writes. Run from the repository root.
#include "EngineLib/Misc/BGMController.h"
#include "EngineLib/Misc/MemoryPool.h"
#include "EngineLib/Misc/RawFolderLoader.h"
#include "EngineLib/Misc/SoundPlayer.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/Scene.h"
#include "EngineLib/Objects/TagRegistry.h"
#include "EngineLib/Properties/SceneSerializer.h"

#include <cstdint>
#include <iostream>
#include <string>

namespace {

struct Placement {
    Vector3D position{0.0f, 0.0f, 0.0f};
    Vector3D rotation{0.0f, 0.0f, 0.0f};
    Vector3D scale{1.0f, 1.0f, 1.0f};
};

// A plain scene object under the registered object with the parent uid (0: the scene root).
GameObject *Place(const std::string &name, std::uint64_t uid, std::uint64_t parent, const Placement &at,
                  const std::string &tag = "NoCollision") {
    const Tag sceneTag(tag, TagRegistry::GetTagId(tag));
    return MemoryPool::New<GameObject>(name, at.position, at.rotation, at.scale, sceneTag, uid, true, true, parent,
                                       false);
}

// Gives the objects of an instance tree below its root fixed uids, in pre-order from first.
void NumberInstance(Transform &transform, std::uint64_t &next) {
    for (Transform *child : transform.children_) {
        GameObject *object = child->GetGameObject();
        object->SetUid(next++);
        NumberInstance(object->transform_, next);
    }
}

// An instance of the prefab under the parent, its root with the uid and the objects below with the uids after it.
GameObject *Instance(Prefab *prefab, const std::string &name, std::uint64_t uid, GameObject *parent,
                     const Placement &at) {
    GameObject *root = prefab->Instantiate(uid);
    root->SetName(name);
    std::uint64_t next = uid + 1;
    NumberInstance(root->transform_, next);
    parent->transform_.AddChild(&root->transform_);
    root->transform_.SetLocalScale(at.scale);
    root->transform_.SetLocalRotation(at.rotation);
    root->transform_.SetLocalPosition(at.position);
    return root;
}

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

bool LanternHall(Prefab *lantern) {
    Scene *scene = MemoryPool::New<Scene>("Lantern Hall");
    GameObject *root = scene->root_;
    Place("Hall", 1001, 0, {});
    Place("Floor", 1002, 1001, {{0.0f, -0.5f, 0.0f}, {}, {20.0f, 1.0f, 20.0f}});
    Place("Pillar West", 1003, 1001, {{-4.0f, 1.5f, 0.0f}, {}, {1.0f, 3.0f, 1.0f}});
    Place("Pillar East", 1004, 1001, {{4.0f, 1.5f, 0.0f}, {}, {1.0f, 3.0f, 1.0f}});
    Place("Sconce", 1005, 1004, {{0.0f, 0.4f, 0.6f}, {0.0f, 180.0f, 0.0f}});
    GameObject *hall = root->transform_.FindChild("Hall", false)->GetGameObject();
    GameObject *hanging = Instance(lantern, "Hanging Lantern", 1101, hall, {{0.0f, 3.0f, 0.0f}});
    // The flame of this one burns a little higher than the prefab's.
    hanging->transform_.FindChild("Flame", true)->SetLocalPosition(0.0f, 0.35f, 0.0f);
    Instance(lantern, "Floor Lantern", 1201, root, {{2.5f, 0.0f, -3.0f}, {0.0f, 30.0f, 0.0f}});
    Place("Spawn Point", 1301, 0, {{0.0f, 0.0f, -6.0f}}, "Player");
    MusicPlayer(1401);
    const bool written = Write(scene, "Assets\\Scenes\\LanternHall.scn");
    MemoryPool::Delete(scene);
    return written;
}

bool GardenWalk(Prefab *lantern) {
    Scene *scene = MemoryPool::New<Scene>("Garden Walk");
    GameObject *root = scene->root_;
    Place("Path", 2001, 0, {});
    Place("Stone 1", 2002, 2001, {{0.0f, 0.0f, 2.0f}, {0.0f, 10.0f, 0.0f}, {1.0f, 0.2f, 1.0f}});
    Place("Stone 2", 2003, 2001, {{0.5f, 0.0f, 4.0f}, {0.0f, 35.0f, 0.0f}, {1.0f, 0.2f, 1.0f}});
    Place("Stone 3", 2004, 2001, {{0.0f, 0.0f, 6.0f}, {0.0f, 70.0f, 0.0f}, {1.0f, 0.2f, 1.0f}});
    Place("Gate", 2101, 0, {{0.0f, 0.0f, 9.0f}});
    Place("Left Door", 2102, 2101, {{-1.0f, 1.0f, 0.0f}, {}, {1.0f, 2.0f, 0.2f}}, "Props");
    Place("Right Door", 2103, 2101, {{1.0f, 1.0f, 0.0f}, {0.0f, 180.0f, 0.0f}, {1.0f, 2.0f, 0.2f}}, "Props");
    GameObject *gate = root->transform_.FindChild("Gate", false)->GetGameObject();
    Instance(lantern, "Gate Lantern", 2201, gate, {{0.0f, 2.5f, 0.0f}});
    Place("Spawn Point", 2301, 0, {{0.0f, 0.0f, 0.0f}}, "Player");
    const bool written = Write(scene, "Assets\\Scenes\\GardenWalk.scn");
    MemoryPool::Delete(scene);
    return written;
}

} // namespace

int main() {
    MemoryPool::AddPage(0x10000);
    AssetRoot = "Assets\\";
    Prefab *lantern = Prefab::LoadFromFile("Assets\\Prefabs\\Lantern.pfb");
    if (lantern == nullptr) {
        std::cout << "Run from the repository root: Assets\\Prefabs\\Lantern.pfb is needed" << std::endl;
        return 1;
    }
    const bool written = LanternHall(lantern) && GardenWalk(lantern);
    AssetManager::UnloadAllAssets();
    MemoryPool::ReportLeaksAndRelease();
    return written ? 0 : 1;
}
