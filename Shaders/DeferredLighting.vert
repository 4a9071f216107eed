#version 450
#extension GL_GOOGLE_include_directive : require
// The built-in quad over the whole target.
#include "include/Quad.glsl"
#include "include/Vertex.glsl"

layout(location = 0) out vec2 outUV;

void main() {
    gl_Position = QuadPosition(inPosition);
    outUV = inUV;
}
