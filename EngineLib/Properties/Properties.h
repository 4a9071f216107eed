#pragma once
// Reflection: per-class property tables, set by path and enumeration.
//
// Declaring a reflected class
// ---------------------------
// In the class body, first line (like any access specifier it leaves the members after it private):
//
//     class ParticleSystem : public Component {
//         PROPERTY_CLASS(ParticleSystem);
//     public:
//         ...
//     };
//
// In the class's .cpp file, one line per entry in the order the properties are listed and written:
//
//     PROPERTY_TABLE(ParticleSystem,
//         PROPERTY_BASE(Component),                              // base class entry: first, only when the base
//                                                                // class is reflected ("ParticleSystem/Component/...")
//         PROPERTY(maxParticles),                                // single value: int, float, Vector3D, Color, ...
//         PROPERTY(homingTarget).Text("Name of object to home to"),  // editor label or tool-tip
//         PROPERTY(playing).Flags(property::flags::kNotListed),  // 0x01 kSetRefused, 0x02 kNotListed, 0x04 kHidden,
//                                                                // 0x08 kSizeRecord, 0x10 kDiffersFromPrefab; OR them
//         PROPERTY_AS(uid_, AssetID),                            // member published as a value record of the same
//                                                                // bytes (uint64_t as AssetID, an enum as its record)
//         PROPERTY(prefabNames_),                                // std::vector<T> of a value type T: "name[]",
//         "name[i]" PROPERTY(buttonNameArray_),                            // std::array<std::string, 4>: fixed size,
//         always 4 PROPERTY(speedInterpolation),                          // std::vector<R>, R a reflected record:
//         "name[i]/..." PROPERTY_GROUP("$Emission",                            // "$" group, built on first use; groups
//         nest
//             PROPERTY(spawnInterval),
//             PROPERTY_GROUP("$Non Uniform", PROPERTY(sizeX), PROPERTY(sizeY))),
//         PROPERTY_ROUTINE("movableAsset", &Collider::AccessMovableAsset));  // own routine, given the whole object
//
// The member's declared type picks the routine and the value alternative; a type that is not one of them fails to
// compile with a message. Members are named as declared; a leading "m_" is dropped from the property name.
// Record types (vectors of records) are declared the same way and derive from property::base alone:
//
//     struct SoundInstance : property::base { PROPERTY_CLASS(SoundPlayer::SoundInstance); public: float delay; ... };
//     PROPERTY_TABLE(SoundPlayer::SoundInstance, PROPERTY(delay), ...);   // table name "SoundPlayer::SoundInstance"
//
// A class with no properties of its own leaves PROPERTY_CLASS out and so publishes its base class's table.
//
// Building: every PROPERTY_TABLE registers its table; the table (with its base tables, first-use built, and all of
// its "$" groups) is built during static initialisation, before main. Two entries of one table whose names hash
// alike stop the program there with the assertion "pPair->second != U.m_NameHash". property::BuildAllTables()
// runs the same pass again at a point of the caller's choosing.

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
                                                                                                                       \
private:                                                                                                               \
    static_assert(true, "")

#define PROPERTY_TABLE(Class, ...)                                                                                     \
    const ::property::table &Class::GetPropertyTable() const {                                                         \
        return PropertyTable();                                                                                        \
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
