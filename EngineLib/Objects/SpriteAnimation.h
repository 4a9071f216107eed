#pragma once
#include "EngineLib/Objects/StaticAsset.h"

#include <cstdint>
#include <istream>
#include <string>

// A sprite-sheet clip: a range of cells of a sheet texture with a duration and an end action, stored in
// "SpriteAnimations\" + name + ".sani" as a static-asset file.
class SpriteAnimation : public StaticAsset {
    PROPERTY_CLASS(SpriteAnimation);

public:
    inline static const std::string kFolder = "SpriteAnimations\\";
    inline static const std::string kExtension = ".sani";

    std::int32_t playMode = 0;   // AnimationType
    std::uint32_t textureID = 0; // texture slot of the sheet
    std::int32_t startingKeyFrame = 0;
    std::int32_t endingKeyFrame = 0;
    float duration = 0.0f; // seconds
    std::int32_t rows = 1;
    std::int32_t columns = 1;

    // "New Sprite Animation" with a fresh uid; records built.
    SpriteAnimation();

    // Renames the clip, moves its path to the new name, rebuilds its records and saves it there.
    void SetName(const std::string &name) override;
    // Writes the static-asset file.
    bool Save() override;

    // Reads a ".sani" file into a new clip entered in AssetManager::SpriteAnimationMap (an entry already under its
    // uid is kept); null when the stream is not open or a header fails.
    static SpriteAnimation *Load(std::istream &in);
};
