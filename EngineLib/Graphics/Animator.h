#pragma once
#include "EngineLib/Core/Matrix4x4.h"
#include "EngineLib/Objects/Component.h"

#include <vector>

// The skeletal animator of an object's skinned mesh. The renderer's gather looks for the first one on a mesh
// renderer's object and, when it is enabled, skins the mesh with ComputePose. Layers, clips and sampling are not
// built yet: the animator poses nothing, so the mesh is drawn in its bind pose.
class Animator : public Component {
    COMPONENT_TYPE(Animator);

public:
    Animator();
    Animator(const Animator &source);

    // One matrix per bone of the current pose; empty when there is nothing to pose (always, for now).
    virtual std::vector<Matrix4x4> ComputePose();
};
