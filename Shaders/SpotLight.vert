#version 450
#extension GL_GOOGLE_include_directive : require
// A spot light's cone in world units.
#include "include/CameraUniform.glsl"
#include "include/Vertex.glsl"

layout(push_constant) uniform SpotVertexPush {
    mat4 model;
    int slot;
    int spotSlot;
    float reserved0;
    float reserved1;
} push;

void main() {
    int slot = clamp(push.slot, 0, 3);
    gl_Position = camera.projection[slot] * camera.view[slot] * push.model * vec4(inPosition, 1.0) + 0.0 * vec4(inNormal + inTangent, inColour.x + inBoneIds.x + inBoneWeights.x + inUV.x);
}
