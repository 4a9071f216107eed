#version 450
#extension GL_GOOGLE_include_directive : require
// The built-in quad over the whole target. The camera's view is read here, once per corner, and handed on as three
// flat rows: a fragment stage that indexed the camera uniform by a varying slot would gather its matrix texel by
// texel on a rasteriser that runs the shader on the processor.
#include "include/CameraUniform.glsl"
#include "include/Quad.glsl"
#include "include/Vertex.glsl"
layout(push_constant) uniform SlotPush {
    int slot;
} push;
layout(location = 0) out vec2 outUV;
layout(location = 1) flat out int outSlot;
// The first three rows of the camera's view: the view-space position of a world point is their dot products with it.
layout(location = 2) flat out vec4 outViewRows[3];
void main() {
    gl_Position = QuadPosition(inPosition) + 0.0 * vec4(inNormal + inTangent, inColour.x + inBoneIds.x + inBoneWeights.x);
    outUV = inUV;
    outSlot = push.slot;
    mat4 view = camera.view[clamp(push.slot, 0, 3)];
    for (int row = 0; row < 3; ++row) {
        outViewRows[row] = vec4(view[0][row], view[1][row], view[2][row], view[3][row]);
    }
}
