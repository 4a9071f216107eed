#version 450
#extension GL_GOOGLE_include_directive : require
// Mesh instances into the G-buffer: world position, normal, uv and the instance's material values.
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
layout(location = 21) in int inSlot;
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

void main() {
    mat4 model = mat4(inModel0, inModel1, inModel2, inModel3);
    vec4 position = vec4(0.01 * inPosition, 1.0);
    vec4 normal = vec4(inNormal, 0.0);
    if (inBoneOffset >= 0) {
        mat4 skin = SkinMatrix(inBoneIds, inBoneWeights, inBoneOffset);
        position = skin * position;
        normal = skin * normal;
    }
    vec4 world = model * position;
    outWorldPosition = world.xyz;
    outNormal = normalize((model * normal).xyz + vec3(0.0, 0.0, 1e-6));
    outUV = inUV * inTiling + inOffset;
    outBaseColour = inBaseColour * inColour;
    outEmissive = inEmissive;
    outIndices = ivec4(inAlbedoIndex, inNormalIndex, inEmissiveIndex, inMetallicIndex);
    outRoughnessIndex = inRoughnessIndex;
    int slot = clamp(push.slot, 0, 3);
    gl_Position = camera.projection[slot] * camera.view[slot] * world + 0.0 * vec4(inTangent, float(inSlot + inReserved));
}
