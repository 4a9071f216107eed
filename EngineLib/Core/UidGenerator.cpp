#include "EngineLib/Core/UidGenerator.h"

namespace {

std::mt19937_64 SeededFromDevice() {
    std::random_device device;
    return std::mt19937_64(static_cast<std::mt19937_64::result_type>(device()));
}

} // namespace

// Constructed ahead of ordinary globals so that objects made during static initialisation already get uids.
[[gnu::init_priority(1000)]] std::mt19937_64 UidGenerator = SeededFromDevice();
// Constant-initialised, so they hold their values before any dynamic initialisation runs.
const std::uint64_t UidRangeLow = std::uint64_t{1} << 61;
const std::uint64_t UidRangeHigh = std::uint64_t{1} << 62;

std::uint64_t GenerateUID() {
    return DrawUid(UidGenerator, UidRangeLow, UidRangeHigh);
}
