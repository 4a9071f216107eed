#pragma once
#include <cstdint>
#include <functional>
#include <vector>

// GPU objects released while submitted frames may still use them. Every frame slot counts its submissions; an entry
// remembers, per slot, the last submission made before its release, and is destroyed once every slot has completed
// at least that submission.
class VulkanDeletionQueue {
public:
    // Queues destroy until the submissions listed (one serial per frame slot) have completed.
    void Release(std::function<void()> destroy, const std::vector<uint64_t> &submitted);
    // Destroys, in release order, every entry whose submissions are complete (one completed serial per slot).
    void Collect(const std::vector<uint64_t> &completed);
    // Destroys everything, for a device known to be idle.
    void DestroyAll();
    size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        std::function<void()> destroy;
        std::vector<uint64_t> submitted;
    };
    std::vector<Entry> entries_;
};
