#version 450
#extension GL_GOOGLE_include_directive : require
// The light volume of a spot light: its own cone mesh (mesh units, apex at the light, opening along the model's -Z
// out to the range), placed by the cone's model matrix. (The fragment stage finds its G-buffer pixel from the
// fragment's own coordinates, so the pushed screen size is not needed.)
#include "include/CameraUniform.glsl"
#include "include/Vertex.glsl"

layout(push_constant) uniform SpotVertexPush {
    mat4 model;
    float width;
    float height;
    int slot;
    int spotSlot;
} push;

layout(location = 0) flat out vec3 outLightPosition;
layout(location = 1) flat out vec3 outLightDirection;
layout(location = 2) flat out int outSpotSlot;
layout(location = 3) out vec3 outVolumePosition;

void main() {
    int slot = clamp(push.slot, 0, 3);
    vec4 world = push.model * vec4(0.01 * inPosition, 1.0);
    gl_Position = camera.projection[slot] * camera.view[slot] * world;
    outLightPosition = push.model[3].xyz;
    vec3 axis = (push.model * vec4(0.0, 0.0, -1.0, 0.0)).xyz;
    outLightDirection = length(axis) > 1e-6 ? normalize(axis) : vec3(0.0, 0.0, -1.0);
    outSpotSlot = clamp(push.spotSlot, 0, 127);
    outVolumePosition = world.xyz;
}
