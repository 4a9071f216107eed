#version 450
#extension GL_GOOGLE_include_directive : require
// Depth of the shadow casters in the light's space; skinned instances (bone offset 0 or more) are posed by their
// bone matrices first, as in the G-buffer pass, so that their shadows follow the pose.
#include "include/BoneMatrices.glsl"

layout(location = 0) in vec3 inPosition;
layout(location = 5) in vec4 inBoneIds;
layout(location = 6) in vec4 inBoneWeights;
layout(location = 7) in vec4 inModel0;
layout(location = 8) in vec4 inModel1;
layout(location = 9) in vec4 inModel2;
layout(location = 10) in vec4 inModel3;
layout(location = 21) in int inBoneOffset;

layout(push_constant) uniform ShadowPush {
    mat4 projection;
    mat4 view;
} push;

void main() {
    vec4 position = vec4(0.01 * inPosition, 1.0);
    if (inBoneOffset >= 0) {
        position = SkinnedPosition(SkinMatrix(inBoneIds, inBoneWeights, inBoneOffset), inPosition);
    }
    mat4 model = mat4(inModel0, inModel1, inModel2, inModel3);
    gl_Position = push.projection * push.view * model * position;
}
