#version 450
#extension GL_GOOGLE_include_directive : require
// Debug segments in world units through the camera of the pushed slot; the vertex colour is the colour shown.
#include "include/CameraUniform.glsl"
#include "include/Vertex.glsl"

layout(push_constant) uniform SlotPush {
    int slot;
} push;

layout(location = 0) out vec4 outColour;

void main() {
    int slot = clamp(push.slot, 0, 3);
    gl_Position = camera.projection[slot] * camera.view[slot] * vec4(inPosition, 1.0) +
                  0.0 * vec4(inNormal + inTangent, inUV.x + inBoneIds.x + inBoneWeights.x);
    outColour = inColour;
}
