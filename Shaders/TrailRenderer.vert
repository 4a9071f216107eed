#version 450
#extension GL_GOOGLE_include_directive : require
// A trail strip in world units: position, uv (in .xy) and colour per vertex.
#include "include/CameraUniform.glsl"

layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inUV;
layout(location = 2) in vec4 inColour;

layout(push_constant) uniform SpriteVertexPush {
    mat4 model;
    vec4 uvRect;
    int slot;
    int fillScreen;
    int isScreenSpace;
    int flags;
} push;

layout(location = 0) out vec2 outUV;
layout(location = 1) out vec4 outColour;

void main() {
    int slot = clamp(push.slot, 0, 3);
    outUV = push.uvRect.xy + inUV.xy * push.uvRect.zw;
    outColour = inColour;
    gl_Position = camera.projection[slot] * camera.view[slot] * push.model * vec4(inPosition, 1.0);
}
