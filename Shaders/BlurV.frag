#version 450
#extension GL_GOOGLE_include_directive : require
// A nine-tap Gaussian of the target along one axis.
#include "include/SettingsUniform.glsl"

layout(set = 0, binding = 15) uniform sampler2D source;

layout(push_constant) uniform SlotPush {
    int slot;
} push;

layout(location = 0) in vec2 inUV;
layout(location = 0) out vec4 outColour;

void main() {
    // Nine taps of a Gaussian in five filtered reads: each outer read lands between two texels, where the
    // filter blends them in the proportion of their two weights.
    const float weights[3] = float[](0.227027, 0.316216, 0.070270);
    const float offsets[3] = float[](0.0, 1.384615, 3.230769);
    vec2 step = vec2(0.0, 1.0) * max(settings.glowSize, 1.0) / vec2(textureSize(source, 0));
    vec4 sum = texture(source, inUV) * weights[0];
    for (int i = 1; i < 3; ++i) {
        sum += texture(source, inUV + step * offsets[i]) * weights[i];
        sum += texture(source, inUV - step * offsets[i]) * weights[i];
    }
    outColour = sum;
}
