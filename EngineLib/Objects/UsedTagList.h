#pragma once
#include "EngineLib/Objects/Tag.h"

#include <vector>

// The tags in use, at most one per id: filled by objects read from files, by tag changes and by the collision-layer
// configuration, and sorted by name once when the game starts.
class UsedTagList {
public:
    static std::vector<Tag> &Tags();

    // Appends the tag unless a tag with its id is listed already; true when it was appended.
    static bool Add(const Tag &tag);

    // Sorts the list by name, byte by byte.
    static void SortByName();
};
