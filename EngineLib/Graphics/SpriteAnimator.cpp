#include "EngineLib/Graphics/SpriteAnimator.h"

SpriteAnimator::SpriteAnimator() = default;

SpriteAnimator::SpriteAnimator(const SpriteAnimator &source) : Component(source), clip(source.clip) {}

SpriteAnimation *SpriteAnimator::Clip() {
    return clip.Get();
}

void SpriteAnimator::GetFrameUV(Vector2D &offset, Vector2D &scale) const {
    offset = Vector2D(0.0f, 0.0f);
    scale = Vector2D(1.0f, 1.0f);
}
