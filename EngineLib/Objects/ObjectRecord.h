#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "EngineLib/Objects/Tag.h"

#include <cstdint>
#include <string>

// The fields an object record of a scene, prefab or prefab metadata file holds for one game object, and what a
// game object is rebuilt from. The defaults are those of a fresh object at the origin.
struct ObjectRecord {
    std::string name;
    Tag tag;
    std::uint64_t uid = 0;
    std::uint64_t parentUid = 0;
    bool isActive = true;
    bool isActiveSelf = true;
    Vector3D localPosition{0.0f, 0.0f, 0.0f};
    Vector3D localRotation{0.0f, 0.0f, 0.0f};
    Vector3D localScale{1.0f, 1.0f, 1.0f};
};
