/*
 * Builds, clones and saves behaviour trees. Factories fill a table of prototypes by type index,
 * CreateNode clones single nodes from that table, and Instantiate clones a whole named asset for
 * one agent. BuildPrototypeTable has to run after the factories are registered and before
 * CreateNode, which reports an error for an empty slot.
 */
#include "EngineLib/Objects/BehaviourTree.h"

#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/Core/TolvaException.h"
#include "EngineLib/Core/UidGenerator.h"
#include "EngineLib/Objects/AssetFilePath.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/BehaviourNode.h"
#include "EngineLib/Properties/BehaviourTreeSerializer.h"

std::array<BehaviourNode *, kBehaviourNodeTypeCount> BehaviourNodePrototypes{};
// Constant-initialised, so the entries filled by other files' start-up code are never overwritten.
constinit std::array<BehaviourNodeFactory, kBehaviourNodeTypeCount> BehaviourNodeFactories{};

BehaviourTree::BehaviourTree(BehaviourNode *rootNode, const std::string &name)
    : StaticAsset(GenerateUID(), AssetType::BehaviourTree, ""), treeName(name), root(rootNode) {
    // The path is set in the body because the base is constructed before treeName; a tree named
    // Guard gets "BehaviourTrees\Guard.bht".
    SetFilePath(AssetFilePath(kFolder, treeName, kExtension));
}

BehaviourTree::~BehaviourTree() {
    MemoryPool::Delete(root);
}

std::string BehaviourTree::GetName() const {
    return treeName;
}

bool BehaviourTree::Save() {
    return Serializer::WriteBehaviourTree(this);
}

void BehaviourTree::BuildPrototypeTable() {
    for (std::size_t i = 0; i < BehaviourNodePrototypes.size(); ++i) {
        // Slots already filled are skipped, so a repeated call neither leaks nor replaces a
        // prototype; a slot left null is tried again.
        if (BehaviourNodePrototypes[i] != nullptr) {
            continue;
        }
        if (BehaviourNodeFactories[i] == nullptr) {
            continue;
        }
        BehaviourNode *prototype = BehaviourNodeFactories[i]();
        if (prototype != nullptr) {
            // The index is stamped here because a default node starts at 0; clones then carry it
            // on through the node's copy rule.
            prototype->typeIndex = static_cast<std::int32_t>(i);
        }
        BehaviourNodePrototypes[i] = prototype;
    }
}

BehaviourNode *BehaviourTree::CreateNode(const std::string &typeName) {
    const std::int32_t index = FindBehaviourNodeType(typeName);
    // Catches both -1, an unknown name, and 0, which is "N_None", so the cast below never sees a
    // negative index.
    if (index <= 0) {
        Output::Stream() << "Error! Node type is none!\n";
        return nullptr;
    }
    const BehaviourNode *prototype = BehaviourNodePrototypes[static_cast<std::size_t>(index)];
    if (prototype == nullptr) {
        Output::Stream() << "Error! Prototype does not exist! Did you initialize behaviour tree assets properly?\n";
        return nullptr;
    }
    return prototype->Clone();
}

BehaviourTree *BehaviourTree::Instantiate(const std::string &name) {
    try {
        const BehaviourTree *asset = AssetManager::FindBehaviourTree(name);
        if (asset == nullptr) {
            throw TolvaException(TolvaException::NULLPTR_EXCEPTION, "No behaviour tree of that name");
        }
        // Starts with a null root, so the constructor's fresh uid and path are in place before any
        // node is cloned.
        BehaviourTree *instance = MemoryPool::New<BehaviourTree>(nullptr, asset->treeName);
        if (instance == nullptr) {
            return nullptr;
        }
        if (asset->root != nullptr) {
            instance->root = asset->root->Clone();
        }
        // Keyed by the instance's own uid, so several instances of one asset stand side by side in
        // the map.
        AssetManager::BehaviourTreeInstanceMap.emplace(instance->uid_, instance);
        return instance;
    } catch (const TolvaException &) {
        // The agent goes on without a tree; nothing is shown.
        return nullptr;
    }
}
