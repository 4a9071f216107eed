#include "EngineLib/Objects/BehaviourTree.h"

#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/Core/UidGenerator.h"
#include "EngineLib/Objects/AssetFilePath.h"
#include "EngineLib/Objects/BehaviourNode.h"
#include "EngineLib/Properties/BehaviourTreeSerializer.h"

std::array<BehaviourNode *, kBehaviourNodeTypeCount> BehaviourNodePrototypes{};

BehaviourTree::BehaviourTree(BehaviourNode *rootNode, const std::string &name)
    : StaticAsset(GenerateUID(), AssetType::BehaviourTree, ""), treeName(name), root(rootNode) {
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
        if (BehaviourNodePrototypes[i] != nullptr) {
            continue;
        }
        BehaviourNode *prototype = MemoryPool::New<BehaviourNode>();
        if (prototype != nullptr) {
            prototype->typeIndex = static_cast<std::int32_t>(i);
        }
        BehaviourNodePrototypes[i] = prototype;
    }
}

BehaviourNode *BehaviourTree::CreateNode(const std::string &typeName) {
    const std::int32_t index = FindBehaviourNodeType(typeName);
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
