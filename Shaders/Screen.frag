#version 450
#extension GL_GOOGLE_include_directive : require
// The camera's final image, gamma corrected.
#include "include/SettingsUniform.glsl"

layout(set = 0, binding = 12) uniform sampler2D finalTarget;

layout(push_constant) uniform SlotPush {
    layout(offset = 16) int slot;
} push;

layout(location = 0) in vec2 inUV;
layout(location = 0) out vec4 outColour;

void main() {
    // The texel under the pixel: the lit image has the swap chain's size, so a full-screen camera reads it one to
    // one; a smaller rectangle picks the nearest texel.
    ivec2 size = textureSize(finalTarget, 0);
    vec4 colour = texelFetch(finalTarget, clamp(ivec2(inUV * vec2(size)), ivec2(0), size - 1), 0);
    outColour = vec4(pow(max(colour.rgb, vec3(0.0)), vec3(settings.invGamma)), 1.0);
}
