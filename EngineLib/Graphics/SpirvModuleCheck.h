#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The check every shader file passes before the device sees it: a driver given a cut or damaged module may crash
// without a word, so the words are looked at first (the magic number, the header, every instruction's word count
// against the file's length) and then validated as a module for Vulkan 1.0.
class SpirvModuleCheck {
public:
    // Why the words are no module the device may be given; empty when they are one.
    static std::string Problem(const std::vector<uint32_t> &words);

    static constexpr uint32_t kMagic = 0x07230203;
    static constexpr std::size_t kHeaderWords = 5;
};
