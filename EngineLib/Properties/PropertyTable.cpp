/*
 * Turns entry descriptions into property tables, finds entries by name hash, and reads or writes
 * an object's members through text paths. MakeEntries fills two parallel arrays and BuildIndex
 * lays a hash index over the first, so neither array may move while the table is in use. SetByPath
 * consumes one path segment, then SetEntry either stores the value or goes back to SetByPath for a
 * nested table. ForEachProperty goes the other way: ForEachEntry and VisitEntry call each other,
 * growing and cutting back one shared path string.
 */
#include "EngineLib/Properties/PropertyTable.h"

#include "EngineLib/Properties/HashName.h"
#include "EngineLib/Properties/KeptBuffer.h"
#include "EngineLib/Properties/PropertyAssert.h"
#include "Platform/NumberText.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace property {

// m_Flags holds either a flags value, whose upper 58 bits are all set, or the address of a
// routine. Testing all 58 bits tells them apart as long as no routine lies in the top 64 bytes of
// the address space.
flags::type access::FlagsFor(const void *object) const {
    if ((m_Flags & flags::kNone) == flags::kNone) {
        return m_Flags;
    }
    return reinterpret_cast<flags::routine>(static_cast<std::uintptr_t>(m_Flags))(object);
}

entry_desc MakeEntry(const char *memberName, const accessor &routine, std::int64_t offset,
                     container_routine container) {
    entry_desc d;
    d.m_Accessor = routine;
    d.m_Container = container;
    d.m_Offset = offset;
    const char *name = memberName;
    // The second character is read only once the first has matched, so an empty name is not read
    // past its end. m_Name points into the caller's string, which must live as long as the table.
    if (name[0] == 'm' && name[1] == '_') {
        name += 2;
    }
    d.m_Name = name;
    d.m_NameHash = HashName(name, std::strlen(name));
    return d;
}

void MakeEntries(access *accessParts, info *infoParts, const entry_desc *descs, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const entry_desc &d = descs[i];
        access &a = accessParts[i];
        // A routine takes precedence over a flags value. Setting the upper bits marks a plain
        // value: 0x04 becomes 0xFFFFFFFFFFFFFFC4, while FlagsFor would call a bare 0x04 as a
        // routine.
        a.m_Flags = d.m_FlagsRoutine != nullptr
                        ? static_cast<flags::type>(reinterpret_cast<std::uintptr_t>(d.m_FlagsRoutine))
                        : (d.m_Flags | flags::kNone);
        a.m_Accessor = d.m_Accessor;
        a.m_Container = d.m_Container;
        a.m_Offset = d.m_Offset;
        infoParts[i] = info{d.m_Text, d.m_Name, d.m_NameHash};
    }
}

void BuildIndex(slot *slots, std::size_t n, const access *accessParts, const info *infoParts) {
    // With n of 0 neither loop runs, so nothing is divided by zero. Otherwise three quarters of
    // the slots stay empty, which ends every probe here and in Find. For n = 2, hashes 5 and 13
    // both start at slot 5 of 8, and the second lands in slot 6.
    const std::size_t slotCount = 4 * n;
    for (std::size_t s = 0; s < slotCount; ++s) {
        slots[s] = slot{nullptr, 0};
    }
    for (std::size_t i = 0; i < n; ++i) {
        const info &U = infoParts[i];
        std::size_t s = U.m_NameHash % slotCount;
        for (slot *pPair = &slots[s]; pPair->first != nullptr; pPair = &slots[s]) {
            // Equal hashes start at the same slot, so the later entry must pass the earlier one,
            // and comparing at each step finds every duplicate.
            PROPERTY_ASSERT(pPair->second != U.m_NameHash);
            s = (s + 1) % slotCount;
        }
        slots[s] = slot{&accessParts[i], U.m_NameHash};
    }
}

void table::Init(table &t, slot *slots, const access *accessParts, const info *infoParts, std::size_t n,
                 const char *name, std::size_t nameLength) {
    t.m_Access = accessParts;
    t.m_Index = slots;
    t.m_Info = infoParts;
    t.m_Count = n;
    t.m_Name = name;
    t.m_NameHash = HashName(name, nameLength);
    BuildIndex(slots, n, accessParts, infoParts);
}

const access *table::Find(const table &t, const char *name, std::size_t length) {
    // An empty table has zero slots, and the modulo below would divide by zero.
    if (t.m_Count == 0) {
        return nullptr;
    }
    const std::uint32_t h = HashName(name, length);
    const std::size_t slotCount = 4 * t.m_Count;
    std::size_t s = h % slotCount;
    while (t.m_Index[s].first != nullptr) {
        if (t.m_Index[s].second == h) {
            return t.m_Index[s].first;
        }
        s = (s + 1) % slotCount;
    }
    return nullptr;
}

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A value holding another alternative than K throws before the routine runs. Nothing is converted:
// an int given to a float entry throws.
template <std::size_t K> bool SetAlternative(const access &entry, void *target, std::uint64_t index, const value &v) {
    const auto *held = std::get_if<K>(&v);
    if (held == nullptr) {
        throw std::bad_variant_access();
    }
    // Set mode only reads the value.
    auto *pointer = const_cast<value_type_t<K> *>(held);
    return std::get<K>(entry.m_Accessor)(target, pointer, false, index);
}

