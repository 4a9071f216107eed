/*
 * Saves a material graph as nested text records and builds one back from such text. Writing starts
 * at the output node and recurses through the dependencies, so a node that the output node does
 * not reach is left out of the file. The `written` marks on the nodes are shared by the whole
 * recursion and have to be cleared before it starts. Within a record the inputs come before the
 * node's own keys, so the keys of one node follow each other without a break. The reader relies on
 * this: it awaits one key after another and needs no stack for the nesting.
 */
#include "EngineLib/Properties/MaterialGraphSerializer.h"

#include "EngineLib/Core/DebugLog.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Core/Output.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/MaterialGraph.h"
#include "EngineLib/Objects/MaterialNode.h"
#include "EngineLib/Properties/Serializer.h"
#include "Platform/TextFile.h"

#include <exception>

namespace Serializer {

namespace {

constexpr const char *kReadError = "Failed to deserialize a material";

// Ends a reading that cannot go on: the graph built so far is given up, the error is logged, and
// the null result lets callers leave with a single return.
MaterialGraph *ReadFailed(MaterialGraph *graph) {
    MemoryPool::Delete(graph);
    DebugLog::Log(DebugLog::SYSTEM_ERROR, kReadError);
    return nullptr;
}

} // namespace

bool WriteMaterialGraph(MaterialGraph *graph) {
    if (graph == nullptr) {
        Output::Stream() << "Material Graph is empty!\n";
        return false;
    }
    // Every node is written once per save: the marks of an earlier save are cleared first.
    for (MaterialNode *node : graph->nodes) {
        if (node != nullptr) {
            node->written = false;
        }
    }
    // The output node is held in a field of its own, so its mark is cleared here even if the node
    // list does not contain it.
    if (graph->outputNode != nullptr) {
        graph->outputNode->written = false;
    }
    BeginFile(ScopeType::Scene);
    OpenScope(ScopeHeader(ScopeType::MaterialGraph));
    WriteKey<std::uint64_t>("Graph UID", graph->uid_);
    WriteKey<std::string>("Material Graph name", graph->graphName);
    if (graph->outputNode != nullptr) {
        Append(WriteMaterialNode(graph, graph->outputNode));
    }
    CloseScope();
    return WriteFile(graph->fullPath_);
}

std::string WriteMaterialNode(MaterialGraph *graph, MaterialNode *node) {
    // The record is built apart and handed back; the output of the file being written is left as it was.
    std::string saved;
    std::swap(saved, Output());
    OpenScope(ScopeHeader(ScopeType::MaterialNode));
    for (const std::int32_t dependency : node->dependencies) {
        if (dependency < 0 || static_cast<std::size_t>(dependency) >= graph->nodes.size()) {
            continue;
        }
        MaterialNode *input = graph->nodes[static_cast<std::size_t>(dependency)];
        if (input != nullptr && !input->written) {
            // The mark is set before the recursion. Two nodes that depend on each other would
            // otherwise recurse without end, and an input shared by two nodes would be written
            // under both instead of only under the first.
            input->written = true;
            Append(WriteMaterialNode(graph, input));
        }
    }
    // The output node is recognised by its pointer and gets the ID -1, which tells the reader to
    // fill the graph's own output node. Its type, value and operation are not written, and the
    // reader skips those keys for it.
    if (node == graph->outputNode) {
        WriteKey<int>("ID", -1);
        WriteKeyValue("Dependencies", FormatIntList(node->dependencies));
        WriteKeyValue("DependencyIndexes", FormatIntList(node->dependencyIndexes));
    } else {
        WriteKey<int>("ID", node->id);
        WriteKeyValue("True Type Text", node->trueTypeText);
        WriteKey<int>("True Type", node->trueType);
        WriteKey<int>("Vulkan Type", node->vulkanType);
        WriteKeyValue("Value", FormatColor(node->value));
        // With operation 0 or -1 these three keys are left out and Position follows Value
        // directly. The reader takes that as operation 0, so a -1 comes back as 0.
        if (node->operation != 0 && node->operation != -1) {
            WriteKey<int>("Operation", node->operation);
            WriteKeyValue("Dependencies", FormatIntList(node->dependencies));
            WriteKeyValue("DependencyIndexes", FormatIntList(node->dependencyIndexes));
        }
    }
    WriteKey<Vector2D>("Position", node->position);
    CloseScope();
    // The first swap takes the finished record out, the second puts the caller's text back. The
    // caller then appends the record to that text itself.
    std::string text;
    std::swap(text, Output());
    std::swap(saved, Output());
    return text;
}

MaterialGraph *ReadMaterialGraph(std::istream &in) {
    // The key the reader waits for next, in the order in which the writer puts them. Lines without
    // the awaited key, such as scope headers and closing braces, are passed over.
    enum class Await {
        GraphUid,
        GraphName,
        Id,
        TrueTypeText,
        TrueType,
        VulkanType,
        Value,
        OperationOrPosition,
        Dependencies,
        DependencyIndexes,
        Position,
    };
    std::string line;
    if (!platform::GetLine(in, line)) {
        DebugLog::Log(DebugLog::SYSTEM_ERROR, kReadError);
        return nullptr;
    }
    Await awaited = Await::GraphUid;
    std::uint64_t uid = 0;
    MaterialGraph *graph = nullptr;
    MaterialNode *current = nullptr;
    // Looks for the awaited key in the line; on a match the value is in `value`.
    std::string value;
    // The key may stand anywhere in the line, so the order of the states has to keep similar keys
    // apart. "True Type" is also found in a "True Type Text" line, which is why the longer key is
    // awaited and consumed first.
    const auto has = [&](const char *key) {
        if (line.find(key) == std::string::npos) {
            return false;
        }
        value = GetLineValue(line);
        return true;
    };
    try {
        do {
            TrimLeadingSpaces(line);
            switch (awaited) {
            case Await::GraphUid:
                if (has("Graph UID")) {
                    // A uid that is no number becomes 0 and the reading goes on.
                    uid = ParseUid(value).uid;
                    awaited = Await::GraphName;
                }
                break;
            case Await::GraphName:
                if (has("Material Graph name")) {
                    graph = MemoryPool::New<MaterialGraph>(value, uid);
                    // An output node has to exist from here on, because the record with ID -1 is
                    // read into it.
                    if (graph == nullptr || graph->outputNode == nullptr) {
                        return ReadFailed(graph);
                    }
                    awaited = Await::Id;
                }
                break;
            case Await::Id:
                if (has("ID")) {
                    const std::int32_t id = ParseInt(value);
                    // For example, "ID" with -1 leads straight to Dependencies on the existing
                    // output node, while 7 makes a new node with id 7 whose type keys come next.
                    if (id == -1) {
                        current = graph->outputNode;
                        awaited = Await::Dependencies;
                    } else {
                        current = MemoryPool::New<MaterialNode>();
                        if (current == nullptr) {
                            return ReadFailed(graph);
                        }
                        graph->nodes.push_back(current);
                        current->id = id;
                        awaited = Await::TrueTypeText;
                    }
                }
                break;
            case Await::TrueTypeText:
                if (has("True Type Text")) {
                    current->trueTypeText = value;
                    awaited = Await::TrueType;
                }
                break;
            case Await::TrueType:
                if (has("True Type")) {
                    current->trueType = ParseInt(value);
                    awaited = Await::VulkanType;
                }
                break;
            case Await::VulkanType:
                if (has("Vulkan Type")) {
                    current->vulkanType = ParseInt(value);
                    awaited = Await::Value;
                }
                break;
            case Await::Value:
                if (has("Value")) {
                    // Components from the first bad one on keep the defaults 0, 0, 0, 1.
                    current->value = ParseFloat4(value);
                    awaited = Await::OperationOrPosition;
                }
                break;
            // Which key comes next depends on the node. An Operation line leads on to the two
            // dependency lists and then Position; a Position line here ends the node at once.
            case Await::OperationOrPosition:
                if (has("Operation")) {
                    current->operation = ParseInt(value);
                    awaited = Await::Dependencies;
                } else if (has("Position")) {
                    current->position = ParseVector2D(value);
                    current->operation = 0;
                    awaited = Await::Id;
                }
                break;
            case Await::Dependencies:
                if (has("Dependencies")) {
                    current->dependencies = ParseIntList(value);
                    awaited = Await::DependencyIndexes;
                }
                break;
            case Await::DependencyIndexes:
                if (has("DependencyIndexes")) {
                    current->dependencyIndexes = ParseIntList(value);
                    awaited = Await::Position;
                }
                break;
            case Await::Position:
                if (has("Position")) {
                    current->position = ParseVector2D(value);
                    awaited = Await::Id;
                }
                break;
            }
        } while (platform::GetLine(in, line));
    } catch (const std::exception &) {
        // The graph may be half filled at this point, or still null if the name line was not
        // reached.
        return ReadFailed(graph);
    }
    // Only a missing name fails here. Text that ends in the middle of a node still gives a graph,
    // whose last node keeps its initial values for the keys not read.
    if (graph == nullptr) {
        DebugLog::Log(DebugLog::SYSTEM_ERROR, kReadError);
        return nullptr;
    }
    AssetManager::MaterialGraphMap.emplace(graph->uid_, graph);
    return graph;
}

} // namespace Serializer
