/*
 * Keeps entries in insertion order in a list and finds them through a hash index of list
 * iterators, which stay valid while other entries are added or erased.
 */
#include "EngineLib/Objects/UidMap.h"

GameObject *UidMap::Find(std::uint64_t uid) const {
    auto found = index_.find(uid);
    return found == index_.end() ? nullptr : found->second->second;
}

GameObject *UidMap::Insert(std::uint64_t uid, GameObject *object) {
    auto found = index_.find(uid);
    if (found != index_.end()) {
        return found->second->second;
    }
    order_.emplace_back(uid, object);
    index_.emplace(uid, std::prev(order_.end()));
    return object;
}

bool UidMap::Erase(std::uint64_t uid, const GameObject *object) {
    auto found = index_.find(uid);
    if (found == index_.end() || found->second->second != object) {
        return false;
    }
    // The list entry goes first, while found still holds its iterator.
    order_.erase(found->second);
    index_.erase(found);
    return true;
}
