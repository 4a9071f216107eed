#pragma once
#include "EngineLib/Properties/PropertyTable.h"

#include <string_view>

namespace property {

// Root of every reflected class. Component classes derive from it first (so a component and its property::base
// part share one address), asset classes after Asset, record types from it alone.
class base {
public:
    // The class's property table (a class without properties of its own publishes its base class's table).
    virtual const table &GetPropertyTable() const = 0;
    virtual ~base() = default;

    // Sets one property by its full path: the table's name, one separator ("/"), then the table path
    // ("ParticleSystem/$Emission/spawnInterval", "SoundPlayer/sounds[2]/delay", "SoundPlayer/sounds[]").
    // False when the path does not start with the table's name or table::SetByPath refuses it; a value of the wrong
    // alternative throws std::bad_variant_access.
    bool SetByPath(std::string_view path, const value &v);

    // Enumerates every listed property of this object through its table (table::ForEachProperty).
    void ForEachProperty(const visitor &callback) const;

    // The address the table's member offsets count from: the start of the class that declares the table.
    void *TableObject() const;
};

} // namespace property
