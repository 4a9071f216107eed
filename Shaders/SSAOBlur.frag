#version 450
#extension GL_GOOGLE_include_directive : require
// A 4 x 4 box blur of the occlusion target.
layout(set = 0, binding = 19) uniform sampler2D occlusionTarget;

layout(push_constant) uniform SlotPush {
    int slot;
} push;

layout(location = 0) in vec2 inUV;
layout(location = 0) out vec4 outOcclusion;

void main() {
    vec2 texel = 1.0 / vec2(textureSize(occlusionTarget, 0));
    float sum = 0.0;
    for (int x = -2; x < 2; ++x) {
        for (int y = -2; y < 2; ++y) {
            sum += texture(occlusionTarget, inUV + vec2(x, y) * texel).r;
        }
    }
    outOcclusion = vec4(vec3(sum / 16.0), 1.0);
}
