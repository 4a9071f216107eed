#pragma once
#include "EngineLib/Objects/StaticAsset.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A per-bone selection that limits an animator layer to some bones, stored in "AvatarMasks\" + name + ".ask". It
// publishes StaticAsset's property table; its own fields are written by the avatar-mask writer.
class AvatarMask : public StaticAsset {
public:
    inline static const std::string kFolder = "AvatarMasks\\";
    inline static const std::string kExtension = ".ask";

    std::vector<std::int32_t> values_;  // per bone: non-zero when the masked layer's pose applies to it
    std::vector<std::int32_t> parents_; // per bone: the bone whose blended result a bone of value zero follows
    std::int32_t reference_ = 0;        // kept with the mask and written back; nothing interprets it

    // One value and one parent per bone: no mask needs more entries than a mesh may have bones.
    static constexpr std::size_t kMaxEntries = 4096;

    // The given uid and name; the path from the name; records built.
    AvatarMask(const std::string &name, std::uint64_t uid);

    // Renames the mask and moves its path to the new name.
    void SetName(const std::string &name) override;
    // Writes the avatar-mask file (Serializer::WriteAvatarMask).
    bool Save() override;
};
