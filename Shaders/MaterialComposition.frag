#version 450
// Evaluates a material graph per pixel: output k is the value of the node whose output slot is k (black where no
// node feeds it). Node codes (vulkanType): 0 samples the texture slot of value.x, 1 is the constant value, 2 applies
// its operation to its inputs a, b and c (1 a + b, 2 a - b, 3 a * b, 4 mix(a, b, c); anything else passes a on).
// An value is the value of the node its dependency names, or the node's own value when unconnected; a dependency
// index of 0 to 3 picks one channel of the value for all four. Inputs are evaluated first, depth first with a stack
// of its own, each node once; a node met again on its own path (a cycle) reads as its value.
layout(set = 0, binding = 0) uniform sampler2D nodeTexture0;
layout(set = 0, binding = 1) uniform sampler2D nodeTexture1;
layout(set = 0, binding = 2) uniform sampler2D nodeTexture2;
layout(set = 0, binding = 3) uniform sampler2D nodeTexture3;
layout(set = 0, binding = 4) uniform sampler2D nodeTexture4;
layout(set = 0, binding = 5) uniform sampler2D nodeTexture5;
layout(set = 0, binding = 6) uniform sampler2D nodeTexture6;
layout(set = 0, binding = 7) uniform sampler2D nodeTexture7;

struct MaterialNodeData {
    vec4 value;
    ivec4 dependencies;
    ivec4 dependencyIndexes;
    int vulkanType;
    int operation;
    int outputSlot;
    int reserved;
};
layout(set = 0, binding = 13) uniform MaterialNodes {
    MaterialNodeData nodes[64];
} graph;
// The texture slot bound at each of the eight texture bindings (-1 for none).
layout(set = 0, binding = 14) uniform TextureSlots {
    ivec4 slots[2];
} textureSlots;

// Declared by the pipeline's layout; nothing is pushed and nothing reads it.
layout(push_constant) uniform CompositionFragmentPush {
    layout(offset = 64) vec3 reserved;
} push;

layout(location = 0) in vec2 inUV;
layout(location = 0) out vec4 outAlbedo;
layout(location = 1) out vec4 outNormal;
layout(location = 2) out vec4 outEmissive;
layout(location = 3) out vec4 outMetallic;
layout(location = 4) out vec4 outRoughness;

const int kNodes = 64;
const int kTexture = 0;
const int kConstant = 1;
const int kOperation = 2;
const int kUnseen = 0;
const int kOpen = 1;
const int kDone = 2;

vec4 results[kNodes];
int states[kNodes];

vec4 SampleSlot(int slot) {
    if (slot < 0) return vec4(1.0);
    if (slot == textureSlots.slots[0].x) return textureLod(nodeTexture0, inUV, 0.0);
    if (slot == textureSlots.slots[0].y) return textureLod(nodeTexture1, inUV, 0.0);
    if (slot == textureSlots.slots[0].z) return textureLod(nodeTexture2, inUV, 0.0);
    if (slot == textureSlots.slots[0].w) return textureLod(nodeTexture3, inUV, 0.0);
    if (slot == textureSlots.slots[1].x) return textureLod(nodeTexture4, inUV, 0.0);
    if (slot == textureSlots.slots[1].y) return textureLod(nodeTexture5, inUV, 0.0);
    if (slot == textureSlots.slots[1].z) return textureLod(nodeTexture6, inUV, 0.0);
    if (slot == textureSlots.slots[1].w) return textureLod(nodeTexture7, inUV, 0.0);
    return vec4(1.0);
}

vec4 InputOf(int node, int i) {
    int dependency = graph.nodes[node].dependencies[i];
    vec4 value = graph.nodes[node].value;
    if (dependency >= 0 && dependency < kNodes && states[dependency] == kDone) {
        value = results[dependency];
    }
    int channel = graph.nodes[node].dependencyIndexes[i];
    if (channel >= 0 && channel < 4) {
        value = vec4(value[channel]);
    }
    return value;
}

vec4 Compute(int node) {
    int type = graph.nodes[node].vulkanType;
    if (type == kTexture) {
        return SampleSlot(int(graph.nodes[node].value.x));
    }
    if (type != kOperation) {
        return graph.nodes[node].value;
    }
    vec4 a = InputOf(node, 0);
    vec4 b = InputOf(node, 1);
    vec4 c = InputOf(node, 2);
    switch (graph.nodes[node].operation) {
    case 1:
        return a + b;
    case 2:
        return a - b;
    case 3:
        return a * b;
    case 4:
        return mix(a, b, c);
    }
    return a;
}

// The node's value after its inputs'. Every node is pushed at most once, so the loop ends within 2 x 64 steps.
vec4 Evaluate(int root) {
    if (states[root] == kDone) {
        return results[root];
    }
    int stack[kNodes];
    int top = 0;
    stack[top++] = root;
    states[root] = kOpen;
    for (int step = 0; step < 2 * kNodes + 1 && top > 0; ++step) {
        int node = stack[top - 1];
        bool pushed = false;
        if (graph.nodes[node].vulkanType == kOperation) {
            for (int i = 0; i < 4 && !pushed; ++i) {
                int dependency = graph.nodes[node].dependencies[i];
                if (dependency >= 0 && dependency < kNodes && states[dependency] == kUnseen && top < kNodes) {
                    states[dependency] = kOpen;
                    stack[top++] = dependency;
                    pushed = true;
                }
            }
        }
        if (!pushed) {
            results[node] = Compute(node);
            states[node] = kDone;
            --top;
        }
    }
    return results[root];
}

void main() {
    for (int node = 0; node < kNodes; ++node) {
        states[node] = kUnseen;
    }
    int roots[5] = int[](-1, -1, -1, -1, -1);
    for (int node = 0; node < kNodes; ++node) {
        int slot = graph.nodes[node].outputSlot;
        if (slot >= 0 && slot < 5) {
            roots[slot] = node;
        }
    }
    vec4 outputs[5];
    for (int k = 0; k < 5; ++k) {
        outputs[k] = roots[k] >= 0 ? Evaluate(roots[k]) : vec4(0.0, 0.0, 0.0, 1.0);
    }
    outAlbedo = outputs[0];
    outNormal = outputs[1];
    outEmissive = outputs[2];
    outMetallic = outputs[3];
    outRoughness = outputs[4];
}
