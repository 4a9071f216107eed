#pragma once
#include "EngineLib/Graphics/MaterialNodeUniform.h"

#include <array>
#include <cstdint>

class MaterialGraph;

// What a material preview is made of, worked out from its graph alone (no device): which inputs of the output node
// are rendered, passed through or unconnected, which texture slots the targets take, the node records the
// composition shader reads and the texture slots it samples. The fixed room of the preview model bounds it all:
// 128 previews of five targets in texture slots 512 to 1151, five inputs, 64 node records of four inputs each, and
// eight textures per graph; whatever lies past that room is left out, and a missing input counts as -1.
class MaterialPreviewPlan {
public:
    static constexpr int32_t kInputCount = 5;
    static constexpr int32_t kFirstTargetSlot = 512;
    static constexpr int32_t kMaxPreviews = 128;
    static constexpr int32_t kNodeRecords = static_cast<int32_t>(MaterialNodeUniform::kNodeCount);
    static constexpr int32_t kInputsPerRecord = 4;
    static constexpr int32_t kTextureBindings = 8;
    // Texture slots past the preview targets.
    static constexpr int32_t kLastTargetSlot = kFirstTargetSlot + kInputCount * kMaxPreviews - 1;

    // The node codes the composition shader knows (a node's vulkanType), and the operations of an operation node
    // over its inputs a, b and c (an unconnected input reads as the node's own value; an input's dependency index
    // 0 to 3 picks one channel of it for all four).
    static constexpr int32_t kTextureCode = 0;   // samples the texture slot of value.x at the pixel
    static constexpr int32_t kConstantCode = 1;  // value
    static constexpr int32_t kOperationCode = 2; // operation over the inputs
    static constexpr int32_t kAdd = 1;           // a + b
    static constexpr int32_t kSubtract = 2;      // a - b
    static constexpr int32_t kMultiply = 3;      // a * b
    static constexpr int32_t kLerp = 4;          // mix(a, b, c)

    enum class InputKind { Unconnected, Texture, Rendered };

    struct Input {
        InputKind kind = InputKind::Unconnected;
        // The node of the graph's node list feeding the input; -1 when unconnected.
        int32_t node = -1;
        // The texture slot the input is sampled from: a texture node's slot, the target's slot, or -1.
        int32_t textureIndex = -1;
        // The target's texture slot for a rendered input; -1 otherwise (also when the preview has no room left).
        int32_t targetSlot = -1;
    };

    // Texture slot of target k of preview p: 512 + 5p + k; -1 outside the 128 previews or the five inputs.
    static int32_t TargetSlot(int32_t previewIndex, int32_t input);
    // Dependency k of the graph's output node as a node position: -1 when the output node has fewer inputs, the
    // value is negative, or it names no node of the graph.
    static int32_t OutputDependency(const MaterialGraph &graph, int32_t input);
    // The five inputs of the graph's output node for preview p.
    static std::array<Input, kInputCount> Inputs(const MaterialGraph &graph, int32_t previewIndex);
    // Attachment k of the preview framebuffer is the input's own target (else a fallback image).
    static bool AttachesTarget(const Input &input) { return input.kind == InputKind::Rendered; }

    // The node records of the graph: node i in record i for the first 64 nodes, the first four dependencies and
    // dependency indexes of each (a dependency naming no record counts as -1), and the output slot j on the record
    // that feeds input j of the output node.
    static MaterialNodeUniform NodeRecords(const MaterialGraph &graph);
    // The texture slots the composition shader samples: the first eight distinct slots of the sampling nodes among
    // the records, in node order, -1 for the rest. Preview targets are never sampled by a preview (they may not be
    // drawn yet, and a graph's own targets are what it draws into), nor are slots outside the texture table.
    static std::array<int32_t, kTextureBindings> SampledSlots(const MaterialGraph &graph, int32_t slotCount);
    // A texture node's slot: its value's first number, truncated.
    static int32_t NodeSlot(float value);
};
