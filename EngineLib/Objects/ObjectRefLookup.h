#pragma once
#include <cstdint>

class Animation;
class BehaviourTree;
class Prefab;
class SpriteAnimation;

// How a reference to an asset kind finds its target by uid. A kind without a lookup of its own finds nothing until
// its manager installs a finder. Component classes get their own lookup (owner object, then its component list) by
// a specialisation.
template <class T> struct ObjectRefLookup {
    inline static T *(*Finder)(std::uint64_t uid, std::uint64_t ownerId) = nullptr;

    static T *Find(std::uint64_t uid, std::uint64_t ownerId) { return Finder ? Finder(uid, ownerId) : nullptr; }
};

// The asset manager's kinds look in its maps (AssetManager.cpp): prefabs, skeletal clips and sprite clips among the
// loaded assets, behaviour trees among the tree assets first, then the agents' instances.
template <> struct ObjectRefLookup<Prefab> { static Prefab *Find(std::uint64_t uid, std::uint64_t ownerId); };
template <> struct ObjectRefLookup<Animation> { static Animation *Find(std::uint64_t uid, std::uint64_t ownerId); };
template <> struct ObjectRefLookup<BehaviourTree> {
    static BehaviourTree *Find(std::uint64_t uid, std::uint64_t ownerId);
};
template <> struct ObjectRefLookup<SpriteAnimation> {
    static SpriteAnimation *Find(std::uint64_t uid, std::uint64_t ownerId);
};
