#pragma once
#include "EngineLib/Properties/PropertyTable.h"
#include "EngineLib/Properties/PropertyValue.h"

#include <string>
#include <vector>

// One property of one object: its full path, a copy of its value taken when the record was made, the entry's info
// (null in records read from a file) and the entry's flags as enumeration reported them (0 in records read from a
// file).
struct PropertyRecord {
    std::string path;
    property::value value;
    const property::info *info = nullptr;
    property::flags::type flags = 0;

    // An enumeration callback that appends one record per reported value to `records`.
    static property::visitor Collector(std::vector<PropertyRecord> &records);
};
