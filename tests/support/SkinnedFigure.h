#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "tests/support/LitScene.h"
#include "tests/support/TempDir.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Animation;
class Animator;
class AvatarMask;
class GameObject;
class VulkanRenderer;

namespace testing_support {

// The generated test figure in a scene at the origin: its mesh file written by the generator and loaded into the
// first free mesh slot with its buffers, a mesh renderer on an object of the scene, the bone objects the mesh makes
// (set up as a scene load sets them up) and an animator listing every clip of the figure's table and its arm mask.
// The clips and the mask are made from the generator's tables, with the loaded slot as their "meshID". Destroy the
// scene before this; the fixture clears the mesh slot once the renderer has shut down.
class SkinnedFigure {
public:
    SkinnedFigure() = default;
    SkinnedFigure(const SkinnedFigure &) = delete;
    SkinnedFigure &operator=(const SkinnedFigure &) = delete;
    ~SkinnedFigure();

    // False when the mesh did not load into a slot.
    bool Load(LitScene &scene);
    // The bone object of that name; null when there is none.
    GameObject *BoneObject(const std::string &name) const;
    // Where the bone's joint is in a frame of the figure's table, in world units.
    static Vector3D JointInFrame(const std::string &bone, int32_t frame);
    // One advance of the animator's clocks by that many seconds.
    void Advance(float seconds) const;

    GameObject *object = nullptr;
    VulkanRenderer *renderer = nullptr;
    Animator *animator = nullptr;
    int32_t slot = -1;

private:
    TempDir dir_;
    std::vector<Animation *> clips_;
    AvatarMask *mask_ = nullptr;
};

// Mean position of the pixels for which the test holds; count 0 when none does.
struct PixelCentroid {
    float x = 0.0f;
    float y = 0.0f;
    int count = 0;
};
template <class Test> PixelCentroid CentroidOf(const LitImage &image, Test test) {
    PixelCentroid centroid;
    double sumX = 0.0;
    double sumY = 0.0;
    for (int y = 0; y < static_cast<int>(image.height); ++y) {
        for (int x = 0; x < static_cast<int>(image.width); ++x) {
            if (test(image.Colour(x, y))) {
                sumX += x;
                sumY += y;
                ++centroid.count;
            }
        }
    }
    if (centroid.count > 0) {
        centroid.x = static_cast<float>(sumX / centroid.count);
        centroid.y = static_cast<float>(sumY / centroid.count);
    }
    return centroid;
}
// The figure's right hand box, its faces in the light and those with only the ambient light alike (so that its
// pixels are its whole outline): green over twice red and twice blue, as nothing else of the figure is.
inline bool IsFigureHand(const std::array<int, 3> &rgb) {
    return rgb[1] > 20 && rgb[1] > 2 * rgb[0] && rgb[1] > 2 * rgb[2];
}

} // namespace testing_support
