#pragma once
#include "EngineLib/Core/UidGenerator.h"

#include <cstdint>

// The top two bits of an object's uid name the registry map it belongs to.
enum class UidClass : std::uint8_t {
    Scene = 0,      // scene objects, and scene roots (uid 0)
    Standalone = 1, // prefab templates and other objects outside any scene
    Unused = 2,     // never given out; lookups find nothing
    Editor = 3,     // editor objects such as the editor camera
};

inline constexpr std::uint64_t kUidClassMask = std::uint64_t{3} << 62;

constexpr UidClass UidClassOf(std::uint64_t uid) {
    return static_cast<UidClass>(uid >> 62);
}

// The uid with its top two bits replaced by the class.
constexpr std::uint64_t WithUidClass(std::uint64_t uid, UidClass uidClass) {
    return (uid & ~kUidClassMask) | (static_cast<std::uint64_t>(uidClass) << 62);
}

// A fresh uid of the class from any 64-bit generator. The one draw whose low 62 bits are all clear (2^62) would
// turn into uid 0, the scene root's, once the class bits are cleared: it is drawn again.
template <typename Generator> std::uint64_t DrawObjectUid(Generator &generator, UidClass uidClass) {
    std::uint64_t uid = DrawUid(generator);
    while ((uid & ~kUidClassMask) == 0) {
        uid = DrawUid(generator);
    }
    return WithUidClass(uid, uidClass);
}

// A fresh uid of the class from the process-wide generator.
inline std::uint64_t GenerateObjectUid(UidClass uidClass) {
    return DrawObjectUid(UidGenerator, uidClass);
}
