/*
 * Shared base of file-backed assets, tying the name to the path and collecting the property
 * records on request. The constructors set neither path nor records, so a derived class calls
 * SetFilePath and RebuildPropertyRecords itself.
 */
#include "EngineLib/Objects/StaticAsset.h"

#include "EngineLib/Core/UidGenerator.h"

// clang-format off
PROPERTY_TABLE(StaticAsset,
    PROPERTY(fullPath_).Flags(property::flags::kHidden),
    PROPERTY(name_).Flags(property::flags::kHidden),
    PROPERTY_AS(uid_, AssetID).Flags(property::flags::kHidden));
// clang-format on

StaticAsset::StaticAsset(AssetType type, const std::string &name) : StaticAsset(GenerateUID(), type, name) {}

StaticAsset::StaticAsset(std::uint64_t uid, AssetType type, const std::string &name) : Asset(uid, type, name) {}

bool StaticAsset::Save() {
    return false;
}

void StaticAsset::SetFilePath(const std::string &path) {
    if (&path != &fullPath_) {
        fullPath_ = path;
    }
    // A backslash wins even over a later slash: "a\b/c.sani" gives the name "b/c".
    std::size_t separator = fullPath_.rfind('\\');
    if (separator == std::string::npos) {
        separator = fullPath_.rfind('/');
    }
    if (separator != std::string::npos) {
        name_ = fullPath_.substr(separator + 1);
    }
    // Cutting at the first dot shortens a dotted name: "Scenes\Level.v2.scene" gives "Level", not
    // "Level.v2".
    const std::size_t dot = name_.find('.');
    if (dot != std::string::npos) {
        name_.erase(dot);
    }
}

void StaticAsset::RebuildPropertyRecords() {
    propertyRecords_.clear();
    ForEachProperty(PropertyRecord::Collector(propertyRecords_));
}

bool StaticAsset::SetByPath(const char *path, const property::value &value) {
    return property::base::SetByPath(path ? path : "", value);
}

void StaticAsset::ValueRead(const std::string &) {}
