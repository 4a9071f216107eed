#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Animation;

namespace testing_support {

// Clips made in memory, of chosen lengths and frame counts, that keep time and pose nothing (no mesh). Each is
// known to the asset manager until the set is cleared.
class SyntheticClips {
public:
    SyntheticClips() = default;
    SyntheticClips(const SyntheticClips &) = delete;
    SyntheticClips &operator=(const SyntheticClips &) = delete;
    ~SyntheticClips() { Clear(); }

    // A clip of that name, length, play mode and frame count.
    Animation *Add(const std::string &name, float seconds, std::int32_t mode, std::int32_t frames);
    // Every clip made, forgotten by the asset manager and deleted.
    void Clear();

    std::vector<Animation *>::const_iterator begin() const { return clips_.begin(); }
    std::vector<Animation *>::const_iterator end() const { return clips_.end(); }

private:
    std::vector<Animation *> clips_;
};

} // namespace testing_support
