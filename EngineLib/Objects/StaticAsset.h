#pragma once
#include "EngineLib/Objects/Asset.h"
#include "EngineLib/Properties/Properties.h"

#include <cstdint>
#include <string>
#include <vector>

// An asset stored in a file of its own: scenes, prefabs, materials, animations, behaviour trees and the other
// file-backed kinds derive from it. It keeps the file's full path and the property records through which the
// serializer writes and reads it.
class StaticAsset : public Asset, public property::base {
    PROPERTY_CLASS(StaticAsset);

public:
    std::string fullPath_;                        // raw asset root + folder + name + extension
    std::vector<PropertyRecord> propertyRecords_; // one per property of the class's table, in table order

    // With a fresh uid from the uid generator.
    StaticAsset(AssetType type, const std::string &name);
    StaticAsset(std::uint64_t uid, AssetType type, const std::string &name);
    ~StaticAsset() override = default;

    // Writes the asset to its file. A kind that cannot be saved returns false and writes nothing.
    virtual bool Save();
    // The static-asset reader has just set the property of this path from the file: a kind whose values must lie in
    // a range it can check here (the line read is still the file's current one) names and mends the value.
    virtual void ValueRead(const std::string &path);

    // Sets the full path and takes the name from it: the text after the last "\" (else the last "/"), cut before
    // its first ".". Without a separator the name itself is cut before its first ".".
    void SetFilePath(const std::string &path);

    // Empties the records and refills them from the class's property table, in enumeration order.
    void RebuildPropertyRecords();

    // Sets one property by its full path ("StaticAsset/name_"); false for a path that does not begin with the
    // class's table name, or one the table refuses.
    bool SetByPath(const char *path, const property::value &value);
};
