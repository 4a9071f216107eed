#include "EngineLib/Properties/RecordLookup.h"

#include "EngineLib/Properties/RecordWork.h"

#include <functional>

namespace {

RecordLookup &Followed() {
    static RecordLookup lookup;
    return lookup;
}

bool IsElementPath(std::string_view path) {
    return path.size() >= 2 && path.back() == ']' && path[path.size() - 2] != '[';
}

} // namespace

RecordLookup &RecordLookup::For(std::vector<PropertyRecord> &records) {
    RecordLookup &lookup = Followed();
    if (lookup.records_ != &records) {
        lookup = RecordLookup();
        lookup.records_ = &records;
    }
    return lookup;
}

void RecordLookup::Forget() {
    Followed() = RecordLookup();
}

void RecordLookup::BuildIndex() {
    const std::vector<PropertyRecord> &records = *records_;
    RecordWork::Charge(records.size());
    // Open addressing over at least twice as many slots as records: one allocation, short probes.
    std::size_t slots = 16;
    while (slots < records.size() * 2) {
        slots *= 2;
    }
    index_.assign(slots, Slot{0, kNone});
    const std::hash<std::string_view> hash;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::size_t h = hash(records[i].path);
        std::size_t at = h & (slots - 1);
        while (index_[at].position != kNone) {
            at = (at + 1) & (slots - 1);
        }
        index_[at] = Slot{h, i};
    }
    indexed_ = true;
}

std::size_t RecordLookup::Walk(std::string_view path, std::size_t alternative, bool anyAlternative) {
    const std::vector<PropertyRecord> &records = *records_;
    RecordWork::Charge(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].path == path && (anyAlternative || records[i].value.index() == alternative)) {
            // The index missed a record the list holds: it is out of date.
            indexed_ = false;
            return i;
        }
    }
    return kNone;
}

std::size_t RecordLookup::Find(std::string_view path, std::size_t alternative, bool anyAlternative) {
    if (!indexed_) {
        BuildIndex();
    }
    const std::vector<PropertyRecord> &records = *records_;
    RecordWork::Charge(1);
    std::size_t found = kNone;
    const std::size_t h = std::hash<std::string_view>()(path);
    const std::size_t mask = index_.size() - 1;
    for (std::size_t at = h & mask; index_[at].position != kNone; at = (at + 1) & mask) {
        const std::size_t i = index_[at].position;
        if (index_[at].hash == h && i < records.size() && i < found && records[i].path == path &&
            (anyAlternative || records[i].value.index() == alternative)) {
            found = i;
        }
    }
    // Without a hit the list is walked: something the reader does not see may have changed it since the index
    // was made.
    return found != kNone ? found : Walk(path, alternative, anyAlternative);
}

std::size_t RecordLookup::FindExact(std::string_view path, std::size_t alternative) {
    return Find(path, alternative, false);
}

std::size_t RecordLookup::FindPath(std::string_view path) {
    return Find(path, 0, true);
}

bool RecordLookup::NeedsRebuildAfterSet(std::size_t position, bool set) {
    std::vector<PropertyRecord> &records = *records_;
    if (position >= records.size()) {
        asEnumerated_ = false;
        return false;
    }
    const std::string &path = records[position].path;
    if (path.empty() || path.back() != ']') {
        // The record holds the value given, which its owner may not have taken as given.
        asEnumerated_ = false;
        return false;
    }
    // One element of a list is a copy of the value given and nothing else changes: when the list was what a
    // rebuild gives before, it is so again but for the mark a rebuild drops. Only within a read is nothing else
    // known to have changed the owner in between.
    if (asEnumerated_ && set && IsElementPath(path) && RecordWork::Reading()) {
        if (marked_ != kNone && marked_ < records.size()) {
            records[marked_].flags = markedFlags_;
        }
        marked_ = kNone;
        return false;
    }
    return true;
}

void RecordLookup::Rebuilt() {
    RecordWork::Charge(records_->size());
    indexed_ = false;
    asEnumerated_ = true;
    marked_ = kNone;
}

void RecordLookup::MarkDiffers(std::size_t position) {
    std::vector<PropertyRecord> &records = *records_;
    if (position >= records.size()) {
        return;
    }
    if (asEnumerated_) {
        if (marked_ == kNone) {
            marked_ = position;
            markedFlags_ = records[position].flags;
        } else {
            asEnumerated_ = false;
        }
    }
    records[position].flags |= property::flags::kDiffersFromPrefab;
}