using setter = bool (*)(const access &, void *, std::uint64_t, const value &);

// Expands to one function per K in ascending order, so an entry's type index selects its setter
// directly. Nested tables have no element here and must be sorted out first.
template <std::size_t... K> constexpr std::array<setter, sizeof...(K)> MakeSetters(std::index_sequence<K...>) {
    return {&SetAlternative<K>...};
}

constexpr auto kSetters = MakeSetters(std::make_index_sequence<kValueTypeCount>());

void AppendElementName(std::string &path, const info &entryInfo, std::uint64_t elementIndex) {
    path += entryInfo.m_Name;
    if (elementIndex != kNoIndex) {
        path += '[';
        path += std::to_string(elementIndex);
        path += ']';
    }
}

template <std::size_t K>
void ReportAlternative(const table &t, std::size_t entryIndex, std::uint64_t elementIndex, void *target,
                       flags::type entryFlags, std::string &path, const visitor &callback) {
    value_type_t<K> local{};
    std::get<K>(t.m_Access[entryIndex].m_Accessor)(target, &local, true, elementIndex);
    const std::size_t prefix = path.size();
    AppendElementName(path, t.m_Info[entryIndex], elementIndex);
    // Naming the index makes the record hold exactly alternative K, with no choice by conversion.
    callback(std::string_view(path), value(std::in_place_index<K>, std::move(local)), t, entryIndex, entryFlags);
    path.resize(prefix);
}

using reporter = void (*)(const table &, std::size_t, std::uint64_t, void *, flags::type, std::string &,
                          const visitor &);

template <std::size_t... K> constexpr std::array<reporter, sizeof...(K)> MakeReporters(std::index_sequence<K...>) {
    return {&ReportAlternative<K>...};
}

constexpr auto kReporters = MakeReporters(std::make_index_sequence<kValueTypeCount>());

} // namespace

// For "Clips[12]/Volume" the name ends at position 5, the digits start at 6, parsed.end is 2, and
// SetEntry receives index 12 and "/Volume".
bool table::SetByPath(const table &t, void *object, std::string_view path, const value &v) {
    std::size_t pos = 0;
    while (pos < path.size() && path[pos] != '/' && path[pos] != '[') {
        ++pos;
    }
    if (pos == 0) {
        return false;
    }
    const access *entry = Find(t, path.data(), pos);
    if (entry == nullptr) {
        return false;
    }
    if ((entry->FlagsFor(object) & flags::kSetRefused) != 0) {
        return false;
    }
    void *target = entry->Target(object);
    std::uint64_t index = kNoIndex;
    if (entry->m_Container != nullptr) {
        // A container is always named with its size "[]" or one element "[n]".
        if (pos >= path.size() || path[pos] != '[') {
            return false;
        }
        ++pos;
        if (pos < path.size() && path[pos] == ']') {
            // A size line names the list and "[]" and nothing after: anything else names no property.
            if (pos + 1 != path.size()) {
                return false;
            }
            // A value that is not an int throws here, before the container is touched. The limit
            // is inclusive: 1048576 is accepted, 1048577 refused.
            const int count = std::get<int>(v);
            if (count < 0 || count > kMaxContainerCount) {
                return false;
            }
            std::int64_t io = count;
            entry->m_Container(target, &io, 0);
            return true;
        }
        if (pos >= path.size() || !IsDigit(path[pos])) {
            return false;
        }
        // Digits only: the scanner's blanks and sign cannot come first, since a digit does.
        platform::IntegerText parsed;
        if (!platform::ScanInteger(path.substr(pos), UINT32_MAX, parsed) || parsed.overflow) {
            return false;
        }
        pos += parsed.end;
        if (pos >= path.size() || path[pos] != ']') {
            return false;
        }
        ++pos;
        // Whether the element exists is not checked here; the entry's routine receives the index
        // and its answer decides.
        index = parsed.magnitude;
    }
    return SetEntry(*entry, target, index, path.substr(pos), v);
}

