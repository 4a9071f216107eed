#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <unordered_set>

// A fixed-capacity table of the components of one kind that want to be drawn. A component takes a slot when it
// loads, keeps the number, and gives the slot back when it is destroyed; the slot number also indexes per-slot GPU
// resources. Free slots are handed out first-in first-out: filled in ascending order, so slots come out 0, 1, 2, …
// and a slot given back comes out again only after every slot that was free before it.
//
// Cameras do not enter the table at once: they wait in pending until the next swap-chain rebuild places them, so
// that the frame that registered them does not draw them.
template <class T, int32_t N> class SlotRegistry {
public:
    static constexpr int32_t kCapacity = N;

    // The slots that are taken and placed in slots; its order carries no meaning.
    std::unordered_set<int32_t> usedSlots;
    std::array<T *, N> slots{};
    // Components that hold a slot but are not placed yet (cameras only).
    std::deque<T *> pending;
    std::deque<int32_t> freeSlots;

    // Pushes the slot numbers 0 to N - 1 at the back of the free queue.
    void Fill() {
        for (int32_t slot = 0; slot < N; ++slot) {
            freeSlots.push_back(slot);
        }
    }

    // Pops the front of the free queue; -1 when none is left. A full registry is no error the caller sees: nothing
    // is printed, and the registry's message names the failure for a reader of the code only.
    int32_t TakeSlot([[maybe_unused]] const char *fullMessage) {
        if (freeSlots.empty()) {
            return -1;
        }
        const int32_t slot = freeSlots.front();
        freeSlots.pop_front();
        return slot;
    }

    // Takes a slot and places the component in it at once.
    int32_t Register(T *component, const char *fullMessage) {
        const int32_t slot = TakeSlot(fullMessage);
        if (slot >= 0) {
            Place(component, slot);
        }
        return slot;
    }

    // Takes a slot and queues the component; it is placed by PlacePending.
    int32_t RegisterPending(T *component, const char *fullMessage) {
        const int32_t slot = TakeSlot(fullMessage);
        if (slot >= 0) {
            pending.push_back(component);
        }
        return slot;
    }

    void Place(T *component, int32_t slot) {
        slots[slot] = component;
        usedSlots.insert(slot);
    }

    // Places every queued component in the slot it holds (slotOf reads the component's slot field), oldest first.
    template <class SlotOf> void PlacePending(SlotOf slotOf) {
        while (!pending.empty()) {
            T *component = pending.front();
            pending.pop_front();
            const int32_t slot = slotOf(component);
            if (slot >= 0 && slot < N) {
                Place(component, slot);
            }
        }
    }

    // Takes a queued component out of the queue and gives its slot back; false when it was not queued.
    bool CancelPending(T *component, int32_t slot) {
        auto it = std::find(pending.begin(), pending.end(), component);
        if (it == pending.end()) {
            return false;
        }
        pending.erase(it);
        if (slot >= 0 && slot < N) {
            freeSlots.push_back(slot);
        }
        return true;
    }

    // Gives a placed slot back; a slot outside 0 to N - 1 changes nothing.
    void Release(int32_t slot) {
        if (slot < 0 || slot >= N) {
            return;
        }
        slots[slot] = nullptr;
        freeSlots.push_back(slot);
        usedSlots.erase(slot);
    }

    // Empty, as before the fill.
    void Clear() {
        usedSlots.clear();
        slots.fill(nullptr);
        pending.clear();
        freeSlots.clear();
    }
};
