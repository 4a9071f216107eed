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
    vec3 glow = 0.5 * (texture(firstBlurTarget, inUV).rgb + texture(secondBlurTarget, inUV).rgb);
    outColour = vec4(texture(emissiveTarget, inUV).rgb + glow * settings.glowStrength, 1.0);
}