bool table::SetEntry(const access &entry, void *target, std::uint64_t index, std::string_view rest, const value &v) {
    const std::size_t type = entry.TypeIndex();
    if (type < kValueTypeCount) {
        // Whatever follows a value element is not looked at.
        return kSetters[type](entry, target, index, v);
    }
    const table_ref nested = std::get<kNestedTableType>(entry.m_Accessor)(target, index);
    if (!nested.valid || nested.table == nullptr) {
        return false;
    }
    // A nested table needs a slash and at least one more character, so a path that stops at the
    // table itself sets nothing.
    if (rest.size() < 2 || rest[0] != '/') {
        return false;
    }
    return SetByPath(*nested.table, nested.object, rest.substr(1), v);
}

void table::ForEachProperty(const table &t, void *object, const visitor &callback) {
    // The path is built in a buffer kept from one enumeration to the next: records are enumerated for every
    // component read from a file, several times over.
    KeptBuffer<std::string, struct EnumerationPath> kept;
    std::string &path = kept.Get();
    path.clear();
    if (path.capacity() < 256) {
        path.reserve(256);
    }
    // Reported paths start with the table's name, which SetByPath does not expect, so it must be
    // cut off before a path is handed back.
    if (t.m_Name != nullptr) {
        path = t.m_Name;
        path += '/';
    }
    ForEachEntry(t, object, path, callback);
}

void table::ForEachEntry(const table &t, void *object, std::string &path, const visitor &callback) {
    const std::size_t prefix = path.size();
    for (std::size_t i = 0; i < t.m_Count; ++i) {
        const access &entry = t.m_Access[i];
        const flags::type entryFlags = entry.FlagsFor(object);
        // Skipping a nested entry leaves out everything below it too.
        if ((entryFlags & flags::kNotListed) != 0) {
            continue;
        }
        void *target = entry.Target(object);
        if (entry.m_Container == nullptr) {
            VisitEntry(t, i, kNoIndex, target, entryFlags, path, callback);
            continue;
        }
        std::int64_t io = 0;
        entry.m_Container(target, &io, 1);
        if (io != 0) {
            path += t.m_Info[i].m_Name;
            path += "[]";
            callback(std::string_view(path), value(std::in_place_index<0>, static_cast<int>(io)), t, i,
                     entryFlags | flags::kSizeRecord);
            path.resize(prefix);
        }
        // The loop is not guarded by the size, so the container routine must answer -1 as the
        // first index of an empty container. io also carries the current index into the next-index
        // call and must stay unchanged in between.
        entry.m_Container(target, &io, 2);
        while (io != -1) {
            VisitEntry(t, i, static_cast<std::uint64_t>(io), target, entryFlags, path, callback);
            entry.m_Container(target, &io, 3);
        }
    }
}

void table::VisitEntry(const table &t, std::size_t entryIndex, std::uint64_t elementIndex, void *target,
                       flags::type entryFlags, std::string &path, const visitor &callback) {
    const access &entry = t.m_Access[entryIndex];
    const std::size_t type = entry.TypeIndex();
    if (type < kValueTypeCount) {
        kReporters[type](t, entryIndex, elementIndex, target, entryFlags, path, callback);
        return;
    }
    const table_ref nested = std::get<kNestedTableType>(entry.m_Accessor)(target, elementIndex);
    if (nested.table == nullptr) {
        return;
    }
    // With "SoundPlayer/" as prefix, element 2 of Clips reports its members below
    // "SoundPlayer/Clips[2]/"; cutting back afterwards gives the next entry the same prefix again.
    const std::size_t prefix = path.size();
    AppendElementName(path, t.m_Info[entryIndex], elementIndex);
    path += '/';
    ForEachEntry(*nested.table, nested.object, path, callback);
    path.resize(prefix);
}

namespace {

std::vector<table_getter> &Registry() {
    // Created on the first call, so registrars in other source files can add to it whatever order
    // static initialisation runs in.
    static std::vector<table_getter> registry;
    return registry;
}

// Builds the "$" groups below a table: their routines build the group table on their first call and never look at
// the object.
void TouchGroups(const table &t) {
    for (std::size_t i = 0; i < t.m_Count; ++i) {
        const access &entry = t.m_Access[i];
        // Base classes are whole-object entries as well, so only the "$" tells a group from them.
        // The other nested entries may need a real object and must not be called with null.
        if (!entry.IsNested() || entry.m_Container != nullptr || entry.m_Offset != kWholeObject ||
            t.m_Info[i].m_Name[0] != '$') {
            continue;
        }
        const table_ref group = std::get<kNestedTableType>(entry.m_Accessor)(nullptr, kNoIndex);
        if (group.table != nullptr) {
            TouchGroups(*group.table);
        }
    }
}

} // namespace

registrar::registrar(table_getter getter) {
    Registry().push_back(getter);
    TouchGroups(getter());
}

// Covers only the getters registered so far, so a call during static initialisation may miss some
// classes.
void BuildAllTables() {
    for (table_getter getter : Registry()) {
        TouchGroups(getter());
    }
}

std::size_t RegisteredTableCount() {
    return Registry().size();
}

} // namespace property
