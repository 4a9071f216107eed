/*
 * Stores the uid, kind and name that identify an asset; the constructor moves its by-value name
 * into place.
 */
#include "EngineLib/Objects/Asset.h"

#include <utility>

Asset::Asset(std::uint64_t uid, AssetType type, std::string name) : uid_(uid), type_(type), name_(std::move(name)) {}

void Asset::SetName(const std::string &name) {
    if (&name == &name_) {
        return;
    }
    name_ = name;
}

std::string Asset::GetName() const {
    return name_;
}
