#include "EngineLib/Graphics/VulkanDeletionQueue.h"

#include <utility>

void VulkanDeletionQueue::Release(std::function<void()> destroy, const std::vector<uint64_t> &submitted) {
    entries_.push_back({std::move(destroy), submitted});
}

void VulkanDeletionQueue::Collect(const std::vector<uint64_t> &completed) {
    std::vector<Entry> waiting;
    std::vector<Entry> ready;
    for (Entry &entry : entries_) {
        bool done = true;
        for (size_t slot = 0; slot < entry.submitted.size(); ++slot) {
            // A slot the caller knows nothing of is not known to be complete.
            if (slot >= completed.size() || completed[slot] < entry.submitted[slot]) {
                done = false;
                break;
            }
        }
        (done ? ready : waiting).push_back(std::move(entry));
    }
    // The list is settled before any destroy runs, so a destroy that releases more cannot disturb the walk.
    entries_ = std::move(waiting);
    for (Entry &entry : ready) {
        entry.destroy();
    }
}

void VulkanDeletionQueue::DestroyAll() {
    std::vector<Entry> all = std::move(entries_);
    entries_.clear();
    for (Entry &entry : all) {
        entry.destroy();
    }
}
