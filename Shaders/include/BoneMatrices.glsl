// Set 0, binding 9: the bone matrices of the frame; a skinned instance reads from its bone offset onwards. The
// matrices work in mesh units, like the mesh's own positions.
layout(set = 0, binding = 9) readonly buffer BoneMatrices {
    mat4 bones[4096];
} boneMatrices;

// The weighted blend of a vertex's bones; the identity for a vertex without weights.
mat4 SkinMatrix(vec4 ids, vec4 weights, int offset) {
    float total = weights.x + weights.y + weights.z + weights.w;
    if (total <= 1e-4) {
        return mat4(1.0);
    }
    mat4 skin = mat4(0.0);
    for (int i = 0; i < 4; ++i) {
        int bone = clamp(offset + int(ids[i]), 0, 4095);
        skin += boneMatrices.bones[bone] * (weights[i] / total);
    }
    return skin;
}

// A mesh position (mesh units) posed by the skin, in world units of the object.
vec4 SkinnedPosition(mat4 skin, vec3 position) {
    return vec4(0.01 * (skin * vec4(position, 1.0)).xyz, 1.0);
}
