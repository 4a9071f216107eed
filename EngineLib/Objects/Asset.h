#pragma once
#include "EngineLib/Objects/AssetType.h"

#include <cstdint>
#include <string>

// Root of everything that has an identity: game objects, transforms, components and every asset. The uid is how
// files and references name the thing.
struct Asset {
    std::uint64_t uid_ = 0;
    AssetType type_ = AssetType::GameObject;
    std::string name_;

    Asset() = default;
    Asset(std::uint64_t uid, AssetType type, std::string name);
    Asset(const Asset &) = default;
    Asset &operator=(const Asset &) = default;

    // Renames the asset; giving it its own name changes nothing.
    virtual void SetName(const std::string &name);
    // A copy of the name.
    virtual std::string GetName() const;
    virtual ~Asset() = default;
};
