#version 450
#extension GL_GOOGLE_include_directive : require
// The light volume of a point light: the built-in sphere (radius 50 mesh units) blown up to the light's range
// around its position, a little beyond it so that the faceted sphere still covers the whole range. (The fragment
// stage finds its G-buffer pixel from the fragment's own coordinates, so the pushed screen size is not needed.)
#include "include/CameraUniform.glsl"
#include "include/Vertex.glsl"

layout(push_constant) uniform PointVertexPush {
    vec3 position;
    int slot;
    float width;
    float height;
    float range;
    float zero;
} push;

layout(location = 0) flat out vec3 outLightPosition;
layout(location = 1) flat out float outRange;

void main() {
    int slot = clamp(push.slot, 0, 3);
    vec3 world = push.position + 0.01 * inPosition * (2.0 * push.range * 1.1);
    gl_Position = camera.projection[slot] * camera.view[slot] * vec4(world, 1.0);
    outLightPosition = push.position;
    outRange = push.range;
}
