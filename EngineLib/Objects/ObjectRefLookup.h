#pragma once
#include <cstdint>

// How a reference to an asset kind finds its target by uid. The manager of each kind (the asset manager for
// prefabs, animations, sprite animations and behaviour trees) installs its finder; until then nothing is found.
// Component classes get their own lookup (owner object, then its component list) by a specialisation.
template <class T> struct ObjectRefLookup {
    inline static T *(*Finder)(std::uint64_t uid, std::uint64_t ownerId) = nullptr;

    static T *Find(std::uint64_t uid, std::uint64_t ownerId) { return Finder ? Finder(uid, ownerId) : nullptr; }
};
