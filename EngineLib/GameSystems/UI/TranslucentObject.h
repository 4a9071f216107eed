#pragma once
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/ObjectRef.h"
#include "EngineLib/Properties/GameObjectData.h"

class VulkanRenderer;

// Names, by uid, the object whose mesh renderer stands for this object when something must be faded out of the
// camera's way: the translucency handler dithers renderer_ for an object that has no renderer of its own.
class TranslucentObject : public Component {
    PROPERTY_CLASS(TranslucentObject);
    COMPONENT_TYPE(TranslucentObject);

public:
    GameObjectData objID_;          // the uid of the object to dither
    ObjectRef<Component> renderer_; // that object's first VulkanRenderer; unset when there is none

    TranslucentObject() = default;
    TranslucentObject(const TranslucentObject &source) = default;

    // Binds the renderer of the object with the uid; a uid of 0, a missing object or one without a renderer
    // leaves it unset.
    void OnInit() override;

    // The bound renderer while its object has it; null otherwise.
    VulkanRenderer *Renderer() const;
};
