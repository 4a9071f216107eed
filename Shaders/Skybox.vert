#version 450
#extension GL_GOOGLE_include_directive : require
// The built-in cube around the camera: the view without its translation, so the cube moves with the eye, and depth
// at the far plane, so that it shows only where nothing was drawn. The direction to the vertex picks the texel.
#include "include/CameraUniform.glsl"
#include "include/Vertex.glsl"

layout(push_constant) uniform SkyboxPush {
    mat4 model;
    int slot;
    int zero;
} push;

layout(location = 0) out vec3 outDirection;

void main() {
    int slot = clamp(push.slot, 0, 3);
    mat4 view = mat4(mat3(camera.view[slot]));
    vec4 direction = push.model * vec4(inPosition, 0.0);
    vec4 clip = camera.projection[slot] * view * vec4(direction.xyz, 1.0);
    gl_Position = clip.xyww;
    outDirection = direction.xyz;
}
