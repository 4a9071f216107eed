#pragma once
#include "EngineLib/Objects/BehaviourNodeType.h"
#include "EngineLib/Objects/StaticAsset.h"

#include <array>
#include <string>

class BehaviourNode;

// A behaviour tree asset: a named tree of nodes stored in "BehaviourTrees\" + tree name + ".bht". It publishes
// StaticAsset's property table. The tree owns its root and so every node.
class BehaviourTree : public StaticAsset {
public:
    inline static const std::string kFolder = "BehaviourTrees\\";
    inline static const std::string kExtension = ".bht";

    std::string treeName;
    BehaviourNode *root = nullptr;

    // A new uid from the uid generator; the path from the tree name.
    BehaviourTree(BehaviourNode *rootNode, const std::string &name);
    ~BehaviourTree() override;

    // The tree name.
    std::string GetName() const override;
    // Writes the tree's file (Serializer::WriteBehaviourTree).
    bool Save() override;

    // One default node per type index from the type's factory, each holding its own index. Entries already built
    // are kept; a type without a factory has no prototype.
    static void BuildPrototypeTable();
    // A clone of the prototype of that type name (exact match); null, with "Error! Node type is none!" for a name
    // not in the table or "N_None", or with the prototype message when the table was not built.
    static BehaviourNode *CreateNode(const std::string &typeName);
    // A new instance of the tree asset of that name for one agent: the asset's nodes cloned under a new uid, entered
    // in AssetManager::BehaviourTreeInstanceMap. Null, silently, when no tree has the name.
    static BehaviourTree *Instantiate(const std::string &name);
};

// The node prototypes by type index; owned by the table, freed by the asset manager at shut-down.
extern std::array<BehaviourNode *, kBehaviourNodeTypeCount> BehaviourNodePrototypes;

// How each node type makes a default node in a pool block, by type index. The layers that define the node
// classes fill their entries while the program starts (BEHAVIOUR_NODE_REGISTRY_ENTRY), so the asset manager builds
// the prototypes without knowing the classes.
using BehaviourNodeFactory = BehaviourNode *(*)();
extern std::array<BehaviourNodeFactory, kBehaviourNodeTypeCount> BehaviourNodeFactories;
