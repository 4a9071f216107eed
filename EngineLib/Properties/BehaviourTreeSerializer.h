#pragma once
#include <istream>
#include <string>

class BehaviourNode;
class BehaviourTree;

// Behaviour-tree files (".bht"): the tree name and the node records nested as in the tree, each with its type
// name, name, pre-order number, parent's number and editor position.
namespace Serializer {

// Writes the tree to its fullPath_. False, after "Behaviour Tree is empty!", when given no tree, and when the file
// cannot be written.
bool WriteBehaviourTree(BehaviourTree *tree);

// The text of one node record with its descendants' records nested in it; numbers the nodes through nextId.
std::string WriteBehaviourNode(BehaviourNode *node, int &nextId, int parentId);

// Reads a whole ".bht" file into a new tree, entered in AssetManager::BehaviourTreeMap (an entry already under its
// uid is kept). Null after a node type that cannot be made (also when the text ends right after it), a "Parent ID"
// that names no node read before the current one, or a file without any node; every node read is freed then.
BehaviourTree *ReadBehaviourTree(std::istream &in);

} // namespace Serializer
