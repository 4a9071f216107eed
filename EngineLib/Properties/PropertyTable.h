#pragma once
#include "EngineLib/Properties/PropertyValue.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace property {

class base;
struct table;

namespace flags {
// A flags value: the low six bits are flags, the 58 bits above them are always set.
using type = std::uint64_t;
inline constexpr type kSetRefused = 0x01;        // setting by path fails for this entry
inline constexpr type kNotListed = 0x02;         // enumeration skips it: no property record, never written
inline constexpr type kHidden = 0x04;            // not offered for editing
inline constexpr type kSizeRecord = 0x08;        // the "name[]" record that reports a container's element count
inline constexpr type kDiffersFromPrefab = 0x10; // record set from a component update of a prefab instance
inline constexpr type kNone = 0xFFFFFFFFFFFFFFC0ull;
// A flags routine works out the flags of an entry for one object.
using routine = type (*)(const void *object);
} // namespace flags

// Element index of a single value (not a container element).
inline constexpr std::uint64_t kNoIndex = ~std::uint64_t{0};
// Member offset of an entry whose routine works on the whole object (base classes, groups, own routines).
inline constexpr std::int64_t kWholeObject = -1;
// Largest element count a container may be resized to from a path or a file; larger and negative counts are refused.
inline constexpr std::int32_t kMaxContainerCount = 1 << 20;

// An object together with the table that describes it.
struct table_ref {
    void *object = nullptr;
    const ::property::table *table = nullptr;
    bool valid = false;
};

inline table_ref MakeTableRef(void *object, const ::property::table &t) {
    return table_ref{object, &t, true};
}

// Routine of a value entry: copies between the member (or element `index` of a container) and *value.
template <class T> using value_routine = bool (*)(void *target, T *value, bool get, std::uint64_t index);
// Routine of an entry that leads to another table (base class, "$" group, record, element of a record vector).
using nested_routine = table_ref (*)(void *target, std::uint64_t index);
// Container operations: 0 resize to the signed low 32 bits of *io, 1 size, 2 first index, 3 next index (-1 = none).
using container_routine = void (*)(void *container, std::int64_t *io, std::int32_t op);

namespace detail {
template <class Seq> struct accessor_of;
template <std::size_t... K> struct accessor_of<std::index_sequence<K...>> {
    using type = std::variant<value_routine<value_type_t<K>>..., nested_routine>;
};
} // namespace detail

// The routine of an entry; its alternative index is the entry's value type (41: nested table).
using accessor = detail::accessor_of<std::make_index_sequence<kValueTypeCount>>::type;

// What lookup, setting and enumeration use of an entry.
struct access {
    flags::type m_Flags = flags::kNone; // a flags value, or the address of a flags routine
    accessor m_Accessor{};
    container_routine m_Container = nullptr;
    std::int64_t m_Offset = kWholeObject;

    std::size_t TypeIndex() const { return m_Accessor.index(); }
    bool IsNested() const { return TypeIndex() == kNestedTableType; }
    // The entry's flags for one object.
    flags::type FlagsFor(const void *object) const;
    // Address the routine works on: the member, or the object itself for offset -1.
    void *Target(void *object) const {
        return m_Offset == kWholeObject ? object : static_cast<void *>(static_cast<char *>(object) + m_Offset);
    }
};

// Names and texts of an entry.
struct info {
    const char *m_Text = nullptr; // editor label or tool-tip, may be null
    const char *m_Name = nullptr; // member name without a leading "m_"; base table name; group name
    std::uint32_t m_NameHash = 0;
};

// The description one entry is made from. The setters chain: PROPERTY(x).Text("...").Flags(flags::kHidden).
struct entry_desc {
    const char *m_Text = nullptr;
    flags::routine m_FlagsRoutine = nullptr;
    flags::type m_Flags = 0;
    accessor m_Accessor{};
    container_routine m_Container = nullptr;
    std::int64_t m_Offset = kWholeObject;
    const char *m_Name = nullptr;
    std::uint32_t m_NameHash = 0;

    entry_desc Text(const char *text) const {
        entry_desc d = *this;
        d.m_Text = text;
        return d;
    }
    entry_desc Flags(flags::type value) const {
        entry_desc d = *this;
        d.m_Flags = value;
        return d;
    }
    entry_desc FlagsRoutine(flags::routine routine) const {
        entry_desc d = *this;
        d.m_FlagsRoutine = routine;
        return d;
    }
};

