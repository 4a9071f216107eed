#pragma once
#include "EngineLib/Properties/PropertyRecord.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// What the text readers know about the record list they are setting values in (one list at a time: the current
// component's or asset's), so that a line costs work in proportion to what it touches rather than to the list:
// - an index from path to position, so that a path is found without walking the list (a hit is checked against
//   the list itself, so a stale index only costs a walk, never a wrong record);
// - whether the list is still what enumerating its owner gives now, so that setting one element of a list does not
//   need the whole list rebuilt to refresh that element's record.
// The work is counted against the read's allowance (RecordWork).
class RecordLookup {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // The state of that list; another list than the one followed so far starts from nothing known.
    static RecordLookup &For(std::vector<PropertyRecord> &records);
    // Forgets the list followed: its owner may have changed without the reader (a component added or removed, a
    // prefab instantiated, a read begun or ended).
    static void Forget();

    // The position of the first record with exactly the path and the value alternative; kNone when there is none.
    std::size_t FindExact(std::string_view path, std::size_t alternative);
    // The same for any alternative.
    std::size_t FindPath(std::string_view path);

    // The list was set from by the reader: the record at the position now holds the value set on its owner (set
    // tells whether the owner took it). True when the list must now be rebuilt from the owner: the record's path
    // ends in "]", and the list cannot be shown to be what a rebuild would give anyway. Setting one element of a
    // list that was rebuilt since the last other change keeps it so; any other change leaves the list unknown.
    bool NeedsRebuildAfterSet(std::size_t position, bool set);
    // The list was just rebuilt from its owner.
    void Rebuilt();
    // Marks the record at the position as differing from the prefab (0x10).
    void MarkDiffers(std::size_t position);

private:
    void BuildIndex();
    std::size_t Find(std::string_view path, std::size_t alternative, bool anyAlternative);
    std::size_t Walk(std::string_view path, std::size_t alternative, bool anyAlternative);

    std::vector<PropertyRecord> *records_ = nullptr;
    struct Slot {
        std::size_t hash;
        std::size_t position; // kNone for an empty slot
    };
    std::vector<Slot> index_; // positions by the hash of their path

    bool indexed_ = false;
    // The list is what enumerating its owner gives now, but for the one record marked since.
    bool asEnumerated_ = false;
    std::size_t marked_ = kNone;
    property::flags::type markedFlags_ = 0;
};
