#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ddswriter {
struct Image;
}

namespace testing_support {

class TempDir;

// Textures a gpu test writes into its folder and loads into chosen slots of the texture registry; Release frees
// them while the device still runs.
class LoadedTextures {
public:
    explicit LoadedTextures(const TempDir &dir) : dir_(dir) {}

    // The image written as "<name>.dds" (DXT5 with its mips) and loaded into the slot; the slot. A load that makes
    // no image fails the test, naming the texture.
    int32_t Load(int32_t slot, const ddswriter::Image &image, const std::string &name);
    // Every loaded slot emptied; the registry made ready again by the next load.
    void Release();

private:
    const TempDir &dir_;
    std::vector<int32_t> slots_;
};

} // namespace testing_support
