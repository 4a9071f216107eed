#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace property {

namespace detail {
constexpr std::uint32_t RotateLeft(std::uint32_t v, int r) {
    return (v << r) | (v >> (32 - r));
}
// Bytes are widened as signed 8-bit values: a byte of 0x80 or above fills the bits above it with ones.
constexpr std::uint32_t Widen(char c) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
}
} // namespace detail

// The name hash that keys every property table: 32-bit MurmurHash3 (x86) with seed 0x9747b28c over the name's
// bytes. For names of ASCII characters it gives the published values; every table and every lookup uses this same
// widening, so names with bytes of 0x80 or above still hash consistently. Usable at compile time.
constexpr std::uint32_t HashName(const char *name, std::size_t len) {
    constexpr std::uint32_t c1 = 0xcc9e2d51u;
    constexpr std::uint32_t c2 = 0x1b873593u;
    std::uint32_t h = 0x9747b28cu;
    const std::size_t blocks = len / 4;
    for (std::size_t i = 0; i < blocks; ++i) {
        const char *p = name + i * 4;
        std::uint32_t k = detail::Widen(p[0]) | (detail::Widen(p[1]) << 8) | (detail::Widen(p[2]) << 16) |
                          (detail::Widen(p[3]) << 24);
        k *= c1;
        k = detail::RotateLeft(k, 15);
        k *= c2;
        h ^= k;
        h = detail::RotateLeft(h, 13);
        h = h * 5 + 0xe6546b64u;
    }
    const char *tail = name + blocks * 4;
    std::uint32_t k = 0;
    switch (len & 3) {
    case 3:
        k ^= detail::Widen(tail[2]) << 16;
        [[fallthrough]];
    case 2:
        k ^= detail::Widen(tail[1]) << 8;
        [[fallthrough]];
    case 1:
        k ^= detail::Widen(tail[0]);
        k *= c1;
        k = detail::RotateLeft(k, 15);
        k *= c2;
        h ^= k;
        break;
    default:
        break;
    }
    h ^= static_cast<std::uint32_t>(len);
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

constexpr std::uint32_t HashName(std::string_view name) {
    return HashName(name.data(), name.size());
}

} // namespace property
