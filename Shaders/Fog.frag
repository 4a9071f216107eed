#version 450
#extension GL_GOOGLE_include_directive : require
// Fog over the lit scene: alpha grows with the square of the distance from the camera, so that the fog stays thin
// near the camera and closes in far away; a density of 1 covers 63 % at 50 units.
#include "include/SettingsUniform.glsl"

layout(set = 0, binding = 1) uniform sampler2D positionTarget;

layout(location = 0) in vec2 inUV;
layout(location = 1) flat in int inSlot;
layout(location = 2) flat in vec4 inViewRows[3];
layout(location = 0) out vec4 outColour;

void main() {
    ivec2 size = textureSize(positionTarget, 0);
    vec4 position = texelFetch(positionTarget, clamp(ivec2(gl_FragCoord.xy), ivec2(0), size - 1), 0);
    if (position.w < 0.0) {
        outColour = vec4(settings.fogColor.rgb, 0.0);
        return;
    }
    vec4 world = vec4(position.xyz, 1.0);
    float distance = length(vec3(dot(inViewRows[0], world), dot(inViewRows[1], world), dot(inViewRows[2], world)));
    float depth = max(settings.fogDensity, 0.0) * distance / 50.0;
    outColour = vec4(settings.fogColor.rgb, 1.0 - exp(-depth * depth));
}
