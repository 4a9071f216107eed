#pragma once
#include "EngineLib/Objects/StaticAsset.h"

#include <cstdint>
#include <string>
#include <vector>

struct MaterialNode;

// A graph of material nodes whose output node names the nodes that feed a material's textures, stored in
// "MaterialGraphs\" + name + ".mgr". It publishes StaticAsset's property table and owns its nodes.
class MaterialGraph : public StaticAsset {
public:
    inline static const std::string kFolder = "MaterialGraphs\\";
    inline static const std::string kExtension = ".mgr";

    std::vector<MaterialNode *> nodes; // every node but the output node; dependencies are positions in this list
    std::string graphName;
    MaterialNode *outputNode = nullptr;

    // The given uid (uid 0 becomes 0xFFFFFFFF) and name, a fresh output node, the path from the name.
    MaterialGraph(const std::string &name, std::uint64_t uid);
    ~MaterialGraph() override;
    MaterialGraph(const MaterialGraph &) = delete;
    MaterialGraph &operator=(const MaterialGraph &) = delete;

    // The graph name and the asset name become the name; the path stays.
    void SetName(const std::string &name) override;
    // The graph name.
    std::string GetName() const override;
    // Writes the material-graph file (Serializer::WriteMaterialGraph).
    bool Save() override;
};
