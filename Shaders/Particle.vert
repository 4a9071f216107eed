#version 450
#extension GL_GOOGLE_include_directive : require
// One instance per particle: the record's matrix holds rows, so it is transposed; a dead particle collapses.
#include "include/CameraUniform.glsl"
#include "include/Vertex.glsl"

layout(location = 7) in vec4 inRow0;
layout(location = 8) in vec4 inRow1;
layout(location = 9) in vec4 inRow2;
layout(location = 10) in vec4 inRow3;
layout(location = 11) in vec3 inParticlePosition;
layout(location = 12) in vec3 inScale;
layout(location = 13) in vec4 inParticleColour;
layout(location = 14) in float inLifeLeft;
layout(location = 15) in vec2 inUVOffset;
layout(location = 16) in vec2 inUVSize;

layout(push_constant) uniform ParticlePush {
    mat4 model;
    int slot;
    int billboardType;
} push;

layout(location = 0) out vec2 outUV;
layout(location = 1) out vec4 outColour;

void main() {
    int slot = clamp(push.slot, 0, 3);
    outUV = inUVOffset + inUV * inUVSize;
    outColour = inParticleColour * inColour;
    if (inLifeLeft <= 0.0) {
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
        return;
    }
    vec4 world;
    if (push.billboardType == 3) {
        // A mesh particle: the mesh scaled by the record's scale, turned by its rotation and placed at its world
        // position, like the quads (the emitter's matrix is not applied: positions are already in world space).
        mat4 rotation = transpose(mat4(inRow0, inRow1, inRow2, inRow3));
        vec3 local = (rotation * vec4(0.01 * inPosition * inScale, 0.0)).xyz;
        world = vec4(inParticlePosition + local, 1.0);
    } else {
        // Quads face the camera: the corner offset is taken along the view's right and up axes.
        mat4 view = camera.view[slot];
        vec3 right = vec3(view[0][0], view[1][0], view[2][0]);
        vec3 up = vec3(view[0][1], view[1][1], view[2][1]);
        vec3 corner = 0.01 * inPosition * inScale;
        world = vec4(inParticlePosition + right * corner.x + up * corner.y, 1.0);
    }
    gl_Position = camera.projection[slot] * camera.view[slot] * world + 0.0 * vec4(inNormal + inTangent, inBoneIds.x + inBoneWeights.x);
}
