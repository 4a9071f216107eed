#pragma once
// Reflection: per-class property tables, setting by path and enumeration.
//
// Declaring a reflected class
// ---------------------------
// In the class body, as its first line (like an access specifier, it leaves the members after it private):
//
//     class ParticleSystem : public Component {
//         PROPERTY_CLASS(ParticleSystem);
//     public:
//         ...
//     };
//
// In the class's .cpp file, one line per entry, in the order the properties are listed and written to files:
//
//     // clang-format off
//     PROPERTY_TABLE(ParticleSystem,
//         PROPERTY_BASE(Component),
//         PROPERTY(maxParticles),
//         PROPERTY(homingTarget).Text("Name of object to home to"),
//         PROPERTY(playing).Flags(property::flags::kNotListed),
//         PROPERTY(uid_).Flags(property::flags::kHidden | property::flags::kSetRefused),
//         PROPERTY_AS(ownerUid_, AssetID),
//         PROPERTY(prefabNames_),
//         PROPERTY(buttonNameArray_),
//         PROPERTY(speedInterpolation),
//         PROPERTY_GROUP("$Emission",
//             PROPERTY(spawnInterval),
//             PROPERTY_GROUP("$Non Uniform",
//                 PROPERTY(sizeX),
//                 PROPERTY(sizeY))),
//         PROPERTY_ROUTINE("movableAsset", &Collider::AccessMovableAsset));
//     // clang-format on
//
// The entries:
// - PROPERTY_BASE(Base): the reflected base class; always the first entry, and only when the base class is
//   reflected. Its path element is the base table's name ("ParticleSystem/Component/isEnabled").
// - PROPERTY(member): the member's declared type picks the routine and the value alternative:
//   - a value alternative (int, bool, float, std::string, Vector3D, Color, Tag, AssetID, ...): a single value;
//   - std::vector<T> or std::array<T, N> of a value alternative: a container, paths "name[]" (size) and "name[i]";
//     std::array (the fixed array of four strings) always reports its N elements and ignores resizing;
//   - std::vector<R> of a record R derived from property::base: paths "name[i]/member" through R's own table;
//   - a single record R: paths "name/member".
//   Any other type fails to compile with a message. A leading "m_" is dropped from the property name.
// - PROPERTY_AS(member, T): the member published as the value record T of the same bytes (a uid held as
//   std::uint64_t published as AssetID, an enumeration as SoundType); also for a vector of such members.
// - PROPERTY_GROUP("$Name", entries...): a "$" category group; its table is built on first use; groups nest.
// - PROPERTY_ROUTINE("name", routine): a routine of the class's own, `bool(void* object, T* value, bool get,
//   std::uint64_t index)` or `property::table_ref(void* object, std::uint64_t index)`, given the whole object.
// - .Text("...") adds the editor label or tool-tip; .Flags(...) sets the flags (OR them):
//   0x01 kSetRefused, 0x02 kNotListed, 0x04 kHidden, 0x08 kSizeRecord, 0x10 kDiffersFromPrefab.
//
// The table's name is the first argument of PROPERTY_TABLE as written: "ParticleSystem" (write the macro in the
// class's own namespace, unqualified). Record types are declared the same way and derive from property::base
// alone; a nested class keeps its enclosing class in the name:
//
//     struct SoundInstance : property::base {   // inside class SoundPlayer
//         PROPERTY_CLASS(SoundInstance);
//     public:
//         float delay = 0.0f;
//     };
//     PROPERTY_TABLE(SoundPlayer::SoundInstance, PROPERTY(delay));   // table "SoundPlayer::SoundInstance"
//
// A class with no properties of its own leaves PROPERTY_CLASS out and so publishes its base class's table.
// PROPERTY_CLASS also declares X::PropertyTable() (the table itself) and X::GetBaseTable(object), which gives
// {object, X's table, valid}.
//
// Building: every PROPERTY_TABLE registers its table, and the registration builds it (its base tables first, on
// first use) and every "$" group below it during static initialisation, before main. Two entries of one table
// whose names hash alike stop the program there with the assertion "pPair->second != U.m_NameHash".
// property::BuildAllTables() runs the same pass again at a point of the caller's choosing.

#include "EngineLib/Properties/HashName.h"
#include "EngineLib/Properties/PropertyAssert.h"
#include "EngineLib/Properties/PropertyBase.h"
#include "EngineLib/Properties/PropertyRecord.h"
#include "EngineLib/Properties/PropertyRoutines.h"
#include "EngineLib/Properties/PropertyTable.h"
#include "EngineLib/Properties/PropertyValue.h"

#include <cstddef>
#include <cstdint>

// Member offsets of classes that are not standard-layout (every component) are taken with offsetof, which GCC
// supports for classes without virtual bases; reflected classes have none.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

#define PROPERTY_CONCAT_INNER(a, b) a##b
#define PROPERTY_CONCAT(a, b) PROPERTY_CONCAT_INNER(a, b)

#define PROPERTY_CLASS(Class)                                                                                          \
public:                                                                                                                \
    static const ::property::table &PropertyTable();                                                                   \
    const ::property::table &GetPropertyTable() const override;                                                        \
    /* {object, this class's table, valid}: the object seen through this class's table. */                             \
    [[maybe_unused]] static ::property::table_ref GetBaseTable(void *object,                                           \
                                                               std::uint64_t index = ::property::kNoIndex);            \
                                                                                                                       \
private:                                                                                                               \
    static_assert(true, "")

#define PROPERTY_TABLE(Class, ...)                                                                                     \
    const ::property::table &Class::GetPropertyTable() const {                                                         \
        return PropertyTable();                                                                                        \
    }                                                                                                                  \
    ::property::table_ref Class::GetBaseTable(void *object, std::uint64_t) {                                           \
        return ::property::MakeTableRef(object, PropertyTable());                                                      \
    }                                                                                                                  \
    const ::property::table &Class::PropertyTable() {                                                                  \
        using Self = Class;                                                                                            \
        static const auto kPropertyTable = ::property::MakeClassTable<Self>(#Class, __VA_ARGS__);                      \
        return kPropertyTable.Table();                                                                                 \
    }                                                                                                                  \
    static const ::property::registrar PROPERTY_CONCAT(propertyTableRegistrar_, __LINE__) {                            \
        &Class::PropertyTable                                                                                          \
    }

#define PROPERTY(member)                                                                                               \
    ::property::MakeMemberEntry<decltype(Self::member)>(#member, static_cast<std::int64_t>(offsetof(Self, member)))

#define PROPERTY_AS(member, Type)                                                                                      \
    ::property::MakeMemberEntryAs<decltype(Self::member), Type>(#member,                                               \
                                                                static_cast<std::int64_t>(offsetof(Self, member)))

#define PROPERTY_BASE(Base) ::property::MakeBaseEntry<Self, Base>()

#define PROPERTY_GROUP(name, ...)                                                                                      \
    ::property::MakeGroupEntry(                                                                                        \
        name, +[](void *propertyObject, std::uint64_t) -> ::property::table_ref {                                      \
            static const auto kPropertyGroup = ::property::MakeGroupTable(name, __VA_ARGS__);                          \
            return ::property::MakeTableRef(propertyObject, kPropertyGroup.Table());                                   \
        })

#define PROPERTY_ROUTINE(name, routine) ::property::MakeRoutineEntry(name, routine)
