#pragma once
#include "EngineLib/Objects/ObjectRef.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

// The resolved game-object references by the uid of their target. Destroying an object clears the references
// that resolved to it. Each reference enters and leaves the map itself (resolving, copying, moving, resetting,
// destruction), so an entry always addresses a live reference.
class ObjectRefWatchMap {
public:
    using Reference = ObjectRef<GameObject>;

    static void Add(std::uint64_t uid, Reference *reference);
    static void Remove(std::uint64_t uid, const Reference *reference);
    // A reference that moved: its entry now addresses the new place.
    static void Replace(std::uint64_t uid, const Reference *from, Reference *to);

    // The object is being destroyed: every reference under the uid that resolved to it loses its set and resolved
    // bits (uid and name kept) and leaves the map. References under uid 0 name whatever scene root is current, so
    // they only lose the resolved bit and look again on next use. References that resolved to another object with
    // the same uid stay.
    static void ReleaseWatchers(std::uint64_t uid, const GameObject *target);

    // The object's uid changed: the references that resolved to it under the old uid now name it by the new one.
    static void RetargetWatchers(std::uint64_t oldUid, std::uint64_t newUid, const GameObject *target);

    // Forgets every registration; the references keep their cached pointers.
    static void Clear();

    // References registered under the uid.
    static std::size_t Count(std::uint64_t uid);
    // References registered under any uid.
    static std::size_t TotalCount();

private:
    static std::unordered_map<std::uint64_t, std::vector<Reference *>> &Lists();
};
