/*
 * Collects enumerated properties into records that own their path and value.
 */
#include "EngineLib/Properties/PropertyRecord.h"

#include <utility>

property::visitor PropertyRecord::Collector(std::vector<PropertyRecord> &records) {
    // Captures the vector by reference, so it must outlive the returned callback.
    return [&records](std::string_view path, property::value &&v, const property::table &t, std::uint64_t entryIndex,
                      property::flags::type entryFlags) {
        records.push_back(PropertyRecord{std::string(path), std::move(v), &t.InfoOf(entryIndex), entryFlags});
    };
}
