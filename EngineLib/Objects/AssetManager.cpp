#include "EngineLib/Objects/AssetManager.h"

#include "EngineLib/Core/CallTrace.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/Objects/Animation.h"
#include "EngineLib/Objects/AssetLoaders.h"
#include "EngineLib/Objects/AvatarMask.h"
#include "EngineLib/Objects/BehaviourNode.h"
#include "EngineLib/Objects/BehaviourTree.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/MaterialGraph.h"
#include "EngineLib/Objects/ObjectRefLookup.h"
#include "EngineLib/Objects/ObjectRegistry.h"
#include "EngineLib/Objects/Prefab.h"
#include "EngineLib/Objects/RawFolderLoader.h"
#include "EngineLib/Objects/SceneManager.h"
#include "EngineLib/Objects/SpriteAnimation.h"
#include "EngineLib/Objects/VulkanMaterial.h"
#include "EngineLib/Properties/AvatarMaskSerializer.h"
#include "EngineLib/Properties/BehaviourTreeSerializer.h"
#include "EngineLib/Properties/MaterialGraphSerializer.h"
#include "EngineLib/Properties/ReadContext.h"
#include "EngineLib/Properties/Serializer.h"

#include <fstream>
#include <vector>

namespace AssetManager {

std::unordered_map<std::uint64_t, Prefab *> PrefabMap;
std::unordered_map<std::uint64_t, BehaviourTree *> BehaviourTreeMap;
std::unordered_map<std::uint64_t, BehaviourTree *> BehaviourTreeInstanceMap;
std::unordered_map<std::uint64_t, VulkanMaterial *> MaterialMap;
std::unordered_map<std::uint64_t, Animation *> AnimationMap;
std::unordered_map<std::uint64_t, MaterialGraph *> MaterialGraphMap;
std::unordered_map<std::uint64_t, AvatarMask *> AvatarMaskMap;
std::unordered_map<std::uint64_t, SpriteAnimation *> SpriteAnimationMap;

namespace {

// For each tree name, the tree read first under it and the file it came from. The tree map is keyed by random
// uids, so its order cannot say which of two trees of one name came first.
struct FirstTree {
    std::uint64_t uid = 0;
    std::string source;
};
std::unordered_map<std::string, FirstTree> FirstTreeByName;

// The tree of the entry, while it is still entered under that name.
BehaviourTree *TreeOf(const FirstTree &first, const std::string &name) {
    const auto entry = BehaviourTreeMap.find(first.uid);
    if (entry == BehaviourTreeMap.end() || entry->second == nullptr || entry->second->treeName != name) {
        return nullptr;
    }
    return entry->second;
}

// Notes a tree just read from the file being read as the first of its name, or prints that an earlier file has
// the name already.
void NoteTreeName(BehaviourTree *tree) {
    FirstTree &first = FirstTreeByName[tree->treeName];
    if (TreeOf(first, tree->treeName) == nullptr) {
        first = FirstTree{tree->uid_, ReadContext::File()};
        return;
    }
    Output::Stream() << "Behaviour trees " << first.source << " and " << ReadContext::File() << " are both named \""
                     << tree->treeName << "\"; agents get " << first.source << std::endl;
}

// Opens each file of the list and hands the open stream to the reader, which enters what it read in its map.
template <class Reader> void ReadEach(const std::vector<std::string> &files, Reader read) {
    for (const std::string &path : files) {
        std::ifstream file = Serializer::OpenFile(path);
        if (file.is_open()) {
            const ReadContext::FileScope reading(path, file);
            read(file);
        }
    }
}

// Destroys every asset of the map and returns its block; a block the pool does not have in use is reported by
// the pool and not destroyed. The map is emptied first: an asset may take itself out of its map as it goes.
template <class T> void FreeAll(std::unordered_map<std::uint64_t, T *> &map) {
    std::vector<T *> assets;
    assets.reserve(map.size());
    for (const auto &[uid, asset] : map) {
        assets.push_back(asset);
    }
    map.clear();
    for (T *asset : assets) {
        MemoryPool::Delete(asset);
    }
}

// Destroys every object of one registry map, each with its subtree. The uids are taken first: destroying an
// object takes it and its children out of the map, so a uid already gone is passed over.
void DestroyObjectsOf(ObjectRegistry::Map map) {
    for (std::uint64_t uid : ObjectRegistry::UidsOf(map)) {
        GameObject *object = ObjectRegistry::FindInMap(map, uid);
        if (object != nullptr) {
            GameObject::Destroy(object);
        }
    }
    ObjectRegistry::Clear(map);
}

// A reader hands back the asset it read even when its uid was taken already and the map kept the first one: such an
// asset belongs to nobody, so it is freed here.
template <class T> void KeepOrFree(const std::unordered_map<std::uint64_t, T *> &map, T *asset) {
    if (asset == nullptr) {
        return;
    }
    const auto entry = map.find(asset->uid_);
    if (entry == map.end() || entry->second != asset) {
        MemoryPool::Delete(asset);
    }
}

template <class T> T *FindByName(const std::unordered_map<std::uint64_t, T *> &map, const std::string &name) {
    for (const auto &[uid, asset] : map) {
        if (asset != nullptr && asset->GetName() == name) {
            return asset;
        }
    }
    return nullptr;
}

} // namespace

bool LoadAllAssets() {
    CallTrace::Note("AssetManager::LoadAllAssets");
    for (const std::string &path : RawFolderLoader::PrefabFiles) {
        Prefab::LoadFromFile(path);
    }
    BehaviourTree::BuildPrototypeTable();
    ReadEach(RawFolderLoader::BehaviourTreeFiles, [](std::istream &in) {
        BehaviourTree *tree = Serializer::ReadBehaviourTree(in);
        if (tree != nullptr) {
            const auto entry = BehaviourTreeMap.find(tree->uid_);
            if (entry != BehaviourTreeMap.end() && entry->second == tree) {
                NoteTreeName(tree);
            }
        }
        KeepOrFree(BehaviourTreeMap, tree);
    });
    ReadEach(RawFolderLoader::MaterialFiles,
             [](std::istream &in) { KeepOrFree(MaterialMap, VulkanMaterial::Load(in)); });
    ReadEach(RawFolderLoader::AnimationFiles, [](std::istream &in) { KeepOrFree(AnimationMap, Animation::Load(in)); });
    // Each graph kept gets its preview's targets, framebuffer and command buffer at once; it is drawn next frame.
    ReadEach(RawFolderLoader::MaterialGraphFiles, [](std::istream &in) {
        MaterialGraph *graph = Serializer::ReadMaterialGraph(in);
        if (graph == nullptr) {
            return;
        }
        const std::uint64_t uid = graph->uid_;
        const auto kept = MaterialGraphMap.find(uid);
        const bool entered = kept != MaterialGraphMap.end() && kept->second == graph;
        KeepOrFree(MaterialGraphMap, graph);
        if (!entered) {
            return;
        }
        if (AssetLoaders().materialGraphLoaded != nullptr) {
            AssetLoaders().materialGraphLoaded(uid);
        }
    });
    ReadEach(RawFolderLoader::AvatarMaskFiles,
             [](std::istream &in) { KeepOrFree(AvatarMaskMap, Serializer::ReadAvatarMask(in)); });
    ReadEach(RawFolderLoader::SpriteAnimationFiles,
             [](std::istream &in) { KeepOrFree(SpriteAnimationMap, SpriteAnimation::Load(in)); });
    return true;
}

void UnloadAllAssets() {
    CallTrace::Note("AssetManager::UnloadAllAssets");
    FreeAll(PrefabMap);
    FreeAll(BehaviourTreeMap);
    FirstTreeByName.clear();
    for (BehaviourNode *&prototype : BehaviourNodePrototypes) {
        MemoryPool::Delete(prototype);
        prototype = nullptr;
    }
    DestroyObjectsOf(ObjectRegistry::Map::Standalone);
    DestroyObjectsOf(ObjectRegistry::Map::Editor);
    // The transition copies were standalone objects: the scene manager must not keep pointers to them.
    SceneManager::LevelTransitionObject = nullptr;
    SceneManager::LevelTransition = nullptr;
    SceneManager::FadeTransitionObject = nullptr;
    SceneManager::FadeTransition = nullptr;
    FreeAll(MaterialMap);
    FreeAll(AnimationMap);
    FreeAll(MaterialGraphMap);
    FreeAll(AvatarMaskMap);
    FreeAll(SpriteAnimationMap);
}

Prefab *FindPrefab(const std::string &name) {
    return FindByName(PrefabMap, name);
}

BehaviourTree *FindBehaviourTree(const std::string &name) {
    if (const auto first = FirstTreeByName.find(name); first != FirstTreeByName.end()) {
        if (BehaviourTree *tree = TreeOf(first->second, name)) {
            return tree;
        }
    }
    // Trees entered by other means than the file loading, or a first one freed since.
    return FindByName(BehaviourTreeMap, name);
}

Animation *FindAnimation(const std::string &name) {
    return FindByName(AnimationMap, name);
}

SpriteAnimation *FindSpriteAnimation(const std::string &name) {
    return FindByName(SpriteAnimationMap, name);
}

} // namespace AssetManager

namespace {

template <class T> T *FindIn(const std::unordered_map<std::uint64_t, T *> &map, std::uint64_t uid) {
    const auto found = map.find(uid);
    return found == map.end() ? nullptr : found->second;
}

} // namespace

Prefab *ObjectRefLookup<Prefab>::Find(std::uint64_t uid, std::uint64_t) {
    return FindIn(AssetManager::PrefabMap, uid);
}

Animation *ObjectRefLookup<Animation>::Find(std::uint64_t uid, std::uint64_t) {
    return FindIn(AssetManager::AnimationMap, uid);
}

BehaviourTree *ObjectRefLookup<BehaviourTree>::Find(std::uint64_t uid, std::uint64_t) {
    if (BehaviourTree *asset = FindIn(AssetManager::BehaviourTreeMap, uid)) {
        return asset;
    }
    return FindIn(AssetManager::BehaviourTreeInstanceMap, uid);
}

SpriteAnimation *ObjectRefLookup<SpriteAnimation>::Find(std::uint64_t uid, std::uint64_t) {
    return FindIn(AssetManager::SpriteAnimationMap, uid);
}
