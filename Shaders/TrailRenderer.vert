#version 450
#extension GL_GOOGLE_include_directive : require
// A trail strip in world units: position, uv (in .xy) and colour per vertex. The pushed sprite block places the uv
// in the texture as a sprite's: offset + uv x size.
#include "include/CameraUniform.glsl"

layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inUV;
layout(location = 2) in vec4 inColour;

layout(push_constant) uniform SpriteVertexPush {
    mat4 model;
    vec2 uvSize;
    vec2 uvOffset;
    int slot;
    int isScreenSpace;
    float aspect;
    int fillScreen;
} push;

layout(location = 0) out vec2 outUV;
layout(location = 1) out vec4 outColour;

void main() {
    int slot = clamp(push.slot, 0, 3);
    outUV = push.uvOffset + inUV.xy * push.uvSize;
    outColour = inColour;
    gl_Position = camera.projection[slot] * camera.view[slot] * push.model * vec4(inPosition, 1.0);
}
