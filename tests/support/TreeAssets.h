#pragma once
#include "EngineLib/Objects/BehaviourNode.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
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

// One case of a leaf table on a fixture: the leaf's type, a label, what the case arranges, the outcome of the leaf's
// one drive and what the case checks after it. The cases of one type stand together.
template <class Fixture> struct LeafRow {
    const char *type;
    const char *label;
    std::function<void(Fixture &)> arrange;
    NodeResult result;
    std::function<void(Fixture &)> check;
};

// Each case on a fresh world (prepare), arranged, its leaf made (make), then just before the drive (beforeDrive), the
// drive's outcome and the case's check; the number of leaf types the table covers.
template <class Fixture>
std::size_t RunLeafRows(
    std::type_identity_t<Fixture> &fixture, const std::vector<LeafRow<Fixture>> &rows,
    const std::function<void()> &prepare, const std::function<BehaviourNode *(const std::string &)> &make,
    const std::function<void()> &beforeDrive = [] {}) {
    std::vector<std::string> types;
    for (const LeafRow<Fixture> &row : rows) {
        SCOPED_TRACE(std::string(row.type) + " " + row.label);
        if (types.empty() || types.back() != row.type) {
            types.push_back(row.type);
        }
        prepare();
        row.arrange(fixture);
        BehaviourNode *leaf = make(row.type);
        beforeDrive();
        EXPECT_EQ(DriveLeaf(leaf), row.result);
        row.check(fixture);
    }
    return types.size();
}

} // namespace testing_support
