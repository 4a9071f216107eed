/*
 * Holds one process-wide tag list, created on the first call of Tags; Add scans it from the front
 * to keep repeated ids out.
 */
#include "EngineLib/Objects/UsedTagList.h"

#include <algorithm>

std::vector<Tag> &UsedTagList::Tags() {
    static std::vector<Tag> tags;
    return tags;
}

bool UsedTagList::Add(const Tag &tag) {
    auto &tags = Tags();
    for (const Tag &listed : tags) {
        if (listed.id == tag.id) {
            return false;
        }
    }
    tags.push_back(tag);
    return true;
}

void UsedTagList::SortByName() {
    auto &tags = Tags();
    std::sort(tags.begin(), tags.end(), Tag::LessByName);
}
