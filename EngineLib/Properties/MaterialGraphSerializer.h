#pragma once
#include <istream>
#include <string>

class MaterialGraph;
struct MaterialNode;

// Material-graph files (".mgr"): the graph's uid and name, then the output node's record with every node it
// reaches nested in it, each node written once, at its first use.
namespace Serializer {

// Writes the graph to its fullPath_. False, after "Material Graph is empty!", when given no graph, and when the
// file cannot be written.
bool WriteMaterialGraph(MaterialGraph *graph);

// The text of one node record with the records of its inputs not written yet nested in it first. Inputs that are
// -1 or name no node of the graph's list are skipped.
std::string WriteMaterialNode(MaterialGraph *graph, MaterialNode *node);

// Reads one ".mgr" file into a new graph entered in AssetManager::MaterialGraphMap (an entry already under its uid
// is kept). Null, with "Failed to deserialize a material" on the error channel, when the file is empty or holds no
// graph name.
MaterialGraph *ReadMaterialGraph(std::istream &in);

} // namespace Serializer
