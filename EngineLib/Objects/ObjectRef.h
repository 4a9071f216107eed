#pragma once
#include "EngineLib/Objects/ObjectRefLookup.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

class GameObject;
class Transform;

// A reference by uid to a game object, a transform, a component or an asset. It is resolved lazily on first use
// and the result is cached; while the target is missing every use looks again. References to game objects are
// watched: destroying the object clears every reference that resolved to it, so a stale pointer is never handed
// out. Component, transform and asset references keep their pointer; their users must not outlive the target.
//
// Copies and moves keep the watch registration right, so references may live in containers that grow or move.
template <class T> class ObjectRef {
public:
    static constexpr std::uint8_t kMissing = 0x02;  // the last lookup found nothing
    static constexpr std::uint8_t kSet = 0x04;      // the reference names a target
    static constexpr std::uint8_t kResolved = 0x08; // cached is valid
    static constexpr std::uint8_t kHasOwner = 0x10; // ownerId is not 0

    static constexpr bool kWatched = std::is_same_v<T, GameObject>;

    std::uint64_t uid = 0;
    std::uint64_t ownerId = 0; // for component references: the uid of the object that owns the component
    std::string assetName;     // the target's name as last set; for saving and display, never for lookups
    T *cached = nullptr;
    std::uint8_t flags = 0;

    ObjectRef() = default;
    // Set, then looked up at once.
    ObjectRef(std::uint64_t targetUid, std::string name, std::uint64_t owner = 0) {
        Set(targetUid, std::move(name), owner);
    }
    // Copies uid, owner and name and the set bit, then looks the target up at once (set bit or not).
    ObjectRef(const ObjectRef &other) : uid(other.uid), ownerId(other.ownerId), assetName(other.assetName) {
        CopyStateFrom(other);
    }
    // Takes over the exact state; the source is left empty.
    ObjectRef(ObjectRef &&other) noexcept
        : uid(other.uid), ownerId(other.ownerId), assetName(std::move(other.assetName)), cached(other.cached),
          flags(other.flags) {
        TakeWatchFrom(other);
    }
    ObjectRef &operator=(const ObjectRef &other) {
        if (this != &other) {
            Unwatch();
            uid = other.uid;
            ownerId = other.ownerId;
            assetName = other.assetName;
            CopyStateFrom(other);
        }
        return *this;
    }
    ObjectRef &operator=(ObjectRef &&other) noexcept {
        if (this != &other) {
            Unwatch();
            uid = other.uid;
            ownerId = other.ownerId;
            assetName = std::move(other.assetName);
            cached = other.cached;
            flags = other.flags;
            TakeWatchFrom(other);
        }
        return *this;
    }
    ~ObjectRef() {
        Unwatch();
        flags = 0;
        uid = 0;
    }

    // The target, or null when the reference is not set or the target cannot be found.
    T *Get() {
        if (!(flags & kSet)) {
            return nullptr;
        }
        if (flags & kResolved) {
            return cached;
        }
        Resolve();
        return cached;
    }

    // Names a new target and looks it up at once. Game-object and asset references have no owner.
    void Set(std::uint64_t targetUid, std::string name, std::uint64_t owner = 0) {
        Forget();
        uid = targetUid;
        assetName = std::move(name);
        ownerId = kTakesOwner ? owner : 0;
        flags = static_cast<std::uint8_t>(kSet | (ownerId != 0 ? kHasOwner : 0));
        Resolve();
    }

    // Names a target that the caller already holds: set and resolved to it without a lookup.
    void SetResolved(std::uint64_t targetUid, std::string name, T *target, std::uint64_t owner = 0) {
        Forget();
        uid = targetUid;
        assetName = std::move(name);
        ownerId = kTakesOwner ? owner : 0;
        flags = static_cast<std::uint8_t>(kSet | (ownerId != 0 ? kHasOwner : 0));
        cached = target;
        if (target) {
            flags |= kResolved;
            Watch();
        } else {
            flags |= kMissing;
        }
    }

    // Forgets the target: state bits and uid cleared (owner and name stay).
    void Reset() {
        Unwatch();
        cached = nullptr;
        flags = 0;
        uid = 0;
    }

    bool IsSet() const { return (flags & kSet) != 0; }
    bool IsResolved() const { return (flags & kResolved) != 0; }

    // Property writes. The uid: set when not 0, empty when 0, resolved afresh on next use.
    void WriteUid(std::uint64_t value) {
        Unwatch();
        uid = value;
        cached = nullptr;
        flags = static_cast<std::uint8_t>((flags & ~(kSet | kResolved)) | (value != 0 ? kSet : 0));
    }
    void WriteOwnerId(std::uint64_t value) {
        ownerId = value;
        flags = static_cast<std::uint8_t>((flags & ~kHasOwner) | (value != 0 ? kHasOwner : 0));
    }
    void WriteAssetName(std::string value) { assetName = std::move(value); }

    // The target with the uid (and owner), or null.
    static T *Lookup(std::uint64_t targetUid, std::uint64_t owner);

    // Enters a game-object reference in the watch map under the uid (nothing for other kinds).
    static void AddWatcher(std::uint64_t targetUid, ObjectRef *reference);

private:
    friend class ObjectRefWatchMap;

    // Only component and transform references carry an owner uid.
    static constexpr bool kTakesOwner = !std::is_same_v<T, GameObject>;

    bool watched_ = false; // registered in the watch map under uid

    void Resolve() {
        T *target = Lookup(uid, ownerId);
        cached = target;
        if (target) {
            flags = static_cast<std::uint8_t>((flags & ~kMissing) | kResolved);
            Watch();
        } else {
            flags = static_cast<std::uint8_t>((flags & ~kResolved) | kMissing);
        }
    }

    void CopyStateFrom(const ObjectRef &other) {
        flags = static_cast<std::uint8_t>(other.flags & kSet);
        cached = Lookup(uid, ownerId);
        if (cached) {
            flags |= kResolved;
            Watch();
        }
        if (ownerId != 0) {
            flags |= kHasOwner;
        }
    }

    // A resolved, resolving or moved reference drops its current target first.
    void Forget() {
        Unwatch();
        cached = nullptr;
    }

    void Watch();
    void Unwatch();
    void TakeWatchFrom(ObjectRef &other) noexcept;
};

// Watch-map bookkeeping: only game-object references take part.
template <class T> inline void ObjectRef<T>::Watch() {}
template <class T> inline void ObjectRef<T>::Unwatch() {}
template <class T> inline void ObjectRef<T>::TakeWatchFrom(ObjectRef &other) noexcept {
    other.cached = nullptr;
    other.flags = 0;
    other.uid = 0;
    other.ownerId = 0;
    other.assetName.clear();
}
template <class T> inline void ObjectRef<T>::AddWatcher(std::uint64_t, ObjectRef *) {}
template <> void ObjectRef<GameObject>::AddWatcher(std::uint64_t targetUid, ObjectRef *reference);
template <> void ObjectRef<GameObject>::Watch();
template <> void ObjectRef<GameObject>::Unwatch();
template <> void ObjectRef<GameObject>::TakeWatchFrom(ObjectRef &other) noexcept;

template <class T> inline T *ObjectRef<T>::Lookup(std::uint64_t targetUid, std::uint64_t owner) {
    return ObjectRefLookup<T>::Find(targetUid, owner);
}
template <> GameObject *ObjectRef<GameObject>::Lookup(std::uint64_t targetUid, std::uint64_t owner);
template <> Transform *ObjectRef<Transform>::Lookup(std::uint64_t targetUid, std::uint64_t owner);
