/*
 * Defines the variant that carries every reflected value and the compile-time mapping between a
 * type and its index in it. value_type_t goes from index to type and FindValueType from type to
 * index, with type_index_v and is_value_type_v as the ways to ask it. The same numbers select the
 * alternative of an entry's accessor and the element of the setter and reporter arrays, so the
 * order of the variant ties the property tables to the text files.
 */
#pragma once
#include "EngineLib/Core/Color.h"
#include "EngineLib/Core/Vector2D.h"
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Objects/Tag.h"
#include "EngineLib/Properties/AnimationType.h"
#include "EngineLib/Properties/AnimatorClip.h"
#include "EngineLib/Properties/AssetID.h"
#include "EngineLib/Properties/AvatarMaskData.h"
#include "EngineLib/Properties/BehaviourTreeData.h"
#include "EngineLib/Properties/ButtonFunction.h"
#include "EngineLib/Properties/CameraSequence.h"
#include "EngineLib/Properties/CameraShot.h"
#include "EngineLib/Properties/CameraState.h"
#include "EngineLib/Properties/CameraTransition.h"
#include "EngineLib/Properties/DialogueLines.h"
#include "EngineLib/Properties/FontString.h"
#include "EngineLib/Properties/GameObjectData.h"
#include "EngineLib/Properties/ParticleSystemBillboardType.h"
#include "EngineLib/Properties/ParticleSystemDirectionType.h"
#include "EngineLib/Properties/ParticleSystemFillType.h"
#include "EngineLib/Properties/ParticleSystemRandomType.h"
#include "EngineLib/Properties/ParticleSystemType.h"
#include "EngineLib/Properties/ReverbZoneData.h"
#include "EngineLib/Properties/SoundAssetData.h"
#include "EngineLib/Properties/SoundType.h"
#include "EngineLib/Properties/SpriteAnimatorClip.h"
#include "EngineLib/Properties/VulkanCubemapData.h"
#include "EngineLib/Properties/VulkanFontData.h"
#include "EngineLib/Properties/VulkanMaterialData.h"
#include "EngineLib/Properties/VulkanMaterialGraphData.h"
#include "EngineLib/Properties/VulkanMeshData.h"
#include "EngineLib/Properties/VulkanTextureData.h"
#include "EngineLib/Properties/WaypointEdge.h"
#include "EngineLib/Properties/WaypointNode.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>

// A declaration is enough because the variant holds only a pointer. Copying or destroying a value
// never copies or deletes the object it points to.
class GameObject;

namespace property {

// Every reflected value travels in this variant. The alternative index is the "Type" number of the text files:
// the order below is a file format and is never changed; new kinds of value may only be appended.
using value = std::variant<int,                         //  0
                           bool,                        //  1
                           float,                       //  2
                           std::string,                 //  3
                           Vector2D,                    //  4
                           Vector3D,                    //  5
                           std::uint64_t,               //  6
                           GameObject *,                //  7
                           unsigned int,                //  8
                           VulkanMeshData,              //  9
                           VulkanTextureData,           // 10
                           Tag,                         // 11
                           Color,                       // 12
                           AssetID,                     // 13
                           VulkanMaterialData,          // 14
                           BehaviourTreeData,           // 15
                           SoundType,                   // 16
                           ParticleSystemType,          // 17
                           AnimationType,               // 18
                           AnimatorClip,                // 19
                           VulkanFontData,              // 20
                           VulkanMaterialGraphData,     // 21
                           SoundAssetData,              // 22
                           AvatarMaskData,              // 23
                           GameObjectData,              // 24
                           ParticleSystemBillboardType, // 25
                           ParticleSystemDirectionType, // 26
                           ParticleSystemFillType,      // 27
                           ParticleSystemRandomType,    // 28
                           WaypointEdge,                // 29
                           WaypointNode,                // 30
                           SpriteAnimatorClip,          // 31
                           ButtonFunction,              // 32
                           VulkanCubemapData,           // 33
                           DialogueLines,               // 34
                           ReverbZoneData,              // 35
                           CameraState,                 // 36
                           CameraShot,                  // 37
                           CameraTransition,            // 38
                           FontString,                  // 39
                           CameraSequence>;             // 40

// Number of value alternatives; a property table uses the next index for entries that lead to another table.
inline constexpr std::size_t kValueTypeCount = std::variant_size_v<value>;
// One past the last value index, now 41. It matches the accessor variant, which puts its nested
// routine after one routine per value type, so both move together when a type is appended.
inline constexpr std::size_t kNestedTableType = kValueTypeCount;
// Stops the build when a type is added or removed, and the number is raised by hand with each
// appended type. It cannot notice two types changing places; the index checks at the end of the
// header are for that.
static_assert(kValueTypeCount == 41, "the value alternatives are a file format: append only");

// The inverse of type_index_v: value_type_t<3> is std::string. An index of 41 or more does not
// compile.
template <std::size_t K> using value_type_t = std::variant_alternative_t<K, value>;

namespace detail {
// Tries the alternatives one after another at compile time: for float, K = 0 is int, K = 1 is
// bool, and K = 2 matches and is returned. The match is exact, so const int or a reference to int
// is not found.
template <class T, std::size_t K = 0> constexpr std::size_t FindValueType() {
    // The end test has to come first. At K = 41 the remaining branches are discarded without being
    // instantiated, while naming value_type_t<41> would break the build.
    if constexpr (K == kValueTypeCount) {
        // Returning the count instead of failing lets is_value_type_v answer false. The number
        // equals kNestedTableType, so type_index_v of an unknown type looks like a nested table
        // unless is_value_type_v is asked first.
        return kValueTypeCount;
    } else if constexpr (std::is_same_v<T, value_type_t<K>>) {
        return K;
    } else {
        return FindValueType<T, K + 1>();
    }
}
} // namespace detail

// True when T is one of the value alternatives.
template <class T> inline constexpr bool is_value_type_v = detail::FindValueType<T>() < kValueTypeCount;

// The alternative index of a value type.
template <class T> inline constexpr std::size_t type_index_v = detail::FindValueType<T>();

// Pins single types to their file numbers, which the count alone cannot do: swapping int and bool
// keeps 41 alternatives but fails here. Types not named, such as Vector2D and Vector3D, could
// trade places unnoticed.
static_assert(type_index_v<int> == 0 && type_index_v<bool> == 1 && type_index_v<float> == 2 &&
              type_index_v<std::string> == 3 && type_index_v<std::uint64_t> == 6 && type_index_v<GameObject *> == 7 &&
              type_index_v<unsigned int> == 8 && type_index_v<Tag> == 11 && type_index_v<Color> == 12 &&
              type_index_v<AssetID> == 13 && type_index_v<WaypointEdge> == 29 && type_index_v<DialogueLines> == 34 &&
              type_index_v<CameraSequence> == 40);

} // namespace property
