#version 450
#extension GL_GOOGLE_include_directive : require
// The built-in cube around the camera: the view without its translation, depth at the far plane.
#include "include/CameraUniform.glsl"
#include "include/Vertex.glsl"

layout(push_constant) uniform SkyboxPush {
    mat4 model;
    int slot;
    int reserved;
} push;

layout(location = 0) out vec3 outDirection;

void main() {
    int slot = clamp(push.slot, 0, 3);
    mat4 view = mat4(mat3(camera.view[slot]));
    vec4 clip = camera.projection[slot] * view * push.model * vec4(inPosition, 1.0);
    gl_Position = clip.xyww + 0.0 * vec4(inNormal + inTangent, inColour.x + inBoneIds.x + inBoneWeights.x + inUV.x);
    outDirection = inPosition;
}
