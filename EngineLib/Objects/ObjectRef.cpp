/*
 * Supplies the uid lookups for game objects and transforms, and the watch bookkeeping that only
 * game-object references have. The flag watched_ mirrors membership in the watch map, which keeps
 * a reference from being entered twice.
 */
#include "EngineLib/Objects/ObjectRef.h"

#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/ObjectRefWatchMap.h"
#include "EngineLib/Objects/ObjectRegistry.h"

template <> GameObject *ObjectRef<GameObject>::Lookup(std::uint64_t targetUid, std::uint64_t) {
    return ObjectRegistry::FindByUid(targetUid);
}

template <> Transform *ObjectRef<Transform>::Lookup(std::uint64_t targetUid, std::uint64_t) {
    GameObject *object = ObjectRegistry::FindByUid(targetUid);
    return object ? &object->transform_ : nullptr;
}

template <> void ObjectRef<GameObject>::AddWatcher(std::uint64_t targetUid, ObjectRef *reference) {
    // The old entry is filed under the reference's current uid, so that uid is used to remove it.
    // Unwatch later searches under uid too, so uid must by then equal targetUid.
    if (reference->watched_) {
        ObjectRefWatchMap::Remove(reference->uid, reference);
        reference->watched_ = false;
    }
    ObjectRefWatchMap::Add(targetUid, reference);
}

template <> void ObjectRef<GameObject>::Watch() {
    if (!watched_) {
        ObjectRefWatchMap::Add(uid, this);
    }
}

template <> void ObjectRef<GameObject>::Unwatch() {
    if (watched_) {
        ObjectRefWatchMap::Remove(uid, this);
        watched_ = false;
    }
}

template <> void ObjectRef<GameObject>::TakeWatchFrom(ObjectRef &other) noexcept {
    if (other.watched_) {
        // The caller has already copied uid, so it names the list that holds the other's address.
        ObjectRefWatchMap::Replace(uid, &other, this);
        watched_ = true;
        other.watched_ = false;
    }
    other.cached = nullptr;
    other.flags = 0;
    other.uid = 0;
    other.ownerId = 0;
    other.assetName.clear();
}

// References are 64 bytes: uid, owner uid, name, cached pointer and the state byte.
static_assert(sizeof(ObjectRef<GameObject>) == 64);
static_assert(sizeof(ObjectRef<Transform>) == 64);
