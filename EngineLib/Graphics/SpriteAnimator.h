#pragma once
#include "EngineLib/Core/Vector2D.h"
#include "EngineLib/Objects/Component.h"
#include "EngineLib/Objects/ObjectRef.h"
#include "EngineLib/Objects/SpriteAnimation.h"

// The sprite-sheet animator of an object's sprite. The renderer's gather looks for the first one on a sprite's
// object and, when it is enabled, takes the sprite's texture coordinates from GetFrameUV and, while a clip is set,
// the clip's sheet as the texture. Playing is not built yet: the frame is always the whole image.
class SpriteAnimator : public Component {
    COMPONENT_TYPE(SpriteAnimator);

public:
    SpriteAnimator();
    SpriteAnimator(const SpriteAnimator &source);

    // The clip, by the uid of a loaded sprite animation.
    ObjectRef<SpriteAnimation> clip;

    // The clip among the loaded sprite animations; null when none is set or the uid names none.
    SpriteAnimation *Clip();
    // The offset and scale of the current frame's cell; for now always the whole image: (0, 0) and (1, 1).
    void GetFrameUV(Vector2D &offset, Vector2D &scale) const;
};
