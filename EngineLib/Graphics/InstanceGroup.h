#pragma once
#include <array>
#include <cstdint>
#include <vector>

// The instances of one mesh that share their five texture slots: one draw with one draw set.
struct InstanceTextureGroup {
    // Albedo, normal, emissive, metallic, roughness.
    std::array<int32_t, 5> textures{};
    uint32_t count = 0;
    // Byte offset of the group's first instance in the instance buffer.
    uint64_t offset = 0;
};

// Where one mesh's instances lie in an image's instance buffer: how many and the byte offset of the first. For the
// visible instances also the runs of equal textures inside that range; shadow casters need none.
struct InstanceGroup {
    uint32_t count = 0;
    uint64_t offset = 0;
    std::vector<InstanceTextureGroup> textureGroups;
};
