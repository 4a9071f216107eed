/*
 * Works out from a material graph's node list and output node what a preview needs, without
 * changing the graph. Inputs resolves an output input through OutputDependency and then takes its
 * slot from NodeSlot or TargetSlot, while NodeRecords and SampledSlots walk the node list to fill
 * what the shader reads. Nothing is kept between calls, so the functions can be called in any
 * order. Inputs accepts a node anywhere in the graph, whereas records and sampled slots stop at
 * the first 64 nodes.
 */
#include "EngineLib/Graphics/MaterialPreviewPlan.h"

#include "EngineLib/Objects/MaterialGraph.h"
#include "EngineLib/Objects/MaterialNode.h"

#include <algorithm>
#include <cmath>

namespace {

// A node's texture-node mark.
bool IsTextureNode(const MaterialNode *node) {
    // This reads trueType, while SampledSlots tests vulkanType; they are separate fields of a
    // node.
    return node != nullptr && node->trueType == 0;
}

// A dependency as a record index: -1 unless it names one of the records.
int32_t RecordDependency(int32_t dependency, size_t nodeCount) {
    const size_t records = std::min(nodeCount, static_cast<size_t>(MaterialPreviewPlan::kNodeRecords));
    // In a graph of 100 nodes, dependency 70 gives -1 although the node exists, because the record
    // array ends at 63.
    return dependency >= 0 && static_cast<size_t>(dependency) < records ? dependency : -1;
}

} // namespace

int32_t MaterialPreviewPlan::TargetSlot(int32_t previewIndex, int32_t input) {
    if (previewIndex < 0 || previewIndex >= kMaxPreviews || input < 0 || input >= kInputCount) {
        return -1;
    }
    // Preview 2, input 3 gives 512 + 10 + 3 = 525; the last pair, 127 and 4, gives 1151.
    return kFirstTargetSlot + kInputCount * previewIndex + input;
}

// The negated comparison also rejects NaN, which compares false with everything. 3.9 gives slot 3,
// and -0.5 gives -1 rather than truncating to 0.
int32_t MaterialPreviewPlan::NodeSlot(float value) {
    // Truncation of a value outside the integers (or NaN) would be undefined: such a node names no slot.
    if (!(value >= 0.0f) || value >= 2147483520.0f) {
        return -1;
    }
    return static_cast<int32_t>(value);
}

int32_t MaterialPreviewPlan::OutputDependency(const MaterialGraph &graph, int32_t input) {
    if (graph.outputNode == nullptr || input < 0 ||
        static_cast<size_t>(input) >= graph.outputNode->dependencies.size()) {
        return -1;
    }
    const int32_t dependency = graph.outputNode->dependencies[static_cast<size_t>(input)];
    // The null test is part of the contract: Inputs dereferences the node at the returned position
    // without testing it again.
    if (dependency < 0 || static_cast<size_t>(dependency) >= graph.nodes.size() ||
        graph.nodes[static_cast<size_t>(dependency)] == nullptr) {
        return -1;
    }
    return dependency;
}

std::array<MaterialPreviewPlan::Input, MaterialPreviewPlan::kInputCount>
MaterialPreviewPlan::Inputs(const MaterialGraph &graph, int32_t previewIndex) {
    std::array<Input, kInputCount> inputs{};
    for (int32_t k = 0; k < kInputCount; ++k) {
        Input &input = inputs[static_cast<size_t>(k)];
        input.node = OutputDependency(graph, k);
        if (input.node < 0) {
            continue;
        }
        const MaterialNode *node = graph.nodes[static_cast<size_t>(input.node)];
        if (IsTextureNode(node)) {
            input.kind = InputKind::Texture;
            input.textureIndex = NodeSlot(node->value.r);
            continue;
        }
        input.kind = InputKind::Rendered;
        // With a preview index outside the room this is -1, and the input stays Rendered with both
        // slots at -1.
        input.targetSlot = TargetSlot(previewIndex, k);
        input.textureIndex = input.targetSlot;
    }
    return inputs;
}

MaterialNodeUniform MaterialPreviewPlan::NodeRecords(const MaterialGraph &graph) {
    MaterialNodeUniform records;
    const size_t count = std::min(graph.nodes.size(), static_cast<size_t>(kNodeRecords));
    for (size_t i = 0; i < count; ++i) {
        const MaterialNode *node = graph.nodes[i];
        // A null node still uses up its position, so that node i stays in record i and the
        // dependencies keep pointing at the right records.
        if (node == nullptr) {
            continue;
        }
        MaterialNodeData &record = records.nodes[i];
        record.value[0] = node->value.r;
        record.value[1] = node->value.g;
        record.value[2] = node->value.b;
        record.value[3] = node->value.a;
        for (size_t d = 0; d < node->dependencies.size() && d < kInputsPerRecord; ++d) {
            record.dependencies[d] = RecordDependency(node->dependencies[d], graph.nodes.size());
        }
        for (size_t d = 0; d < node->dependencyIndexes.size() && d < kInputsPerRecord; ++d) {
            record.dependencyIndexes[d] = node->dependencyIndexes[d];
        }
        record.vulkanType = node->vulkanType;
        record.operation = node->operation;
    }
    if (graph.outputNode != nullptr) {
        const std::vector<int32_t> &outputs = graph.outputNode->dependencies;
        for (size_t j = 0; j < outputs.size() && j < static_cast<size_t>(kInputCount); ++j) {
            const int32_t record = RecordDependency(outputs[j], graph.nodes.size());
            if (record >= 0) {
                // A record feeding several inputs keeps the last one: outputs {3, 3} leave
                // outputSlot 1 on record 3.
                records.nodes[static_cast<size_t>(record)].outputSlot = static_cast<int32_t>(j);
            }
        }
    }
    return records;
}

std::array<int32_t, MaterialPreviewPlan::kTextureBindings> MaterialPreviewPlan::SampledSlots(const MaterialGraph &graph,
                                                                                             int32_t slotCount) {
    std::array<int32_t, kTextureBindings> slots;
    slots.fill(-1);
    size_t used = 0;
    const size_t count = std::min(graph.nodes.size(), static_cast<size_t>(kNodeRecords));
    // Nodes sampling slots 7, 600, 7 and 3 in a large enough table give {7, 3, -1, ...}: 600 is a
    // preview target and the second 7 is a duplicate.
    for (size_t i = 0; i < count && used < slots.size(); ++i) {
        if (graph.nodes[i] == nullptr || graph.nodes[i]->vulkanType != kTextureCode) {
            continue;
        }
        const int32_t slot = NodeSlot(graph.nodes[i]->value.r);
        if (slot < 0 || slot >= slotCount || (slot >= kFirstTargetSlot && slot <= kLastTargetSlot)) {
            continue;
        }
        // The search covers just the filled part, so the -1 padding is never compared.
        if (std::find(slots.begin(), slots.begin() + static_cast<std::ptrdiff_t>(used), slot) ==
            slots.begin() + static_cast<std::ptrdiff_t>(used)) {
            slots[used++] = slot;
        }
    }
    return slots;
}
