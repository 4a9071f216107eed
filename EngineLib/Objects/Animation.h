#pragma once
#include "EngineLib/Objects/StaticAsset.h"

#include <cstdint>
#include <istream>
#include <string>

// A skeletal clip: a range of baked frames of one mesh with a duration and an end action, stored in
// "Animations\" + name + ".ani" as a static-asset file.
class Animation : public StaticAsset {
    PROPERTY_CLASS(Animation);

public:
    inline static const std::string kFolder = "Animations\\";
    inline static const std::string kExtension = ".ani";

    std::int32_t playMode = 0; // AnimationType: 0 once, 1 loop, 2 no end action, 3 hold
    std::uint32_t meshID = 0;  // mesh slot whose baked frames the clip plays
    std::int32_t startingKeyFrame = 0;
    std::int32_t endingKeyFrame = 0;
    float duration = 0.0f; // seconds

    // "New Animation" with a fresh uid; records built.
    Animation();

    // Renames the clip, moves its path to the new name, rebuilds its records and saves it there.
    void SetName(const std::string &name) override;
    // Writes the static-asset file.
    bool Save() override;
    // A mesh slot without a mesh is named; a first or last frame outside the mesh's baked frames is named and kept
    // inside them (nothing is checked without a renderer to tell the frames).
    void ValueRead(const std::string &path) override;

    // Reads an ".ani" file into a new clip entered in AssetManager::AnimationMap (an entry already under its uid is
    // kept); null when the stream is not open or a header fails.
    static Animation *Load(std::istream &in);
};
