/*
 * Connects an object to the static table functions by pairing its virtual table with the address
 * that table's offsets count from.
 */
#include "EngineLib/Properties/PropertyBase.h"

#include <cstring>

namespace property {

void *base::TableObject() const {
    const table &t = GetPropertyTable();
    base *self = const_cast<base *>(this);
    // The cast shifts the pointer when property::base is not at the start of the declaring class.
    return t.m_FromBase ? t.m_FromBase(self) : static_cast<void *>(self);
}

bool base::SetByPath(std::string_view path, const value &v) {
    const table &t = GetPropertyTable();
    void *object = TableObject();
    if (t.m_Name == nullptr) {
        return table::SetByPath(t, object, path, v);
    }
    // For table "SoundPlayer" (11 characters), "SoundPlayer/sounds[]" passes on "sounds[]", while
    // "SoundPlayer/" is refused.
    const std::size_t nameLength = std::strlen(t.m_Name);
    // The class name, then one separator, then at least something to set.
    if (path.size() <= nameLength + 1 || path.compare(0, nameLength, t.m_Name) != 0) {
        return false;
    }
    return table::SetByPath(t, object, path.substr(nameLength + 1), v);
}

void base::ForEachProperty(const visitor &callback) const {
    table::ForEachProperty(GetPropertyTable(), TableObject(), callback);
}

} // namespace property
