#pragma once
#include "EngineLib/Objects/BehaviourNode.h"

#include <string>
#include <vector>

class BehaviourAgent;
class BehaviourTree;

namespace testing_support {

// The behaviour trees of an enemy test: a shipped tree read from the source tree's Assets/, and afterwards the trees
// and node prototypes freed as the game frees them.

// The tree of the name read from Assets/BehaviourTrees/<name>.bht, which must print nothing; null when it is not read.
BehaviourTree *ReadAssetTree(const std::string &name);
// The agents' tree instances, then the trees read, freed and their maps emptied; then the node prototypes.
void FreeBehaviourTrees();
// Every node prototype freed and its slot emptied.
void FreeNodePrototypes();

// The leaves a test makes by type name, each given to an agent and bound as a tree's leaves are; freed by Free, before
// the world they were bound in goes.
class TestLeaves {
public:
    BehaviourNode *Make(const std::string &type, BehaviourAgent *agent);
    void Free();

private:
    std::vector<BehaviourNode *> leaves_;
};

// One drive of the leaf from its reset states; it must finish and exit in it. The result it finished with.
NodeResult DriveLeaf(BehaviourNode *leaf);

} // namespace testing_support
