#version 450
#extension GL_GOOGLE_include_directive : require
// The emissive target and its blurred glow, added onto the lighting target.
#include "include/SettingsUniform.glsl"

layout(set = 0, binding = 14) uniform sampler2D emissiveTarget;
layout(set = 0, binding = 15) uniform sampler2D firstBlurTarget;
layout(set = 0, binding = 16) uniform sampler2D secondBlurTarget;

layout(push_constant) uniform CameraPositionPush {
    vec3 cameraPosition;
    int slot;
} push;

layout(location = 0) in vec2 inUV;
layout(location = 0) out vec4 outColour;

void main() {
    // The emissive target has the pixel's size: its texel under the pixel, unfiltered (a filtered read at the
    // texel's centre gives the same value at several times the cost on a rasteriser that filters on the
    // processor). The blur targets have half the size, so their reads blend neighbouring texels.
    ivec2 size = textureSize(emissiveTarget, 0);
    vec3 emissive = texelFetch(emissiveTarget, clamp(ivec2(gl_FragCoord.xy), ivec2(0), size - 1), 0).rgb;
    vec3 glow = 0.5 * (texture(firstBlurTarget, inUV).rgb + texture(secondBlurTarget, inUV).rgb);
    outColour = vec4(emissive + glow * settings.glowStrength, 1.0);
}
