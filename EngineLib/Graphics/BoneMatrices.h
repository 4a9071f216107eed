#pragma once
#include "EngineLib/Core/Matrix4x4.h"

#include <cstdint>

// The bone matrices of one frame (set 0, binding 9, a storage buffer): a skinned instance reads its bones from its
// bone offset onwards. Every matrix is stored transposed; unwritten entries are the identity.
struct BoneMatrices {
    static constexpr uint32_t kCount = 4096;

    Matrix4x4 bones[kCount];
};

static_assert(sizeof(BoneMatrices) == 262144, "the bone matrices are 262,144 bytes");
