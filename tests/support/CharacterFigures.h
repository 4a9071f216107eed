#pragma once
#include "EngineLib/Core/Vector3D.h"
#include "tests/support/LitScene.h"

#include <cstdint>
#include <string>
#include <vector>

class Animation;
class Animator;
class GameObject;
class VulkanRenderer;

namespace testing_support {

// One of the characters' or enemies' staged rigs ("Meshes\Characters\<rig>.boi" or "Meshes\Enemies\<rig>.boi" of
// the staged asset folder) loaded into the first free mesh slot with its buffers, with every staged clip of its
// prefix read by the clip reader and pointed at that slot, and any number of figures of it in a scene: an object
// with a mesh renderer and an animator that lists all those clips. Destroy the scene before this; clear the mesh slot
// once the renderer has shut down.
class CharacterFigures {
public:
    struct Figure {
        GameObject *object = nullptr;
        VulkanRenderer *renderer = nullptr;
        Animator *animator = nullptr;
    };

    CharacterFigures() = default;
    CharacterFigures(const CharacterFigures &) = delete;
    CharacterFigures &operator=(const CharacterFigures &) = delete;
    ~CharacterFigures();

    // False when the rig did not load into a slot or no clip of the prefix was read.
    bool Load(const std::string &rig, const std::string &clipPrefix);
    // The same for a rig of another folder below "Meshes" ("Enemies\<rig>.boi").
    bool Load(const std::string &folder, const std::string &rig, const std::string &clipPrefix);
    // A figure standing at the position, turned by the rotation (degrees).
    Figure Add(LitScene &scene, const Vector3D &position, const Vector3D &rotation = {});
    // Plays the clip on the figure's base layer from its start and advances its clock to that fraction of the
    // clip's duration (1 reaches the clip's last frame).
    static void Pose(const Figure &figure, const std::string &clip, float fraction);
    // The clip's duration in seconds; 0 for a clip this rig does not have.
    float Duration(const std::string &clip) const;

    int32_t slot = -1;

private:
    std::vector<Animation *> clips_;
    int32_t figures_ = 0;
};

} // namespace testing_support
