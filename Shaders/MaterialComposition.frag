#version 450
#extension GL_GOOGLE_include_directive : require
// Evaluates the material graph's node records per pixel; output k comes from the node whose output slot is k.
// A texture node names a texture slot; it is found among the eight bound textures by the slot table.
layout(set = 0, binding = 0) uniform sampler2D nodeTexture0;
layout(set = 0, binding = 1) uniform sampler2D nodeTexture1;
layout(set = 0, binding = 2) uniform sampler2D nodeTexture2;
layout(set = 0, binding = 3) uniform sampler2D nodeTexture3;
layout(set = 0, binding = 4) uniform sampler2D nodeTexture4;
layout(set = 0, binding = 5) uniform sampler2D nodeTexture5;
layout(set = 0, binding = 6) uniform sampler2D nodeTexture6;
layout(set = 0, binding = 7) uniform sampler2D nodeTexture7;
// 64 records of four vec4 each: (type, output slot, -, -), value, and two reserved rows.
layout(set = 0, binding = 13) uniform MaterialNodes {
    vec4 rows[256];
} nodes;
layout(set = 0, binding = 14) uniform TextureSlots {
    ivec4 slots[2];
} textureSlots;

layout(push_constant) uniform CompositionFragmentPush {
    layout(offset = 64) vec3 reserved;
} push;

layout(location = 0) in vec2 inUV;
layout(location = 0) out vec4 outAlbedo;
layout(location = 1) out vec4 outNormal;
layout(location = 2) out vec4 outEmissive;
layout(location = 3) out vec4 outMetallic;
layout(location = 4) out vec4 outRoughness;

vec4 SampleSlot(int slot) {
    if (slot == textureSlots.slots[0].x) return texture(nodeTexture0, inUV);
    if (slot == textureSlots.slots[0].y) return texture(nodeTexture1, inUV);
    if (slot == textureSlots.slots[0].z) return texture(nodeTexture2, inUV);
    if (slot == textureSlots.slots[0].w) return texture(nodeTexture3, inUV);
    if (slot == textureSlots.slots[1].x) return texture(nodeTexture4, inUV);
    if (slot == textureSlots.slots[1].y) return texture(nodeTexture5, inUV);
    if (slot == textureSlots.slots[1].z) return texture(nodeTexture6, inUV);
    if (slot == textureSlots.slots[1].w) return texture(nodeTexture7, inUV);
    return vec4(1.0);
}

void main() {
    vec4 outputs[5] = vec4[](vec4(1.0), vec4(0.0, 0.0, 1.0, 0.0), vec4(0.0), vec4(0.0), vec4(1.0));
    for (int node = 0; node < 64; ++node) {
        vec4 header = nodes.rows[node * 4];
        vec4 value = nodes.rows[node * 4 + 1];
        int outputSlot = int(header.y);
        if (outputSlot < 0 || outputSlot > 4) {
            continue;
        }
        outputs[outputSlot] = int(header.x) == 0 ? SampleSlot(int(value.x)) : value;
    }
    outAlbedo = outputs[0];
    outNormal = outputs[1];
    outEmissive = outputs[2];
    outMetallic = outputs[3];
    outRoughness = outputs[4];
}
