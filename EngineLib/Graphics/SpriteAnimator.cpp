/*
 * Runs a clock through one sprite-sheet clip at a time and turns it into a frame number and a
 * texture rectangle. BuildClipMap resolves the listed names to clips, and Play looks in that map
 * alone, so it has to be filled first. Play resets the clock, Advance moves it once per update,
 * and GetFrameUV reads the frame that Advance left behind.
 */
#include "EngineLib/Graphics/SpriteAnimator.h"

#include "EngineLib/Core/GameTime.h"
#include "EngineLib/Objects/AssetManager.h"
#include "EngineLib/Objects/ComponentType.h"
#include "EngineLib/Properties/AnimationType.h"

#include <cmath>

// clang-format off
PROPERTY_TABLE(SpriteAnimator,
    PROPERTY_BASE(Component),
    PROPERTY(animatorClips),
    PROPERTY(playOnStart),
    PROPERTY(isPlaying),
    PROPERTY(isPaused),
    PROPERTY(debugAnimation));
// clang-format on

COMPONENT_REGISTRY_ENTRY(SpriteAnimator)

SpriteAnimator::SpriteAnimator() = default;

SpriteAnimator::SpriteAnimator(const SpriteAnimator &source)
    : Component(source), animatorClips(source.animatorClips), playOnStart(source.playOnStart) {}

void SpriteAnimator::OnLoad() {
    BuildClipMap();
}

void SpriteAnimator::OnInstantiate() {
    BuildClipMap();
}

void SpriteAnimator::OnInit() {
    BuildClipMap();
    if (playOnStart && !animatorClips.empty()) {
        Play(animatorClips.front().spriteAnimationName);
    }
}

void SpriteAnimator::OnUpdate() {
    Advance();
}

void SpriteAnimator::OnEditorUpdate() {
    if (isPlaying && !previewing_) {
        Play(debugAnimation);
        // Set even when Play found no clip, so the preview is started once per switch-on of
        // isPlaying and not every frame.
        previewing_ = true;
    } else if (!isPlaying && previewing_) {
        animation_.Reset();
        previewing_ = false;
    }
    Advance();
}

SpriteAnimation *SpriteAnimator::Clip() {
    return animation_.Get();
}

void SpriteAnimator::BuildClipMap() {
    if (clipsBuilt_) {
        return;
    }
    for (const SpriteAnimatorClip &clip : animatorClips) {
        if (SpriteAnimation *found = AssetManager::FindSpriteAnimation(clip.spriteAnimationName)) {
            clips_[clip.spriteAnimationName] = found;
        }
    }
    // While nothing was found the flag stays off and the next hook searches again. After one hit,
    // names still missing are not looked up again.
    clipsBuilt_ = !clips_.empty();
}

void SpriteAnimator::Play(const std::string &name) {
    // A held clip rests at time_ == duration_, so it counts as finished and the same name starts
    // it afresh.
    if (SpriteAnimation *playing = animation_.Get();
        playing != nullptr && playing->name_ == name && time_ < duration_) {
        return;
    }
    const auto found = clips_.find(name);
    if (found == clips_.end() || found->second == nullptr) {
        return;
    }
    SpriteAnimation &clip = *found->second;
    animation_.SetResolved(clip.uid_, clip.name_, &clip);
    time_ = 0.0f;
    // Duration and frame range are copied here, so edits to them show at the next start, while
    // playMode, rows and columns are read from the clip as it plays.
    duration_ = clip.duration;
    startFrame_ = clip.startingKeyFrame;
    endFrame_ = clip.endingKeyFrame;
    frameCount_ = endFrame_ - startFrame_;
    currentFrame_ = startFrame_;
    isPaused = false;
    isPlaying = true;
}

void SpriteAnimator::GetFrameUV(Vector2D &offset, Vector2D &scale) {
    const SpriteAnimation *clip = animation_.Get();
    if (clip == nullptr) {
        offset = Vector2D(0.0f, 0.0f);
        scale = Vector2D(1.0f, 1.0f);
        return;
    }
    // A sheet of no rows or columns counts as one: the cell formula divides by both.
    const int32_t columns = clip->columns < 1 ? 1 : clip->columns;
    const int32_t rows = clip->rows < 1 ? 1 : clip->rows;
    const float cellWidth = 1.0f / static_cast<float>(columns);
    const float cellHeight = 1.0f / static_cast<float>(rows);
    // Cells are numbered row by row. With 4 columns and 2 rows, frame 6 is column 2 of row 1:
    // offset (0.5, 0.5), scale (0.25, 0.5).
    offset = Vector2D(cellWidth * static_cast<float>(currentFrame_ % columns),
                      cellHeight * static_cast<float>(currentFrame_ / columns));
    scale = Vector2D(cellWidth, cellHeight);
}

void SpriteAnimator::Advance() {
    if (!isPlaying) {
        return;
    }
    const SpriteAnimation *clip = animation_.Get();
    if (clip == nullptr) {
        return;
    }
    if (time_ >= duration_) {
        switch (clip->playMode) {
        case ANIMATION_ONCE:
            animation_.Reset();
            break;
        case ANIMATION_LOOP:
            // Subtracting keeps the overshoot: 1.02 s into a 1 s clip goes on at 0.02 s.
            time_ -= duration_;
            break;
        case ANIMATION_HOLD:
            time_ = duration_;
            isPaused = true;
            break;
        default:
            break;
        }
        // The frame is left alone on this call, so a looping clip shows its last frame once more
        // before it restarts.
        return;
    }
    // time_ < duration_ here, so duration_ is above 0.
    currentFrame_ = startFrame_ + static_cast<int32_t>(std::round(time_ / duration_ * static_cast<float>(frameCount_)));
    if (!isPaused) {
        time_ += TimeScale * DeltaTime;
    }
}
