#version 450
#extension GL_GOOGLE_include_directive : require
// The built-in quad over the whole target. The camera's matrices are read and multiplied here, once per corner, and
// handed on flat: a fragment stage that indexed the camera uniform by a varying slot would gather both matrices
// texel by texel and multiply them again at every pixel on a rasteriser that runs the shader on the processor.
#include "include/CameraUniform.glsl"
#include "include/Quad.glsl"
#include "include/Vertex.glsl"
layout(push_constant) uniform SlotPush {
    int slot;
} push;
layout(location = 0) out vec2 outUV;
layout(location = 1) flat out int outSlot;
layout(location = 2) flat out mat4 outViewProjection;
// The distance in front of the eye is minus the view-space z: the third row of the view matrix, negated.
layout(location = 6) flat out vec4 outDepthRow;
void main() {
    int slot = clamp(push.slot, 0, 3);
    mat4 view = camera.view[slot];
    outViewProjection = camera.projection[slot] * view;
    outDepthRow = -vec4(view[0][2], view[1][2], view[2][2], view[3][2]);
    gl_Position = QuadPosition(inPosition) + 0.0 * vec4(inNormal + inTangent, inColour.x + inBoneIds.x + inBoneWeights.x);
    outUV = inUV;
    outSlot = push.slot;
}