// Makes a description with no text and no flags. A member name that begins with "m_" is named without it.
entry_desc MakeEntry(const char *memberName, const accessor &routine, std::int64_t offset, container_routine container);

// Fills n access parts and n info parts from n descriptions, in the order given.
void MakeEntries(access *accessParts, info *infoParts, const entry_desc *descs, std::size_t n);

using slot = std::pair<const access *, std::uint32_t>;

// Fills the 4n slots of a table of n entries: open addressing from hash mod 4n, probing forward with wrap-around.
// Two entries of one table with the same name hash are a fault in the program and stop it.
void BuildIndex(slot *slots, std::size_t n, const access *accessParts, const info *infoParts);

// Enumeration callback: full path (valid during the call only), the value, the table holding the entry, the
// entry's index in that table and the entry's flags.
using visitor = std::function<void(std::string_view path, value &&v, const ::property::table &t,
                                   std::uint64_t entryIndex, flags::type entryFlags)>;

// A property table: a class's entries in declaration order with an index from name hash to entry.
struct table {
    const access *m_Access = nullptr;
    const slot *m_Index = nullptr;
    const info *m_Info = nullptr;
    std::uint64_t m_Count = 0;
    const char *m_Name = nullptr; // class name ("SoundPlayer::SoundInstance") or group name ("$Emission")
    std::uint32_t m_NameHash = 0;
    // Class tables: from an object's property::base part to the start of the class that declares the table, which
    // the member offsets count from. Null for group tables.
    void *(*m_FromBase)(base *object) = nullptr;

    // Fills a table record over entry storage and slots it does not own.
    static void Init(table &t, slot *slots, const access *accessParts, const info *infoParts, std::size_t n,
                     const char *name, std::size_t nameLength);

    // The entry with this name, or null. Only hashes are compared.
    static const access *Find(const table &t, const char *name, std::size_t length);
    static const access *Find(const table &t, std::string_view name) { return Find(t, name.data(), name.size()); }
    std::size_t IndexOf(const access *entry) const { return static_cast<std::size_t>(entry - m_Access); }
    const info &InfoOf(std::size_t entryIndex) const { return m_Info[entryIndex]; }

    // Sets one property below this table. `object` is the address the table's offsets count from; `path` is the
    // table path (without the class name). Returns false for an unknown or refused property, an element out of
    // range, a refused container count or a malformed path; a value of the wrong alternative throws
    // std::bad_variant_access and changes nothing.
    static bool SetByPath(const table &t, void *object, std::string_view path, const value &v);
    // The last step of SetByPath: one entry, its target, the element index and the path text after the element.
    static bool SetEntry(const access &entry, void *target, std::uint64_t index, std::string_view rest, const value &v);

    // Reports every listed value of the object, depth first in table order; a container reports its size (when
    // not empty) before its elements.
    static void ForEachProperty(const table &t, void *object, const visitor &callback);
    // The same below one table; `path` holds the prefix so far and is restored before returning.
    static void ForEachEntry(const table &t, void *object, std::string &path, const visitor &callback);
    // Reports one value or descends into one nested table.
    static void VisitEntry(const table &t, std::size_t entryIndex, std::uint64_t elementIndex, void *target,
                           flags::type entryFlags, std::string &path, const visitor &callback);
};

// A table with its own entry storage and slots, as every class and group table is built: one static object each.
template <std::size_t N> class owned_table {
    static_assert(N >= 1, "a property table holds at least one entry");

public:
    owned_table(const char *name, void *(*fromBase)(base *), const std::array<entry_desc, N> &descs) {
        MakeEntries(accessParts_, infoParts_, descs.data(), N);
        table::Init(table_, slots_, accessParts_, infoParts_, N, name, std::char_traits<char>::length(name));
        table_.m_FromBase = fromBase;
    }
    owned_table(const owned_table &) = delete;
    owned_table &operator=(const owned_table &) = delete;

    const table &Table() const { return table_; }

private:
    access accessParts_[N];
    info infoParts_[N];
    table table_;
    slot slots_[4 * N];
};

// Class tables and the start-up pass over them.
using table_getter = const table &(*)();

// Registers a class table and builds it (with its base tables and its groups) during static initialisation, so a
// faulty table stops the program before main runs.
struct registrar {
    explicit registrar(table_getter getter);
};

// Builds every registered table and every "$" group below them. Tables build themselves on first use and at static
// initialisation; this pass exists for start-up code that wants every check done at a known point.
void BuildAllTables();

// Number of registered class tables.
std::size_t RegisteredTableCount();

} // namespace property
