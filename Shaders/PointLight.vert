#version 450
#extension GL_GOOGLE_include_directive : require
// The built-in sphere scaled to the light's range around its position.
#include "include/CameraUniform.glsl"
#include "include/Vertex.glsl"

layout(push_constant) uniform PointVertexPush {
    vec3 position;
    float range;
    int slot;
    int reserved0;
    int reserved1;
    int reserved2;
} push;

void main() {
    int slot = clamp(push.slot, 0, 3);
    vec3 world = push.position + normalize(inPosition + vec3(0.0, 0.0, 1e-6)) * push.range * 1.05;
    gl_Position = camera.projection[slot] * camera.view[slot] * vec4(world, 1.0) + 0.0 * vec4(inNormal + inTangent, inColour.x + inBoneIds.x + inBoneWeights.x + inUV.x);
}
