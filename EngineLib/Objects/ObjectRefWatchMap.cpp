/*
 * Keeps, for each uid, the addresses of the references watching it, so that a change to the target
 * reaches them. References enter and leave through Add and Remove, and a moved one swaps its
 * address through Replace. Destroying a target releases its watchers; a new uid carries them to
 * another list. Because raw addresses are stored, a reference must leave the map before its memory
 * goes.
 */
#include "EngineLib/Objects/ObjectRefWatchMap.h"

#include <algorithm>

std::unordered_map<std::uint64_t, std::vector<ObjectRefWatchMap::Reference *>> &ObjectRefWatchMap::Lists() {
    static std::unordered_map<std::uint64_t, std::vector<Reference *>> lists;
    return lists;
}

void ObjectRefWatchMap::Add(std::uint64_t uid, Reference *reference) {
    Lists()[uid].push_back(reference);
    reference->watched_ = true;
}

void ObjectRefWatchMap::Remove(std::uint64_t uid, const Reference *reference) {
    auto list = Lists().find(uid);
    if (list == Lists().end()) {
        return;
    }
    // Takes out one entry at most and keeps the order of the rest; an emptied list stays in the
    // map.
    auto found = std::find(list->second.begin(), list->second.end(), reference);
    if (found != list->second.end()) {
        list->second.erase(found);
    }
}

void ObjectRefWatchMap::Replace(std::uint64_t uid, const Reference *from, Reference *to) {
    auto list = Lists().find(uid);
    if (list == Lists().end()) {
        return;
    }
    std::replace(list->second.begin(), list->second.end(), const_cast<Reference *>(from), to);
}

void ObjectRefWatchMap::ReleaseWatchers(std::uint64_t uid, const GameObject *target) {
    auto list = Lists().find(uid);
    if (list == Lists().end()) {
        return;
    }
    // Under uid 0 the set bit survives, so flags 0x0C become 0x04 and the next Get looks again.
    // Under another uid they become 0, and Get returns null without a lookup.
    const auto dropped =
        static_cast<std::uint8_t>(uid == 0 ? Reference::kResolved : Reference::kSet | Reference::kResolved);
    auto &references = list->second;
    auto kept = std::remove_if(references.begin(), references.end(), [&](Reference *reference) {
        // Several objects may share a uid, so the cached pointer decides which references belong
        // to this target.
        if (reference->cached != target) {
            return false;
        }
        reference->flags = static_cast<std::uint8_t>(reference->flags & ~dropped);
        reference->cached = nullptr;
        // The entry is erased below, so the reference's own Unwatch must find nothing left to
        // remove.
        reference->watched_ = false;
        return true;
    });
    references.erase(kept, references.end());
}

void ObjectRefWatchMap::RetargetWatchers(std::uint64_t oldUid, std::uint64_t newUid, const GameObject *target) {
    if (oldUid == newUid) {
        return;
    }
    auto list = Lists().find(oldUid);
    if (list == Lists().end()) {
        return;
    }
    // Matches are collected during the pass because the tail that remove_if leaves behind has
    // unspecified values.
    std::vector<Reference *> moving;
    auto &references = list->second;
    auto kept = std::remove_if(references.begin(), references.end(), [&](Reference *reference) {
        if (reference->cached != target) {
            return false;
        }
        moving.push_back(reference);
        return true;
    });
    references.erase(kept, references.end());
    auto &destination = Lists()[newUid];
    for (Reference *reference : moving) {
        // The uid has to change along with the list, since Unwatch searches under it.
        reference->uid = newUid;
        destination.push_back(reference);
    }
}

void ObjectRefWatchMap::Clear() {
    for (auto &[uid, references] : Lists()) {
        for (Reference *reference : references) {
            // Cleared before the lists go; the cached pointers and state bits stay, so resolved
            // references still return their targets.
            reference->watched_ = false;
        }
    }
    Lists().clear();
}

std::size_t ObjectRefWatchMap::Count(std::uint64_t uid) {
    auto list = Lists().find(uid);
    return list == Lists().end() ? 0 : list->second.size();
}

std::size_t ObjectRefWatchMap::TotalCount() {
    std::size_t count = 0;
    for (const auto &[uid, references] : Lists()) {
        count += references.size();
    }
    return count;
}
