#version 450
#extension GL_GOOGLE_include_directive : require
// A line renderer's tube strip in world units, with its colour per vertex.
#include "include/CameraUniform.glsl"

layout(location = 0) in vec4 inColour;
layout(location = 1) in vec3 inPosition;

layout(push_constant) uniform LineVertexPush {
    int slot;
} push;

layout(location = 0) out vec4 outColour;
layout(location = 1) out vec3 outWorldPosition;

void main() {
    int slot = clamp(push.slot, 0, 3);
    outColour = inColour;
    outWorldPosition = inPosition;
    gl_Position = camera.projection[slot] * camera.view[slot] * vec4(inPosition, 1.0);
}
