#pragma once
#include "EngineLib/Misc/Vector2D.h"
#include "EngineLib/Objects/Component.h"

class SpriteAnimation;

// The sprite-sheet animator of an object's sprite. The renderer's gather looks for the first one on a sprite's
// object and, when it is enabled, takes the sprite's texture coordinates from GetFrameUV and, while a clip is set,
// the clip's sheet as the texture. Clips and playing are not built yet: no clip is ever set, so the whole image
// shows.
class SpriteAnimator : public Component {
    COMPONENT_TYPE(SpriteAnimator);

public:
    SpriteAnimator();
    SpriteAnimator(const SpriteAnimator &source);

    // The playing clip; null when none is set (always, for now).
    SpriteAnimation *Clip() const;
    // The offset and scale of the current frame's cell; without a clip the whole image: (0, 0) and (1, 1).
    void GetFrameUV(Vector2D &offset, Vector2D &scale) const;
};
