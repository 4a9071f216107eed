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
    // The emissive target has the lit image's size: its texel under the pixel. The half-size glow targets are
    // filtered (their one level named, which spares the rasteriser the derivatives).
    ivec2 size = textureSize(emissiveTarget, 0);
    vec3 emissive = texelFetch(emissiveTarget, clamp(ivec2(gl_FragCoord.xy), ivec2(0), size - 1), 0).rgb;
    vec3 glow = 0.5 * (textureLod(firstBlurTarget, inUV, 0.0).rgb + textureLod(secondBlurTarget, inUV, 0.0).rgb);
    outColour = vec4(emissive + glow * settings.glowStrength, 1.0);
}
