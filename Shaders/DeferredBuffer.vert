#version 450
#extension GL_GOOGLE_include_directive : require
// Mesh instances into the G-buffer: world position, normal and tangent, uv and the instance's material values.
// Skinned instances (bone offset 0 or more) are posed by their bone matrices first.
#include "include/BoneMatrices.glsl"
#include "include/CameraUniform.glsl"
#include "include/Vertex.glsl"

layout(location = 7) in vec4 inModel0;
layout(location = 8) in vec4 inModel1;
layout(location = 9) in vec4 inModel2;
layout(location = 10) in vec4 inModel3;
layout(location = 11) in vec4 inBaseColour;
layout(location = 12) in vec4 inEmissive;
layout(location = 13) in vec2 inTiling;
layout(location = 14) in vec2 inOffset;
layout(location = 15) in int inAlbedoIndex;
layout(location = 16) in int inNormalIndex;
layout(location = 17) in int inEmissiveIndex;
layout(location = 18) in int inMetallicIndex;
layout(location = 19) in int inRoughnessIndex;
layout(location = 20) in int inBoneOffset;
layout(location = 21) in int inRendererSlot;
layout(location = 22) in int inReserved;

layout(push_constant) uniform GeometryPush {
    vec3 cameraPosition;
    int slot;
} push;

layout(location = 0) out vec3 outWorldPosition;
layout(location = 1) out vec3 outNormal;
layout(location = 2) out vec2 outUV;
layout(location = 3) out vec4 outBaseColour;
layout(location = 4) out vec4 outEmissive;
layout(location = 5) flat out ivec4 outIndices;
layout(location = 6) flat out int outRoughnessIndex;
layout(location = 7) out vec3 outTangent;

void main() {
    mat4 model = mat4(inModel0, inModel1, inModel2, inModel3);
    vec4 position = vec4(0.01 * inPosition, 1.0);
    vec3 normal = inNormal;
    vec3 tangent = inTangent;
    if (inBoneOffset >= 0) {
        mat4 skin = SkinMatrix(inBoneIds, inBoneWeights, inBoneOffset);
        position = SkinnedPosition(skin, inPosition);
        normal = mat3(skin) * normal;
        tangent = mat3(skin) * tangent;
    }
    vec4 world = model * position;
    // Normals go through the inverse transpose, so that a scaled object keeps them at right angles to its faces.
    mat3 normalMatrix = transpose(inverse(mat3(model)));
    outWorldPosition = world.xyz;
    outNormal = normalMatrix * normal;
    outTangent = mat3(model) * tangent;
    outUV = inUV * inTiling + inOffset;
    outBaseColour = inBaseColour * vec4(inColour.rgb, 1.0);
    outEmissive = inEmissive;
    outIndices = ivec4(inAlbedoIndex, inNormalIndex, inEmissiveIndex, inMetallicIndex);
    outRoughnessIndex = inRoughnessIndex;
    int slot = clamp(push.slot, 0, 3);
    gl_Position = camera.projection[slot] * camera.view[slot] * world;
}
