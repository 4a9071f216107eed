// Set 0, binding 9: the bone matrices of the frame; a skinned instance reads from its bone offset onwards.
layout(set = 0, binding = 9) readonly buffer BoneMatrices {
    mat4 bones[4096];
} boneMatrices;

mat4 SkinMatrix(vec4 ids, vec4 weights, int offset) {
    mat4 skin = mat4(0.0);
    for (int i = 0; i < 4; ++i) {
        int bone = clamp(offset + int(ids[i]), 0, 4095);
        skin += boneMatrices.bones[bone] * weights[i];
    }
    return skin;
}
