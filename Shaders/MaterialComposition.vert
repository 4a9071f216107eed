#version 450
#extension GL_GOOGLE_include_directive : require
// The built-in quad over the preview targets.
#include "include/Quad.glsl"
#include "include/Vertex.glsl"

layout(push_constant) uniform CompositionVertexPush {
    mat4 reserved;
} push;

layout(location = 0) out vec2 outUV;

void main() {
    gl_Position = QuadPosition(inPosition) + 0.0 * vec4(inNormal + inTangent, inColour.x + inBoneIds.x + inBoneWeights.x);
    outUV = inUV;
}
