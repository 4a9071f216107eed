/*
 * Builds a material graph with its output node and file path, frees the nodes with it, and leaves
 * writing the file to the serializer.
 */
#include "EngineLib/Objects/MaterialGraph.h"

#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Objects/AssetFilePath.h"
#include "EngineLib/Objects/AssetLoaders.h"
#include "EngineLib/Objects/MaterialNode.h"
#include "EngineLib/Properties/MaterialGraphSerializer.h"

MaterialGraph::MaterialGraph(const std::string &name, std::uint64_t uid)
    : StaticAsset(uid, AssetType::MaterialGraph, ""), graphName(name) {
    outputNode = MemoryPool::New<MaterialNode>();
    SetFilePath(AssetFilePath(kFolder, name, kExtension));
    // The base is built with the uid as given; a 0 is replaced here and such a graph is not
    // announced through the hook.
    if (uid == 0) {
        uid_ = 0xFFFFFFFFull;
    } else if (AssetLoaders().materialGraphMade != nullptr) {
        AssetLoaders().materialGraphMade(uid);
    }
}

MaterialGraph::~MaterialGraph() {
    // The output node is kept outside the list, so it is freed separately; listing it as well
    // would free it twice.
    MemoryPool::Delete(outputNode);
    for (MaterialNode *node : nodes) {
        MemoryPool::Delete(node);
    }
}

void MaterialGraph::SetName(const std::string &name) {
    graphName = name;
    StaticAsset::SetName(graphName);
}

std::string MaterialGraph::GetName() const {
    return graphName;
}

bool MaterialGraph::Save() {
    return Serializer::WriteMaterialGraph(this);
}
