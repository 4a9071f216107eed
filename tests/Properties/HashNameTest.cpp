/*
 * Pins the property name hash to fixed values, so that a change to the algorithm shows up, and
 * checks that the result depends only on the given bytes and is the same at compile time and at
 * run time.
 */
#include "EngineLib/Properties/HashName.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct HashCase {
    std::string name;
    std::uint32_t hash;
};

TEST(HashName, MatchesKnownValues) {
    const HashCase cases[] = {
        {"", 0xebb6c228u},
        {"abc", 0xc84a62ddu},
        {"type", 0xf5a4ab8au},
        {"Component", 0x7c4825efu},
        // Bytes of 0x80 and above widen with their sign: the published algorithm gives 0x6431f080 here.
        {std::string(1, static_cast<char>(0xE9)), 0x3f9fd9c5u},
    };
    for (const HashCase &c : cases) {
        EXPECT_EQ(property::HashName(c.name.data(), c.name.size()), c.hash) << "name of " << c.name.size() << " bytes";
    }
}

TEST(HashName, ReadsOnlyTheGivenLength) {
    const char text[] = "typewriter";
    // The first four bytes are "type", so the hash equals the one for "type" in the table above.
    EXPECT_EQ(property::HashName(text, 4), 0xf5a4ab8au);
}

TEST(HashName, CompileTimeResultEqualsRunTimeResult) {
    constexpr std::uint32_t atCompileTime = property::HashName("type", 4);
    static_assert(atCompileTime == 0xf5a4ab8au);
    std::string runtime = "type";
    EXPECT_EQ(property::HashName(runtime), atCompileTime);
}

} // namespace
