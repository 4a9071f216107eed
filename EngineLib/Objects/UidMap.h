#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <utility>

class GameObject;

// Uid to object, walked in the order the entries were inserted, so that searches by name give the same answer on
// every run. Inserting a uid that is present keeps the earlier entry.
class UidMap {
public:
    using Entry = std::pair<std::uint64_t, GameObject *>;

    // The object stored under the uid, or null.
    GameObject *Find(std::uint64_t uid) const;
    // Stores the object unless the uid is present; returns the object now stored under the uid.
    GameObject *Insert(std::uint64_t uid, GameObject *object);
    // Removes the entry of the uid when it holds exactly this object; true when it did.
    bool Erase(std::uint64_t uid, const GameObject *object);

    std::size_t Size() const { return order_.size(); }
    bool Empty() const { return order_.empty(); }
    const std::list<Entry> &Entries() const { return order_; }

private:
    std::list<Entry> order_;
    std::unordered_map<std::uint64_t, std::list<Entry>::iterator> index_;
};
