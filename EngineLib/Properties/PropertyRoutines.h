#pragma once
#include "EngineLib/Properties/PropertyAssert.h"
#include "EngineLib/Properties/PropertyBase.h"
#include "EngineLib/Properties/PropertyTable.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <vector>

namespace property {

// Member types an entry can describe besides single values: growable vectors and fixed arrays.
template <class C> struct container_traits { static constexpr bool kIsContainer = false; };
template <class E, class A> struct container_traits<std::vector<E, A>> {
    static constexpr bool kIsContainer = true;
    static constexpr bool kFixed = false;
    using element = E;
};
template <class E, std::size_t N> struct container_traits<std::array<E, N>> {
    static constexpr bool kIsContainer = true;
    static constexpr bool kFixed = true;
    using element = E;
};
template <class E, std::size_t N> struct container_traits<E[N]> {
    static constexpr bool kIsContainer = true;
    static constexpr bool kFixed = true;
    using element = E;
};

template <class> inline constexpr bool kAlwaysFalse = false;

namespace detail {
// Copies between a member and a value record of another type with the same bytes (a uid held as uint64_t and
// published as AssetID, an enumeration published as its int record).
template <class Stored, class T> void CopyAs(Stored &member, T *v, bool get) {
    static_assert(sizeof(Stored) == sizeof(T), "PROPERTY_AS needs a value record of the member's size");
    static_assert(std::is_trivially_copyable_v<Stored> && std::is_trivially_copyable_v<T>,
                  "PROPERTY_AS needs trivially copyable types");
    if (get) {
        std::memcpy(static_cast<void *>(v), static_cast<const void *>(&member), sizeof(T));
    } else {
        std::memcpy(static_cast<void *>(&member), static_cast<const void *>(v), sizeof(T));
    }
}
} // namespace detail

// Routine of a single member of value type T.
template <class T> bool Access(void *member, T *v, bool get, std::uint64_t /*index*/) {
    T &m = *static_cast<T *>(member);
    if (get) {
        *v = m;
    } else {
        m = *v;
    }
    return true;
}

// Routine of a single member of type Stored published as the value record T of the same bytes.
template <class Stored, class T> bool AccessAs(void *member, T *v, bool get, std::uint64_t /*index*/) {
    detail::CopyAs(*static_cast<Stored *>(member), v, get);
    return true;
}

// Routine of element `index` of a container; false (nothing touched) past the end.
template <class C, class T = typename container_traits<C>::element>
bool AccessElement(void *container, T *v, bool get, std::uint64_t index) {
    using E = typename container_traits<C>::element;
    C &c = *static_cast<C *>(container);
    const std::uint32_t i = static_cast<std::uint32_t>(index);
    if (i >= std::size(c)) {
        return false;
    }
    E &element = c[i];
    if constexpr (std::is_same_v<E, T>) {
        if (get) {
            *v = element;
        } else if (&element != v) {
            element = *v;
        }
    } else {
        detail::CopyAs(element, v, get);
    }
    return true;
}

// The table of the record at `target` (its own class's table, whatever its static type), addressed from the start
// of the class that declares that table.
inline table_ref RecordRef(base &record) {
    const table &t = record.GetPropertyTable();
    return MakeTableRef(record.TableObject(), t);
}

// Routine of element `index` of a vector (or array) of records; an invalid reference past the end.
template <class C> table_ref RecordAt(void *container, std::uint64_t index) {
    C &c = *static_cast<C *>(container);
    const std::uint32_t i = static_cast<std::uint32_t>(index);
    if (i >= std::size(c)) {
        return table_ref{};
    }
    return RecordRef(c[i]);
}

// Routine of a single record member.
template <class R> table_ref RecordMember(void *member, std::uint64_t /*index*/) {
    return RecordRef(*static_cast<R *>(member));
}

// Container operations: 0 resize, 1 size, 2 first, 3 next (io -1 when there is none). A fixed array keeps its
// size; a resize to a negative count or above kMaxContainerCount is ignored.
template <class C> void ContainerOps(void *container, std::int64_t *io, std::int32_t op) {
    C &c = *static_cast<C *>(container);
    const auto size = static_cast<std::int64_t>(std::size(c));
    switch (op) {
    case 0:
        if constexpr (!container_traits<C>::kFixed) {
            const auto count = static_cast<std::int32_t>(static_cast<std::uint32_t>(*io));
            if (count >= 0 && count <= kMaxContainerCount) {
                c.resize(static_cast<std::size_t>(count));
            }
        }
        return;
    case 1:
        *io = size;
        return;
    case 2:
        *io = size == 0 ? -1 : 0;
        return;
    case 3:
        *io = *io + 1;
        if (*io >= size) {
            *io = -1;
        }
        return;
    default:
        PROPERTY_ASSERT(false);
    }
}

// Routine of a base-class entry: the object seen as its base class, with the base's table.
template <class Self, class Base> table_ref BaseTable(void *object, std::uint64_t /*index*/) {
    static_assert(std::is_base_of_v<Base, Self>, "PROPERTY_BASE names a base class of the table's class");
    const table &t = Base::PropertyTable();
    Base *asBase = static_cast<Self *>(object);
    base *root = asBase;
    return MakeTableRef(t.m_FromBase != nullptr && root != nullptr ? t.m_FromBase(root) : asBase, t);
}

// Casts an object's property::base part to the class that declares a table.
template <class Self> void *FromBase(base *object) {
    return static_cast<Self *>(object);
}

// An entry for a member of type M, with the routine its type calls for.
template <class M> entry_desc MakeMemberEntry(const char *name, std::int64_t offset) {
    using traits = container_traits<M>;
    if constexpr (is_value_type_v<M>) {
        return MakeEntry(name, accessor(std::in_place_index<type_index_v<M>>, &Access<M>), offset, nullptr);
    } else if constexpr (traits::kIsContainer) {
        using E = typename traits::element;
        if constexpr (is_value_type_v<E>) {
            return MakeEntry(name, accessor(std::in_place_index<type_index_v<E>>, &AccessElement<M>), offset,
                             &ContainerOps<M>);
        } else if constexpr (std::is_base_of_v<base, E>) {
            return MakeEntry(name, accessor(std::in_place_index<kNestedTableType>, &RecordAt<M>), offset,
                             &ContainerOps<M>);
        } else {
            static_assert(kAlwaysFalse<M>, "PROPERTY: the container's element type is neither a property value "
                                           "alternative nor a record derived from property::base");
        }
    } else if constexpr (std::is_base_of_v<base, M>) {
        return MakeEntry(name, accessor(std::in_place_index<kNestedTableType>, &RecordMember<M>), offset, nullptr);
    } else {
        static_assert(kAlwaysFalse<M>, "PROPERTY: the member's type is not a property value alternative; publish "
                                       "it as a record of the same bytes with PROPERTY_AS");
    }
}

// An entry for a member of type M published as the value record T (or a container of M as a container of T).
template <class M, class T> entry_desc MakeMemberEntryAs(const char *name, std::int64_t offset) {
    static_assert(is_value_type_v<T>, "PROPERTY_AS: the type is not a property value alternative");
    if constexpr (container_traits<M>::kIsContainer) {
        return MakeEntry(name, accessor(std::in_place_index<type_index_v<T>>, &AccessElement<M, T>), offset,
                         &ContainerOps<M>);
    } else {
        return MakeEntry(name, accessor(std::in_place_index<type_index_v<T>>, &AccessAs<M, T>), offset, nullptr);
    }
}

// The first entry of a class whose base class is reflected: named after the base's table.
template <class Self, class Base> entry_desc MakeBaseEntry() {
    const table &baseTable = Base::PropertyTable();
    entry_desc d;
    d.m_Accessor = accessor(std::in_place_index<kNestedTableType>, &BaseTable<Self, Base>);
    d.m_Offset = kWholeObject;
    d.m_Name = baseTable.m_Name;
    d.m_NameHash = baseTable.m_NameHash;
    return d;
}

// A "$" group: its routine builds the group's table on its first call.
inline entry_desc MakeGroupEntry(const char *groupName, nested_routine routine) {
    return MakeEntry(groupName, accessor(std::in_place_index<kNestedTableType>, routine), kWholeObject, nullptr);
}

// An entry with a routine of the class's own, given the whole object.
template <class T> entry_desc MakeRoutineEntry(const char *name, value_routine<T> routine) {
    static_assert(is_value_type_v<T>, "PROPERTY_ROUTINE: the routine's value type is not a property value");
    return MakeEntry(name, accessor(std::in_place_index<type_index_v<T>>, routine), kWholeObject, nullptr);
}
inline entry_desc MakeRoutineEntry(const char *name, nested_routine routine) {
    return MakeEntry(name, accessor(std::in_place_index<kNestedTableType>, routine), kWholeObject, nullptr);
}

template <class Self, class... D> owned_table<sizeof...(D)> MakeClassTable(const char *name, D &&...descs) {
    return owned_table<sizeof...(D)>(name, &FromBase<Self>,
                                     std::array<entry_desc, sizeof...(D)>{std::forward<D>(descs)...});
}

template <class... D> owned_table<sizeof...(D)> MakeGroupTable(const char *name, D &&...descs) {
    return owned_table<sizeof...(D)>(name, nullptr, std::array<entry_desc, sizeof...(D)>{std::forward<D>(descs)...});
}

} // namespace property
